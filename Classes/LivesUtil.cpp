/*
 * Works out the lives from the stored count and the time since its stamp. Callers read
 * storedCount() and elapsedSeconds() and pass both to available(). Only elapsedSeconds() may
 * write: it can set a fresh stamp.
 */
#include "LivesUtil.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "DataUtil.h"
#include "engine/Platform.h"
#include "engine/Store.h"

int LivesUtil::storedCount(int maxLives, int absent) {
    engine::Store& store = engine::Store::instance();
    if (!store.hasKey("LifeCount")) return absent;
    // std::clamp needs ordered bounds, so a negative maximum counts as 0.
    return std::clamp(store.getIntegerForKey("LifeCount", absent), 0, std::max(maxLives, 0));
}

namespace {

// The text and the seconds name one moment up to the difference of two time zones (26 hours).
constexpr long long kZoneSpread = 26 * 3600;

bool readSeconds(const std::string& text, long long& seconds) {
    // Eighteen digits fit in a long long, so std::stoll cannot throw here.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    seconds = std::stoll(text);
    return true;
}

}   // namespace

int LivesUtil::elapsedSeconds() {
    engine::Store& store = engine::Store::instance();
    const std::string text = store.getStringForKey("LifeTime", "1969-12-31-23-59-59");
    const std::vector<int> t = DataUtil::readDate(text, 6);
    long long stamp = 0;
    if (store.hasKey(DataUtil::LIFE_TIME_SECONDS) &&
        readSeconds(store.getStringForKey(DataUtil::LIFE_TIME_SECONDS, ""), stamp)) {
        const long long local = engine::clock::fromLocal(t[0], t[1], t[2], t[3], t[4], t[5]);
        if (std::llabs(local - stamp) <= kZoneSpread) {
            const long long elapsed = static_cast<long long>(engine::clock::now()) - stamp;
            if (elapsed > 0) return int(std::min<long long>(elapsed, INT_MAX));
            // Reached for a difference of zero too, not only for a stamp ahead of the clock.
            DataUtil::recordLifeTime();
            return 0;
        }
        engine::log("LivesUtil: LifeTime \"%s\" is not the moment of LifeTimeSeconds %lld; the text counts",
                    text.c_str(), stamp);
    }
    return DataUtil::diffTime(t[0], t[1], t[2], t[3], t[4], t[5]);
}

int LivesUtil::available(int count, int elapsed, int maxLives) {
    // Part intervals are dropped: 2 lives and 1500 seconds give 2 + 2 = 4, while 3000 seconds give
    // 7, cut to a maximum of 5.
    const long long sum = static_cast<long long>(count) + std::max(elapsed, 0) / LIFE_SECONDS;
    return int(std::min<long long>(sum, maxLives));
}
