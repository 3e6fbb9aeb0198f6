// The level screen: the header read from "target.xml", the pieces it builds and hands the header
// to, the refusal of levels that cannot be played, and the touch routing to the board.
#include "GameFrame.h"
#include "GameLayer.h"
#include "GameScene.h"
#include "LevelHeader.h"
#include "LevelScreenFixture.h"
#include "MatchClear.h"

using namespace engine;

class GameSceneTest : public LevelScreenTest {};

TEST_F(GameSceneTest, HeaderGoalsTakeSlotsOnlyForGoalLetters) {
    struct Case {
        int level;
        int moves;
        std::string rand;
        int sleep;
        std::vector<int> kinds, numbers;
    };
    const Case cases[] = {
        {11, 20, "abcde", 0, {2, 9}, {20, 15}},            // <x> takes no slot
        {12, 15, "abcdef", 1, {11, 12}, {5, 6}},           // h and i are the frozen kinds
        {13, 10, "abc", 0, {1}, {3}},                      // two entries: the first is the level's
        {14, 30, "abcd", 0, {1, 2, 3, 4}, {1, 2, 3, 4}},   // a fifth goal does not fit
        {43, 25, "abcd", 0, {1, 2}, {9999, 7}},            // "id" not first; 2^30 read as the cap
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(GameScene::isPlayable(c.level)) << c.level;
        GameScene* screen = GameScene::create(c.level);
        ASSERT_NE(screen, nullptr) << c.level;
        EXPECT_EQ(screen->getMoves(), c.moves);
        EXPECT_EQ(screen->getRandLetters(), c.rand);
        EXPECT_EQ(screen->getSleepMode(), c.sleep);
        ASSERT_EQ(screen->getTargetCount(), int(c.kinds.size())) << c.level;
        for (int i = 0; i < 4; ++i) {
            bool used = i < int(c.kinds.size());
            EXPECT_EQ(screen->getTargetTypes()[i], used ? c.kinds[i] : 0) << c.level << " slot " << i;
            EXPECT_EQ(screen->getTargetNumbers()[i], used ? c.numbers[i] : 0) << c.level << " slot " << i;
        }
    }
    EXPECT_EQ(countLogs("more than 4 goals"), 2);   // read by isPlayable and by create
    EXPECT_EQ(countLogs("goal \"a\" of 1073741824 is more than 9999"), 2);
    EXPECT_EQ(countLogs("target.xml: level 13 has a second entry on line 10, the one on line 9 is used"), 2);
    // The map entry of level 43 is found by its "id" too: its top row holds blockers.
    GameScene* screen = GameScene::create(43);
    ASSERT_NE(screen, nullptr);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(screen->getMatchClear()->cells[7][c].kind, 10) << c;
}

TEST_F(GameSceneTest, BrokenOrMissingHeaderRefusesTheLevel) {
    struct Case {
        int level;
        const char* reason;
    };
    const Case cases[] = {
        {21, "\"moves\""},         // no moves
        {22, "\"rand\""},          // no spawn letters
        {23, "three different"},   // two colours cannot fill a board without runs
        {24, "no goals"},
        {25, "goal \"a\""},   // a count that is no number
        {26, "\"rand\""},     // nine letters
        {27, "no entry"},
        {28, "\"moves\""},              // zero moves
        {29, "\"sleep\""},              // no sleep value
        {41, "spawns only blockers"},   // "rand" of "j": nothing could ever match
        {42, "holds only blockers, frozen pieces and holes"},
    };
    for (const Case& c : cases) {
        logs.clear();
        Audio::instance().stopBackgroundMusic();
        EXPECT_FALSE(GameScene::isPlayable(c.level)) << c.level;
        EXPECT_EQ(GameScene::createScene(c.level), nullptr) << c.level;
        ASSERT_EQ(countLogs("refused"), 1) << c.level;
        EXPECT_EQ(countLogs(c.reason), 1) << c.level << ": " << logs.back();
        // Nothing of the level has started.
        EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::None) << c.level;
    }
}

TEST_F(GameSceneTest, BuildsDisplayFrameAndBoardFromTheHeader) {
    Scene* level = GameScene::createScene(11);
    ASSERT_NE(level, nullptr);
    GameScene* screen = dynamic_cast<GameScene*>(level->getChildren().at(0));
    ASSERT_NE(screen, nullptr);
    MatchClear* board = screen->getMatchClear();
    GameLayer* display = screen->getGameLayer();
    GameFrame* frame = screen->getGameFrame();
    ASSERT_TRUE(board && display && frame);

    EXPECT_EQ(Audio::instance().getMusicName(), "sound/game.mp3");
    EXPECT_EQ(board->moves, 20);
    EXPECT_EQ(board->level, 11);
    EXPECT_EQ(board->randLetters, "abcde");
    EXPECT_EQ(board->gameLayer, display);
    const int kinds[4] = {2, 9, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(board->targetKinds[i], kinds[i]);
    EXPECT_EQ(display->getMovesLeft(), 20);
    EXPECT_EQ(display->getLevel(), 11);
    EXPECT_EQ(display->getIndex(), 2);
    EXPECT_EQ(display->getRequiredTotal(), 70);

    // Board and frame share a centre and a square size on screen.
    const Vec2 centre(400, 0.52f * 1280);
    EXPECT_EQ(board->getPosition(), centre);
    EXPECT_EQ(frame->getPosition(), centre);
    EXPECT_FLOAT_EQ(board->getScale() * 100, frame->getScale() * 128);
    EXPECT_FLOAT_EQ(board->getScale(), 0.88f);
    EXPECT_EQ(board->getLocalZOrder(), 1);
    // Background, display and frame in that order under the board.
    const auto& children = screen->getChildren();
    ASSERT_GE(children.size(), 4u);
    EXPECT_NE(dynamic_cast<Sprite*>(children[0]), nullptr);
    EXPECT_EQ(children[1], display);
    EXPECT_EQ(children[2], frame);
}

TEST_F(GameSceneTest, ClaimsEveryTouchAndHandsItToTheBoard) {
    Scene* level = GameScene::createScene(11);
    ASSERT_NE(level, nullptr);
    GameScene* screen = dynamic_cast<GameScene*>(level->getChildren().at(0));
    MatchClear* board = screen->getMatchClear();
    Director::instance().replaceScene(level);
    seconds(3);   // the first frames settle the board
    ASSERT_EQ(Director::instance().getRunningScene(), level);
    ASSERT_TRUE(board->touchEnabled);

    // A touch on a piece reaches the board through the screen.
    Vec2 at = board->convertToWorldSpace(board->positions[3][3]);
    touchDown(at);
    EXPECT_EQ(board->selectedIndex, 3 * 8 + 3);
    touchUp(at);

    // The screen claims touches also while the board ignores them.
    board->touchEnabled = false;
    Touch touch;
    touch.location = touch.startLocation = touch.previousLocation = at;
    Event event;
    EXPECT_TRUE(screen->onTouchBegan(&touch, &event));
    screen->onTouchEnded(&touch, &event);
}
