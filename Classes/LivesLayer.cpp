/*
 * Sells lives for coins from a dialog over the map. Both buy buttons act when the touch ends and a
 * map is set, turn down a purchase that would bring nothing, and otherwise go through purchase(),
 * which pays, stores and refreshes the map. The opener must call setMapScene() after create(),
 * because init() clears the pointer.
 */
#include "LivesLayer.h"

#include "DataUtil.h"
#include "LivesUtil.h"
#include "MapScene.h"
#include "SaveUtil.h"
#include "ScreenUtil.h"
#include "ShopLayer.h"
#include "engine/Platform.h"
#include "engine/Store.h"

using namespace engine;

namespace {
constexpr int SHOP_Z = 10;
}

LivesLayer* LivesLayer::create() { return createAndInit<LivesLayer>(); }

bool LivesLayer::init() {
    if (!BaseLayer::init()) return false;
    mapScene = nullptr;
    Node* root = ScreenUtil::load(SCREEN_FILE, this, 0, 0, 45, false);
    if (!root) return false;
    Node* frame = ScreenUtil::find(root, "bg_frame1_1");
    Node* bottom = ScreenUtil::find(root, "bg_bottom_6");
    bindButton(frame, "Button_1", [this](Ref* s, TouchType t) { buy(s, t); });
    bindBackButton(frame, "Button_1_1", [this](Ref* s, TouchType t) { close(s, t); });
    Widget* upgrade = bindButton(bottom, "Button_1_0", [this](Ref* s, TouchType t) { updataLives(s, t); });
    if (upgrade && SaveUtil::getMaxLives() >= UPGRADED_LIVES && upgrade->getParent())
        upgrade->getParent()->setVisible(false);
    return true;
}

// Needs a map: both callers check mapScene first, as it is dereferenced here unchecked. With 2000
// coins a refill leaves 500; with 1000 the shop opens and nothing is spent.
void LivesLayer::purchase(int price, void (*before)()) {
    if (SaveUtil::getCoinNum() < price) {
        ShopLayer* shop = ShopLayer::create();
        if (!shop) return;
        shop->setMapScene(mapScene);
        addChild(shop, SHOP_Z);
        return;
    }
    {
        // The price and the lives it buys land together.
        Store::Batch bought;
        SaveUtil::addCoinNum(-price);
        // A new maximum must be stored before setLivesFull(), which reads it back to decide how
        // many lives to fill.
        if (before) before();
        DataUtil::recordLifeTime();
        mapScene->setLivesFull();
    }
    mapScene->addCoinNum(-price);
    dismiss();
}

void LivesLayer::buy(Ref* sender, TouchType type) {
    TouchCallBack(sender, type);
    if (type != TouchType::Ended || !mapScene) return;
    // The lives may have come back while the dialog was open: a refill that adds none costs none.
    const int most = SaveUtil::getMaxLives();
    // Counts what time has brought since the stamp: 3 stored lives of 5 and 1250 seconds give 3 +
    // 2, so nothing is sold.
    if (LivesUtil::available(LivesUtil::storedCount(most, most), LivesUtil::elapsedSeconds(), most) >= most) {
        engine::log("LivesLayer: the lives are full; the refill takes nothing");
        mapScene->setLivesFull();
        dismiss();
        return;
    }
    purchase(REFILL_PRICE, nullptr);
}

void LivesLayer::updataLives(Ref* sender, TouchType type) {
    TouchCallBack(sender, type);
    if (type != TouchType::Ended || !mapScene) return;
    if (SaveUtil::getMaxLives() >= UPGRADED_LIVES) {
        engine::log("LivesLayer: the maximum is already %d; the upgrade takes nothing", SaveUtil::getMaxLives());
        return;
    }
    purchase(UPGRADE_PRICE, [] { SaveUtil::setMaxLives(UPGRADED_LIVES); });
}
