// The lives dialog: coins buy a refill of the lives (1500) or, once, a maximum of 8 lives
// (12000). Without enough coins the shop opens inside the dialog instead; nothing is spent.
// After a purchase the map it was opened from shows full lives and counts its coins down.
#pragma once

#include "BaseLayer.h"

class MapScene;

class LivesLayer : public BaseLayer {
public:
    static constexpr const char* SCREEN_FILE = "csb/LivesLayer.csb";
    static constexpr int REFILL_PRICE = 1500;
    static constexpr int UPGRADE_PRICE = 12000;
    static constexpr int UPGRADED_LIVES = 8;

    static LivesLayer* create();
    bool init() override;
    void setMapScene(MapScene* map) { mapScene = map; }
    MapScene* getMapScene() const { return mapScene; }

    void buy(engine::Ref* sender, TouchType type);
    void updataLives(engine::Ref* sender, TouchType type);

private:
    // Spends `price` and fills the lives (after `before`), or opens the shop when coins are short.
    void purchase(int price, void (*before)());
    MapScene* mapScene = nullptr;   // borrowed
};
