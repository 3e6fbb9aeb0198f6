/*
 * Wraps the key-value store in typed getters and setters, with a default for each key not yet
 * written. Changes to coins and booster stocks by an amount pass through credited(), which stops
 * at the int range instead of wrapping. Two level marks work together: lock_num is raised by a
 * win, while lock_shown stays behind until setShownLock moves it.
 */
#include "SaveUtil.h"

#include <algorithm>
#include <climits>

#include "engine/Platform.h"
#include "engine/Store.h"

namespace {
engine::Store& store() { return engine::Store::instance(); }

// Stored values are read as they are; a sum past the int range saturates instead of wrapping.
int saturatingAdd(int a, int b) {
    // Widened before adding, since overflow of a signed int is undefined.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// A credit to a stored count, which stops at the int range's top: what the cap cuts off is said.
int credited(const std::string& key, int stored, int amount) {
    // With 2,147,483,600 stored, a credit of 100 gives 2,147,483,647 and the log says that 53 of
    // the 100 were lost. A negative amount is never logged.
    const int sum = saturatingAdd(stored, amount);
    if (amount > 0 && static_cast<long long>(stored) + amount > INT_MAX)
        engine::log("SaveUtil: %s is at its cap %d; %lld of a credit of %d lost", key.c_str(), INT_MAX,
                    static_cast<long long>(stored) + amount - INT_MAX, amount);
    return sum;
}

constexpr const char* kShownLock = "lock_shown";
constexpr int kMaxLivesDefault = 5;
constexpr int kMaxLivesTop = 99;
}   // namespace

// The key text is the storage format: a changed prefix would make values already saved read as
// their defaults.
std::string SaveUtil::starKey(int level) { return "lv_star_num" + std::to_string(level); }
std::string SaveUtil::propKey(int index) { return "prog_" + std::to_string(index); }
std::string SaveUtil::propLockKey(int index) { return "prog_lock" + std::to_string(index); }

void SaveUtil::setCoinNum(int coins) { store().setIntegerForKey("coin_num", coins); }

void SaveUtil::addCoinNum(int amount) { setCoinNum(credited("coin_num", getCoinNum(), amount)); }

int SaveUtil::getCoinNum() { return store().getIntegerForKey("coin_num", 0); }

void SaveUtil::setStarNum(int level, int stars) { store().setIntegerForKey(starKey(level), stars); }

int SaveUtil::getStarNum(int level) { return store().getIntegerForKey(starKey(level), 0); }

void SaveUtil::setLevelLock(int level) {
    if (level > getLevelLock()) store().setIntegerForKey("lock_num", level);
}

int SaveUtil::getLevelLock() { return store().getIntegerForKey("lock_num", 1); }

void SaveUtil::unlockAfterWin(int level) {
    // getShownLock falls back to lock_num, so the mark must be written before lock_num rises. With
    // lock_num 5 and no mark, winning level 5 stores 5 as shown and 6 as unlocked; in the other
    // order both would be 6.
    if (!store().hasKey(kShownLock)) setShownLock(getLevelLock());
    setLevelLock(level + 1);
}

int SaveUtil::getShownLock() { return store().getIntegerForKey(kShownLock, getLevelLock()); }

void SaveUtil::setShownLock(int level) { store().setIntegerForKey(kShownLock, level); }

int SaveUtil::getAllStarsNum() {
    int sum = 0;
    // A corrupt lock_num must not turn this into billions of reads.
    const int last = std::min(getLevelLock() - 1, LAST_LEVEL);
    // With lock_num at its default of 1 only level 0 is read; once level 80 is won it is 81 and
    // the sum ends at level 80.
    for (int level = 0; level <= last; ++level) sum = saturatingAdd(sum, getStarNum(level));
    return sum;
}

int SaveUtil::getPropNum(int index) { return store().getIntegerForKey(propKey(index), 0); }

void SaveUtil::setPropNum(int count, int index) { store().setIntegerForKey(propKey(index), count); }

void SaveUtil::addPropNum(int delta, int index) {
    setPropNum(credited(propKey(index), getPropNum(index), delta), index);
}

bool SaveUtil::isPropLcok(int index) { return store().getBoolForKey(propLockKey(index), false); }

void SaveUtil::unLockProp(int index) {
    if (!isPropLcok(index)) store().setBoolForKey(propLockKey(index), true);
}

int SaveUtil::getMaxLives() {
    const int stored = store().getIntegerForKey("max_lives", kMaxLivesDefault);
    if (stored >= 1 && stored <= kMaxLivesTop) return stored;
    // Said once per value: the map, the dialogs and the countdown all read it.
    static int lastReported = kMaxLivesDefault;
    // lastReported starts at a value inside the range, so the first bad value is always reported.
    if (stored != lastReported) {
        lastReported = stored;
        engine::log("SaveUtil: stored max_lives %d is outside 1-%d; %d used", stored, kMaxLivesTop, kMaxLivesDefault);
    }
    return kMaxLivesDefault;
}

// Stored unchecked; getMaxLives applies the range when it reads.
void SaveUtil::setMaxLives(int lives) { store().setIntegerForKey("max_lives", lives); }
