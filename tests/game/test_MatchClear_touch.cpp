// Touch, drag, swap and its undo.
#include "BoardHarness.h"
#include "SoundUtil.h"

using boardtest::BoardTest;
using boardtest::Layout;
using boardtest::withRows;

namespace {
// Moving (1,2) down completes 1 1 [1] 1 in row 0: a run of four through the swapped square.
const Layout FOUR_BY_SWAP = {
    "........", "........", "........", "........", "........", "........", "..1.....", "11.1....",
};
}   // namespace

TEST_F(BoardTest, DragOf34UnitsReturnsAndSpendsNothing) {
    makeBoard();
    layout(FOUR_BY_SWAP);
    ASSERT_TRUE(touchDown(1, 2));
    // A held piece has status -2; 1 is a piece at rest and -1 one that is moving.
    EXPECT_EQ(status(1, 2), -2);
    EXPECT_FALSE(board->touchEnabled);
    touchMove(0, -34);
    // Squares are indexed as row * 8 + column, so (0,2) is 2.
    EXPECT_EQ(board->partnerIndex, 0 * 8 + 2);
    // Offsets count from the point of touch, not from the last move. The first move picks the
    // partner and this equal one shifts both pieces by 34, not 68.
    touchMove(0, -34);
    EXPECT_FLOAT_EQ(board->eggs[1][2]->getPositionY(), board->positions[1][2].y - 34);
    EXPECT_FLOAT_EQ(board->eggs[0][2]->getPositionY(), board->positions[0][2].y + 34);
    // The held piece grows by a hundredth per unit of pull: 1 + 34 / 100.
    EXPECT_NEAR(board->eggs[1][2]->getScale(), 1.34f, 1e-4);
    touchUp();
    // Home after 0.068 s (fifth frame), full size and input back after 0.1 s (sixth frame).
    frames(4);
    // Four frames last 0.067 s, just short of the way home.
    EXPECT_NE(board->eggs[1][2]->getPosition(), board->positions[1][2]);
    frames(1);
    EXPECT_EQ(board->eggs[1][2]->getPosition(), board->positions[1][2]);
    EXPECT_FALSE(board->touchEnabled);
    frames(1);
    EXPECT_TRUE(board->touchEnabled);
    EXPECT_FLOAT_EQ(board->eggs[1][2]->getScale(), 1.0f);
    EXPECT_EQ(status(1, 2), 1);
    EXPECT_EQ(status(0, 2), 1);
    EXPECT_EQ(board->moves, 99);
    EXPECT_EQ(kind(1, 2), 1);
}

TEST_F(BoardTest, DragOf35UnitsSwapsBeforeReleaseAndMarksTheSwappedSquare) {
    makeBoard();
    layout(FOUR_BY_SWAP);
    // A number other than 1, far from the swap, to show later whether the numbers were reset.
    board->eggNumbers[5][5] = 3;
    touchDown(1, 2);
    touchMove(0, -35);
    EXPECT_EQ(board->selectedIndex, 1 * 8 + 2) << "the pull is measured at the next move";
    touchMove(0, -36);
    // The swap starts during the move and lets go of the selection, so the release below comes
    // after it.
    EXPECT_EQ(board->selectedIndex, -1);
    EXPECT_EQ(status(1, 2), -1);
    EXPECT_EQ(status(0, 2), -1);
    touchUp();
    // Stops on the frame that charges the move, while the run is marked but not yet cleared.
    for (int i = 0; i < 20 && board->moves == 99; ++i) frames(1);
    EXPECT_EQ(board->moves, 98);
    EXPECT_EQ(kind(0, 2), 1);
    // The anchor is where the line marker will appear; the other three squares of the run get the
    // plain mark 3.
    EXPECT_EQ(status(0, 2), 20) << "the swap path anchors the line on the swapped square";
    for (int c : {0, 1, 3}) EXPECT_EQ(status(0, c), 3);
    EXPECT_EQ(board->eggNumbers[5][5], 1) << "a matching swap resets every number";
    EXPECT_FALSE(touchDown(4, 4)) << "no touch while the cascade runs";
    frames(13);
    EXPECT_EQ(special(0, 2), 2);
    ASSERT_NE(board->specialSprites[0][2], nullptr);
    EXPECT_EQ(board->specialSprites[0][2]->getPictureName(), "clear_horizontal.png");
    EXPECT_TRUE(settle());
    // The marker belongs to the square, not to a piece, so it stays while pieces fall through.
    EXPECT_EQ(special(0, 2), 2) << "the marker stays on its square";
}

TEST_F(BoardTest, SwapWithoutRunIsUndoneWithTheMoveSoundWhenSoundIsOn) {
    for (bool soundOn : {true, false}) {
        SoundUtil::setSoundEnabled(soundOn);
        makeBoard();
        layout(FOUR_BY_SWAP);
        // Drops the sounds recorded so far, so that the count covers this drag alone.
        sounds();
        EggSprite* moved = board->eggs[4][4];
        drag(4, 4, 50, 0);
        EXPECT_TRUE(settle(2));
        // Compares the pointer: the same piece must come back, not a new one of its kind.
        EXPECT_EQ(board->eggs[4][4], moved);
        EXPECT_EQ(moved->getPosition(), board->positions[4][4]);
        EXPECT_EQ(kind(4, 4), boardtest::backgroundKind(4, 4));
        EXPECT_EQ(board->moves, 99);
        auto played = sounds();
        EXPECT_EQ(std::count(played.begin(), played.end(), "sound/eggmove.ogg"), soundOn ? 1 : 0) << soundOn;
    }
    // The setting is static and would carry over into later tests if it stayed off.
    SoundUtil::setSoundEnabled(true);
}

TEST_F(BoardTest, ASwapLiningUpThreeBlockersIsRefusedAndChangesNothing) {
    // Moving the sleeping 3 on (0,2) up brings the blocker above it down: 9 9 9 in row 0, no run
    // of a kind that matches. (1,2) is a repair square, where the sleeper would land.
    makeBoard();
    // The layout character 9 makes a piece of kind 10, which is what (1,2) is checked for below.
    layout(withRows({{1, "..9....."}, {0, "993....."}}));
    cover(0, 2, -1);
    board->cells[1][2].repair = 1;
    board->eggNumbers[5][5] = 3;
    drag(0, 2, 0, 45);
    EXPECT_TRUE(settle(2));
    EXPECT_EQ(board->moves, 99);
    EXPECT_EQ(kind(0, 2), 3);
    EXPECT_EQ(kind(1, 2), 10);
    // The swap has to be judged before the repair square acts; waking the sleeper first would
    // leave a change behind that the undo does not take back.
    EXPECT_EQ(board->cells[0][2].cover, -1) << "the sleeper was not woken";
    EXPECT_NE(board->eggs[0][2]->getChildByName("zzz"), nullptr);
    EXPECT_EQ(board->eggNumbers[5][5], 3) << "numbers are not reset";
}

TEST_F(BoardTest, DragTowardAHoleOrTheEdgeDoesNothing) {
    makeBoard();
    Layout l = FOUR_BY_SWAP;
    // The first string is row 7, so row 4 is string 7 - 4 = 3. The hole lies just right of (4,4).
    l[7 - 4][5] = 'a';
    layout(l);
    for (auto [r, c, dx, dy] :
         {std::tuple{4, 4, 45.f, 0.f}, std::tuple{7, 0, 0.f, 45.f}, std::tuple{0, 7, 45.f, 0.f}}) {
        drag(r, c, dx, dy);
        EXPECT_EQ(board->partnerIndex, -1);
        EXPECT_TRUE(settle(1));
        EXPECT_EQ(board->eggs[r][c]->getPosition(), board->positions[r][c]);
        EXPECT_EQ(board->moves, 99);
    }
}

TEST_F(BoardTest, ChangingTheDragAxisSendsTheOldPartnerHome) {
    makeBoard();
    layout(FOUR_BY_SWAP);
    touchDown(4, 4);
    touchMove(20, 0);
    EXPECT_EQ(board->partnerIndex, 4 * 8 + 5);
    touchMove(0, 25);
    EXPECT_EQ(board->partnerIndex, 5 * 8 + 4);
    // The old partner is on its way home while the new one is already chosen; ten frames later it
    // is at rest.
    EXPECT_EQ(status(4, 5), -1);
    frames(10);
    EXPECT_EQ(status(4, 5), 1);
    EXPECT_EQ(board->eggs[4][5]->getPosition(), board->positions[4][5]);
    // The pull is only 25 units, short of the 35 that swap, so the release sends both pieces back.
    touchUp();
    EXPECT_TRUE(settle(1));
}
