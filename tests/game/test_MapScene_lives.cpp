// Lives on the map and in the lives dialog: the count regenerated from the stored anchor pair,
// the countdown to the next life and to full, the refill and the upgrade bought with coins, and
// the shop when coins are short.
#include <climits>

#include "LivesLayer.h"
#include "MapFixture.h"
#include "SaveUtil.h"
#include "ShopLayer.h"

using namespace engine;

// The count and its stamp form one anchor pair: the lives shown are worked out from both, so the
// helpers write them together and read them back straight from the store.
class MapLivesTest : public MapTest {
protected:
    // `ago` is in seconds before now, and a negative value puts the stamp in the future. Writing
    // to the store directly also lets a test plant counts that are out of range.
    void storeLives(int count, long ago) {
        Store::instance().setIntegerForKey("LifeCount", count);
        Store::instance().setStringForKey("LifeTime", stamp(ago));
    }
    // The default -99 is a count no test here stores, so a missing key can't pass for a real zero.
    int lifeCount() { return Store::instance().getIntegerForKey("LifeCount", -99); }
    std::string lifeTime() { return Store::instance().getStringForKey("LifeTime", "-"); }
    LivesLayer* openLives(MapScene* map) {
        LivesLayer* dialog = LivesLayer::create();
        EXPECT_NE(dialog, nullptr);
        dialog->setMapScene(map);
        map->addChild(dialog, 10);
        frames(50);
        return dialog;
    }
};

// With the count clamped to 0..max, the seconds to full are R = (max - count) * 600 - ago - 1. A
// negative R means full. Otherwise R / 600 + 1 lives are missing and the timer shows R % 600. For
// {-5, 700} and max 5, R = 3000 - 700 - 1 = 2299, so 3 + 1 = 4 lives are missing, one is held and
// 499 s show as 08:19.
TEST_F(MapLivesTest, MapShowsTheLivesRegeneratedSinceTheStamp) {
    const struct {
        int count;   // -1: never stored
        long ago;    // -1: never stamped
        int max;
        int lives;
        const char* timer;
        // The stamp is rewritten when the lives are full or when it lay in the future. In the
        // other rows it must stay, because the time already waited is held only there.
        bool restamped;
        // A damaged count such as INT_MIN stays in the store while lives are still missing, and is
        // replaced by the maximum once the map finds them full.
        int storedAfter;
    } cases[] = {
        {-1, -1, 5, 5, "Full", true, 5},     // first map: full, and the pair is written
        {3, 700, 5, 4, "08:19", false, 3},   // 1200 - 700 - 1 = 499 left
        {4, 0, 5, 4, "09:59", false, 4},
        {4, 599, 5, 4, "00:00", false, 4},    // a life is due on the next tick
        {0, 3000, 5, 5, "Full", true, 5},     // 3000 - 3000 - 1 < 0: full
        {5, 100, 5, 5, "Full", true, 5},      // full already: R < 0 restamps
        {3, 1300, 8, 5, "08:19", false, 3},   // upgraded: 3000 - 1300 - 1 = 1699 left
        {2, -100, 5, 2, "09:59", true, 2},    // a stamp in the future counts as now: 1799 left
        // Damaged counts read as clamped to 0..max, without wrapping to "full".
        {INT_MIN, 100, 5, 0, "08:19", false, INT_MIN},   // 3000 - 100 - 1 = 2899 left
        {-5, 700, 5, 1, "08:19", false, -5},
        {INT_MAX, 100, 5, 5, "Full", true, 5},
        {9, 0, 8, 8, "Full", true, 8},
    };
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        // A maximum of 5 is left unwritten, so those rows also check that five is the default.
        if (c.max != 5) SaveUtil::setMaxLives(c.max);
        if (c.count != -1) Store::instance().setIntegerForKey("LifeCount", c.count);
        const std::string before = c.ago == -1 ? "-" : stamp(c.ago);
        if (c.ago != -1) Store::instance().setStringForKey("LifeTime", before);
        MapScene* map = openMap();
        const std::string label = std::to_string(c.count) + "@" + std::to_string(c.ago);
        EXPECT_EQ(map->getLives(), c.lives) << label;
        EXPECT_EQ(text("BitmapFontLabel_3"), std::to_string(c.lives)) << label;
        EXPECT_EQ(text("BitmapFontLabel_2"), c.timer) << label;
        EXPECT_EQ(map->isLivesFull(), c.lives == c.max) << label;
        EXPECT_EQ(lifeCount(), c.storedAfter) << label;
        // A stamp written at zero seconds ago already equals a fresh one, so for those rows the
        // comparison is true whether or not the map restamped.
        EXPECT_EQ(lifeTime() == stamp(0), c.restamped || c.ago == 0) << label << " " << lifeTime();
    }
}

TEST_F(MapLivesTest, CountdownGivesALifeEachTenMinutesAndStopsWhenFull) {
    dailyTaken();
    storeLives(3, 595);   // 1200 - 595 - 1 = 604 left: 4 s to the fourth life
    const std::string anchor = lifeTime();
    MapScene* map = openMap();
    EXPECT_EQ(map->getLives(), 3);
    EXPECT_EQ(text("BitmapFontLabel_2"), "00:04");
    // The extra 0.05 s puts the fourth one-second tick clearly inside the stretch that is run.
    seconds(4.05f);
    EXPECT_EQ(map->getLives(), 4);
    EXPECT_EQ(text("BitmapFontLabel_3"), "4");
    seconds(1.0f);
    EXPECT_EQ(text("BitmapFontLabel_2"), "09:59");
    // Between lives the anchor pair stays as it was.
    EXPECT_EQ(lifeCount(), 3);
    // Storing 4 while keeping the old stamp would count the same ten minutes twice: 600 - 600 - 1
    // is below zero, which reads as full. The count and the stamp may only change together.
    EXPECT_EQ(lifeTime(), anchor);
    // With the 5.05 s already run this makes 604 ticks, the whole of the time left at the start.
    seconds(599.0f);
    EXPECT_EQ(map->getLives(), 5);
    EXPECT_TRUE(map->isLivesFull());
    EXPECT_EQ(text("BitmapFontLabel_3"), "5");
    EXPECT_EQ(text("BitmapFontLabel_2"), "Full");
    EXPECT_EQ(lifeCount(), 5);
    // A second may pass between the writing of the stamp and this comparison, so an age of one
    // second is accepted too.
    EXPECT_TRUE(lifeTime() == stamp(0) || lifeTime() == stamp(1)) << lifeTime();
    // At full the tick is unscheduled. The three seconds run next check that no sixth life and no
    // new countdown appear.
    EXPECT_FALSE(map->isScheduled("updateTime"));
    seconds(3.0f);
    EXPECT_EQ(map->getLives(), 5);
    EXPECT_EQ(text("BitmapFontLabel_2"), "Full");
}

TEST_F(MapLivesTest, ALifeDueOnTheNextTickNeverShowsANegativeTime) {
    dailyTaken();
    storeLives(4, 599);   // 600 - 599 - 1 = 0 left: the life comes with the first tick
    MapScene* map = openMap();
    EXPECT_EQ(text("BitmapFontLabel_2"), "00:00");
    seconds(1.05f);
    EXPECT_EQ(map->getLives(), 5);
    EXPECT_EQ(text("BitmapFontLabel_2"), "Full");
    resetWorld();
    dailyTaken();
    // Here 1200 - 599 - 1 = 600 s are left, and 600 / 600 + 1 = 2 lives are still missing, so the
    // map opens with three.
    storeLives(3, 599);   // one life due with the first tick, the next ten minutes later
    map = openMap();
    seconds(1.05f);
    EXPECT_EQ(map->getLives(), 4);
    // The tick that gives the life still shows 00:00; the new ten minutes appear one tick later.
    EXPECT_EQ(text("BitmapFontLabel_2"), "00:00");
    seconds(1.0f);
    EXPECT_EQ(text("BitmapFontLabel_2"), "09:59");
}

// Both prices are tried at the exact amount and at one coin less, to pin the comparison as "at
// least the price".
TEST_F(MapLivesTest, RefillAndUpgradeSpendCoinsOrOpenTheShop) {
    const struct {
        bool upgrade;
        int coins;
        bool bought;
    } cases[] = {
        {false, 1500, true}, {false, 1499, false}, {false, 20000, true}, {true, 12000, true}, {true, 11999, false}};
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        SaveUtil::setCoinNum(c.coins);
        storeLives(1, 100);
        MapScene* map = openMap();
        LivesLayer* dialog = openLives(map);
        // A purchase takes the dialog off the map, which could free it. The extra reference keeps
        // it valid for the checks on its parent and its shop.
        RefPtr<LivesLayer> keep(dialog);
        tap(dialog->findChildByName(c.upgrade ? "Button_1_0" : "Button_1"));
        const int price = c.upgrade ? 12000 : 1500;
        const std::string label = std::to_string(c.upgrade) + "/" + std::to_string(c.coins);
        EXPECT_EQ(SaveUtil::getCoinNum(), c.bought ? c.coins - price : c.coins) << label;
        EXPECT_EQ(dialog->getParent() == nullptr, c.bought) << label;
        // When coins are short the lives dialog stays open and the shop is added on top of it, as
        // its child, with the same map handed on.
        ShopLayer* shop = findDialog<ShopLayer>(dialog);
        EXPECT_EQ(shop != nullptr, !c.bought) << label;
        if (shop) {
            EXPECT_EQ(shop->getParent(), dialog);
            EXPECT_EQ(shop->getLocalZOrder(), 10);
            EXPECT_EQ(shop->getMapScene(), map);
        }
        // The upgrade raises the maximum to 8 and also fills the lives up to it, while a refill
        // leaves the maximum at 5.
        const int most = c.bought && c.upgrade ? 8 : 5;
        EXPECT_EQ(SaveUtil::getMaxLives(), most) << label;
        EXPECT_EQ(map->isLivesFull(), c.bought) << label;
        EXPECT_EQ(lifeCount(), c.bought ? most : 1) << label;
        EXPECT_EQ(lifeTime() == stamp(0), c.bought) << label;
        // The target is right at once, but the coin label is read only after another 1.1 s, when
        // it must have caught up.
        EXPECT_EQ(map->getTargetCoins(), SaveUtil::getCoinNum()) << label;
        seconds(1.1f);
        EXPECT_EQ(text("BitmapFontLabel_1"), std::to_string(SaveUtil::getCoinNum())) << label;
        EXPECT_EQ(text("BitmapFontLabel_3"), std::to_string(c.bought ? most : 1)) << label;
        if (c.bought) {
            EXPECT_EQ(text("BitmapFontLabel_2"), "Full");
        }
    }
}

TEST_F(MapLivesTest, UpgradeOfferIsHiddenOnceBought) {
    for (int most : {5, 8}) {
        resetWorld();
        dailyTaken();
        SaveUtil::setMaxLives(most);
        MapScene* map = openMap();
        openLives(map);
        Node* offer = find("bg_bottom_6");
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->isVisible(), most == 5);
        EXPECT_EQ(map->getMaxLives(), most);
        // No count is stored here, so the map starts full and the label shows the maximum itself.
        EXPECT_EQ(text("BitmapFontLabel_3"), std::to_string(most));
    }
}

// The dialog never gets a map. 5000 coins would cover the 1500 for a refill, so an unchanged
// balance shows that it was the lack of a map that held the refill back.
TEST_F(MapLivesTest, RefillWithoutAMapSpendsNothing) {
    SaveUtil::setCoinNum(5000);
    LivesLayer* dialog = LivesLayer::create();
    scene()->addChild(dialog, 10);
    frames(50);
    tap(dialog->findChildByName("Button_1"));
    tap(dialog->findChildByName("Button_1_0"));
    EXPECT_EQ(SaveUtil::getCoinNum(), 5000);
    EXPECT_EQ(dialog->getParent(), scene());
}

TEST_F(MapLivesTest, ADamagedMaximumReadsAsFiveAndARefillThatAddsNoLifeTakesNothing) {
    const struct {
        int storedMax;
        int count;   // LifeCount, stamped 100 s ago
        int shownMax;
        bool refillPays;   // a life can be added
    } cases[] = {
        {0, 0, 5, true},   // once "0 Full", and a refill took 1,500 coins for nothing
        {-3, 2, 5, true},      {100, 4, 5, true},
        {INT_MIN, 1, 5, true}, {99, 98, 99, true},   // the top of the range is kept
        {5, 5, 5, false},                            // full already: the refill adds nothing
        {8, 8, 8, false},
    };
    for (const auto& c : cases) {
        resetWorld();
        dailyTaken();
        SaveUtil::setCoinNum(5000);
        Store::instance().setIntegerForKey("max_lives", c.storedMax);
        storeLives(c.count, 100);
        // The log is emptied before the map opens, so that the messages counted below belong to
        // this row alone.
        logs.clear();
        MapScene* map = openMap();
        const std::string label = std::to_string(c.storedMax) + "/" + std::to_string(c.count);
        EXPECT_EQ(map->getMaxLives(), c.shownMax) << label;
        const bool valid = c.storedMax >= 1 && c.storedMax <= 99;
        EXPECT_EQ(countLogs("is outside 1-99; 5 used") > 0, !valid) << label;
        // The row {100, 4} falls back to a maximum of 5 and so lacks one life: the timer runs and
        // the refill is charged. {8, 8} is full, so nothing may be taken.
        EXPECT_EQ(text("BitmapFontLabel_2") == "Full", !c.refillPays) << label;
        LivesLayer* dialog = openLives(map);
        RefPtr<LivesLayer> keep(dialog);
        tap(dialog->findChildByName("Button_1"));
        EXPECT_EQ(SaveUtil::getCoinNum(), c.refillPays ? 5000 - 1500 : 5000) << label;
        EXPECT_EQ(countLogs("the refill takes nothing"), c.refillPays ? 0 : 1) << label;
        // The dialog closes and the lives are full in both outcomes; only the charge and the log
        // line differ.
        EXPECT_TRUE(map->isLivesFull()) << label;
        EXPECT_EQ(dialog->getParent(), nullptr) << label;
    }
}
