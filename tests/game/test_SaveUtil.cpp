/*
 * Checks the saved game progress that SaveUtil keeps in the shared engine::Store: coins, stars,
 * the level lock, boosters and lives. Most tests write through SaveUtil's static calls and read
 * back either through its getters or straight from the store, which pins down the key names and
 * value types as well as the numbers. The store is a single instance shared by the whole program,
 * so the fixture closes it around each test and every test begins with no keys. Some tests put
 * values into the store directly to reach states the setters do not produce.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "SaveUtil.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

class SaveUtilTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Store::instance().close(); }
    void TearDown() override { engine::Store::instance().close(); }
    engine::Store& store() { return engine::Store::instance(); }
};

TEST_F(SaveUtilTest, FreshInstallDefaults) {
    EXPECT_EQ(SaveUtil::getCoinNum(), 0);
    EXPECT_EQ(SaveUtil::getLevelLock(), 1);
    EXPECT_EQ(SaveUtil::getMaxLives(), 5);
    EXPECT_EQ(SaveUtil::getAllStarsNum(), 0);
    for (int level = 1; level <= 80; ++level) EXPECT_EQ(SaveUtil::getStarNum(level), 0) << level;
    for (int prop = 0; prop < 4; ++prop) {
        EXPECT_EQ(SaveUtil::getPropNum(prop), 0) << prop;
        EXPECT_FALSE(SaveUtil::isPropLcok(prop)) << prop;
    }
    // Reading writes nothing.
    for (const char* key : {"coin_num", "lock_num", "max_lives", "lv_star_num1", "prog_0", "prog_lock0"})
        EXPECT_FALSE(store().hasKey(key)) << key;
}

TEST_F(SaveUtilTest, KeysAndTypes) {
    SaveUtil::setCoinNum(1200);
    SaveUtil::setStarNum(12, 3);
    SaveUtil::setLevelLock(9);
    SaveUtil::setPropNum(4, 3);
    SaveUtil::unLockProp(2);
    SaveUtil::setMaxLives(8);
    using T = engine::Store::Type;
    // The setters take the amount first and the index second, so setPropNum(4, 3) must end up as
    // the value 4 under prog_3, not 3 under prog_4.
    const struct {
        const char* key;
        T type;
        const char* text;
    } cases[] = {
        {"coin_num", T::Integer, "1200"}, {"lv_star_num12", T::Integer, "3"}, {"lock_num", T::Integer, "9"},
        {"prog_3", T::Integer, "4"},      {"prog_lock2", T::Boolean, "1"},    {"max_lives", T::Integer, "8"},
    };
    for (const auto& c : cases) {
        // This has to be an ASSERT: the next line dereferences the optional, which is undefined
        // when the key is missing.
        ASSERT_TRUE(store().getType(c.key).has_value()) << c.key;
        EXPECT_EQ(*store().getType(c.key), c.type) << c.key;
        EXPECT_EQ(store().getText(c.key).value_or("-"), c.text) << c.key;
    }
    EXPECT_EQ(SaveUtil::getStarNum(12), 3);
    EXPECT_EQ(SaveUtil::getPropNum(3), 4);
    EXPECT_TRUE(SaveUtil::isPropLcok(2));
    EXPECT_FALSE(SaveUtil::isPropLcok(1));
    EXPECT_EQ(SaveUtil::getMaxLives(), 8);
}

TEST_F(SaveUtilTest, LevelLockOnlyRises) {
    // The steps share one store, so each expectation is the highest value so far, starting from
    // the default 1: 0 leaves 1, 7 raises to 7, 3 leaves 7, 8 raises to 8 and -5 leaves 8.
    const struct {
        int set;
        int expected;
    } steps[] = {{0, 1}, {1, 1}, {7, 7}, {3, 7}, {7, 7}, {8, 8}, {-5, 8}};
    for (const auto& s : steps) {
        SaveUtil::setLevelLock(s.set);
        EXPECT_EQ(SaveUtil::getLevelLock(), s.expected) << "after setLevelLock(" << s.set << ")";
    }
    // Not raising must not write: a fresh store stays without the key.
    store().close();
    SaveUtil::setLevelLock(1);
    EXPECT_FALSE(store().hasKey("lock_num"));
}

TEST_F(SaveUtilTest, AddingCoinsAndBoosters) {
    SaveUtil::setCoinNum(1500);
    SaveUtil::addCoinNum(-1500);
    EXPECT_EQ(SaveUtil::getCoinNum(), 0);
    SaveUtil::addCoinNum(-300);   // callers prevent this; the store just holds the result
    EXPECT_EQ(SaveUtil::getCoinNum(), -300);
    SaveUtil::addCoinNum(800);
    EXPECT_EQ(SaveUtil::getCoinNum(), 500);

    // Amount first, index second.
    SaveUtil::addPropNum(3, 1);
    SaveUtil::addPropNum(2, 1);
    SaveUtil::addPropNum(-1, 1);
    EXPECT_EQ(SaveUtil::getPropNum(1), 4);
    EXPECT_EQ(SaveUtil::getPropNum(3), 0);
    SaveUtil::setPropNum(7, 0);
    EXPECT_EQ(SaveUtil::getPropNum(0), 7);

    // A corrupt balance near the limit saturates instead of wrapping to a negative fortune.
    SaveUtil::setCoinNum(INT_MAX - 10);
    SaveUtil::addCoinNum(800);
    EXPECT_EQ(SaveUtil::getCoinNum(), INT_MAX);
}

TEST_F(SaveUtilTest, ACreditCutByTheCapIsSaid) {
    std::vector<std::string> logged;
    // The sink holds a reference to the local vector, so it has to be taken out again before the
    // test returns; later log lines would otherwise write into a dead object.
    engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    SaveUtil::setCoinNum(INT_MAX - 10);
    SaveUtil::addCoinNum(10);   // reaches the cap exactly: nothing lost, nothing said
    SaveUtil::setPropNum(INT_MAX - 1, 2);
    SaveUtil::addPropNum(-5, 2);   // a spend is never cut
    EXPECT_TRUE(logged.empty());
    // The coins already stand at the cap, so all 800 are lost. Booster 2 went from INT_MAX - 1
    // down to INT_MAX - 6 by the spend; a credit of 9 has room for 6, so 3 are lost.
    SaveUtil::addCoinNum(800);
    SaveUtil::addPropNum(9, 2);
    engine::setLogSink(nullptr);
    EXPECT_EQ(SaveUtil::getCoinNum(), INT_MAX);
    EXPECT_EQ(SaveUtil::getPropNum(2), INT_MAX);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "SaveUtil: coin_num is at its cap 2147483647; 800 of a credit of 800 lost");
    EXPECT_EQ(logged[1], "SaveUtil: prog_2 is at its cap 2147483647; 3 of a credit of 9 lost");
}

TEST_F(SaveUtilTest, UnlockPropWritesOnce) {
    SaveUtil::unLockProp(1);
    EXPECT_TRUE(SaveUtil::isPropLcok(1));
    // A value stored by hand as true is left untouched (its type stays whatever it was).
    store().setIntegerForKey("prog_lock3", 1);
    SaveUtil::unLockProp(3);
    // A write by unLockProp would have left the type Boolean, as KeysAndTypes shows for
    // prog_lock2, so Integer here proves that nothing was written.
    EXPECT_EQ(*store().getType("prog_lock3"), engine::Store::Type::Integer);
    EXPECT_TRUE(SaveUtil::isPropLcok(3));
}

TEST_F(SaveUtilTest, AllStarsCountsLevelsBelowTheLock) {
    SaveUtil::setStarNum(1, 3);
    SaveUtil::setStarNum(2, 2);
    SaveUtil::setStarNum(3, 1);
    SaveUtil::setStarNum(4, 3);   // level 4 is the lock: not counted
    // The lock is still at its default 1, and no level lies below it, whatever stars are stored.
    EXPECT_EQ(SaveUtil::getAllStarsNum(), 0);
    SaveUtil::setLevelLock(4);
    // Levels 1 to 3 count: 3 + 2 + 1 = 6. Raising the lock to 5 then adds the 3 stars of level 4.
    EXPECT_EQ(SaveUtil::getAllStarsNum(), 6);
    SaveUtil::setLevelLock(5);
    EXPECT_EQ(SaveUtil::getAllStarsNum(), 9);
    // A corrupt lock far past the last level ends at level 80 instead of reading for ever.
    SaveUtil::setStarNum(80, 2);
    store().setIntegerForKey("lock_num", INT_MAX);
    // The 9 stars of levels 1 to 4 plus 2 of level 80; the levels between hold none. Level 80
    // itself is counted here because the lock lies beyond it.
    EXPECT_EQ(SaveUtil::getAllStarsNum(), 11);
}

}   // namespace
