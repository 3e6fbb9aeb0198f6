// The reward pop-up of the daily reward and the lucky wheel: shows one reward given as a reward
// code and credits it at once, so a tap that dismisses it early loses nothing.
//
// Reward code g: kind g mod 5 (0 coins, 1 harpoon, 2 tornado, 3 potion, 4 bomb), tier g div 5;
// coins 2^tier × 800, boosters tier + 1.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {
class Event;
struct Touch;
}  // namespace engine

class MapScene;

class ShowGoodsLayer : public engine::Layer {
public:
    static constexpr const char* SCREEN_FILE = "csb/ShowGoods.csb";

    static ShowGoodsLayer* create();
    bool init() override;
    void setMapScene(MapScene* map) { mapScene = map; }

    void showGoods(int code);
    void seeReward(engine::Node* node, int code);
    void recordEffectNum(int code);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The reward of a code: its kind (0-4), amount and picture.
    static int rewardKind(int code);
    static int rewardAmount(int code);
    static const char* rewardPicture(int code);

protected:
    MapScene* mapScene = nullptr;   // borrowed
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
};
