/*
 * Maps each piece of progress to a key in the engine's store, with a default for keys not yet
 * written. Nothing is cached: the add methods read, add with saturation and write back. Plain
 * setters overwrite, while the level lock can only rise and a booster's introduced flag can only
 * be set.
 */
#include "SaveUtil.h"

#include <algorithm>
#include <climits>

#include "engine/Store.h"

namespace {
engine::Store& store() { return engine::Store::instance(); }

// Stored values are read as they are; a sum past the int range saturates instead of wrapping.
int saturatingAdd(int a, int b) {
    // Widened before adding, because int overflow is undefined: 2147483647 + 10 gives 2147483657
    // here and is returned as 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
}  // namespace

std::string SaveUtil::starKey(int level) { return "lv_star_num" + std::to_string(level); }
std::string SaveUtil::propKey(int index) { return "prog_" + std::to_string(index); }
std::string SaveUtil::propLockKey(int index) { return "prog_lock" + std::to_string(index); }

void SaveUtil::setCoinNum(int coins) { store().setIntegerForKey("coin_num", coins); }

// There is no floor at zero: spending 50 from a balance of 30 stores -20.
void SaveUtil::addCoinNum(int amount) { setCoinNum(saturatingAdd(getCoinNum(), amount)); }

int SaveUtil::getCoinNum() { return store().getIntegerForKey("coin_num", 0); }

void SaveUtil::setStarNum(int level, int stars) { store().setIntegerForKey(starKey(level), stars); }

int SaveUtil::getStarNum(int level) { return store().getIntegerForKey(starKey(level), 0); }

void SaveUtil::setLevelLock(int level) {
    // A fresh store reads as 1, so unlocking level 1 writes nothing.
    if (level > getLevelLock()) store().setIntegerForKey("lock_num", level);
}

int SaveUtil::getLevelLock() { return store().getIntegerForKey("lock_num", 1); }

int SaveUtil::getAllStarsNum() {
    int sum = 0;
    // A corrupt lock_num must not turn this into billions of reads.
    const int last = std::min(getLevelLock() - 1, LAST_LEVEL);
    // With lock_num 5 this sums levels 0 to 4; level 0 adds nothing unless its key was written. A
    // lock_num of 0 or less skips the loop and gives 0.
    for (int level = 0; level <= last; ++level) sum = saturatingAdd(sum, getStarNum(level));
    return sum;
}

int SaveUtil::getPropNum(int index) { return store().getIntegerForKey(propKey(index), 0); }

void SaveUtil::setPropNum(int count, int index) { store().setIntegerForKey(propKey(index), count); }

void SaveUtil::addPropNum(int delta, int index) { setPropNum(saturatingAdd(getPropNum(index), delta), index); }

bool SaveUtil::isPropLcok(int index) { return store().getBoolForKey(propLockKey(index), false); }

void SaveUtil::unLockProp(int index) {
    // The flag, once true, is not written again.
    if (!isPropLcok(index)) store().setBoolForKey(propLockKey(index), true);
}

int SaveUtil::getMaxLives() { return store().getIntegerForKey("max_lives", 5); }

void SaveUtil::setMaxLives(int lives) { store().setIntegerForKey("max_lives", lives); }
