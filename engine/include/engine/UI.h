// Widgets of screen files: buttons, bitmap-font text, images, loading bars, scroll views.
#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {

class TouchListener;
struct Touch;

// A node that takes touches itself. A touch-enabled widget claims a touch that begins inside its
// content rectangle while it and its ancestors are visible and it is enabled, swallows it, and
// reports began, moved, ended (released inside) or cancelled (released outside).
class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    enum class TextureResType { Local, Plist };   // a file, or an atlas frame
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    ~Widget() override;
    bool init() override;   // anchor (0.5, 0.5)
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool swallow);
    void addTouchEventListener(const TouchCallback& callback) { callback_ = callback; }
    bool hitTest(const Vec2& worldPoint) const;
    bool isHighlighted() const { return highlighted_; }
    const Vec2& getTouchBeganPosition() const { return beganPosition_; }
    const Vec2& getTouchMovePosition() const { return movePosition_; }
    const Vec2& getTouchEndPosition() const { return endPosition_; }
    void onEnter() override;
    void onExit() override;

protected:
    virtual void onPressStateChanged() {}
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    Vec2 beganPosition_, movePosition_, endPosition_;
    TouchCallback callback_;
    TouchListener* listener_ = nullptr;   // retained
};

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::Local);
    bool init() override;   // touch enabled
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void setTitleText(const std::string& text);   // shown in the title font, centred
    const std::string& getTitleText() const { return title_; }
    void setTitleFontName(const std::string& fntFile);
    Sprite* getRendererNormal() const { return normal_; }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

    // An explicit size (a screen file's width/height) stretches the pictures to it, so that a
    // button stays the size the layout wants even when a picture is missing.
    void setContentSize(const Size& size) override;
    Label* getTitleRenderer() const { return titleLabel_; }

protected:
    void onPressStateChanged() override;
    Sprite* normal_ = nullptr;   // children, owned by the scene graph
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    std::string title_;
    std::string titleFont_;
    Label* titleLabel_ = nullptr;   // child, made with the first title
};

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& image, TextureResType type = TextureResType::Local);
    void loadTexture(const std::string& image, TextureResType type = TextureResType::Local);
    Sprite* getRenderer() const { return sprite_; }
    void setContentSize(const Size& size) override;   // stretches the picture
protected:
    Sprite* sprite_ = nullptr;   // child
};

// A bitmap-font text widget (what screen files call BitmapFontLabel).
class TextBMFont : public Label {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
};

class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };   // the edge the bar grows from
    static LoadingBar* create();
    static LoadingBar* create(const std::string& image, TextureResType type, float percent = 0);
    void loadTexture(const std::string& image, TextureResType type = TextureResType::Local);
    void setContentSize(const Size& size) override;   // stretches the picture
    void setPercent(float percent);                   // clamped to 0..100
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

protected:
    Sprite* sprite_ = nullptr;   // not a child: drawn clipped by draw()
    float percent_ = 0;
    Direction direction_ = Direction::Left;

public:
    ~LoadingBar() override;
};

// A clipped window onto a larger inner container that the player drags. Children added to the
// scroll view go into the inner container. A touch that begins inside the view scrolls it as it
// moves, even when a widget inside claimed the touch (that widget still gets its own events).
// Positions are clamped so the container always covers the view.
class ScrollView : public Widget {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    static ScrollView* create();
    ~ScrollView() override;
    bool init() override;                             // anchor (0, 0): placed by its bottom-left corner
    void setContentSize(const Size& size) override;   // the view's size
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    void setInnerContainerPosition(const Vec2& p);   // clamped
    Vec2 getInnerContainerPosition() const;
    // 0 % shows the top of the container, 100 % its bottom.
    void jumpToPercentVertical(float percent);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void jumpToBottom() { jumpToPercentVertical(100); }
    void jumpToTop() { jumpToPercentVertical(0); }
    float getScrolledPercentVertical() const;
    void setBounceEnabled(bool on) { bounce_ = on; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isScrolling() const { return scrolling_; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeChild(Node* child, bool cleanup = true) override;   // also from the container
    // The scroll view's children are the container's: called on a ScrollView, these look there
    // (the markers a screen file puts inside a scroll view are found by tag or name).
    Node* getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
    Node* getChildByName(const std::string& name) const { return inner_->getChildByName(name); }
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    const std::vector<Node*>& getChildren() const { return inner_->getChildren(); }
    size_t getChildrenCount() const { return inner_->getChildrenCount(); }
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

protected:
    Node* inner_ = nullptr;   // a real child of this node
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false, inertia_ = true, scrolling_ = false;
    Vec2 velocity_;
    float autoScrollLeft_ = 0;
    Vec2 autoScrollFrom_, autoScrollTo_;
    float autoScrollTotal_ = 0;
    TouchListener* observer_ = nullptr;   // retained; sees touches that began inside
    Node* observerNode_ = nullptr;        // child drawn last: the observer's priority
    Size innerSize_;                      // as asked; the container is at least the view
    Vec2 dragAccum_;                      // container movement since the last update
    bool dragging_ = false, inertial_ = false, autoAttenuated_ = false;
};

}   // namespace engine
