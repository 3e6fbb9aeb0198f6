// Touch and key input.
//
// Touch listeners are tied to a node and ordered by scene-graph priority: the node drawn last
// gets the touch first. A listener claims a touch by returning true from onTouchBegan; it then
// receives that touch's moves and end (or cancel). A swallowing listener that claims a touch
// hides it from every listener below. Listeners of nodes that are not running or not visible on
// screen (themselves or an ancestor hidden) get nothing. One touch at a time, as the game needs.
#pragma once

#include <functional>
#include <vector>

#include "engine/Base.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;   // design units, world space
    Vec2 startLocation;
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

class TouchListener : public Ref {
public:
    static TouchListener* create();   // autoreleased; the dispatcher retains it while registered
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

// Android key codes as the game names them.
enum class KeyCode { None = 0, Back = 6, Menu = 15, Escape = 6 };

class KeyListener : public Ref {
public:
    static KeyListener* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    Node* getNode() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
};

class EventDispatcher {
public:
    static EventDispatcher& instance();
    // Registers at the node's scene-graph priority. Removed automatically when the node is
    // destroyed (or explicitly).
    void addTouchListener(TouchListener* listener, Node* node);
    void addKeyListener(KeyListener* listener, Node* node);
    void removeListener(Ref* listener);
    void removeListenersForNode(Node* node);

    // While disabled every touch and key is dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // A scene switch's transition: touches go to the incoming scene at once (the player sees it
    // under the fading tiles), the rest of a touch held on the outgoing one is dropped, and keys
    // are dropped until the switch ends (a back key would act on a screen still on its way in).
    void beginSceneSwitch();
    void endSceneSwitch() { switching_ = false; }
    bool isSwitchingScenes() const { return switching_; }

    // The backends feed these; locations are in design units. Dispatch happens at once.
    void dispatchTouchBegan(const Vec2& location);
    void dispatchTouchMoved(const Vec2& location);
    void dispatchTouchEnded(const Vec2& location);
    void dispatchTouchCancelled(const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    void clear();   // tests: forget every listener

private:
    std::vector<TouchListener*> touchListeners_;   // retained
    std::vector<KeyListener*> keyListeners_;       // retained
    std::vector<TouchListener*> claimed_;          // retained while the touch lasts
    Touch touch_;
    bool enabled_ = true;
    bool switching_ = false;
};

}   // namespace engine
