// The daily reward calendar: 27 days, the days already received starred, the crab on the
// current day, and a tooltip with what a day holds when it is touched. Day index d gives reward
// code d (coins every fifth day, growing; boosters between). "record_id" holds the next index;
// 27 reads as 0, so the calendar starts over. The map grants a day with getReword; opened from
// the map's button the dialog only shows.
#pragma once

#include "BaseLayer.h"

namespace engine {
struct Touch;
}

class MapScene;

class DailyLayer : public BaseLayer {
public:
    static constexpr const char* SCREEN_FILE = "csb/DailyLayer.csb";
    static constexpr const char* BOX_FILE = "csb/Box.csb";
    static constexpr int DAYS = 27;
    static constexpr int FIRST_TAG = 103;
    static constexpr float CRAB_RAISE = 55.0f;
    static constexpr const char* RECEIVED = "daily_star1.png";

    static DailyLayer* create();
    bool init() override;
    // Grants the current day's reward and advances "record_id" in one store batch, then shows
    // it: the crab walks to the day, and the map's counter follows.
    void getReword(MapScene* map);
    void seeReward(int day);
    void onExit() override;

    int getDayIndex() const { return dayIndex; }
    engine::Node* getCell(int day) const { return day >= 0 && day < DAYS ? cells[day] : nullptr; }
    engine::Node* getCrab() const { return crab; }
    engine::Node* getBox() const { return box; }
    // Whether the cell shows the received star.
    static bool isReceived(const engine::Node* cell);

private:
    static void markReceived(engine::Node* cell);
    void showReward(MapScene* map, int code);

    engine::Node* cells[DAYS] = {};   // children of the screen file
    engine::Node* box = nullptr;
    int dayIndex = 0;
    engine::Node* crab = nullptr;
    bool walking = false;             // a grant whose crab walk has not ended
    MapScene* walkingMap = nullptr;   // borrowed
};
