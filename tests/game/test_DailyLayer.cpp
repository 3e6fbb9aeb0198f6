// The daily reward calendar: the grant of the day (crab walk, star, reward display, stored
// index and its wrap after day 27), the view-only opening, and the tooltip of a touched day.
#include "DailyLayer.h"
#include "MapFixture.h"
#include "SaveUtil.h"
#include "ShowGoodsLayer.h"

using namespace engine;

// Works under MapTest's fixed clock. The calendar is opened either over a map, which can be
// granted a reward, or straight in the scene just to look at it.
class DailyLayerTest : public MapTest {
protected:
    // A negative `recordId` leaves the key unstored, which is the state of a new player and not
    // the same as a stored 0.
    DailyLayer* openDaily(int recordId, MapScene* map = nullptr) {
        if (recordId >= 0) Store::instance().setIntegerForKey("record_id", recordId);
        DailyLayer* daily = DailyLayer::create();
        EXPECT_NE(daily, nullptr);
        (map ? static_cast<Node*>(map) : scene())->addChild(daily, 10);
        frames(1);
        return daily;
    }
    // -1 tells a missing record from day 0.
    int recordId() { return Store::instance().getIntegerForKey("record_id", -1); }
    // Where the crab stands for a day: 55 units above the cell's position, in the coordinates of
    // the cells' parent.
    Vec2 above(DailyLayer* daily, int day) { return daily->getCell(day)->getPosition() + Vec2(0, 55); }
};

TEST_F(DailyLayerTest, GrantGivesTheDaysRewardAndAdvancesTheCalendar) {
    // `stored` is the index of the next day to grant, so 10 grants day 10 and 27, one past the
    // last, grants day 0. A booster of -1 matches none of the four counters, so all of them are
    // expected to stay 0.
    const struct {
        int stored;   // -1: never stored
        int day;      // the index granted
        int coins, booster, boosterCount;
    } cases[] = {
        {-1, 0, 800, -1, 0}, {1, 1, 0, 0, 1}, {10, 10, 3200, -1, 0}, {13, 13, 0, 2, 3},   // three potions
        {24, 24, 0, 3, 5},                                                                // five bombs
        {26, 26, 0, 0, 6},     // six harpoons on the last day
        {27, 0, 800, -1, 0},   // the calendar starts over
    };
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        MapScene* map = openMap();
        DailyLayer* daily = openDaily(c.stored, map);
        EXPECT_EQ(daily->getDayIndex(), c.day);
        const Vec2 start = daily->getCrab()->getPosition();
        // The crab waits over the day before: for day 10 it starts at cell 9. Day 0 has no day
        // before, so it already stands on its own cell.
        EXPECT_EQ(start, above(daily, c.day == 0 ? 0 : c.day - 1)) << c.stored;
        daily->getReword(map);
        // The day and its reward are stored at once, together; the walk and the display only show them.
        auto credited = [&] {
            // Day 26 stores 27, which the next opening reads as day 0.
            EXPECT_EQ(recordId(), c.day + 1) << c.stored;
            EXPECT_EQ(SaveUtil::getCoinNum(), c.coins) << c.stored;
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(SaveUtil::getPropNum(b), b == c.booster ? c.boosterCount : 0) << c.stored;
        };
        credited();
        // With a walk to make, the display and the received mark wait for the crab to arrive. Day
        // 0 has no walk, so its display must be there with no frame run.
        if (c.day != 0) {
            EXPECT_EQ(findDialog<ShowGoodsLayer>(daily), nullptr);
            EXPECT_FALSE(DailyLayer::isReceived(daily->getCell(c.day)));
            // 33 frames, by which time the walk is over.
            seconds(0.55f);
            EXPECT_EQ(daily->getCrab()->getPosition(), above(daily, c.day)) << c.stored;
        }
        // Day 0 is the exception: its cell is not marked as received even after the grant.
        EXPECT_EQ(DailyLayer::isReceived(daily->getCell(c.day)), c.day != 0) << c.stored;
        ASSERT_NE(findDialog<ShowGoodsLayer>(daily), nullptr) << c.stored;
        credited();   // and not again by the display
        if (c.day == 0) {
            EXPECT_EQ(daily->getCrab()->getPosition(), start);
        }
        // The map's coin figure follows later than the stored sum, so it is given time to catch
        // up.
        seconds(1.1f);
        EXPECT_EQ(map->getShownCoins(), c.coins) << c.stored;
        seconds(3);
        credited();
    }
}

TEST_F(DailyLayerTest, OpeningToLookGrantsNothing) {
    // No getReword call follows, and that call is what grants: with 3 stored, days 0 to 2 count as
    // received and the crab rests over cell 2.
    DailyLayer* daily = openDaily(3);
    seconds(2);
    EXPECT_EQ(recordId(), 3);
    EXPECT_EQ(SaveUtil::getCoinNum(), 0);
    for (int day = 0; day < DailyLayer::DAYS; ++day)
        EXPECT_EQ(DailyLayer::isReceived(daily->getCell(day)), day < 3) << day;
    EXPECT_EQ(daily->getCrab()->getPosition(), above(daily, 2));
    EXPECT_EQ(findDialog<ShowGoodsLayer>(daily), nullptr);
    // Tags run from 103, so day 26 carries 129.
    for (int day = 0; day < DailyLayer::DAYS; ++day) EXPECT_EQ(daily->getCell(day)->getTag(), 103 + day);
}

TEST_F(DailyLayerTest, TouchingADayShowsWhatItHolds) {
    const struct {
        int day;
        const char* picture;
        const char* amount;
    } cases[] = {{10, "coin.png", "*3200"},    {6, "prop_harpoon.png", "*2"},  {22, "prop_tornado.png", "*5"},
                 {3, "prop_potion.png", "*1"}, {26, "prop_harpoon.png", "*6"}, {25, "coin.png", "*25600"}};
    DailyLayer* daily = openDaily(0);
    seconds(1);   // the entrance is over
    Node* box = daily->getBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOpacity(), 0);
    // Box and cells share a parent, so their positions can be compared below without conversion.
    EXPECT_EQ(box->getParent(), daily->getCell(0)->getParent());
    for (const auto& c : cases) {
        Node* cell = daily->getCell(c.day);
        touchDown(centreOf(cell));
        // The finger stays down while the tooltip fades in; lifting it fades the tooltip out
        // again.
        seconds(0.4f);
        // The node keeps its name whatever it shows; only its picture changes from day to day.
        EXPECT_EQ(dynamic_cast<Sprite*>(box->findChildByName("prop_bomb_3"))->getPictureName(), c.picture) << c.day;
        EXPECT_EQ(dynamic_cast<Label*>(box->findChildByName("BitmapFontLabel_1"))->getString(), c.amount) << c.day;
        EXPECT_EQ(box->getPosition(), cell->getPosition()) << c.day;
        EXPECT_EQ(box->getOpacity(), 255) << c.day;
        touchUp(centreOf(cell));
        seconds(0.4f);
        EXPECT_EQ(box->getOpacity(), 0) << c.day;
    }
    EXPECT_EQ(recordId(), 0);
    // A touch outside every day only claims the touch; close closes.
    tap(daily->findChildByName("title_ribbon"));
    // Still open: a touch beside the days neither closes the calendar nor falls through.
    EXPECT_EQ(daily->getParent(), scene());
    RefPtr<DailyLayer> keep(daily);
    tap(daily->findChildByName("Button_1"));
    EXPECT_EQ(daily->getParent(), nullptr);
}

TEST_F(DailyLayerTest, ClosingDuringTheCrabsWalkKeepsTheDaysReward) {
    dailyTaken();
    MapScene* map = openMap();
    DailyLayer* daily = openDaily(5, map);
    daily->getReword(map);
    // Only 0.1 s after the grant, so the calendar is closed before the display has opened.
    frames(6);
    RefPtr<DailyLayer> keep(daily);
    tap(daily->findChildByName("Button_1"));
    EXPECT_EQ(daily->getParent(), nullptr);
    // Day 5 is worth 1600 coins, stored by getReword itself and so independent of the walk being
    // finished.
    EXPECT_EQ(SaveUtil::getCoinNum(), 1600);
    EXPECT_EQ(recordId(), 6);
    seconds(1.2f);
    // The map's figure reaches the new sum although the calendar that would have shown the reward
    // is gone.
    EXPECT_EQ(map->getShownCoins(), 1600);
}
