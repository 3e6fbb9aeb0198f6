// The level map: where the 80 levels stand, the scroll position and its memory, the unlock
// sequence of a newly reached level, the drag test of the level buttons, the coin counter, the
// header and map buttons, the back key and the daily reward check.
#include <cmath>
#include <limits>

#include "DailyLayer.h"
#include "LevelSprite.h"
#include "LivesLayer.h"
#include "MapFixture.h"
#include "MenuScene.h"
#include "SaveUtil.h"
#include "ShopLayer.h"
#include "SpinLayer.h"
#include "TargetLayer.h"

using namespace engine;

// The tests write the stored values first and then call openMap, because the map takes the
// unlocked level, stars, coins and scroll position from the store as it opens. After that they
// step frames or seconds and look at the nodes. The tests of the daily reward leave out
// dailyTaken.
class MapSceneTest : public MapTest {
protected:
    // EXPECT_NE is used because ASSERT_NE cannot appear in a function that returns a value. It
    // does not stop the helper, so a missing marker fails the test and yields a zero position
    // instead of a null dereference.
    Vec2 markerPosition(MapScene* map, int tag) {
        Node* marker = map->getScrollView()->getInnerContainer()->getChildByTag(tag);
        EXPECT_NE(marker, nullptr) << tag;
        return marker ? marker->getPosition() : Vec2();
    }
    // The value is 0 with the bottom of the map in view and grows more negative as the view moves
    // up.
    float scrollY(MapScene* map) { return map->getScrollView()->getInnerContainerPosition().y; }
    TargetLayer* targetOf(MapScene* map) { return findDialog<TargetLayer>(map); }
};

// A page has 20 levels on the markers tagged 41 to 60, and each further page stands 3840 higher.
// Level n uses marker 41 + (n - 1) % 20, raised by 3840 * ((n - 1) / 20). For level 45 that is 41
// + 4 = 45 and 3840 * 2 = 7680.
TEST_F(MapSceneTest, LevelsStandOnTheMarkersOfTheirPage) {
    dailyTaken();
    MapScene* map = openMap();
    const struct {
        int level, marker;
        float raise;
    } cases[] = {{1, 41, 0}, {3, 43, 0}, {20, 60, 0}, {21, 41, 3840}, {45, 45, 7680}, {80, 60, 11520}};
    for (const auto& c : cases) {
        const Vec2 m = markerPosition(map, c.marker);
        LevelSprite* button = map->getLevelSprite(c.level);
        ASSERT_NE(button, nullptr) << c.level;
        EXPECT_EQ(button->getParent(), map->getScrollView()->getInnerContainer());
        EXPECT_FLOAT_EQ(button->getPositionX(), m.x) << c.level;
        EXPECT_FLOAT_EQ(button->getPositionY(), m.y + c.raise) << c.level;
        EXPECT_EQ(button->getLocalZOrder(), 2);
        // The marker only lends its position, so it must not show beside the level button.
        EXPECT_FALSE(map->getScrollView()->getInnerContainer()->getChildByTag(c.marker)->isVisible());
    }
    // Scrolling covers just the part of the container that does not fit in the view, which ties
    // the constant used by the scroll tests to the real layout.
    EXPECT_EQ(map->getScrollView()->getInnerContainerSize().height - map->getScrollView()->getContentSize().height,
              MapScene::SCROLL_RANGE);
}

TEST_F(MapSceneTest, FirstMapOpensLevelOneAtTheBottomWithTheCrabAboveIt) {
    MapScene* map = openMap();
    EXPECT_TRUE(map->getLevelSprite(1)->isOpen());
    for (int level : {2, 40, 80}) EXPECT_FALSE(map->getLevelSprite(level)->isOpen()) << level;
    EXPECT_FLOAT_EQ(scrollY(map), 0);   // the bottom of the container in view
    EXPECT_EQ(map->getCrab()->getPosition(), map->getLevelSprite(1)->getPosition() + Vec2(0, 100));
    EXPECT_EQ(map->getCrab()->getLocalZOrder(), 4);
}

// A level lock below 1 counts as 1, and a scroll position that is negative, not finite or beyond
// the range falls back to the bottom instead of the nearest end: 99999 does not put the top in
// view.
TEST_F(MapSceneTest, DamagedStoredValuesStillOpenLevelOneAtTheBottom) {
    const struct {
        int lock;
        float pos;
    } cases[] = {{0, -1.0f}, {-7, std::nanf("")}, {1, std::numeric_limits<float>::infinity()}, {1, 99999.0f}};
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        Store::instance().setIntegerForKey("lock_num", c.lock);
        Store::instance().setFloatForKey("LevelPos", c.pos);
        MapScene* map = openMap();
        EXPECT_TRUE(map->getLevelSprite(1)->isOpen()) << c.lock;
        EXPECT_FALSE(map->getLevelSprite(2)->isOpen()) << c.lock;
        EXPECT_FLOAT_EQ(scrollY(map), 0) << c.pos;
        EXPECT_EQ(map->getCrab()->getPosition(), map->getLevelSprite(1)->getPosition() + Vec2(0, 100));
    }
}

// With the lock at 4, levels 1 to 4 are open. Stars fill from index 0, progross_star2.png being an
// earned one, so a count of 1 lights only the first. Level 3 has no stored count and shows three
// unearned stars.
TEST_F(MapSceneTest, OpenLevelsShowTheirStoredStars) {
    dailyTaken();
    SaveUtil::setLevelLock(4);
    SaveUtil::setStarNum(1, 3);
    SaveUtil::setStarNum(2, 1);
    MapScene* map = openMap();
    const struct {
        int level;
        const char* frames[3];
    } cases[] = {
        {1, {"progross_star2.png", "progross_star2.png", "progross_star2.png"}},
        {2, {"progross_star2.png", "progross_star1.png", "progross_star1.png"}},
        {3, {"progross_star1.png", "progross_star1.png", "progross_star1.png"}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(map->getLevelSprite(c.level)->getStar(i)->getPictureName(), c.frames[i]) << c.level << " " << i;
    EXPECT_TRUE(map->getLevelSprite(4)->isOpen());
    EXPECT_FALSE(map->getLevelSprite(5)->isOpen());
    EXPECT_EQ(map->getCrab()->getPosition(), map->getLevelSprite(4)->getPosition() + Vec2(0, 100));
}

// LevelPos holds SCROLL_RANGE plus the container's y, not the y itself: 14720 - 5000 = 9720.
// Reopening must reverse the same sum to come back to -5000.
TEST_F(MapSceneTest, ScrollPositionIsSavedWhenLeftAndRestored) {
    dailyTaken();
    MapScene* map = openMap();
    map->getScrollView()->setInnerContainerPosition(Vec2(0, -5000));
    map->removeFromParent();
    frames(1);
    // The default of -1 lies outside the values a valid position can have, so a key that was never
    // written cannot pass for a saved one.
    EXPECT_FLOAT_EQ(Store::instance().getFloatForKey("LevelPos", -1), 9720);
    MapScene* again = openMap();
    EXPECT_NEAR(scrollY(again), -5000, 0.01);
}

// Opening level 5 with the lock at 4 makes it newly reached. The new lock is stored at once,
// before any animation, so leaving during the walk does not lose the level. The later steps follow
// in order: wait, walk, open the button, show the dialog. At 60 frames a second the times noted
// below include one frame more than the calls add up to: 16 + 1 frames are 0.283 s and 61 + 1 are
// 1.033 s.
TEST_F(MapSceneTest, NewLevelIsStoredScrolledToWalkedToOpenedThenShown) {
    dailyTaken();
    SaveUtil::setLevelLock(4);
    MapScene* map = openMap(5, true);
    EXPECT_EQ(SaveUtil::getLevelLock(), 5);
    EXPECT_EQ(map->getLockLevel(), 5);
    const Vec2 level3 = map->getLevelSprite(3)->getPosition();
    const Vec2 level5 = map->getLevelSprite(5)->getPosition();
    EXPECT_NEAR(scrollY(map), level3.y - level5.y, 0.01);   // level 5 where level 3 stands at the bottom
    const Vec2 crabStart = map->getCrab()->getPosition();
    // The crab starts over the previous level although the lock already reads 5, which leaves it a
    // distance to walk.
    EXPECT_EQ(crabStart, map->getLevelSprite(4)->getPosition() + Vec2(0, 100));

    frames(16);   // 0.28 s: still waiting
    EXPECT_EQ(map->getCrab()->getPosition(), crabStart);
    frames(34);   // 0.85 s: walking
    EXPECT_NE(map->getCrab()->getPosition(), crabStart);
    EXPECT_FALSE(map->getLevelSprite(5)->isOpen());
    frames(5);   // 0.93 s
    EXPECT_TRUE(map->getLevelSprite(5)->isOpen());
    EXPECT_EQ(map->getCrab()->getPosition(), level5 + Vec2(0, 100));
    EXPECT_EQ(targetOf(map), nullptr);
    frames(6);   // 1.03 s
    TargetLayer* target = targetOf(map);
    ASSERT_NE(target, nullptr);
    // A dialog opened by this sequence hangs on the map itself at order 2, while one opened by a
    // tap hangs on the root node at order 1.
    EXPECT_EQ(target->getParent(), map);
    EXPECT_EQ(target->getLocalZOrder(), 2);
    EXPECT_EQ(target->getLevel(), 5);
}

// Level 3 lies below the lock of 7, so nothing is stored, scrolled or walked, and the crab stays
// at the highest open level. The two frame counts, 27 and then 33 in all, close in on the half
// second from both sides.
TEST_F(MapSceneTest, LevelAlreadyOpenOnlyShowsItsDialogAfterHalfASecond) {
    dailyTaken();
    SaveUtil::setLevelLock(7);
    MapScene* map = openMap(3, true);
    EXPECT_EQ(SaveUtil::getLevelLock(), 7);
    EXPECT_FLOAT_EQ(scrollY(map), 0);
    EXPECT_EQ(map->getCrab()->getPosition(), map->getLevelSprite(7)->getPosition() + Vec2(0, 100));
    frames(27);
    EXPECT_EQ(targetOf(map), nullptr);
    frames(6);
    ASSERT_NE(targetOf(map), nullptr);
    EXPECT_EQ(targetOf(map)->getLevel(), 3);
    EXPECT_EQ(map->getCrab()->getPosition(), map->getLevelSprite(7)->getPosition() + Vec2(0, 100));

    resetWorld();
    dailyTaken();
    SaveUtil::setLevelLock(7);
    // The second argument alone decides whether the dialog comes: with false, two seconds pass
    // without one.
    MapScene* quiet = openMap(3, false);
    frames(120);
    EXPECT_EQ(targetOf(quiet), nullptr);
}

// The map ends at level 80, so level 100 has no button to scroll to or unlock, and the lock must
// stay at 7. dailyTaken is left out on purpose here: the last check would prove nothing if today's
// reward were already taken.
TEST_F(MapSceneTest, ALevelPastTheMapOnlyOpensItsDialog) {
    SaveUtil::setLevelLock(7);
    MapScene* map = openMap(100, true);
    frames(27);
    EXPECT_EQ(targetOf(map), nullptr);
    frames(6);
    ASSERT_NE(targetOf(map), nullptr);
    EXPECT_EQ(targetOf(map)->getLevel(), 100);
    EXPECT_EQ(SaveUtil::getLevelLock(), 7);
    EXPECT_EQ(map->getCrab()->getPosition(), map->getLevelSprite(7)->getPosition() + Vec2(0, 100));
    frames(120);
    EXPECT_EQ(findDialog<DailyLayer>(map), nullptr) << "no daily reward over a level past the map";
}

// A new level is scrolled to where level 3 stands when the bottom is in view, which gives y3 - yN,
// held between -14720 and 0. Levels 2 and 3 therefore stay at the bottom. Level 80 is more than
// the whole range above that spot, so the clamp stops it at the top.
TEST_F(MapSceneTest, NewLevelScrollTarget) {
    // Inner container y: 0 is the bottom of the map in view, -14720 its top.
    const struct {
        int level;
        bool bottom, top;
    } cases[] = {{2, true, false},   {3, true, false},   {4, false, false},
                 {21, false, false}, {79, false, false}, {80, false, true}};
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        // The lock is one below the level, since only a newly reached level moves the scroll
        // position.
        SaveUtil::setLevelLock(c.level - 1);
        MapScene* map = openMap(c.level, false);
        const float y3 = map->getLevelSprite(3)->getPositionY();
        const float yN = map->getLevelSprite(c.level)->getPositionY();
        float expected = c.bottom ? 0 : std::max(MapScene::SCROLL_RANGE - yN + y3, 0.0f) - MapScene::SCROLL_RANGE;
        if (c.top) {
            EXPECT_FLOAT_EQ(expected, -MapScene::SCROLL_RANGE);
        }
        EXPECT_NEAR(scrollY(map), expected, 0.01) << c.level;
    }
}

// The limit is strict and applies in both directions: 4 and -4.5 still count as a tap, 5 and -5 as
// a drag. The locked level 2 stays shut even with no movement at all.
TEST_F(MapSceneTest, ATapOpensTheStartDialogAndADragOfFiveUnitsDoesNot) {
    const struct {
        int level;
        float drag;   // vertical movement of the one move event
        bool opens;
    } cases[] = {{1, 0, true},   {1, 4, true},   {1, -4.5f, true}, {1, 5, false},
                 {1, -5, false}, {1, 30, false}, {2, 0, false}};   // level 2 is locked
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        MapScene* map = openMap();
        LevelSprite* button = map->getLevelSprite(c.level);
        const Vec2 at = button->convertToWorldSpace(Vec2());
        touchDown(at);
        if (c.level == 1) {
            EXPECT_EQ(button->getBubble()->getOpacity(), LevelSprite::PRESSED_OPACITY);
        }
        touchMove(at + Vec2(0, c.drag));
        touchUp(at + Vec2(0, c.drag));
        // The discarded result clears the sounds so far, so the click expected below has to come
        // from the ten frames after the release.
        takeSounds();
        frames(10);
        TargetLayer* target = targetOf(map);
        EXPECT_EQ(target != nullptr, c.opens) << c.level << " drag " << c.drag;
        if (target) {
            EXPECT_EQ(target->getParent(), map->getRootNode());
            EXPECT_EQ(target->getLocalZOrder(), 1);
            EXPECT_EQ(target->getLevel(), 1);
            EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/click.mp3"});
        }
        if (c.level == 1) {
            EXPECT_FLOAT_EQ(button->getBubble()->getScale(), 1.0f);
            // After a tap the bubble regains its scale but keeps the pressed opacity, while a drag
            // restores both.
            EXPECT_EQ(button->getBubble()->getOpacity(), c.opens ? LevelSprite::PRESSED_OPACITY : 255);
            EXPECT_FALSE(button->isDragged());
        }
    }
}

// The header strip covers the top of the map: a tap on its background must not reach a level
// button scrolled under it, while the same button just below the strip still opens.
TEST_F(MapSceneTest, HeaderStripSwallowsTapsOnItsArea) {
    // Heights 1215 and 1270 lie under the strip and 1100 lies below it. Level 7 is open in each
    // case because the lock is 10, so a missing dialog can only come from the strip.
    const struct {
        float worldY;   // where level 7 is scrolled to
        bool opens;
    } cases[] = {{1215, false}, {1270, false}, {1100, true}};
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        Store::instance().setIntegerForKey("lock_num", 10);
        MapScene* map = openMap();
        seconds(1);   // the header has slid in
        LevelSprite* button = map->getLevelSprite(7);
        // A button's world height is the container's y plus its own y, so this difference puts it
        // at worldY. The assertion below confirms it before the touch.
        map->getScrollView()->setInnerContainerPosition(Vec2(0, c.worldY - button->getPosition().y));
        frames(1);
        const Vec2 at = button->convertToWorldSpace(Vec2());
        ASSERT_NEAR(at.y, c.worldY, 0.5f);
        touchDown(at);
        touchUp(at);
        frames(10);
        EXPECT_EQ(targetOf(map) != nullptr, c.opens) << c.worldY;
    }
}

// A tick adds the difference divided by 20 in whole numbers: (1500 - 3000) / 20 = -75, so the
// first tick shows 2925. A difference under 20 would give a step of 0 and never arrive, which is
// why 100 to 115 lands in one tick.
TEST_F(MapSceneTest, CoinCounterCountsToTheStoredTotalInTwentyTicks) {
    const struct {
        int before, after;
        int firstTick;
    } cases[] = {
        {3000, 1500, 2925},      // -75 a tick
        {1000, 251000, 13500},   // +12500 a tick
        {100, 115, 115},         // smaller than 20: lands at once
        {100, 85, 85},
    };
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        SaveUtil::setCoinNum(c.before);
        MapScene* map = openMap();
        EXPECT_EQ(text("BitmapFontLabel_1"), std::to_string(c.before));
        SaveUtil::setCoinNum(c.after);
        map->addCoinNum(12345);   // the argument is not used
        map->updateCoin(0);
        EXPECT_EQ(map->getShownCoins(), c.firstTick) << c.before << "->" << c.after;
        int ticks = 1;
        // The bound of 100 ticks turns a counter that never reaches its goal into a failed check
        // instead of an endless loop.
        while (map->getShownCoins() != c.after && ticks < 100) {
            map->updateCoin(0);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.firstTick == c.after ? 1 : 20) << c.before << "->" << c.after;
        EXPECT_EQ(text("BitmapFontLabel_1"), std::to_string(c.after));
    }
    // The counter's own schedule: one second for the whole count.
    resetWorld();
    dailyTaken();
    SaveUtil::setCoinNum(3000);
    MapScene* map = openMap();
    SaveUtil::addCoinNum(-1500);
    map->addCoinNum(-1500);
    // Twenty ticks in one second are 0.05 s each, so about half of the 1500 coins are gone here.
    // The looser bounds leave room for a tick more or less.
    seconds(0.5f);
    EXPECT_GT(map->getShownCoins(), 1500);
    EXPECT_LT(map->getShownCoins(), 3000);
    seconds(0.6f);
    EXPECT_EQ(text("BitmapFontLabel_1"), "1500");
}

// Button_4 opens its dialog only while lives are missing. The look of a held button is checked
// between touchDown and touchUp, as the release restores opacity and scale. Button_5, and Button_4
// with full lives, dim without shrinking; the others shrink to 0.9.
TEST_F(MapSceneTest, ButtonsOpenTheirDialogs) {
    enum Opens { Daily, Spin, Shop, Lives, Nothing };
    const struct {
        const char* button;
        int lifeCount;   // -1: lives full
        Opens opens;
    } cases[] = {{"Button_5", -1, Daily},
                 {"Button_6", -1, Spin},
                 {"Button_2", -1, Shop},
                 {"Button_4", 3, Lives},
                 {"Button_4", -1, Nothing}};
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        if (c.lifeCount >= 0) {
            Store::instance().setIntegerForKey("LifeCount", c.lifeCount);
            Store::instance().setStringForKey("LifeTime", stamp(10));
        }
        MapScene* map = openMap();
        Node* button = find(c.button);
        ASSERT_NE(button, nullptr);
        touchDown(centreOf(button));
        if (c.opens == Daily || c.opens == Nothing) {
            EXPECT_EQ(button->getOpacity(), 200) << c.button;   // dimmed
            EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << c.button;
        } else {
            EXPECT_FLOAT_EQ(button->getScale(), 0.9f) << c.button;
        }
        touchUp(centreOf(button));
        EXPECT_EQ(button->getOpacity(), 255);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
        EXPECT_EQ(findDialog<DailyLayer>(map) != nullptr, c.opens == Daily) << c.button;
        EXPECT_EQ(findDialog<SpinLayer>(map) != nullptr, c.opens == Spin) << c.button;
        EXPECT_EQ(findDialog<ShopLayer>(map) != nullptr, c.opens == Shop) << c.button;
        EXPECT_EQ(findDialog<LivesLayer>(map) != nullptr, c.opens == Lives) << c.button;
        for (Node* child : map->getChildren())
            if (dynamic_cast<BaseLayer*>(child)) {
                EXPECT_EQ(child->getLocalZOrder(), 10);
                // These two dialogs hold a pointer back to the map that opened them, so it must be
                // this very map.
                if (auto* lives = dynamic_cast<LivesLayer*>(child)) {
                    EXPECT_EQ(lives->getMapScene(), map);
                }
                if (auto* spin = dynamic_cast<SpinLayer*>(child)) {
                    EXPECT_EQ(spin->getMapScene(), map);
                }
            }
        EXPECT_EQ(Store::instance().getIntegerForKey("record_id", 0), 0);   // the daily button only shows
    }
}

TEST_F(MapSceneTest, BackButtonAndBackKeyLeadToTheMenu) {
    for (bool key : {false, true}) {
        resetWorld();
        dailyTaken();
        openMap();
        if (key) {
            // Releasing the Menu key first shows that the map reacts to Back and not to just any
            // key.
            EventDispatcher::instance().dispatchKeyReleased(KeyCode::Menu);
            frames(1);
            EXPECT_EQ(pendingSwitch(), nullptr);
            EventDispatcher::instance().dispatchKeyReleased(KeyCode::Back);
            frames(1);
        } else {
            tap(find("Button_1"));
        }
        Scene* next = pendingSwitch();
        ASSERT_NE(next, nullptr) << key;
        bool menu = false;
        for (Node* child : next->getChildren()) menu |= dynamic_cast<MenuScene*>(child) != nullptr;
        EXPECT_TRUE(menu) << key;
    }
}

// The checks at 0.9 s and 1.1 s enclose the one-second delay. Showing the dialog by this route
// also grants the reward: the date is stored, record_id moves to 1 and 800 coins are added to an
// empty purse.
TEST_F(MapSceneTest, DailyRewardOpensOneSecondAfterTheFirstMapOfADay) {
    MapScene* map = openMap();
    seconds(0.9f);
    EXPECT_EQ(findDialog<DailyLayer>(map), nullptr);
    seconds(0.2f);
    DailyLayer* daily = findDialog<DailyLayer>(map);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->getParent(), map);
    EXPECT_EQ(daily->getLocalZOrder(), 10);
    EXPECT_EQ(Store::instance().getStringForKey("reward_time", ""), "2026-12-22");
    EXPECT_EQ(Store::instance().getIntegerForKey("record_id", 0), 1);
    EXPECT_EQ(SaveUtil::getCoinNum(), 800);
    seconds(1.0f);
    EXPECT_EQ(text("BitmapFontLabel_1"), "800");   // the counter followed the reward

    // The same day again: nothing; a day later: the next day of the calendar.
    map->removeFromParent();
    MapScene* again = openMap();
    seconds(1.5f);
    EXPECT_EQ(findDialog<DailyLayer>(again), nullptr);
    again->removeFromParent();
    // The clock moves on by 86400 seconds, one day, before the next map opens, because the map
    // compares the stored date with the current one.
    engine::clock::setNow(now + 86400);
    MapScene* tomorrow = openMap();
    seconds(2.0f);
    EXPECT_NE(findDialog<DailyLayer>(tomorrow), nullptr);
    EXPECT_EQ(Store::instance().getIntegerForKey("record_id", 0), 2);
    EXPECT_EQ(SaveUtil::getPropNum(0), 1);   // day 2: one harpoon
    EXPECT_EQ(Store::instance().getStringForKey("reward_time", ""), "2026-12-23");
}

TEST_F(MapSceneTest, RewardDateAfterTodayGrantsNothing) {
    Store::instance().setStringForKey("reward_time", date(3));
    MapScene* map = openMap();
    // The wait runs past the one-second delay, so a missing dialog means a refusal and not a check
    // made too early.
    seconds(1.5f);
    EXPECT_EQ(findDialog<DailyLayer>(map), nullptr);
    EXPECT_EQ(SaveUtil::getCoinNum(), 0);
}

// A date needs exactly three numeric parts with a valid month and day and nothing after them, so
// even today's date with a trailing space fails. Whatever fails counts as long past, which grants
// the daily reward and a free spin instead of blocking them for good. A readable date of today or
// later grants neither.
TEST_F(MapSceneTest, StoredDailyAndWheelDatesThatCannotBeReadCountAsLongPast) {
    const struct {
        const char* stored;   // nullptr: today's date
        bool longPast;
    } cases[] = {
        {"garbage", true},      {"", true},       {"2026-13-1", true},   {"2026-12-0", true}, {"2026-12", true},
        {"2026-12-22-9", true}, {"a-b-c", true},  {"2026-x-22", true},   {"--", true},        {"2026-12-22 ", true},
        {"1969-1-1", true},     {nullptr, false}, {"2026-12-23", false},   // today, and a day ahead
    };
    for (const auto& c : cases) {
        resetWorld();
        const std::string stored = c.stored ? c.stored : date();
        Store::instance().setStringForKey("reward_time", stored);
        Store::instance().setStringForKey("spin_time", stored);
        MapScene* map = openMap();
        seconds(1.5f);
        EXPECT_EQ(findDialog<DailyLayer>(map) != nullptr, c.longPast) << '"' << stored << '"';
        SpinLayer* spin = SpinLayer::create();
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->isFreeSpin(), c.longPast) << '"' << stored << '"';
        if (c.longPast) {
            // Granting the reward replaces the unreadable text with today's date, so the damage
            // does not lead to a reward on every visit.
            EXPECT_EQ(Store::instance().getStringForKey("reward_time", ""), date()) << '"' << stored << '"';
        }
    }
}
