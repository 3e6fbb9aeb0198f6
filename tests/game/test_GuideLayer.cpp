// The tutorial overlay of the first levels: the cut-out that alone lets touches through, the
// steps of levels 1 and 2, and the booster lessons of levels 4 to 7.
#include "BoardHarness.h"
#include "GuideLayer.h"
#include "SaveUtil.h"

namespace {

class GuideTest : public boardtest::BoardTest {
public:
    // A board under a layer that forwards every touch to it, as the level screen does, so that
    // touches go through the dispatcher and meet the overlay first.
    void makeRoutedBoard(int level) {
        makeBoard(level, "abcd");
        auto* router = engine::Layer::create();
        scene->addChild(router, -1);
        auto* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
            board->onTouchBegan(t, e);
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { board->onTouchMoved(t, e); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { board->onTouchEnded(t, e); };
        engine::EventDispatcher::instance().addTouchListener(listener, router);
    }
    // A swipe through the dispatcher from the centre of (row, col), 45 units in steps of 5.
    void swipe(int row, int col, float dx, float dy) {
        auto& input = engine::EventDispatcher::instance();
        engine::Vec2 from = board->positions[row][col];
        input.dispatchTouchBegan(world(from));
        frames(1);
        for (int d = 5; d <= 45; d += 5) {
            input.dispatchTouchMoved(world(from + engine::Vec2(dx, dy) * (d / 45.0f)));
            frames(1);
        }
        input.dispatchTouchEnded(world(from + engine::Vec2(dx, dy)));
        frames(1);
    }
    GuideLayer* guide() const { return dynamic_cast<GuideLayer*>(board->getChildByName("guide_layer")); }
};

}   // namespace

TEST_F(GuideTest, LevelOneLetsOnlyTheCutOutSwipeThrough) {
    makeRoutedBoard(1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(board->guideStep, 1);
    EXPECT_EQ(guide()->getLocalZOrder(), 20);
    EXPECT_EQ(guide()->boxSprite->getPosition(), board->positions[4][4] + engine::Vec2(0, 50));

    auto& input = engine::EventDispatcher::instance();
    input.dispatchTouchBegan(world(board->positions[0][0]));
    EXPECT_EQ(board->selectedIndex, -1) << "outside the cut-out the overlay keeps the touch";
    input.dispatchTouchEnded(world(board->positions[0][0]));
    frames(1);

    swipe(4, 4, 0, 45);
    EXPECT_TRUE(settle());
    EXPECT_EQ(board->moves, 98) << "the taught swap makes its run";
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(board->guideStep, 0);
}

TEST_F(GuideTest, LevelTwoShowsItsSecondStepAfterTheFirstSwap) {
    makeRoutedBoard(2);
    ASSERT_NE(guide(), nullptr);
    swipe(2, 4, 45, 0);   // no run: the first step stays
    EXPECT_TRUE(settle());
    EXPECT_EQ(board->moves, 99);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(board->guideStep, 1);

    swipe(2, 4, 0, 45);   // the run of four it teaches
    ASSERT_GE(framesUntil([&] { return board->moves == 98; }), 0);
    EXPECT_EQ(board->guideStep, 2);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_TRUE(settle());
    ASSERT_NE(guide(), nullptr) << "the second step once the board settled";
    EXPECT_EQ(guide()->getLocalZOrder(), 100);
    EXPECT_EQ(board->moves, 98);
    EXPECT_EQ(board->guideStep, 2);
}

TEST_F(GuideTest, BoosterLessonsGiveThreeUnitsOnlyTheFirstTime) {
    for (int level : {5, 6}) {
        int prop = level - 4;
        makeBoard(level);
        ASSERT_NE(guide(), nullptr) << level;
        EXPECT_EQ(board->guideStep, 1);
        EXPECT_EQ(guide()->boxSprite->getPosition(), engine::Vec2(prop * 160 + 50.0f, -200));
        EXPECT_EQ(SaveUtil::getPropNum(prop), 3);
        EXPECT_TRUE(SaveUtil::isPropLcok(prop));
        EXPECT_TRUE(board->propUnlocked[prop]);

        makeBoard(level);
        EXPECT_EQ(guide(), nullptr) << "a replay shows no lesson";
        EXPECT_EQ(board->guideStep, 0);
        EXPECT_EQ(SaveUtil::getPropNum(prop), 3) << "and grants nothing";
    }
}
