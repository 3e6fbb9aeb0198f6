// The lives clock counts real seconds: neither a daylight-saving change nor a trip across time
// zones gives or takes lives. Each case stamps the lives in one zone at one instant and reads them
// in another zone at a later (or earlier) instant, with the seconds stamp and, as a save from
// before it was kept, with the local text alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "DataUtil.h"
#include "LivesUtil.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

class LivesClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        hadZone = zone != nullptr;
        if (zone) savedZone = zone;
        engine::Store::instance().close();
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        engine::clock::useSystemClock();
        engine::Store::instance().close();
    }
    static void inZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // Seconds since the epoch of a UTC calendar moment, independent of the zone.
    static std::time_t utc(int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        return timegm(&t);
    }
    bool hadZone = false;
    std::string savedZone;
};

TEST_F(LivesClockTest, ElapsedSecondsAreRealSecondsWhateverTheClocksDo) {
    const char* const NY = "America/New_York";
    const struct {
        const char* what;
        const char* stampZone;
        std::time_t stamped;
        const char* readZone;
        std::time_t read;
        int elapsed;           // with the seconds stamp
        int elapsedTextOnly;   // from the local text alone; -1 where the local text is ambiguous
    } cases[] = {
        // 2026-03-08 02:00 EST becomes 03:00 EDT: 20 real minutes across it are 20, not 80.
        {"spring forward", NY, utc(2026, 3, 8, 6, 50), NY, utc(2026, 3, 8, 7, 10), 1200, 1200},
        // 2026-11-01 02:00 EDT becomes 01:00 EST: 40 real minutes are 40, not none (the text
        // 01:50 then names two instants, and the C library picks one).
        {"fall back", NY, utc(2026, 11, 1, 5, 50), NY, utc(2026, 11, 1, 6, 30), 2400, -1},
        {"fall back, after the hour", NY, utc(2026, 11, 1, 5, 0), NY, utc(2026, 11, 1, 6, 20), 4800, -1},
        {"a summer day", NY, utc(2026, 7, 1, 12, 0), NY, utc(2026, 7, 1, 12, 25), 1500, 1500},
        // Flying east six hours, and west nine: the seconds know; the text, read in the new
        // zone, does not (a stamp that looks six hours old, or nine hours ahead).
        {"New York to Berlin", NY, utc(2026, 5, 4, 17, 0), "Europe/Berlin", utc(2026, 5, 4, 17, 10), 600,
         6 * 3600 + 600},
        {"Tokyo to Los Angeles", "Asia/Tokyo", utc(2026, 5, 4, 1, 0), "America/Los_Angeles", utc(2026, 5, 4, 1, 30),
         1800, 0},
        // A clock set back before the stamp restarts it, as it always did.
        {"clock set back", NY, utc(2026, 6, 1, 12, 0), NY, utc(2026, 6, 1, 11, 0), 0, 0},
    };
    for (const auto& c : cases) {
        for (bool textOnly : {false, true}) {
            const int expected = textOnly ? c.elapsedTextOnly : c.elapsed;
            if (expected < 0) continue;
            engine::Store::instance().close();
            inZone(c.stampZone);
            DataUtil::recordLifeTime(c.stamped);
            if (textOnly) engine::Store::instance().removeKey(DataUtil::LIFE_TIME_SECONDS);
            inZone(c.readZone);
            engine::clock::setNow(c.read);
            const std::string label = std::string(c.what) + (textOnly ? " (text only)" : "");
            EXPECT_EQ(LivesUtil::elapsedSeconds(), expected) << label;
            if (expected == 0) {
                // Restarted: both keys name the instant of the reading.
                EXPECT_EQ(engine::Store::instance().getStringForKey(DataUtil::LIFE_TIME_SECONDS, "-"),
                          std::to_string(static_cast<long long>(c.read)))
                    << label;
                EXPECT_EQ(engine::Store::instance().getStringForKey("LifeTime", "-"), DataUtil::momentText(c.read))
                    << label;
            }
        }
    }
}

TEST_F(LivesClockTest, ATextRewrittenWithoutTheSecondsCounts) {
    // Anything that writes the local text alone (an older version of the game, a script's `store
    // set`) is believed over seconds that no longer name the same moment.
    inZone("UTC");
    engine::clock::setNow(utc(2026, 6, 1, 12, 0));
    DataUtil::recordLifeTime(utc(2026, 5, 1, 12, 0));
    engine::Store::instance().setStringForKey("LifeTime", "2026-6-1-11-50-0");
    EXPECT_EQ(LivesUtil::elapsedSeconds(), 600);
    // Unreadable seconds are ignored the same way.
    DataUtil::recordLifeTime(utc(2026, 6, 1, 11, 0));
    engine::Store::instance().setStringForKey(DataUtil::LIFE_TIME_SECONDS, "soon");
    EXPECT_EQ(LivesUtil::elapsedSeconds(), 3600);
}

}   // namespace
