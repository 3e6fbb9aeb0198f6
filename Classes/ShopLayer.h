// The shop: six coin packs (pack 5 with boosters) bought with real money through the host. A
// pack is credited by the purchase ledger (PurchaseUtil) when the host answers with success for
// a pack the game asked for; an open shop then shows it, and the coin display of the screen
// beneath follows (the map's counter or the board's coin label).
#pragma once

#include "BaseLayer.h"
#include "QuorvexUtil.h"

class MapScene;
class MatchClear;

class ShopLayer : public BaseLayer, public QuorvexUtil {
public:
    static constexpr const char* SCREEN_FILE = "csb/ShopLayer.csb";
    static constexpr const char* GOODS_FILE = "csb/ShowGoods.csb";
    static constexpr int PACKS = 6;

    static ShopLayer* create();
    bool init() override;
    void setMapScene(MapScene* map) { mapScene = map; }
    MapScene* getMapScene() const { return mapScene; }
    void setMatchClear(MatchClear* board) { matchClear = board; }

    void buy(engine::Ref* sender, TouchType type, int pack);
    // The host's answer to a purchase, once the ledger has credited it: shows what was bought.
    void getBuyResult(int sku, int result) override;
    void showGoods(int pack);

    // Coins credited by each pack.
    static int packCoins(int pack);
    // Credits the pack (its coins, and pack 5's boosters) to the store in one batch.
    static void creditPack(int pack);

protected:
    void updateCoinDisplays();

    MapScene* mapScene = nullptr;       // borrowed
    MatchClear* matchClear = nullptr;   // borrowed
    engine::Widget* buyButtons[PACKS] = {};
};
