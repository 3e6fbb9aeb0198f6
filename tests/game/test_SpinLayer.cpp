// The lucky wheel: the free spin of the day and the paid ones, the shop when coins are short,
// presses while the wheel turns, the random slow-down, the prize decided and credited at the
// press and shown at the stop, and a turn closed or left while the wheel turns.
#include "MapFixture.h"
#include "SaveUtil.h"
#include "ShopLayer.h"
#include "ShowGoodsLayer.h"
#include "SpinLayer.h"

using namespace engine;

class SpinLayerTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        random::setFixedSeed(11);
    }
    void TearDown() override {
        random::clearFixedSeed();
        MapTest::TearDown();
    }
    SpinLayer* openSpin() {
        dailyTaken();
        map = openMap();
        SpinLayer* spin = SpinLayer::create();
        EXPECT_NE(spin, nullptr);
        spin->setMapScene(map);
        map->addChild(spin, 10);
        frames(1);
        return spin;
    }
    void press(SpinLayer* spin) { tap(spin->findChildByName("Button_9")); }
    // Frames until the wheel stops; their number.
    int untilStopped(SpinLayer* spin) {
        int n = 0;
        while (spin->isTurning() && n < 2000) {
            frames(1);
            ++n;
        }
        return n;
    }
    std::string badge(SpinLayer* spin) {
        return dynamic_cast<Sprite*>(spin->findChildByName("spin_2_1"))->getPictureName();
    }
    // Coins and the four booster stocks.
    std::vector<int> wealth() {
        return {SaveUtil::getCoinNum(), SaveUtil::getPropNum(0), SaveUtil::getPropNum(1), SaveUtil::getPropNum(2),
                SaveUtil::getPropNum(3)};
    }
    // What a prize of `code` adds to wealth().
    static std::vector<int> prize(int code) {
        std::vector<int> add(5, 0);
        add[ShowGoodsLayer::rewardKind(code)] = ShowGoodsLayer::rewardAmount(code);
        return add;
    }
    // `wealth` with the prize of a stop on `frame` added.
    static std::vector<int> plusPrizeOf(std::vector<int> wealth, int frame) {
        const std::vector<int> won = prize(SpinLayer::prizeOfFrame(frame));
        for (int i = 0; i < 5; ++i) wealth[i] += won[i];
        return wealth;
    }
    MapScene* map = nullptr;
};

TEST_F(SpinLayerTest, FirstSpinOfTheDayIsFreeThenEachCostsAThousand) {
    SaveUtil::setCoinNum(2500);
    SpinLayer* spin = openSpin();
    EXPECT_EQ(badge(spin), "spin_3.png");
    EXPECT_FALSE(spin->getTimeline()->isPlaying());
    logs.clear();
    std::vector<int> before = wealth();
    press(spin);
    EXPECT_EQ(countLogs("this is free!!"), 1);
    EXPECT_EQ(Store::instance().getStringForKey("spin_time", ""), "2026-12-22");
    EXPECT_TRUE(spin->isTurning());
    // Free: nothing paid, and the prize of the frame the wheel will stop on is credited at once.
    const std::vector<int> expected = plusPrizeOf(before, spin->getTargetFrame());
    EXPECT_EQ(wealth(), expected);
    const int target = spin->getTargetFrame();
    untilStopped(spin);
    EXPECT_EQ(badge(spin), "spin_2.png");
    EXPECT_EQ(spin->getStopFrame(), target);
    EXPECT_EQ(wealth(), expected);

    seconds(3.5f);   // the prize's display goes by itself
    EXPECT_EQ(findDialog<ShowGoodsLayer>(spin), nullptr);
    logs.clear();
    before = wealth();
    press(spin);
    EXPECT_EQ(countLogs("reduse gold!!"), 1);
    const int paidPrize = SpinLayer::prizeOfFrame(spin->getTargetFrame());
    const int coinPrize = ShowGoodsLayer::rewardKind(paidPrize) == 0 ? ShowGoodsLayer::rewardAmount(paidPrize) : 0;
    EXPECT_EQ(SaveUtil::getCoinNum(), before[0] - 1000 + coinPrize);
    EXPECT_EQ(map->getTargetCoins(), before[0] - 1000 + coinPrize);   // the map's counter follows the price
    EXPECT_TRUE(spin->isTurning());
    untilStopped(spin);
    EXPECT_FALSE(spin->isTurning());
}

TEST_F(SpinLayerTest, WithoutAFreeSpinTooFewCoinsOpenTheShop) {
    Store::instance().setStringForKey("spin_time", date());
    SaveUtil::setCoinNum(999);
    SpinLayer* spin = openSpin();
    EXPECT_EQ(badge(spin), "spin_2.png");
    press(spin);
    EXPECT_FALSE(spin->isTurning());
    EXPECT_EQ(SaveUtil::getCoinNum(), 999);
    ShopLayer* shop = findDialog<ShopLayer>(spin);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), spin);
    EXPECT_EQ(shop->getLocalZOrder(), 10);
    EXPECT_EQ(shop->getMapScene(), map);
    seconds(5);
    EXPECT_EQ(findDialog<ShowGoodsLayer>(spin), nullptr);
}

TEST_F(SpinLayerTest, PressesWhileTheWheelTurnsAreIgnored) {
    Store::instance().setStringForKey("spin_time", date(-1));
    SaveUtil::setCoinNum(3000);
    SpinLayer* spin = openSpin();
    press(spin);   // yesterday's free spin is spent: today's is free
    EXPECT_EQ(SaveUtil::getCoinNum(), 3000 + prize(SpinLayer::prizeOfFrame(spin->getTargetFrame()))[0]);
    frames(20);
    const std::vector<int> during = wealth();
    for (int i = 0; i < 3; ++i) {
        press(spin);
        frames(5);
    }
    EXPECT_EQ(wealth(), during);   // no charge
    untilStopped(spin);
    int displays = 0;
    for (Node* child : spin->getChildren()) displays += dynamic_cast<ShowGoodsLayer*>(child) != nullptr;
    EXPECT_EQ(displays, 1);   // one turn, one prize
}

TEST_F(SpinLayerTest, WheelSlowsFromARandomSpeedAndStopsOnTheFrameItsPressDecided) {
    // Even frames stop right on the decided frame; uneven ones leave the wheel short of it or
    // past it, and it creeps on to it.
    const struct {
        long seed;
        bool uneven;
    } cases[] = {{1, false},  {2, false}, {3, false}, {5, false}, {8, false},
                 {13, false}, {4, true},  {7, true},  {9, true},  {21, true}};
    const float steps[] = {1 / 25.0f, 1 / 90.0f, 1 / 60.0f, 1 / 40.0f};
    for (const auto& c : cases) {
        resetWorld();
        random::setFixedSeed(c.seed);
        SpinLayer* spin = openSpin();
        const std::vector<int> before = wealth();
        press(spin);
        // The press decided where the wheel stops and credited its prize; the turn only shows it.
        const int target = spin->getTargetFrame();
        ASSERT_GE(target, 0);
        ASSERT_LE(target, 7);
        EXPECT_EQ(wealth(), plusPrizeOf(before, target)) << c.seed;
        if (c.uneven) {
            for (int n = 0; spin->isTurning() && n < 4000; ++n) Director::instance().step(steps[n % 4]);
            EXPECT_FALSE(spin->isTurning()) << c.seed;
        } else {
            frames(1);   // the first turning frame takes the cut
            const float speed = spin->getSpeed();
            EXPECT_GT(speed, 2.48f - 1e-4f) << c.seed;
            EXPECT_LE(speed, 4.48f + 1e-4f) << c.seed;
            EXPECT_TRUE(spin->getTimeline()->isPlaying());
            const int turning = untilStopped(spin);
            EXPECT_NEAR(turning, speed / 0.02f, 2) << c.seed;   // no creeping on even frames
        }
        const int frame = spin->getStopFrame();
        EXPECT_EQ(frame, target) << c.seed;
        // The wheel still shows the stop frame (45 degrees a frame), its playhead is back at 0.
        EXPECT_NEAR(spin->findChildByName("spin_wheel")->getRotation(), 45.0f * frame, 1e-3) << c.seed;
        EXPECT_EQ(spin->getTimeline()->getCurrentFrame(), 0);
        EXPECT_FLOAT_EQ(spin->getTimeline()->getTimeSpeed(), 0.5f);
        EXPECT_FLOAT_EQ(spin->getSpeed(), 5.0f);
        EXPECT_EQ(wealth(), plusPrizeOf(before, target)) << c.seed << " frame " << frame;
    }
}

TEST_F(SpinLayerTest, StopFramesAndTheirPrizes) {
    const struct {
        int frame, code;
        std::vector<int> add;   // coins, harpoons, tornadoes, potions, bombs
    } cases[] = {
        {0, 0, {800, 0, 0, 0, 0}}, {1, 7, {0, 0, 2, 0, 0}}, {2, 6, {0, 2, 0, 0, 0}}, {3, 5, {1600, 0, 0, 0, 0}},
        {4, 4, {0, 0, 0, 0, 1}},   {5, 3, {0, 0, 0, 1, 0}}, {6, 2, {0, 0, 1, 0, 0}}, {7, 1, {0, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        resetWorld();
        SpinLayer* spin = openSpin();
        EXPECT_EQ(SpinLayer::prizeOfFrame(c.frame), c.code);
        spin->showGoods(SpinLayer::prizeOfFrame(c.frame));
        EXPECT_EQ(wealth(), c.add) << c.frame;
    }
}

TEST_F(SpinLayerTest, ClosingOrLeavingWhileItTurnsKeepsThePricePaidAndThePrizeCreditedOnce) {
    enum class Away { Close, MapLeft, BackKey, Stays };
    for (Away away : {Away::Close, Away::MapLeft, Away::BackKey, Away::Stays}) {
        resetWorld();
        Store::instance().setStringForKey("spin_time", date());   // a paid spin
        SaveUtil::setCoinNum(5000);
        SpinLayer* spin = openSpin();
        std::vector<int> paid = wealth();
        paid[0] -= 1000;
        press(spin);
        ASSERT_TRUE(spin->isTurning());
        const std::vector<int> expected = plusPrizeOf(paid, spin->getTargetFrame());
        frames(30);
        const std::string label = std::to_string(int(away));
        RefPtr<MapScene> keepMap(map);
        switch (away) {
            case Away::Close: tap(spin->findChildByName("Button_8")); break;
            case Away::MapLeft: map->removeFromParent(); break;
            case Away::BackKey: EventDispatcher::instance().dispatchKeyReleased(KeyCode::Back); break;
            case Away::Stays: break;
        }
        if (away == Away::Close) {
            EXPECT_EQ(map->getTargetCoins(), expected[0]) << label;   // the counter follows, unseen
        }
        seconds(5);
        EXPECT_EQ(wealth(), expected) << label;
        if (away != Away::Stays) {   // nothing is shown for a turn left unseen
            EXPECT_EQ(findDialog<ShowGoodsLayer>(Director::instance().getActiveScene()), nullptr) << label;
        }
    }
}
