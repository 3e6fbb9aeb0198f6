// Boosters: dragging one onto a square, paying from the stock or with coins, each effect, and the
// octopus charge.
#include "BoardHarness.h"
#include "SaveUtil.h"

using boardtest::Layout;

namespace {

// Drags boosters from the tray onto a board with known stocks and coins, then checks both the
// payment and the effect. makePropBoard writes the save data before it builds the board, so that
// the tray comes up with those values, and dropProp plays the whole drag. Where a booster clears,
// the target square goes first and the other squares it fires follow in a later pass.
class PropTest : public boardtest::BoardTest {
public:
    // Every booster introduced with the given stocks, `coins` coins, then a board.
    void makePropBoard(std::vector<int> stocks, int coins) {
        // `stocks` must hold four numbers, one for each booster.
        for (int i = 0; i < 4; ++i) {
            SaveUtil::unLockProp(i);
            SaveUtil::setPropNum(stocks[size_t(i)], i);
        }
        SaveUtil::setCoinNum(coins);
        makeBoard(12);
        // A failed ASSERT leaves only this helper; the calling test would go on.
        ASSERT_NE(board->propButtons[0], nullptr) << "the booster tray is loaded";
    }
    // Drags booster `prop` (4: the octopus) so that its picture ends over square (row, col).
    void dropProp(int prop, int row, int col) {
        // The cast gives both branches one type, which the conditional needs.
        engine::Node* icon = prop == 4 ? static_cast<engine::Node*>(board->octopusBar) : board->propButtons[prop];
        // The position is relative to the icon's parent, so it goes through world space to reach
        // the board's coordinates, in which press and `positions` work.
        engine::Vec2 from = board->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        // The dragged picture rides 80 units above the finger, so the finger lets go 80 below the
        // centre of the square.
        press(from, board->positions[row][col] - engine::Vec2(0, 80));
    }
    std::string stockText(int prop) const { return board->propNumLabels[prop]->getString(); }
};

}   // namespace

TEST_F(PropTest, HarpoonFreesACagedPieceAndCountsDownItsStock) {
    makePropBoard({2, 0, 0, 0}, 0);
    EXPECT_EQ(stockText(0), "2");
    EXPECT_FALSE(board->propPriceBgs[0]->isVisible());
    layout(Layout(8, "........"));
    cover(3, 3, 1);
    // The layout leaves this square to the background, so its kind is read here instead of being
    // written out.
    int kindBefore = kind(3, 3);
    dropProp(0, 3, 3);
    // Input is locked from the drop until the effect is over.
    EXPECT_FALSE(board->touchEnabled);
    frames(40);
    EXPECT_EQ(SaveUtil::getPropNum(0), 1);
    EXPECT_EQ(stockText(0), "1");
    EXPECT_EQ(board->cells[3][3].cover, 0) << "the cage opens";
    EXPECT_EQ(kind(3, 3), kindBefore) << "the piece stays";
    EXPECT_EQ(board->eggs[3][3]->getChildByName("bubble"), nullptr);
    EXPECT_TRUE(settle());
}

TEST_F(PropTest, TornadoClearsTheRowButAFreeEight) {
    makePropBoard({0, 1, 0, 0}, 0);
    layout({"........", "........", "........", "........", "...8....", "........", "........", "........"});
    dropProp(1, 3, 0);
    ASSERT_GE(framesUntil([&] { return kind(3, 0) == 0; }), 0);
    // (3,0), where the booster fell, is already empty, while the rest of the row is only marked
    // and goes 18 frames later.
    EXPECT_EQ(status(3, 5), 2) << "the line is fired in the booster's pass";
    EXPECT_EQ(framesUntil([&] { return kind(3, 5) == 0; }), 18);
    // Column 3 holds the 8 and must be the one square still filled.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(kind(3, c) == 0, c != 3) << c;
    EXPECT_EQ(SaveUtil::getPropNum(1), 0);
    EXPECT_TRUE(board->propPriceBgs[1]->isVisible()) << "an empty stock shows the price again";
    EXPECT_FALSE(board->propNumLabels[1]->getParent()->isVisible());
}

TEST_F(PropTest, PotionRaisesTargetPiecesAndWakesSleepers) {
    makePropBoard({0, 0, 3, 0}, 0);
    const int kinds[4] = {2, 0, 0, 0};
    board->initLevelTarget(kinds);
    layout({"........", "..2.....", "........", ".....2..", "........", "2.......", "........", "........"});
    cover(2, 0, -1);
    // The drop lands on one target piece, yet those on (6,2) and (4,5) both rise from 1 to 2.
    dropProp(2, 4, 5);
    frames(40);
    EXPECT_EQ(board->eggNumbers[6][2], 2);
    EXPECT_EQ(board->eggs[6][2]->getCount(), 2);
    EXPECT_EQ(board->eggNumbers[4][5], 2);
    EXPECT_EQ(board->cells[2][0].cover, 0) << "the sleeper wakes";
    // Waking uses up the potion's effect on this piece: its number stays 1 instead of rising.
    EXPECT_EQ(board->eggNumbers[2][0], 1);
    EXPECT_TRUE(board->touchEnabled) << "no clear pass follows";
    EXPECT_EQ(SaveUtil::getPropNum(2), 2);

    dropProp(2, 0, 0);   // kind 5 is no target: nothing is marked, nothing paid
    frames(40);
    EXPECT_EQ(SaveUtil::getPropNum(2), 2);
    EXPECT_TRUE(board->touchEnabled);
}

TEST_F(PropTest, BombWithoutStockIsPaidWithCoinsOrOpensTheShop) {
    makePropBoard({0, 0, 0, 0}, 1200);
    layout({"........", "........", "........", "........", "........", "........", "........", "1...1..1"});
    dropProp(3, 0, 0);
    frames(40);
    // The price is 1500, as the payment below shows (1600 - 1500 = 100), so 1200 coins open the
    // shop and stay unspent.
    EXPECT_EQ(board->openedDialogs, std::vector<MatchClear::Dialog>{MatchClear::Dialog::Shop});
    EXPECT_EQ(SaveUtil::getCoinNum(), 1200);
    EXPECT_EQ(kind(0, 4), 1) << "nothing applied";
    EXPECT_TRUE(board->touchEnabled);

    SaveUtil::setCoinNum(1600);
    dropProp(3, 0, 0);
    EXPECT_EQ(SaveUtil::getCoinNum(), 100);
    EXPECT_EQ(board->coinLabel->getString(), "100");
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    // The bomb fires the other pieces of the kind it was dropped on, wherever they lie: the 1s in
    // columns 4 and 7.
    EXPECT_EQ(status(0, 4), 2);
    EXPECT_EQ(status(0, 7), 2);
    EXPECT_EQ(framesUntil([&] { return kind(0, 4) == 0; }), 18);
    EXPECT_EQ(kind(0, 7), 0);
}

TEST_F(PropTest, ReleaseOffTheBoardCancelsWithoutPayment) {
    makePropBoard({0, 2, 0, 0}, 0);
    engine::Vec2 icon = board->propButtons[1]->getPosition();
    // 300 units to the side of the icon lies off the board, so the drag ends without a target
    // square.
    press(icon, icon + engine::Vec2(300, 0));
    EXPECT_TRUE(board->touchEnabled);
    EXPECT_EQ(SaveUtil::getPropNum(1), 2);
    // The picture that followed the finger is removed as well.
    EXPECT_EQ(board->getChildByName("temp"), nullptr);
    EXPECT_TRUE(board->selectMarks.empty());
}

TEST_F(PropTest, OctopusChargesToFiftyThenClearsAPieceAndItsNeighbours) {
    makePropBoard({0, 0, 0, 0}, 0);
    layout({"........", "........", "........", "........", "........", "........", "........", "111....."});
    board->octopusCharge = 48;
    // Empties the record of played sounds, so that the count below covers only what follows.
    sounds();
    board->autoClearEgg(0);
    // Each piece of the run adds one: 48 + 3 = 51, not cut off at 50. No frame has run yet, so the
    // charge grows when the run is marked, not when it vanishes.
    EXPECT_EQ(board->octopusCharge, 51);
    EXPECT_TRUE(board->octopusReady);
    layout({"........", "........", "........", "........", "111.....", "........", "........", "........"});
    board->autoClearEgg(0);
    EXPECT_EQ(board->octopusCharge, 51) << "a full charge takes no more";
    auto played = sounds();
    // The sound belongs to reaching the full charge; the second clear must not repeat it.
    EXPECT_EQ(std::count(played.begin(), played.end(), "sound/power.mp3"), 1);

    layout(Layout(8, "........"));
    dropProp(4, 0, 0);
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    EXPECT_EQ(kind(1, 0), 0);
    EXPECT_EQ(kind(0, 1), 0);
    // From (0,0) only (1,0) and (0,1) are direct neighbours; the diagonal square keeps its piece.
    EXPECT_EQ(kind(1, 1), boardtest::backgroundKind(1, 1)) << "a corner clears three squares";
    EXPECT_FALSE(board->octopusReady);
    EXPECT_EQ(board->octopusCharge, 0);
}
