// Goals, numbers, moves and the end of a level, with the real display keeping the tally.
#include <algorithm>

#include "BoardHarness.h"
#include "GameLayer.h"

using boardtest::Layout;
using boardtest::withRows;

namespace {

// Adds a real display to the board, so that collected pieces, moves and stars are checked where
// the player would see them.
class GoalTest : public boardtest::BoardTest {
protected:
    // A board of `level` with the display, goals (kind, count) and a move limit.
    void makeLevel(int level, std::vector<std::pair<int, int>> goals, int moveLimit) {
        makeBoard(level);
        // Tests call this once per case, so the display of the case before is taken out first and
        // only the new one keeps the tally.
        if (display) display->removeFromParent();
        display = GameLayer::create();
        ASSERT_NE(display, nullptr);
        scene->addChild(display);
        // There are four goal slots, and a test may pass no more than that. Unused slots stay 0.
        int kinds[4] = {}, numbers[4] = {};
        for (size_t i = 0; i < goals.size(); ++i) {
            kinds[i] = goals[i].first;
            numbers[i] = goals[i].second;
        }
        // The display gets the kinds and the numbers, the board only the kinds; how many are still
        // needed is the display's concern.
        display->setTargetTypes(kinds, int(goals.size()));
        display->setTargetNumbers(numbers, int(goals.size()));
        board->initLevelTarget(kinds);
        board->setGameLayer(display);
        board->setMoves(moveLimit);
    }

    // Frames until the level's result is decided; false after 30 s.
    bool untilLevelOver() {
        // 30 * 60 frames are 30 s. The result is read once more after the loop, because the last
        // frame may have decided it.
        for (int i = 0; i < 30 * 60 && !board->isLevelOver(); ++i) frames(1);
        return board->isLevelOver();
    }

    int played(const std::vector<std::string>& list, const char* name) {
        return int(std::count(list.begin(), list.end(), name));
    }

    GameLayer* display = nullptr;
};

// (1,2) down completes a run of three 1s in row 0.
const Layout THREE_BY_SWAP = {
    "........", "........", "........", "........", "........", "........", "..1.....", "11.4....",
};

}   // namespace

TEST_F(GoalTest, ShownNumbersCountAndTheLaterSlotOfAKindTakesThePiece) {
    makeLevel(0, {{1, 10}, {2, 10}, {1, 10}}, 20);
    layout({"........", "........", "........", "........", "........", "222.....", ".2......", "111....."});
    // Only (2,0) has a raised number, so the run in row 2 counts 3 + 1 + 1 = 5 towards the second
    // goal.
    board->eggs[2][0]->setCount(3);
    board->autoClearEgg(0);
    // The piece at (1,1) lies between the marked squares (0,1) and (2,1) and gains one for each: 1
    // + 2 = 3. The board holds the new number at once, and the sprite follows in the clearing
    // pass.
    EXPECT_EQ(board->eggNumbers[1][1], 3) << "next to two cleared squares: two more";
    EXPECT_EQ(board->eggs[1][1]->getCount(), 1) << "shown only when the pass visits it";
    frames(18);
    EXPECT_EQ(display->getCollected(0), 0) << "two slots of kind 1: the later one counts";
    EXPECT_EQ(display->getCollected(2), 3);
    EXPECT_EQ(display->getCollected(1), 5) << "a piece showing *3 counts 3";
    EXPECT_EQ(board->eggs[1][1]->getCount(), 3);
}

TEST_F(GoalTest, StarsAtHalfThreeQuartersAndAllOfTwiceTheRequiredTotal) {
    struct Case {
        int collected, stars;
    };
    // The goal of 2 gives a full measure of 2 * 2 = 4 pieces: 2 collected is half and gives one
    // star, 3 gives two, and 4 or more gives three.
    for (Case k : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{6, 3}}) {
        makeLevel(0, {{1, 2}}, 20);
        Layout l(8, "........");
        l[7] = std::string(size_t(k.collected), '1') + std::string(size_t(8 - k.collected), '.');
        layout(l);
        // The squares are marked by hand, not by a scan, so that one or two pieces can be cleared
        // as well, which no run would allow.
        for (int c = 0; c < k.collected; ++c) board->cells[0][c].status = 3;
        board->clearEggs();
        EXPECT_EQ(display->getCollectedTotal(), k.collected);
        EXPECT_EQ(display->getStarNum(), 0) << "stars follow the flights";
        // Stars are counted when the collected pieces arrive at the display, so the test waits 100
        // frames for the flights.
        seconds(100 / 60.0);
        EXPECT_EQ(display->getStarNum(), k.stars) << k.collected;
    }
}

TEST_F(GoalTest, WonOnTheLastMoveOpensTheDialogWithoutABonusStep) {
    struct Case {
        int level, storedStars;
        bool rating;
    };
    for (Case k : {Case{10, 0, true}, Case{25, 3, false}}) {
        // The earlier result is stored before the level starts, so that the end of the level has
        // something to compare with.
        engine::Store::instance().setIntegerForKey("lv_star_num" + std::to_string(k.level), k.storedStars);
        makeLevel(k.level, {{1, 3}}, 1);
        layout(THREE_BY_SWAP);
        // Reading the sounds also empties the list, so what is read later began with the drag.
        sounds();
        drag(1, 2, 0, -45);
        ASSERT_TRUE(untilLevelOver());
        EXPECT_TRUE(board->bonusStarted);
        EXPECT_FLOAT_EQ(board->animSpeed, 0.5f);
        EXPECT_TRUE(board->openedDialogs.empty());
        EXPECT_FALSE(touchDown(4, 4)) << "no swap between the end of the level and its dialog";
        EXPECT_FALSE(board->touchEnabled);
        // 110 frames are short of the 2 s wait and 122 are just past it, which brackets the moment
        // the dialog opens.
        seconds(110 / 60.0);
        EXPECT_TRUE(board->openedDialogs.empty()) << "the dialog waits for the 2 s show";
        seconds(12 / 60.0);
        std::vector<MatchClear::Dialog> expected = {MatchClear::Dialog::Success};
        if (k.rating) expected.push_back(MatchClear::Dialog::Rate);
        EXPECT_EQ(board->openedDialogs, expected) << k.level;
        auto all = sounds();
        EXPECT_EQ(played(all, "sound/success.mp3"), 1);
        EXPECT_EQ(played(all, "sound/fly.mp3"), 0) << "no move left: no bonus step";
        int earned = display->getStarNum();
        EXPECT_GE(earned, 1);
        if (k.storedStars == 3) {
            // With three stars earned, a stored 3 would prove nothing. The case only shows that
            // stars aren't lowered if the new result is weaker.
            ASSERT_LT(earned, 3) << "the case needs a weaker result";
        }
        EXPECT_EQ(engine::Store::instance().getIntegerForKey("lv_star_num" + std::to_string(k.level), 0),
                  std::max(earned, k.storedStars))
            << "stars are stored when better, never lowered";
        EXPECT_EQ(board->moves, 0);
    }
}

TEST_F(GoalTest, MovesLeftAtTheWinAreSpentInBonusSteps) {
    // The swap takes one of the five moves, and each of the four left pays for one bonus step with
    // one flight sound.
    makeLevel(12, {{1, 3}}, 5);
    layout(THREE_BY_SWAP);
    std::vector<int> shown = {display->getMovesLeft()};
    drag(1, 2, 0, -45);
    int flights = 0;
    for (int i = 0; i < 60 * 60 && board->openedDialogs.empty(); ++i) {
        frames(1);
        if (display->getMovesLeft() != shown.back()) shown.push_back(display->getMovesLeft());
        // The sounds are fetched on every frame and added up, because each reading empties the
        // list.
        for (const auto& s : sounds()) flights += s == "sound/fly.mp3";
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(flights, 4);
    EXPECT_EQ(board->openedDialogs, std::vector<MatchClear::Dialog>{MatchClear::Dialog::Success});
    EXPECT_EQ(board->moves, 0);
}

TEST_F(GoalTest, LostOnlyOnceTheBoardHasSettled) {
    // One move can't bring in fifty pieces of kind 2, so the level is certain to be lost.
    makeLevel(12, {{2, 50}}, 1);
    layout(THREE_BY_SWAP);
    sounds();
    drag(1, 2, 0, -45);
    for (int i = 0; i < 20 && board->moves == 1; ++i) frames(1);
    ASSERT_EQ(board->moves, 0);
    int failedSounds = 0;
    for (int i = 0; i < 30 * 60 && !board->isLevelOver(); ++i) {
        // The sounds are read before the frame is run. Those of the deciding frame are therefore
        // not in this sum and are left for the check after the loop.
        for (const auto& s : sounds()) failedSounds += s == "sound/failed.mp3";
        frames(1);
    }
    ASSERT_TRUE(board->isLevelOver());
    EXPECT_EQ(failedSounds, 0) << "nothing is decided while the board works";
    EXPECT_FALSE(board->isFalling);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (kind(r, c) > 0) {
                EXPECT_EQ(status(r, c), 1) << "settled";
            }
    auto now = sounds();
    EXPECT_EQ(played(now, "sound/failed.mp3"), 1);
    EXPECT_TRUE(board->openedDialogs.empty());
    frames(122);
    EXPECT_EQ(board->openedDialogs, std::vector<MatchClear::Dialog>{MatchClear::Dialog::Lose});
}

TEST_F(GoalTest, AMergePieceMadeOnASleepersSquareIsAwakeAndCounts) {
    struct Case {
        const char* row;
        int made;
        int counted;   // 9s collected
    };
    // The new piece stands on the last square of the run. An 8 isn't the goal kind and stays, so
    // it counts nothing; a 9 is cleared by the next pass and counts once.
    for (Case k : {Case{"777.....", 8, 0}, Case{"888.....", 9, 1}}) {
        SCOPED_TRACE(k.row);
        makeLevel(0, {{9, 5}}, 20);
        layout(withRows({{0, k.row}}));
        for (int c = 0; c < 3; ++c) cover(0, c, -1);
        board->autoClearEgg(0);
        ASSERT_GE(framesUntil([&] { return kind(0, 2) == k.made; }), 0);
        // Both traces of sleep must go, the cover in the cell and the "zzz" on the sprite, or the
        // 9 wouldn't be collected like an awake piece.
        EXPECT_EQ(board->cells[0][2].cover, 0);
        EXPECT_EQ(board->eggs[0][2]->getChildByName("zzz"), nullptr);
        // 60 frames leave room for the next pass, 18 frames later, in which the 9 is cleared.
        frames(60);
        EXPECT_EQ(display->getCollected(0), k.counted);
    }
}

TEST_F(GoalTest, BonusStepsFireOnlyUnderPiecesThatLetAMarkerFire) {
    // A free 8 and a 3 alone among holes: a marker put under the 8 would never fire, and would be
    // left on its square without a picture.
    for (long draw : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
        // The bonus step picks its square at random, so several seeds are tried to vary the pick
        // between the two pieces.
        SCOPED_TRACE(draw);
        engine::random::setFixedSeed(draw);
        makeLevel(0, {{1, 5}}, 5);
        layout({"aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "8aaaaaa3"});
        board->magicTime();
        frames(40);
        EXPECT_EQ(kind(0, 0), 8) << "the merge piece stays";
        for (int c = 0; c < 8; ++c) {
            // A special of 2 or more is a marker, and it must have its picture on the same square
            // for as long as it is there.
            if (special(0, c) >= 2) {
                EXPECT_NE(board->specialSprites[0][c], nullptr) << c;
            }
        }
    }
}
