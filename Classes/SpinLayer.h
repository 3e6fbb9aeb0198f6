// The lucky wheel: one free spin per calendar day ("spin_time"), 1000 coins for any other. The
// wheel is the screen file's eight-frame timeline, set turning at a random speed and slowed by
// 0.02 a frame until it stops; the frame f it stops on gives reward code (8 - f) mod 8, shown
// and credited by the reward display. Without enough coins the shop opens instead.
//
// A press of the spin button while the wheel turns is ignored: one turn gives one prize and
// charges at most once.
#pragma once

#include "BaseLayer.h"

namespace engine {
class Sprite;
class Timeline;
class Widget;
}  // namespace engine

class MapScene;

class SpinLayer : public BaseLayer {
public:
    static constexpr const char* SCREEN_FILE = "csb/SpinLayer.csb";
    static constexpr int PRICE = 1000;
    static constexpr float IDLE_SPEED = 5.0f;
    static constexpr float SLOW_DOWN = 0.02f;

    static engine::Scene* createScene();
    static SpinLayer* create();
    bool init() override;
    void setMapScene(MapScene* map) { mapScene = map; }
    MapScene* getMapScene() const { return mapScene; }
    void initData();
    void spin(engine::Ref* sender, TouchType type);
    void update(float dt) override;
    void showGoods(int code);

    // The reward code of the frame the wheel stops on.
    static int prizeOfFrame(int frame) { return ((8 - frame) % 8 + 8) % 8; }
    bool isFreeSpin() const;
    bool isTurning() const { return turning; }
    float getSpeed() const { return speed; }
    engine::Timeline* getTimeline() const { return timeline; }
    // The frame of the last stop, -1 before the first.
    int getStopFrame() const { return stopFrame; }

private:
    void startWheel();
    void pulse();

    float speed = IDLE_SPEED;
    engine::Timeline* timeline = nullptr;    // runs on the screen file's root
    engine::Sprite* badge = nullptr;         // children of the screen file
    engine::Widget* spinButton = nullptr;
    int coins = 0;
    int year = 0, month = 0, day = 0;
    MapScene* mapScene = nullptr;            // borrowed
    bool turning = false;
    int stopFrame = -1;
};
