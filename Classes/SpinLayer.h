// The lucky wheel: one free spin per calendar day ("spin_time"), 1000 coins for any other. The
// wheel is the screen file's eight-frame timeline, set turning at a random speed and slowed by
// 0.02 a frame until it stops; the frame f it stops on gives reward code (8 - f) mod 8, shown
// and credited by the reward display. Without enough coins the shop opens instead.
//
// The press decides the turn: it draws the random slow-down, works out the frame the wheel will
// stop on, and takes the price (or the day's free spin) and credits that frame's prize in one
// store batch. The turn only shows it: closing the wheel, leaving the map or a killed process
// while it turns loses nothing paid and credits nothing twice. A press of the spin button while
// the wheel turns is ignored.
#pragma once

#include "BaseLayer.h"

namespace engine {
class Sprite;
class Timeline;
class Widget;
}   // namespace engine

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
    // The frame a turn stops on at one frame each 1/60 s, for the random cut drawn at its press
    // and the time speed the timeline had before (the first frame still plays at it).
    static int stopFrameOf(float cut, float timeSpeedBefore);
    bool isFreeSpin() const;
    bool isTurning() const { return turning; }
    float getSpeed() const { return speed; }
    engine::Timeline* getTimeline() const { return timeline; }
    // The frame of the last stop, -1 before the first.
    int getStopFrame() const { return stopFrame; }
    // The frame the turning wheel will stop on (its prize is credited already), -1 when idle.
    int getTargetFrame() const { return targetFrame; }
    void onExit() override;

private:
    void startWheel(bool free);
    void stop(int frame);
    void showPrize(int code, bool credit);
    void pulse();

    float speed = IDLE_SPEED;
    engine::Timeline* timeline = nullptr;   // runs on the screen file's root
    engine::Sprite* badge = nullptr;        // children of the screen file
    engine::Widget* spinButton = nullptr;
    int coins = 0;
    int year = 0, month = 0, day = 0;
    MapScene* mapScene = nullptr;   // borrowed
    bool turning = false;
    int stopFrame = -1;
    int targetFrame = -1;
    float cut = 0;           // the random slow-down of the turn
    bool crawling = false;   // past its slow-down, creeping on to the target frame
};
