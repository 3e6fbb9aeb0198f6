// One level's button on the map. Locked it shows a plain bubble (tagged 101); opened it shows
// the bubble with the level number and three star slots filled from the level's stored best,
// and a tap on it (one that does not scroll the map) opens the level's start dialog.
//
// The listener does not swallow: the map's scroll view sees the same touch, and a move of 5
// units or more in one event marks the press as a drag, which then opens nothing.
#pragma once

#include "engine/Node.h"

namespace engine {
class Label;
class Sprite;
}   // namespace engine

class LevelSprite : public engine::Node {
public:
    static constexpr int LOCKED_TAG = 101;
    static constexpr float DRAG_UNITS = 5.0f;
    static constexpr uint8_t PRESSED_OPACITY = 210;

    static LevelSprite* createLevel(int level);
    bool init(int level);
    void setLevelOpen();
    void initStar(engine::Node* bubble);

    int getLevel() const { return level; }
    bool isOpen() const { return bubble != nullptr; }
    bool isDragged() const { return dragged; }
    // The open bubble (null while locked) and its three stars.
    engine::Sprite* getBubble() const { return bubble; }
    engine::Sprite* getStar(int i) const { return i >= 0 && i < 3 ? stars[i] : nullptr; }

private:
    using engine::Node::init;
    void openTarget();

    bool dragged = false;
    int level = 0;
    engine::Sprite* bubble = nullptr;   // child
    engine::Sprite* stars[3] = {};      // children of the bubble
};
