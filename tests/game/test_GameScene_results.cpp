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

// Ends levels on a real level screen and checks what the board puts on it. play() builds and runs
// the screen, then a test writes the collected amounts into the display and calls the board's
// showSuccess() or showFailed() directly, with no pieces matched. Dialogs are looked for among the
// children of the screen, where the board adds them, and dialogs() lists them in child order. The
// rating test puts a bare node in the screen's place, and the shop test follows a purchase from
// the store to the coin label.
class GameSceneResultsTest : public LevelScreenTest {
protected:
    GameScene* play(int level) {
        Scene* s = GameScene::createScene(level);
        EXPECT_NE(s, nullptr);
        // EXPECT_NE does not leave the function, and ASSERT_NE cannot be used in one that returns
        // a value, so null goes back for the test's own ASSERT_NE to catch.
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
            // Holds for a dialog of another kind as well, such as the shop, which gets no entry in
            // the list.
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
        // The dialogs are read straight after the call, with no frame run between, so with no
        // moves left they have to be there at once.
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
    // The first goal of level 10 asks for 3 and has 3, so it gets the tick; the second asks for 4
    // and has 1, so it gets the cross. Level 10 would bring the rating prompt when won, so the
    // list also shows that a loss does not.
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
    // Level 6 lies just past a prompting level, while 25 and 30 are multiples of five above 20, so
    // a plain test for every fifth level would fail here.
    const Case cases[] = {{5, true}, {10, true}, {15, true}, {20, true}, {6, false}, {25, false}, {30, false}};
    for (const Case& c : cases) {
        resetWorld();
        // A plain node is enough as the screen, since the board opens its dialogs in its own
        // parent.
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
    // The label takes the stored 120 only through this call; writing the store alone does not
    // change it.
    board->updateCoin();
    board->openDialog(MatchClear::Dialog::Shop);
    ShopLayer* shop = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* s = dynamic_cast<ShopLayer*>(child)) shop = s;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 100);

    // The purchase adds 6000 to the stored 120 at once, while the label keeps the old amount.
    shop->getBuyResult(0, 1);
    EXPECT_EQ(SaveUtil::getCoinNum(), 6120);
    EXPECT_EQ(board->coinLabel->getString(), "120");   // follows when the show ends
    seconds(1.6f);
    EXPECT_EQ(board->coinLabel->getString(), "6120");
}
