// The cascade: anchors of the scan, merge pieces, markers firing wave by wave, the refill, the
// fall, the reshuffle.
#include <algorithm>

#include "BoardHarness.h"

using boardtest::BoardTest;
using boardtest::Layout;

using boardtest::withRows;

// A scan leaves its result in the status: the anchor square gets a code for the piece or marker to
// be made, and the other squares of the run get 3. The anchor of a straight run is its far end
// (right or top); where two runs cross it is the shared square.
TEST_F(BoardTest, ScanAnchorsAndCodes) {
    struct Case {
        const char* name;
        Layout board;
        int row, col, code;
    };
    const Case cases[] = {
        {"four found from its left end: the far end", withRows({{0, "1111...."}}), 0, 3, 20},
        {"four in a column: the top", withRows({{0, "1......."}, {1, "1......."}, {2, "1......."}, {3, "1......."}}), 3,
         0, 30},
        {"L: the shared square", withRows({{0, "111....."}, {1, "1......."}, {2, "1......."}}), 0, 0, 40},
        {"T: the shared square", withRows({{0, "111....."}, {1, ".1......"}, {2, ".1......"}}), 0, 1, 40},
        {"five: colour", withRows({{0, "11111..."}}), 0, 4, 52},
        {"six: colour, not a line", withRows({{0, "111111.."}}), 0, 5, 52},
        {"three 7s: merge", withRows({{0, "777....."}}), 0, 2, 60},
        {"four 8s: merge and line", withRows({{0, "8888...."}}), 0, 3, 80},
        // A four crossing a three makes a cross, as a swap on the shared square does.
        {"row four crossing a column three: cross", withRows({{2, ".1......"}, {3, "1111...."}, {4, ".1......"}}), 3, 1,
         40},
        {"row four with a column three on its far end", withRows({{3, "1111...."}, {4, "...1...."}, {5, "...1...."}}),
         3, 3, 40},
        {"column four crossing a row three",
         withRows({{0, "1......."}, {1, "111....."}, {2, "1......."}, {3, "1......."}}), 1, 0, 40},
    };
    makeBoard();
    for (const Case& k : cases) {
        layout(k.board);
        // The marks are read before any frame runs, because the clearing pass would replace them.
        board->autoClearEgg(0);
        EXPECT_EQ(status(k.row, k.col), k.code) << k.name;
        int marked = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) marked += status(r, c) == 3;
        // Two is the least possible: in a plain three the anchor takes its own code and only two
        // squares are left with 3.
        EXPECT_GE(marked, 2) << k.name;
    }
}

TEST_F(BoardTest, SwapCompletingACrossMakesACrossAtTheSwappedSquare) {
    // Moving (0,2) up puts a 1 on (1,2): a horizontal four crossing a vertical three there.
    makeBoard();
    layout(withRows({{3, "..1....."}, {2, "..1....."}, {1, "11.1...."}, {0, "..1....."}}));
    drag(0, 2, 0, 45);
    // The move is counted when the swap is accepted, so the wait ends on that frame, while the
    // marks are still on the board. The limit of 20 frames keeps a refused swap from hanging the
    // test.
    for (int i = 0; i < 20 && board->moves == 99; ++i) frames(1);
    EXPECT_EQ(board->moves, 98);
    EXPECT_EQ(status(1, 2), 40) << "a cross, not a line";
    // The arms are the rest of the row four and the upper two squares of the column; the crossing
    // itself holds the code instead of 3.
    for (auto [r, c] : {std::pair{1, 0}, {1, 3}, {2, 2}, {3, 2}}) EXPECT_EQ(status(r, c), 3);
}

// The scan would turn this same L into a cross at (0,0). A swap looks only along the lines through
// the square it filled, here (0,2), so the column through (0,0) is left alone.
TEST_F(BoardTest, SwapAtTheFarEndOfAnArmClearsOnlyThatArm) {
    // Completing the L's row at its far end: the swap path marks only the row.
    makeBoard();
    layout(withRows({{2, "1......."}, {1, "1......."}, {0, "11.1...."}}));
    drag(0, 3, -45, 0);
    for (int i = 0; i < 20 && board->moves == 99; ++i) frames(1);
    EXPECT_EQ(board->moves, 98);
    EXPECT_EQ(status(0, 2), 3) << "no marker";
    EXPECT_EQ(status(0, 0), 3);
    EXPECT_EQ(status(1, 0), 1) << "the column arm is not marked";
    EXPECT_EQ(status(2, 0), 1);
}

TEST_F(BoardTest, MergeSevensMakeAnEightAndEightsANineClearedInTheNextPass) {
    makeBoard();
    layout(withRows({{0, "777....."}}));
    board->autoClearEgg(0);
    // 18 frames are the 0.3 s between marking and clearing. In that pass the anchor turns into the
    // next kind and the other two squares are emptied.
    frames(18);
    EXPECT_EQ(kind(0, 2), 8);
    EXPECT_EQ(status(0, 2), 1);
    EXPECT_EQ(kind(0, 0), 0);
    EXPECT_EQ(board->eggs[0][2]->getScale(), 0.0f) << "pops up 0.1 s later";
    // Seven frames are about 0.117 s, just past the 0.1 s delay.
    frames(7);
    EXPECT_EQ(board->eggs[0][2]->getScale(), 1.0f);

    layout(withRows({{0, "888....."}}));
    board->autoClearEgg(0);
    int first = framesUntil([&] { return kind(0, 2) == 9; });
    ASSERT_GE(first, 0);
    // Status 2 reserves a square for the next clearing pass. A new 8 gets status 1 instead and
    // stays on the board as a normal piece.
    EXPECT_EQ(status(0, 2), 2) << "a 9 is reserved at once";
    int gap = framesUntil([&] { return kind(0, 2) != 9; });
    EXPECT_EQ(gap, 18) << "and cleared by the next pass, 0.3 s later";
}

TEST_F(BoardTest, MarkersFireOneWavePerPass) {
    struct Case {
        float speed;
        int gap;
    };
    // The animation speed is a factor on time, so 0.5 halves the gap between passes from 18 frames
    // to 9.
    for (Case k : {Case{1.0f, 18}, Case{0.5f, 9}}) {
        makeBoard();
        // Row 0's run clears (0,1), which carries a row line; the line reaches (0,6), which
        // carries a column line, fired one pass later.
        layout(withRows({{0, "111....."}}));
        // Special 2 clears a row and special 3 a column. They are set on the cells directly, so
        // the test doesn't depend on how markers are made.
        board->cells[0][1].special = 2;
        board->cells[0][6].special = 3;
        board->animSpeed = k.speed;
        board->autoClearEgg(0);
        ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
        EXPECT_EQ(special(0, 1), 1) << "fired markers are consumed";
        EXPECT_EQ(status(0, 4), 2) << "the row is only reserved in the firing pass";
        // The column marker at (0,6) has only been reached, not fired, so its column is untouched
        // until the next pass.
        EXPECT_EQ(status(1, 6), 1);
        EXPECT_EQ(framesUntil([&] { return kind(0, 4) == 0; }), k.gap);
        // The pass that clears row 0 also fires (0,6), which reserves column 6 from bottom to top
        // for the pass after it.
        EXPECT_EQ(status(1, 6), 2);
        EXPECT_EQ(status(7, 6), 2);
        EXPECT_EQ(framesUntil([&] { return kind(1, 6) == 0; }), k.gap);
        EXPECT_EQ(special(0, 6), 1);
    }
}

TEST_F(BoardTest, CrossAndColourMarkers) {
    makeBoard();
    layout(withRows({{4, "2..2...2"}, {1, ".2......"}, {0, "222....."}}));
    // Special 5 clears all pieces of the kind it lies under, here the 2s, wherever they are.
    board->cells[0][0].special = 5;
    board->cells[4][4].special = 4;
    board->autoClearEgg(0);
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    for (auto [r, c] : {std::pair{4, 0}, {4, 3}, {4, 7}, {1, 1}}) EXPECT_EQ(status(r, c), 2) << r << "," << c;
    // A marker on a piece that is not hit neither fires nor draws its piece into the clearing.
    EXPECT_EQ(status(4, 4), 1) << "not of the colour";
    EXPECT_EQ(framesUntil([&] { return kind(4, 3) == 0; }), 18);
    for (auto [r, c] : {std::pair{4, 0}, {4, 7}, {1, 1}}) EXPECT_EQ(kind(r, c), 0);

    layout(withRows({{4, "111....."}}));
    // Special 4 at (4,1) reserves the whole of row 4 and column 1. The square (3,2) lies on
    // neither, so it must stay at 1.
    board->cells[4][1].special = 4;
    board->autoClearEgg(0);
    ASSERT_GE(framesUntil([&] { return kind(4, 0) == 0; }), 0);
    EXPECT_EQ(status(4, 6), 2);
    EXPECT_EQ(status(0, 1), 2);
    EXPECT_EQ(status(7, 1), 2);
    EXPECT_EQ(status(3, 2), 1);
}

TEST_F(BoardTest, ALineSkipsHolesEmptyFreeMergePiecesAndAnchors) {
    makeBoard();
    // In a layout 'a' is a hole, '0' an empty square, a digit that kind and '.' a filler piece.
    // One row thus puts each case in the way of the line fired from (0,1).
    layout(withRows({{0, "111.a07."}}));
    board->cells[0][1].special = 2;
    // Marking and clearing are called directly, without frames, so exactly one pass runs and its
    // reservations can be read.
    ASSERT_TRUE(board->markClear());
    board->clearEggs();
    EXPECT_EQ(status(0, 3), 2);
    EXPECT_EQ(status(0, 4), 0) << "hole";
    // The line goes on past whatever it skips, so (0,7) beyond the hole, the gap and the 7 is
    // still reserved.
    EXPECT_EQ(status(0, 5), 0) << "empty";
    EXPECT_EQ(status(0, 6), 1) << "a free 7 is not cleanable";
    EXPECT_EQ(status(0, 7), 2);
}

TEST_F(BoardTest, RefillPathsAroundHoles) {
    makeBoard();
    layout(withRows({{2, "........"}, {1, "a.aaa..."}, {0, "0..0...."}}));
    // The sprite is remembered before the refill, to prove that this very piece moves and is not
    // replaced by a new one.
    EggSprite* diagonal = board->eggs[1][1];
    board->fillAreaWithEggs();
    ASSERT_EQ(board->eggs[0][0], diagonal) << "below a hole the piece comes up-right";
    ASSERT_EQ(diagonal->path.size(), 2);
    // A path holds squares as row * 8 + column with the target in front: 0 is (0,0), and 9 is
    // (1,1), where the piece came from.
    EXPECT_EQ(diagonal->path.front(), 0);
    EXPECT_EQ(diagonal->path.back(), 9);
    EXPECT_EQ(kind(0, 3), 0) << "hole above and on both diagonals: stays empty";
    EXPECT_EQ(board->eggs[0][3], nullptr);
    EXPECT_TRUE(board->isFalling);

    // Three pieces missing at the top of a column: new ones wait 300, 450 and 600 units above
    // row 7, hidden until within 300 units of it.
    layout(withRows({{7, "0......."}, {6, "0......."}, {5, "0......."}}));
    board->fillAreaWithEggs();
    float top = board->positions[7][0].y;
    // New pieces are stacked 150 units apart, lowest target first, so they enter in order without
    // overlapping.
    EXPECT_FLOAT_EQ(board->eggs[5][0]->getPositionY(), top + 300);
    EXPECT_FLOAT_EQ(board->eggs[6][0]->getPositionY(), top + 450);
    EXPECT_FLOAT_EQ(board->eggs[7][0]->getPositionY(), top + 600);
    EXPECT_FALSE(board->eggs[5][0]->isVisible());
    EXPECT_EQ(board->spawnCount[0], 3);
    // One frame of falling takes the lowest piece under the 300 limit, while the one that began at
    // 600 is still hidden.
    frames(1);
    EXPECT_TRUE(board->eggs[5][0]->isVisible());
    EXPECT_FALSE(board->eggs[7][0]->isVisible());
}

// A level whose top map row is all holes (a seven-row board) still gets new pieces: they enter
// through the hole row, which lies outside the board. A hole with squares beside it still blocks.
TEST_F(BoardTest, RefillEntersThroughTopRowsOfHoles) {
    makeBoard();
    layout(withRows({{7, "aaaaaaaa"}, {6, "00......"}, {5, "0......."}}));
    board->fillAreaWithEggs();
    for (auto [r, c] : {std::pair{6, 0}, std::pair{6, 1}, std::pair{5, 0}}) {
        ASSERT_NE(board->eggs[r][c], nullptr) << r << ", " << c;
        EXPECT_GE(kind(r, c), 1);
    }
    ASSERT_TRUE(settle());
    for (auto [r, c] : {std::pair{6, 0}, std::pair{6, 1}, std::pair{5, 0}}) EXPECT_EQ(status(r, c), 1);
    EXPECT_EQ(kind(7, 0), -1);
    EXPECT_EQ(board->eggs[7][0], nullptr);

    layout(withRows({{7, "aaaaaaa."}, {6, "0......."}}));
    board->fillAreaWithEggs();
    // (7,7) is a real square, so row 7 counts as part of the board. The hole above (6,0) and the
    // one on its diagonal then block every way in.
    EXPECT_EQ(board->eggs[6][0], nullptr) << "a partial hole row is part of the board";
}

TEST_F(BoardTest, FallFrameCounts) {
    struct Case {
        int squares, frames;
    };
    // The fall speeds up: the first square takes 8 frames and the second only 4 more.
    for (Case k : {Case{1, 8}, Case{2, 12}}) {
        makeBoard();
        Layout l = withRows({});
        // A layout lists the top row first, so index 7 - i is row i and the gaps are cut from the
        // bottom of column 0.
        for (int i = 0; i < k.squares; ++i) l[7 - i][0] = '0';
        layout(l);
        board->fillAreaWithEggs();
        // Status -3 means falling. It must hold up to the last frame and then turn to 1 with the
        // sprite exactly on its square's centre.
        EXPECT_EQ(status(0, 0), -3);
        frames(k.frames - 1);
        EXPECT_EQ(status(0, 0), -3) << k.squares;
        frames(1);
        EXPECT_EQ(status(0, 0), 1) << k.squares;
        EXPECT_EQ(board->eggs[0][0]->getPosition(), board->positions[0][0]);
    }
}

TEST_F(BoardTest, ReshuffleWithAnOddCountLeavesOnePiece) {
    makeBoard(208, "abcd");
    std::vector<int> before;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (kind(r, c) > 0) before.push_back(kind(r, c));
    ASSERT_EQ(before.size(), 63u);
    board->touchEnabled = false;
    // Pieces are exchanged in pairs, so 63 of them make 31 pairs and one piece has no partner and
    // stays where it is.
    board->remapEggs(0);
    int moving = 0, still = 0;
    std::vector<int> after;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (kind(r, c) <= 0) continue;
            after.push_back(kind(r, c));
            // Status -1 marks a piece on its way to a new square. The cell already holds the new
            // kind, and the sprite's tag names its target as row * 8 + column, so (2,3) is 19.
            if (status(r, c) == -1) {
                ++moving;
                EXPECT_EQ(board->eggs[r][c]->getTag(), r * 8 + c);
            } else if (status(r, c) == 1) {
                ++still;
            }
        }
    }
    EXPECT_EQ(moving, 62);
    EXPECT_EQ(still, 1);
    // Sorted lists compare the kinds without their places: a reshuffle may move pieces but not
    // add, drop or change any.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    frames(60);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (kind(r, c) > 0) {
                EXPECT_EQ(board->eggs[r][c]->getPosition(), board->positions[r][c]);
            }
    EXPECT_TRUE(settle());
}

// A single piece has no partner to change places with, so the board must hand touch back instead
// of starting a reshuffle.
TEST_F(BoardTest, NoMoveAndNothingToReshuffleLeavesTheBoardIdle) {
    makeBoard(207, "abcd");
    EXPECT_TRUE(settle(2));
    EXPECT_TRUE(board->touchEnabled);
    EXPECT_TRUE(logged("no possible move and 1 piece(s) to reshuffle"));
}

TEST_F(BoardTest, PiecesThatCanNeverFormARunLeaveTheBoardIdle) {
    // 209: one piece of each of four kinds; 210: three 1s and two 2s, kept apart by holes.
    for (int level : {209, 210}) {
        SCOPED_TRACE(level);
        // The lines of the previous level are dropped, so its message can't satisfy the check for
        // this one.
        logLines.clear();
        makeBoard(level, "abcd");
        EXPECT_TRUE(settle(3)) << "settle and reshuffle would repeat for ever";
        EXPECT_TRUE(board->touchEnabled);
        EXPECT_TRUE(logged("no possible move and no reshuffle of its"));
        // Nothing more happens: no reshuffle is scheduled behind the idle board.
        frames(120);
        for (int i = 0; i < 64; ++i) {
            if (kind(i / 8, i % 8) > 0) {
                EXPECT_EQ(status(i / 8, i % 8), 1) << i;
            }
        }
    }
}

TEST_F(BoardTest, NoPossibleMoveWithMovesLeftReshuffles) {
    makeBoard();
    layout(withRows({}));
    // The filler pattern itself offers no swap that makes a run. The test relies on that, so it is
    // checked first.
    EXPECT_FALSE(board->getClearPossibility());
    board->autoClearEgg(0);
    EXPECT_FALSE(board->touchEnabled);
    // One frame more than the 18 of a pass. 64 pieces pair off evenly, so all of them are moving.
    frames(19);
    int moving = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) moving += status(r, c) == -1;
    EXPECT_EQ(moving, 64);
    EXPECT_TRUE(settle());
}

namespace {
// Plays `turns` turns on a seeded random board, each the first possible swap from the bottom
// left, and returns the board's state hash once it settles.
uint64_t replay(boardtest::BoardTest* t, int turns) {
    // Each entry is a row step and a column step, in the order down, up, left, right. The first
    // match is played, so changing this order changes the game and its hash.
    static const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int turn = 0; turn < turns; ++turn) {
        MatchClear* b = t->board;
        bool moved = false;
        for (int i = 0; i < 64 && !moved; ++i) {
            int r = i / 8, c = i % 8;
            for (const auto& d : dirs) {
                int r2 = r + d[0], c2 = c + d[1];
                if (!b->isMovableEgg(r, c) || !b->isMovableEgg(r2, c2) || !b->hasMatch(r, c, r2, c2)) continue;
                // A drag takes its x distance first, so the column step comes before the row step.
                t->drag(r, c, 45.0f * d[1], 45.0f * d[0]);
                moved = true;
                break;
            }
        }
        // Zero stands for a failed replay: either no swap was possible or the board didn't settle.
        // The caller therefore rejects 0 before it compares hashes.
        if (!moved || !t->settle()) return 0;
    }
    return t->board->stateHash();
}
}   // namespace

TEST_F(BoardTest, SeededGameReplaysToAKnownHash) {
    seed = 99;
    engine::random::setFixedSeed(seed);
    makeBoard(0, "abcde");
    uint64_t first = replay(this, 12);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(board->moves, 99 - 12);
    // The random source has moved on during the first game, so it is seeded again before the
    // second board is filled.
    engine::random::setFixedSeed(seed);
    makeBoard(0, "abcde");
    EXPECT_EQ(replay(this, 12), first) << "the same seed and swaps give the same game";
    // Two equal runs only prove that the game is repeatable. The fixed hash also catches a change
    // that alters both runs alike, such as one more random draw in the refill.
    EXPECT_EQ(first, 0x2af834f5cb35c2c6ull) << "the game changed: " << std::hex << first;
}
