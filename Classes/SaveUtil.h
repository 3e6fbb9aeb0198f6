// The core progress in the key-value store: coins, stars per level, the highest unlocked level,
// booster stocks and introductions, and the maximum of lives. Stateless: every read and every
// write goes to the store at once, so nothing is lost when the process is killed.
//
// Keys: "coin_num" (int, 0), "lv_star_num%d" (int, 0), "lock_num" (int, 1), "prog_%d" (int, 0),
// "prog_lock%d" (bool, false), "max_lives" (int, 5), "lock_shown" (int, lock_num). Numbers in
// keys are unpadded decimals.
#pragma once

#include <string>

class SaveUtil {
public:
    // Levels are numbered 1 to LAST_LEVEL.
    static constexpr int LAST_LEVEL = 80;

    static void setCoinNum(int coins);
    // Adds a signed amount; a negative one spends. Callers check the balance first. A credit
    // stops at 2,147,483,647, with one log line saying what the cap cut off (as addPropNum).
    static void addCoinNum(int amount);
    static int getCoinNum();

    // Stores the stars of `level` as given; keeping the best result is the caller's duty.
    static void setStarNum(int level, int stars);
    static int getStarNum(int level);

    // Raise-only: writes `level` only when it is above the stored one, so replaying an old
    // level never locks later ones.
    static void setLevelLock(int level);
    static int getLevelLock();
    // A won level unlocks the next one at once; the level the map last showed unlocked
    // ("lock_shown", int, default lock_num) stays, so the map can still show the new one opening.
    static void unlockAfterWin(int level);
    static int getShownLock();
    static void setShownLock(int level);
    // The stars of every level below the highest unlocked one (numbers 0 .. lock_num - 1, at most
    // up to LAST_LEVEL).
    static int getAllStarsNum();

    // Booster stocks, index 0 harpoon, 1 tornado, 2 potion, 3 bomb. The count comes first.
    static int getPropNum(int index);
    static void setPropNum(int count, int index);
    static void addPropNum(int delta, int index);
    // True once the booster has been introduced to the player (the name is the game's own).
    static bool isPropLcok(int index);
    static void unLockProp(int index);

    // "max_lives" when it is within 1-99; anything else (a damaged store) reads as 5, with one
    // log line per value.
    static int getMaxLives();
    static void setMaxLives(int lives);

    // The key names, for the code that reads them directly.
    static std::string starKey(int level);
    static std::string propKey(int index);
    static std::string propLockKey(int index);
};
