// Common ground of the map's, the menu's and the economy dialogs' tests: the level screen
// fixture with the local clock fixed at noon on 22 December 2026, stored moments relative to
// it, and maps built as the scene manager builds them.
#pragma once

#include <cstdio>
#include <string>

#include "DataUtil.h"
#include "LevelScreenFixture.h"
#include "MapScene.h"
#include "engine/Platform.h"
#include "engine/UI.h"

class MapTest : public LevelScreenTest {
protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        now = engine::clock::fromLocal(2026, 12, 22, 12, 0, 0);
        engine::clock::setNow(now);
    }
    void TearDown() override {
        LevelScreenTest::TearDown();
        engine::clock::useSystemClock();
    }

    // A "LifeTime" moment `ago` seconds before the clock's now.
    std::string stamp(long ago) const {
        std::tm t = engine::clock::localTime(engine::clock::now() - ago);
        char text[64];
        std::snprintf(text, sizeof text, "%d-%d-%d-%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                      t.tm_min, t.tm_sec);
        return text;
    }
    // The lives stamped `ago` seconds before the clock's now, as the game stamps them (the local
    // text and the seconds).
    void stampLives(long ago) const { DataUtil::recordLifeTime(engine::clock::now() - ago); }
    // A "reward_time" date `days` after today.
    std::string date(int days = 0) const {
        std::tm t = engine::clock::localTime(engine::clock::now() + days * 86400L);
        return std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday);
    }
    // Today's daily reward taken already, so no calendar opens over the map.
    void dailyTaken() { engine::Store::instance().setStringForKey("reward_time", date()); }

    MapScene* openMap() { return add(MapScene::create()); }
    MapScene* openMap(int level, bool showTarget) { return add(MapScene::create(level, showTarget)); }
    MapScene* add(MapScene* map) {
        EXPECT_NE(map, nullptr);
        if (map) scene()->addChild(map);
        frames(1);
        return map;
    }
    // The dialogs of class T anywhere below `root`.
    template <class T>
    static T* findDialog(engine::Node* root) {
        if (!root) return nullptr;
        for (engine::Node* child : root->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
            if (T* deeper = findDialog<T>(child)) return deeper;
        }
        return nullptr;
    }
    std::string text(const std::string& name) const {
        auto* label = find<engine::Label>(name);
        return label ? label->getString() : "<none>";
    }

    time_t now = 0;
};
