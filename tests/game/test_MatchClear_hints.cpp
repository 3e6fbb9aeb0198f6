// Idle hints: the longest run wins, the 5 s countdown of an idle board, and a touch stops them.
#include "BoardHarness.h"

using boardtest::BoardTest;
using boardtest::Layout;

namespace {
// Tag under which the hint animation runs on a piece; a piece without an action of this tag is not
// hinted.
constexpr int HINT = 200;

// (5,2) down makes five in row 4; (1,2) down makes three in row 0, earlier in the scan.
const Layout FIVE_AND_THREE = {
    "........", "........", "..2.....", "22.22...", "........", "........", "..1.....", "11......",
};

bool hinted(const MatchClear* b, int row, int col) { return b->eggs[row][col]->getActionByTag(HINT) != nullptr; }
}   // namespace

TEST_F(BoardTest, HintShowsTheLongestRun) {
    makeBoard();
    layout(FIVE_AND_THREE);
    board->idleNotice();
    EXPECT_TRUE(hinted(board, 5, 2));
    // A hint lifts a piece by 10 in the draw order: row 5 goes from 8 - 5 = 3 to 18 - 5 = 13.
    EXPECT_EQ(board->eggs[5][2]->getLocalZOrder(), 18 - 5);
    for (int c : {0, 1, 3, 4}) {
        EXPECT_TRUE(hinted(board, 4, c)) << c;
        EXPECT_EQ(board->eggs[4][c]->getLocalZOrder(), 18 - 4);
    }
    for (int c : {0, 1}) EXPECT_FALSE(hinted(board, 0, c));
    EXPECT_FALSE(hinted(board, 1, 2));

    // With the five gone, the run of three is hinted, so it lost above only by its length.
    layout({"........", "........", "........", "........", "........", "........", "..1.....", "11......"});
    board->idleNotice();
    EXPECT_TRUE(hinted(board, 1, 2));
    EXPECT_TRUE(hinted(board, 0, 0));
}

TEST_F(BoardTest, HintsStartAfterFiveIdleSecondsAndStopAtATouch) {
    makeBoard();
    layout(FIVE_AND_THREE);
    // At 60 frames a second, 298 frames end just short of 5 s and the next 4 pass it (302).
    frames(298);
    EXPECT_FALSE(hinted(board, 5, 2));
    frames(4);
    EXPECT_TRUE(hinted(board, 5, 2));
    // The piece must have grown first, or the check for scale 1 after the touch would prove
    // nothing.
    frames(30);
    EXPECT_GT(board->eggs[5][2]->getScale(), 1.0f);
    // The touched square is far from the hinted run.
    touchDown(7, 7);
    EXPECT_FALSE(hinted(board, 5, 2));
    EXPECT_FLOAT_EQ(board->eggs[5][2]->getScale(), 1.0f);
    EXPECT_EQ(board->eggs[5][2]->getLocalZOrder(), 8 - 5);
}

TEST_F(BoardTest, CagedAndBlockerPiecesAreNeverHinted) {
    makeBoard();
    layout({"........", "........", "........", "........", "........", "........", "..9.....", "11......"});
    board->idleNotice();
    EXPECT_FALSE(hinted(board, 1, 2)) << "a blocker never moves in a hint";
    layout(FIVE_AND_THREE);
    // The piece is made anew after the cover is set, so that it is created on a caged square.
    board->eggs[5][2]->removeFromParent();
    board->cells[5][2].cover = 1;
    board->createEgg(5, 2, 2);
    board->idleNotice();
    EXPECT_FALSE(hinted(board, 5, 2)) << "nor a caged one";
    EXPECT_TRUE(hinted(board, 1, 2));
}
