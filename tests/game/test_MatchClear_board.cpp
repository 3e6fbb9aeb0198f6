// The board as built from its level files: the start fill, the shape of the board, map characters
// and bad level input.
#include <set>

#include "BoardHarness.h"

using boardtest::BoardTest;

namespace {
// Looks only right and up from each square, which is enough because a run is found from its left
// or bottom end. The limit of 5 keeps the index + 2 within the 8 squares. Holes (-1), empty
// squares (0) and kinds above 9 start no run.
bool hasRun(const MatchClear* b) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            int k = b->cells[r][c].kind;
            if (k < 1 || k > 9) continue;
            if (c <= 5 && b->cells[r][c + 1].kind == k && b->cells[r][c + 2].kind == k) return true;
            if (r <= 5 && b->cells[r + 1][c].kind == k && b->cells[r + 2][c].kind == k) return true;
        }
    }
    return false;
}
}   // namespace

// The seed is fixed before each board is created, since the fill draws its pieces during creation;
// a failing case can then be repeated exactly.
TEST_F(BoardTest, StartFillMakesNoRunAndUsesOnlySpawnKinds) {
    struct Case {
        int level;
        const char* rand;
        int sleep;
        long seed;
    };
    for (const Case& k : {Case{0, "abc", 0, 1}, Case{0, "abc", 0, 2}, Case{0, "abcdef", 1, 3}, Case{208, "abcd", 1, 4},
                          Case{0, "ab", 0, 5}}) {
        engine::random::setFixedSeed(k.seed);
        MatchClear* b = MatchClear::create(k.level, k.rand, k.sleep);
        ASSERT_NE(b, nullptr);
        std::set<int> allowed;
        // Spawn letters map to kinds from 'a' = 97, so 'a' gives 1 and 'd' gives 4.
        for (const char* p = k.rand; *p; ++p) allowed.insert(*p - 96);
        int sleepers = 0;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const BoardCell& cell = b->cells[r][c];
                // A hole has kind -1 and must own no sprite; every other square must have one.
                if (cell.kind == -1) {
                    EXPECT_EQ(b->eggs[r][c], nullptr);
                    continue;
                }
                EXPECT_TRUE(allowed.count(cell.kind)) << k.rand << " kind " << int(cell.kind);
                EXPECT_EQ(cell.status, 1);
                EXPECT_EQ(cell.special, 1);
                ASSERT_NE(b->eggs[r][c], nullptr);
                EXPECT_EQ(b->eggs[r][c]->getPosition(), b->positions[r][c]);
                // Row 0 is the bottom row and gets order 8, row 7 gets 1, so lower pieces are
                // drawn in front of those above them.
                EXPECT_EQ(b->eggs[r][c]->getLocalZOrder(), 8 - r);
                // Cover -1 marks a sleeping piece, and its sprite must carry the matching "zzz"
                // child.
                if (cell.cover == -1) {
                    ++sleepers;
                    EXPECT_NE(b->eggs[r][c]->getChildByName("zzz"), nullptr);
                }
            }
        }
        if (std::string(k.rand) == "ab") {
            // Two letters cannot always avoid a run; the fill gives up on such a square.
            continue;
        }
        EXPECT_FALSE(hasRun(b)) << "seed " << k.seed;
        if (k.sleep == 0) {
            EXPECT_EQ(sleepers, 0);
        } else {
            // A third of 64 squares is about 21, so a bound of 8 leaves ample room for the luck of
            // the seed.
            EXPECT_GT(sleepers, 8) << "about one in three pieces sleeps";
        }
    }
}

// Squares are 100 units apart. A row made only of holes doesn't count, and the grid moves by half
// a square to stay centred: with 7 real rows the first centre drops from y = 50 to 0. Level 202
// does the same for columns.
TEST_F(BoardTest, AllHoleRowsAndColumnsShiftTheSquareCentres) {
    struct Case {
        int level, realRows, realCols;
        float x00, y00;
    };
    for (const Case& k :
         {Case{0, 8, 8, 50, 50}, Case{201, 7, 8, 50, 0}, Case{202, 8, 7, 0, 50}, Case{203, 8, 8, 50, 50}}) {
        MatchClear* b = MatchClear::create(k.level, "abcd", 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->realRows, k.realRows) << k.level;
        EXPECT_EQ(b->realCols, k.realCols) << k.level;
        EXPECT_FLOAT_EQ(b->positions[0][0].x, k.x00) << k.level;
        EXPECT_FLOAT_EQ(b->positions[0][0].y, k.y00) << k.level;
        // The shift moves the whole grid and never stretches it: seven steps of 100 units remain.
        EXPECT_FLOAT_EQ(b->positions[7][7].x - b->positions[0][0].x, 700);
    }
}

TEST_F(BoardTest, MapCharactersShortRowsAndCovers) {
    makeBoard(204, "abcd");
    EXPECT_EQ(kind(7, 0), 10);
    EXPECT_EQ(kind(7, 1), 11);
    EXPECT_EQ(board->cells[7][1].cover, 2) << "frozen kinds always end under ice";
    // The ice is kept twice, as cover 2 in the cell and as 3 on the sprite, and both must agree
    // with the "frozen" child.
    EXPECT_EQ(board->eggs[7][1]->ice, 3);
    EXPECT_NE(board->eggs[7][1]->getChildByName("frozen"), nullptr);
    EXPECT_EQ(kind(7, 2), 12);
    // A 0 in the map asks for a random piece, so the squares past the end of the row hold a
    // spawned kind and not a hole.
    for (int c = 3; c < 8; ++c) EXPECT_GE(kind(7, c), 1) << "a short row reads its missing squares as 0";
    EXPECT_TRUE(logged("level 204 row 7 has 4 characters"));
    EXPECT_EQ(kind(6, 1), -1);
    EXPECT_EQ(board->eggs[6][1], nullptr);
    // An ordinary piece without a marker has special 1; a hole has 0.
    EXPECT_EQ(board->cells[6][1].special, 0);
}

TEST_F(BoardTest, RunsLeftByTheMapAreClearedFromTheFirstFrame) {
    MatchClear* b = MatchClear::create(206, "abc", 0);
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    board = b;
    b->setMoves(99);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(kind(0, c), 1);
    frames(1);
    // The first frame only marks the run, with status 3 or more, and closes touch. The pieces keep
    // their kind until the clearing pass.
    for (int c = 0; c < 3; ++c) EXPECT_GE(status(0, c), 3) << c;
    EXPECT_FALSE(b->touchEnabled);
    // 0.3 s is 18 frames at 60 a second. After 17 of them the pieces must still be there, and one
    // more removes them.
    frames(17);
    EXPECT_EQ(kind(0, 0), 1);
    frames(1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(kind(0, c), 0) << "cleared 0.3 s after the first frame";
    EXPECT_TRUE(settle());
    EXPECT_EQ(b->moves, 99) << "a cascade costs no move";
}

TEST_F(BoardTest, BadSpawnLetters) {
    // Without letters there is nothing to fill the board with, so creation fails and returns null.
    EXPECT_EQ(MatchClear::create(1, "", 0), nullptr);
    EXPECT_TRUE(logged("has no spawn letters"));

    MatchClear* many = MatchClear::create(0, "abcdefghij", 0);
    ASSERT_NE(many, nullptr);
    // Ten letters are cut to eight and the board is still created, unlike the empty list above.
    EXPECT_EQ(many->colorCount, 8);
    EXPECT_EQ(many->randLetters, "abcdefgh");
    EXPECT_TRUE(logged("only the first 8 are used"));

    // One letter: every square completes a run; the fill gives up after its draws instead of
    // looping, and the first frame clears what it made.
    makeBoard(0, "a");
    EXPECT_TRUE(logged("cannot fill square"));
    EXPECT_FALSE(board->touchEnabled);
}

TEST_F(BoardTest, EggSpriteNumberAndMissingFrame) {
    EggSprite* egg = EggSprite::createWithSpriteFrameName("candy3.png");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->getCount(), 1);
    egg->setCount(3);
    ASSERT_NE(egg->countLabel, nullptr);
    EXPECT_EQ(egg->countLabel->getString(), "*3");
    EXPECT_TRUE(egg->countBg->isVisible());
    EXPECT_EQ(egg->getCount(), 3);
    egg->setCount(1);
    // A count of 1 is not shown: the text becomes empty and the background is hidden, though both
    // nodes stay for the next higher count.
    EXPECT_EQ(egg->countLabel->getString(), "");
    EXPECT_FALSE(egg->countBg->isVisible());

    // An unknown frame name gives a null sprite and a log line, so a caller has to check the
    // result.
    EXPECT_EQ(EggSprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_TRUE(logged("Assert failed: Invalid spriteFrameName: nothing.png"));
}
