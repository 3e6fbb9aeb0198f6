/*
 * Turns a reward code into a kind, an amount and a picture, credits it if asked, and shows it in a
 * pop-up that removes itself. showGoods credits first and then displays, while showCredited only
 * refreshes the map's counter before the same display. A tap, the back key or the end of the
 * animation takes the pop-up away. The map must be set before either call for its counter to
 * follow.
 */
#include "ShowGoodsLayer.h"

#include <climits>
#include <cmath>

#include "MapScene.h"
#include "SaveUtil.h"
#include "ScreenUtil.h"
#include "SoundUtil.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/UI.h"

using namespace engine;

namespace {
// Indexed by reward kind, in the order coins, harpoon, tornado, potion, bomb.
const char* const PICTURES[5] = {"shop_coin_big.png", "prop_harpoon_big.png", "prop_tornado_big.png",
                                 "prop_potion_big.png", "prop_bomb_big.png"};
}

ShowGoodsLayer* ShowGoodsLayer::create() { return createAndInit<ShowGoodsLayer>(); }

bool ShowGoodsLayer::init() {
    if (!Layer::init()) return false;
    mapScene = nullptr;
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 160));
    shade->setScale(2);
    addChild(shade);
    visibleSize = Director::instance().getVisibleSize();
    visibleOrigin = Director::instance().getVisibleOrigin();
    TouchListener* listener = TouchListener::create();
    // Keeps touches from reaching the screen beneath while the pop-up is open.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    EventDispatcher::instance().addTouchListener(listener, this);
    // The back key takes the pop-up away as a tap does, and only the pop-up: the calendar or the
    // wheel under it stays.
    ScreenUtil::takeBackKey(this, [this] { onTouchEnded(nullptr, nullptr); });
    return true;
}

void ShowGoodsLayer::onEnter() {
    Layer::onEnter();
    ScreenUtil::fitToVisibleArea(this);
}

// Negative codes need their own answer: in C++ -5 % 5 is 0, which would pass for a coin reward.
int ShowGoodsLayer::rewardKind(int code) { return code < 0 ? -1 : code % 5; }

int ShowGoodsLayer::rewardAmount(int code) {
    if (code < 0) return 0;
    const int tier = code / 5;
    // Boosters grow by one a tier: code 7 is kind 2, tier 1, so two tornadoes.
    if (code % 5 != 0) return tier + 1;
    // Coins double with each tier: code 10 is tier 2, so 4 × 800 = 3200. Computed as a double
    // because tier 22 already gives 3,355,443,200, more than an int holds; from there on the
    // amount stays at INT_MAX.
    double coins = std::pow(2.0, tier) * 800.0;
    return coins >= double(INT_MAX) ? INT_MAX : int(coins);
}

const char* ShowGoodsLayer::rewardPicture(int code) { return code < 0 ? nullptr : PICTURES[code % 5]; }

void ShowGoodsLayer::showGoods(int code) {
    if (code < 0) {
        logWarning("ShowGoodsLayer: no reward %d", code);
        return;
    }
    // Credited before anything is shown: dismissing the display early loses nothing.
    recordEffectNum(code);
    display(code);
}

void ShowGoodsLayer::showCredited(int code) {
    if (code < 0) {
        logWarning("ShowGoodsLayer: no reward %d", code);
        return;
    }
    // The store already holds the coins, so the counter gets 0 here; passing the amount would add
    // it twice.
    if (mapScene && rewardKind(code) == 0) mapScene->addCoinNum(0);
    display(code);
}

void ShowGoodsLayer::display(int code) {
    SoundUtil::playSound("sound/rewardcoin.mp3");
    Node* node = ScreenUtil::load(SCREEN_FILE, this, 1, 0, ScreenUtil::TO_END, true);
    if (!node) return;
    node->setPosition(visibleOrigin + Vec2(visibleSize.width / 2, visibleSize.height / 2));
    seeReward(node, code);
    node->setScale(0);
    // Left alone, the pop-up goes after 0.2 + 0.5 + 2.0 + 0.5 = 3.2 seconds.
    node->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.5f, 1.0f), DelayTime::create(2.0f),
                                     FadeOut::create(0.5f), CallFunc::create([this] { removeFromParent(); })));
}

void ShowGoodsLayer::seeReward(Node* node, int code) {
    if (code < 0 || !node) return;
    if (Sprite* picture = ScreenUtil::find<Sprite>(node, "prop_potion_3")) picture->setSpriteFrame(rewardPicture(code));
    if (Label* label = ScreenUtil::find<Label>(node, "BitmapFontLabel_1"))
        label->setString("*" + std::to_string(rewardAmount(code)));
}

void ShowGoodsLayer::recordEffectNum(int code) {
    // The store is credited with or without a map; the map's counter gets the amount only for
    // coins, since boosters don't appear in it.
    creditReward(code);
    if (mapScene && rewardKind(code) == 0) mapScene->addCoinNum(rewardAmount(code));
}

void ShowGoodsLayer::creditReward(int code) {
    const int kind = rewardKind(code);
    if (kind < 0) return;
    const int amount = rewardAmount(code);
    // Kind 0 is coins, so booster indexes start one lower: kind 4, the bomb, is stored as prop 3.
    if (kind > 0)
        SaveUtil::addPropNum(amount, kind - 1);
    else
        SaveUtil::addCoinNum(amount);
}

// Claims every touch, wherever it lands, so that its end arrives at onTouchEnded and dismisses the
// pop-up.
bool ShowGoodsLayer::onTouchBegan(Touch*, Event*) { return true; }

void ShowGoodsLayer::onTouchEnded(Touch*, Event*) {
    // Dismissed from inside its own listener: keep it alive until the frame ends.
    retain();
    autorelease();
    removeFromParent();
}
