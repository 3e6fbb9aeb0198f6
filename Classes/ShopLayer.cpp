/*
 * Binds a buy button to each pack, credits a pack's goods to the store and plays the show of what
 * was bought. A press only raises an event with the pack number; creditPack and getBuyResult are
 * separate entries, and the show itself credits nothing. Tables indexed by that same pack number
 * tie button, coins and text together. While the show runs, the coin display of whichever borrowed
 * screen was set is brought up to date.
 */
#include "ShopLayer.h"

#include "MapScene.h"
#include "MatchClear.h"
#include "SaveUtil.h"
#include "ScreenUtil.h"
#include "SoundUtil.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Store.h"

using namespace engine;

namespace {
const char* const BUTTONS[ShopLayer::PACKS] = {"Button_1",   "Button_1_0", "Button_1_1",
                                               "Button_1_2", "Button_1_3", "Button_6"};
// COINS is what gets credited and COIN_TEXTS is what the show prints, so a change to one needs the
// same change at the same index in the other: pack 1 credits 13000 and prints "13,000".
const int COINS[ShopLayer::PACKS] = {6000, 13000, 30000, 50000, 250000, 8000};
const char* const COIN_TEXTS[ShopLayer::PACKS] = {"6,000", "13,000", "30,000", "50,000", "250,000", "8,000"};
const char* const SOUND = "sound/rewardcoin.mp3";
// Booster indexes as SaveUtil::addPropNum takes them, one less than the reward kinds of
// ShowGoodsLayer (tornado is kind 2 there, bomb kind 4).
constexpr int TORNADO = 1;
constexpr int BOMB = 3;
// The "*2" texts in showGoods are written out by hand and must follow this number.
constexpr int PACK5_BOOSTERS = 2;
}   // namespace

ShopLayer* ShopLayer::create() { return createAndInit<ShopLayer>(); }

bool ShopLayer::init() {
    if (!BaseLayer::init()) return false;
    mapScene = nullptr;
    matchClear = nullptr;
    Node* root = ScreenUtil::load(SCREEN_FILE, this, 0, 0, 30, false);
    if (!root) return false;
    Node* group = ScreenUtil::find(root, "bg_frame2_1");
    bindBackButton(group, "Button_7", [this](Ref* s, TouchType t) { close(s, t); });
    // The pack number is captured by value, so each button keeps its own after the loop has ended.
    for (int pack = 0; pack < PACKS; ++pack)
        buyButtons[pack] = bindButton(group, BUTTONS[pack], [this, pack](Ref* s, TouchType t) { buy(s, t, pack); });
    return true;
}

int ShopLayer::packCoins(int pack) { return pack >= 0 && pack < PACKS ? COINS[pack] : 0; }

void ShopLayer::buy(Ref* sender, TouchType type, int pack) {
    // Every touch phase goes to the base class, but only the end of a touch asks for a purchase,
    // so one press raises one event.
    TouchCallBack(sender, type);
    if (type != TouchType::Ended) return;
    addBuyEvent(pack);
}

void ShopLayer::creditPack(int pack) {
    if (pack < 0 || pack >= PACKS) {
        logWarning("ShopLayer: no pack %d, nothing credited", pack);
        return;
    }
    // The pack lands whole or not at all (with the ledger's entry, when its batch is open).
    Store::Batch credit;
    // The batch object lives until the function returns, so pack 5's boosters fall into the same
    // batch as its coins.
    SaveUtil::addCoinNum(COINS[pack]);
    if (pack == 5) {
        SaveUtil::addPropNum(PACK5_BOOSTERS, TORNADO);
        SaveUtil::addPropNum(PACK5_BOOSTERS, BOMB);
    }
}

void ShopLayer::getBuyResult(int sku, int result) {
    log("sku : %d , result : %d", sku, result);
    // Only result 1 counts as success; any other answer is logged and shows nothing. The sku is
    // used directly as the pack number.
    if (result == 1) showGoods(sku);
}

void ShopLayer::updateCoinDisplays() {
    // Adding 0 changes no amount; the call is made for the counter's refresh.
    if (mapScene) mapScene->addCoinNum(0);
    if (matchClear) matchClear->updateCoin();
}

void ShopLayer::showGoods(int pack) {
    if (pack < 0 || pack >= PACKS) return;
    SoundUtil::playSound(SOUND);
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 100));
    shade->setScale(2);
    addChild(shade, 20);
    Node* goods = ScreenUtil::load(GOODS_FILE, shade, 10, 0, 60, true);
    if (!goods) {
        // The purchase is credited already; only its show is lost.
        updateCoinDisplays();
        shade->removeFromParent();
        return;
    }
    Director& director = Director::instance();
    goods->setPosition(director.getVisibleOrigin() +
                       Vec2(director.getVisibleSize().width / 2, director.getVisibleSize().height / 2));
    // Starts at nothing so that the first ScaleTo grows it. The node hangs under the shade, which
    // is scaled by 2, so the 0.5 it grows to comes out as 2 × 0.5 = 1 on this layer.
    goods->setScale(0);
    Sprite* picture = ScreenUtil::find<Sprite>(goods, "prop_potion_3");
    Label* label = ScreenUtil::find<Label>(goods, "BitmapFontLabel_1");
    // Captures the two pointers by value because pack 5 calls it from actions that run after this
    // method has returned. Either may be null when the screen file lacks the node.
    auto showReward = [picture, label](const char* frame, const char* text) {
        if (picture) picture->setSpriteFrame(frame);
        if (label) label->setString(text);
    };
    showReward("shop_coin_big.png", COIN_TEXTS[pack]);

    // Removing the shade takes the goods node, its child, away too.
    auto finish = CallFunc::create([this, shade] {
        updateCoinDisplays();
        shade->removeFromParent();
    });
    // Packs 0 to 4 show one reward for 0.3 + 1.0 + 0.2 = 1.5 seconds.
    if (pack < 5) {
        goods->runAction(
            Sequence::create(ScaleTo::create(0.3f, 0.5f), DelayTime::create(1.0f), FadeOut::create(0.2f), finish));
        return;
    }
    // Pack 5 shows coins, tornado and bomb in turn on the same node. Picture and text are swapped
    // while the scale is 0, so the change isn't seen. The coin display is refreshed once the coins
    // have been shown, so the last step only removes the shade.
    goods->runAction(Sequence::create({ScaleTo::create(0.3f, 0.5f), DelayTime::create(0.8f), ScaleTo::create(0.2f, 0),
                                       CallFunc::create([this, showReward] {
                                           updateCoinDisplays();
                                           showReward("prop_tornado_big.png", "*2");
                                           SoundUtil::playSound(SOUND);
                                       }),
                                       ScaleTo::create(0.3f, 0.5f), DelayTime::create(0.8f), ScaleTo::create(0.2f, 0),
                                       CallFunc::create([showReward] {
                                           showReward("prop_bomb_big.png", "*2");
                                           SoundUtil::playSound(SOUND);
                                       }),
                                       ScaleTo::create(0.3f, 0.5f), DelayTime::create(1.0f), FadeOut::create(0.2f),
                                       CallFunc::create([shade] { shade->removeFromParent(); })}));
}
