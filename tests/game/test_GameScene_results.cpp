// The end of a level on the level screen: the board opens the won dialog (with the rating
// prompt after levels 5, 10, 15 and 20) or the lost dialog, filled from the display's tally.
#include "GameLayer.h"
#include "GameScene.h"
#include "LevelScreenFixture.h"
#include "LoseLayer.h"
#include "MatchClear.h"
#include "RateLayer.h"
#include "SaveUtil.h"
#include "ShopLayer.h"
#include "SuccessLayer.h"

using namespace engine;

class GameSceneResultsTest : public LevelScreenTest {
protected:
    GameScene* play(int level) {
        Scene* s = GameScene::createScene(level);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        Director::instance().replaceScene(s);
        seconds(3);
        return dynamic_cast<GameScene*>(s->getChildren().at(0));
    }
    // The dialogs on the level screen, bottom first.
    std::vector<std::string> dialogs(GameScene* screen) {
        std::vector<std::string> names;
        for (Node* child : screen->getChildren()) {
            if (dynamic_cast<SuccessLayer*>(child)) names.push_back("SuccessLayer");
            if (dynamic_cast<LoseLayer*>(child)) names.push_back("LoseLayer");
            if (dynamic_cast<RateLayer*>(child)) names.push_back("RateLayer");
            if (dynamic_cast<BaseLayer*>(child)) {
                EXPECT_EQ(child->getLocalZOrder(), 100);
            }
        }
        return names;
    }
};

TEST_F(GameSceneResultsTest, WonLevelOpensTheWonDialogWithTheGoals) {
    struct Case {
        int level;
        std::vector<std::string> dialogs;
    };
    for (const Case& c : {Case{10, {"SuccessLayer", "RateLayer"}}, Case{30, {"SuccessLayer"}}}) {
        resetWorld();
        GameScene* screen = play(c.level);
        ASSERT_NE(screen, nullptr);
        MatchClear* board = screen->getMatchClear();
        GameLayer* display = screen->getGameLayer();
        display->setNum(5, 0);
        display->setNum(4, 1);
        board->moves = 0;
        board->showSuccess(0);
        EXPECT_EQ(dialogs(screen), c.dialogs) << c.level;
        auto* icon = dynamic_cast<Sprite*>(screen->findChildByName("bg_frame1_2")->findChildByName("candy1"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->getPictureName(), "candy1.png");
        EXPECT_EQ(dynamic_cast<Label*>(icon->getChildByName("BitmapFontLabel_1_1"))->getString(), "3/3");   // five collected, shown at the target
    }
}

TEST_F(GameSceneResultsTest, LostLevelOpensTheLostDialogWithCrosses) {
    GameScene* screen = play(10);
    ASSERT_NE(screen, nullptr);
    GameLayer* display = screen->getGameLayer();
    display->setNum(3, 0);
    display->setNum(1, 1);
    screen->getMatchClear()->showFailed(0);
    EXPECT_EQ(dialogs(screen), std::vector<std::string>{"LoseLayer"});
    Node* group = screen->findChildByName("bg_frame1_1");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(group->findChildByName("dagou_4_3"))->getPictureName(), "tick.png");
    EXPECT_EQ(dynamic_cast<Sprite*>(group->findChildByName("dagou_2_9"))->getPictureName(), "dax.png");
    EXPECT_EQ(dynamic_cast<Label*>(group->findChildByName("BitmapFontLabel_1_2_7"))->getString(), "1/4");
}

TEST_F(GameSceneResultsTest, RatingPromptFollowsLevelsFiveTenFifteenAndTwentyOnly) {
    struct Case {
        int level;
        bool prompt;
    };
    const Case cases[] = {{5, true}, {10, true}, {15, true}, {20, true}, {6, false}, {25, false}, {30, false}};
    for (const Case& c : cases) {
        resetWorld();
        Node* screen = Node::create();
        scene()->addChild(screen);
        MatchClear* board = MatchClear::create(c.level, "abcd", 0);
        ASSERT_NE(board, nullptr);
        screen->addChild(board, 1);
        board->moves = 0;
        board->showSuccess(0);
        std::vector<std::string> names;
        for (Node* child : screen->getChildren()) {
            if (dynamic_cast<SuccessLayer*>(child)) names.push_back("SuccessLayer");
            if (dynamic_cast<RateLayer*>(child)) names.push_back("RateLayer");
        }
        const std::vector<std::string> expected =
            c.prompt ? std::vector<std::string>{"SuccessLayer", "RateLayer"} : std::vector<std::string>{"SuccessLayer"};
        EXPECT_EQ(names, expected) << c.level;
    }
}

TEST_F(GameSceneResultsTest, ShopOpenedByTheBoardUpdatesItsCoinsAfterThePurchaseShow) {
    GameScene* screen = play(10);
    ASSERT_NE(screen, nullptr);
    MatchClear* board = screen->getMatchClear();
    ASSERT_NE(board->coinLabel, nullptr);
    SaveUtil::setCoinNum(120);
    board->updateCoin();
    board->openDialog(MatchClear::Dialog::Shop);
    ShopLayer* shop = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* s = dynamic_cast<ShopLayer*>(child)) shop = s;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 100);

    shop->getBuyResult(0, 1);
    EXPECT_EQ(SaveUtil::getCoinNum(), 6120);
    EXPECT_EQ(board->coinLabel->getString(), "120");   // follows when the show ends
    seconds(1.6f);
    EXPECT_EQ(board->coinLabel->getString(), "6120");
}

// Out of moves, the lost dialog sells five more: 900, 1,800, then 2,700 coins each time after in
// one attempt. Play goes on where it stopped; without the coins the shop opens instead, and
// nothing is stored for the loss but the coins spent.
TEST_F(GameSceneResultsTest, LostDialogSellsFiveMoreMovesAndPlayGoesOn) {
    GameScene* screen = play(10);
    ASSERT_NE(screen, nullptr);
    MatchClear* board = screen->getMatchClear();
    GameLayer* display = screen->getGameLayer();
    display->setNum(2, 0);
    SaveUtil::setCoinNum(5500);
    auto squares = [board] {
        std::vector<int> all;
        for (const auto& row : board->cells)
            for (const BoardCell& cell : row) all.insert(all.end(), {cell.kind, cell.special, cell.cover, cell.repair});
        return all;
    };
    const std::vector<int> before = squares();
    auto lose = [&]() -> LoseLayer* {
        board->setMoves(0);
        board->autoClearEgg(0);   // the settle step of a board at rest, its last move spent
        seconds(2.5f);
        for (Node* child : screen->getChildren())
            if (auto* lost = dynamic_cast<LoseLayer*>(child)) return lost;
        return nullptr;
    };
    const struct {
        int coinsBefore;
        const char* price;
        bool goesOn;
    } rounds[] = {{5500, "900", true}, {4600, "1800", true}, {2800, "2700", true}, {100, "2700", false}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.price);
        LoseLayer* lost = lose();
        ASSERT_NE(lost, nullptr);
        EXPECT_EQ(SaveUtil::getCoinNum(), r.coinsBefore);
        EXPECT_EQ(dynamic_cast<Label*>(lost->findChildByName("more_price"))->getString(), r.price);
        EXPECT_FALSE(board->touchEnabled);
        tap(lost->findChildByName("Button_more"));
        frames(1);
        if (!r.goesOn) {
            EXPECT_EQ(dialogs(screen), std::vector<std::string>{"LoseLayer"});
            ASSERT_NE(dynamic_cast<ShopLayer*>(lost->findChildByName("ShopLayer")->getParent()), nullptr);
            EXPECT_EQ(SaveUtil::getCoinNum(), 100);
            EXPECT_FALSE(board->touchEnabled);
            break;
        }
        EXPECT_EQ(dialogs(screen), std::vector<std::string>{});
        EXPECT_EQ(SaveUtil::getCoinNum(), r.coinsBefore - std::stoi(r.price));
        EXPECT_EQ(board->coinLabel->getString(), std::to_string(SaveUtil::getCoinNum()));
        EXPECT_TRUE(board->touchEnabled);
        EXPECT_FALSE(board->isLevelOver());
        EXPECT_EQ(board->moves, 5);
        EXPECT_EQ(display->getMovesLeft(), 5);
        EXPECT_EQ(display->getCollected(0), 2);
        EXPECT_EQ(squares(), before) << "the squares as the loss left them";
    }
    for (int level : {10, 11}) EXPECT_EQ(SaveUtil::getStarNum(level), 0);
    EXPECT_EQ(SaveUtil::getLevelLock(), 1);
}
