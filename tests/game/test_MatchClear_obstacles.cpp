// Obstacles: cages, ice on the frozen kinds, sleeping pieces and repair squares.
#include "BoardHarness.h"
#include "GameLayer.h"

using boardtest::Layout;
using boardtest::withRows;

namespace {

// Runs clears on a board wired to a goal display, so that a test can tell a piece that was
// collected from one that was merely removed or freed. Most tests lay out a few rows, set covers
// or repair flags, start a pass with autoClearEgg(0) or a drag, and wait until square (0,0) is
// empty before they read the goal count. In the cells, cover 1 is a cage, 2 is ice and -1 a
// sleeper.
class ObstacleTest : public boardtest::BoardTest {
public:
    // A board with the display counting goals of the given kinds (100 pieces each).
    void makeCountedBoard(std::vector<int> goalKinds) {
        makeBoard();
        display = GameLayer::create();
        scene->addChild(display);
        int kinds[4] = {}, numbers[4] = {100, 100, 100, 100};
        // At most four kinds fit. Unused slots stay 0, and getCollected(i) later counts the i-th
        // kind given here.
        for (size_t i = 0; i < goalKinds.size(); ++i) kinds[i] = goalKinds[i];
        display->setTargetTypes(kinds, int(goalKinds.size()));
        display->setTargetNumbers(numbers, int(goalKinds.size()));
        board->initLevelTarget(kinds);
        board->setGameLayer(display);
    }
    std::string iceFrame(int row, int col) const {
        // The cast of a missing child gives null too, so a piece without ice yields an empty name.
        auto* ice = dynamic_cast<engine::Sprite*>(board->eggs[row][col]->getChildByName("frozen"));
        return ice ? ice->getPictureName() : "";
    }
    GameLayer* display = nullptr;
};

}   // namespace

TEST_F(ObstacleTest, ACagedPieceInARunIsFreedNotCleared) {
    makeCountedBoard({1});
    layout(withRows({{0, "111....."}}));
    cover(0, 1, 1);
    board->autoClearEgg(0);
    // The result is a number of frames; a negative one fails the test here, before squares are
    // read that have not cleared yet.
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    EXPECT_EQ(kind(0, 1), 1) << "the caged piece stays";
    EXPECT_EQ(board->cells[0][1].cover, 0);
    EXPECT_EQ(board->eggs[0][1]->getChildByName("bubble"), nullptr);
    // Three pieces matched, but the caged one only lost its cover: 3 - 1 = 2.
    EXPECT_EQ(display->getCollected(0), 2) << "freeing is not collecting";
}

TEST_F(ObstacleTest, IceTakesOneHitPerClearedNeighbourAndBreaksOnTheThird) {
    makeCountedBoard({11});
    // The frozen piece at (1,1) sits above one run and beside another: two hits at once.
    layout(withRows({{3, "..2....."}, {2, "..2....."}, {1, ".b2....."}, {0, "111....."}}));
    EXPECT_EQ(board->eggs[1][1]->ice, 3);
    EXPECT_EQ(board->cells[1][1].cover, 2);
    board->autoClearEgg(0);
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    // Of its neighbours, (0,1) below and (1,2) to the right were cleared, so the ice goes from 3
    // to 1.
    EXPECT_EQ(board->eggs[1][1]->ice, 1);
    EXPECT_EQ(iceFrame(1, 1), "frozen3.png");
    EXPECT_EQ(kind(1, 1), 11) << "frozen pieces never fall or clear by a match";

    // The number 2 lets the goal count below tell the shown number from a plain count of one
    // piece.
    board->eggs[1][1]->setCount(2);
    board->iceBreaking(1, 1);
    EXPECT_EQ(kind(1, 1), 0) << "broken free on the third hit";
    EXPECT_EQ(board->eggs[1][1], nullptr);
    EXPECT_EQ(display->getCollected(0), 2) << "counted with its shown number";
}

TEST_F(ObstacleTest, ChainPassesHitIceOnlyThroughTheirLines) {
    makeCountedBoard({11});
    layout(withRows({{2, "........"}, {1, "b......."}, {0, "111....."}}));
    board->cells[0][2].special = 3;   // fires up column 2 in the first pass
    board->autoClearEgg(0);
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    EXPECT_EQ(board->eggs[1][0]->ice, 2) << "one hit from the cleared square below";
    int chained = framesUntil([&] { return kind(1, 2) == 0; });
    // A chain pass follows the one before it after 18 frames, 0.3 s at 60 frames a second.
    EXPECT_EQ(chained, 18);
    EXPECT_EQ(board->eggs[1][0]->ice, 2) << "pieces cleared in a chain pass crack no ice";
}

TEST_F(ObstacleTest, ASleeperPutsItsWholeMatchToSleepAndNothingCounts) {
    makeCountedBoard({1});
    layout(withRows({{1, "..1....."}, {0, "11.4...."}}));
    cover(0, 0, -1);
    // The 1 drops from (1,2) to (0,2) and completes 1 1 1 beside the sleeper on (0,0); the 4 ends
    // the run there.
    drag(1, 2, 0, -45);
    // The move is charged when the swap is accepted, before the pieces vanish, so the marked run
    // can still be inspected here.
    ASSERT_GE(framesUntil([&] { return board->moves == 98; }), 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(board->cells[0][c].cover, -1) << c;
        EXPECT_NE(board->eggs[0][c]->getChildByName("zzz"), nullptr);
    }
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    EXPECT_EQ(display->getCollected(0), 0);
}

TEST_F(ObstacleTest, RepairSquaresWakeSleepersAndRaiseTargets) {
    makeCountedBoard({2});
    layout(withRows({{3, ".2......"}, {0, "3......."}}));
    board->cells[3][1].repair = 1;
    board->cells[0][0].repair = 1;
    cover(0, 0, -1);
    // The layout places no run, so this call stands for a bare settle step in which only the
    // repair squares act.
    board->autoClearEgg(0);
    EXPECT_EQ(board->cells[0][0].cover, 0) << "a sleeper on a repair square wakes";
    EXPECT_EQ(board->eggNumbers[3][1], 2);
    EXPECT_EQ(board->eggs[3][1]->getCount(), 2);
    layout(withRows({{3, ".2......"}}));
    board->cells[3][1].repair = 1;
    // Starting from 2 shows that the step adds one to the present number instead of setting it to
    // 2.
    board->eggNumbers[3][1] = 2;
    board->autoClearEgg(0);
    EXPECT_EQ(board->eggNumbers[3][1], 3) << "one more at every settle step";
}

TEST_F(ObstacleTest, ASleeperSwappedOntoARepairSquareWakesBeforeItsMatchIsMarked) {
    makeCountedBoard({1});
    layout(withRows({{1, "..1....."}, {0, "11.4...."}}));
    cover(1, 2, -1);
    board->cells[0][2].repair = 1;
    drag(1, 2, 0, -45);
    ASSERT_GE(framesUntil([&] { return board->moves == 98; }), 0);
    // Waking has to come before marking: if the piece still slept, it would put the whole run to
    // sleep and the goal would stay at 0, as in the test with the sleeper on (0,0).
    EXPECT_EQ(board->cells[0][2].cover, 0);
    ASSERT_GE(framesUntil([&] { return kind(0, 0) == 0; }), 0);
    EXPECT_EQ(display->getCollected(0), 3) << "collected, since no piece of it sleeps";
}
