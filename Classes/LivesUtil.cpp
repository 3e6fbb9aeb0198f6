/*
 * Turns the stored count and moment into a number of lives: two methods read the store, and
 * available is plain arithmetic on what the caller passes in.
 */
#include "LivesUtil.h"

#include <algorithm>
#include <vector>

#include "DataUtil.h"
#include "engine/Store.h"

int LivesUtil::storedCount(int maxLives, int absent) {
    engine::Store& store = engine::Store::instance();
    if (!store.hasKey("LifeCount")) return absent;
    return std::clamp(store.getIntegerForKey("LifeCount", absent), 0, std::max(maxLives, 0));
}

int LivesUtil::elapsedSeconds() {
    const std::vector<int> t =
        DataUtil::readDate(engine::Store::instance().getStringForKey("LifeTime", "1969-12-31-23-59-59"), 6);
    return DataUtil::diffTime(t[0], t[1], t[2], t[3], t[4], t[5]);
}

int LivesUtil::available(int count, int elapsed, int maxLives) {
    // Count 2, elapsed 1250 and maximum 5 give 2 + 2 = 4. The sum is 64 bits wide so that a huge
    // count cannot overflow before the cap applies.
    const long long sum = static_cast<long long>(count) + std::max(elapsed, 0) / LIFE_SECONDS;
    return int(std::min<long long>(sum, maxLives));
}
