// The reward pop-up of the daily reward and the lucky wheel: shows one reward given as a reward
// code. showGoods credits it at once, so a tap that dismisses it early loses nothing; the daily
// reward and the wheel credit their prize with the step that pays for it (creditReward, in one
// store batch) and only show it here (showCredited).
//
// Reward code g: kind g mod 5 (0 coins, 1 harpoon, 2 tornado, 3 potion, 4 bomb), tier g div 5;
// coins 2^tier × 800, boosters tier + 1.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {
class Event;
struct Touch;
}   // namespace engine

class MapScene;

class ShowGoodsLayer : public engine::Layer {
public:
    static constexpr const char* SCREEN_FILE = "csb/ShowGoods.csb";

    static ShowGoodsLayer* create();
    bool init() override;
    void onEnter() override;   // shown whole inside the visible area
    void setMapScene(MapScene* map) { mapScene = map; }

    void showGoods(int code);
    // Shows a reward credited already; the map's counter follows it.
    void showCredited(int code);
    void seeReward(engine::Node* node, int code);
    // Credits the code, and the map's counter follows.
    void recordEffectNum(int code);
    // Credits the code to the store only.
    static void creditReward(int code);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The reward of a code: its kind (0-4), amount and picture.
    static int rewardKind(int code);
    static int rewardAmount(int code);
    static const char* rewardPicture(int code);

protected:
    void display(int code);
    MapScene* mapScene = nullptr;   // borrowed
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
};
