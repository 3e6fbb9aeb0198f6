// The end of a level on the level screen: the board opens the won dialog (with the rating
// prompt after levels 5, 10, 15 and 20) or the lost dialog, filled from the display's tally.
#include <functional>
#include <string>

#include "GameLayer.h"
#include "GameScene.h"
#include "LevelScreenFixture.h"
#include "LevelSprite.h"
#include "LoseLayer.h"
#include "MapScene.h"
#include "MatchClear.h"
#include "RateLayer.h"
#include "SaveUtil.h"
#include "ScreenGeometry.h"
#include "ScreenUtil.h"
#include "ShopLayer.h"
#include "SuccessLayer.h"
#include "TargetLayer.h"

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
        board->moves = 0;
        board->showSuccess(0);
        EXPECT_EQ(dialogs(screen), c.dialogs) << c.level;
        auto* icon = dynamic_cast<Sprite*>(screen->findChildByName("bg_frame1_2")->findChildByName("candy1"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->getPictureName(), "candy1.png");
        EXPECT_EQ(dynamic_cast<Label*>(icon->getChildByName("BitmapFontLabel_1_1"))->getString(),
                  "3/3");   // five collected, shown at the target
        // The level's purse shows the reward the dialog paid, while the dialog is open.
        ASSERT_NE(board->coinLabel, nullptr);
        EXPECT_EQ(board->coinLabel->getString(), std::to_string(SaveUtil::getCoinNum()));
        EXPECT_GT(SaveUtil::getCoinNum(), 0);
    }
}

// A goal of a frozen kind looks the same in the goal bar, the won and the lost dialog as in the
// start dialog and on the board: under its ice; a plain goal has none.
TEST_F(GameSceneResultsTest, FrozenGoalsShowUnderIceInTheBarAndTheDialogs) {
    const struct {
        const char* dialog;   // the group of the dialog's goal pictures
        bool won;
    } cases[] = {{"bg_frame1_2", true}, {"bg_frame1_1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        resetWorld();
        GameScene* screen = play(12);
        ASSERT_NE(screen, nullptr);
        GameLayer* display = screen->getGameLayer();
        ASSERT_GE(display->getTargetKind(0), 11);
        const char* bar[2] = {"game_pao_1", "game_pao_2"};
        for (int i = 0; i < 2; ++i) {
            auto* icon =
                dynamic_cast<Sprite*>(screen->findChildByName(bar[i])->getChildByName(i ? "candy2" : "candy1"));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getChildByName("goal_ice") != nullptr, display->getTargetKind(i) >= 11) << "bar " << i;
        }
        screen->getMatchClear()->moves = 0;
        if (c.won)
            screen->getMatchClear()->showSuccess(0);
        else
            screen->getMatchClear()->showFailed(0);
        Node* group = screen->findChildByName(c.dialog);
        ASSERT_NE(group, nullptr);
        const char* pictures[2] = {"candy1", "candy2"};
        for (int i = 0; i < 2; ++i) {
            auto* icon = dynamic_cast<Sprite*>(group->findChildByName(pictures[i]));
            ASSERT_NE(icon, nullptr);
            Node* ice = icon->getChildByName("goal_ice");
            EXPECT_EQ(ice != nullptr, display->getTargetKind(i) >= 11) << "dialog " << i;
            // The counter and the tick or cross stay readable over the ice.
            for (Node* child : icon->getChildren()) {
                if (ice && child != ice) {
                    EXPECT_GT(child->getLocalZOrder(), ice->getLocalZOrder()) << child->getName();
                }
            }
        }
    }
}

// A won level unlocks the next one at once, in the batch of its stars: a game closed on the won
// dialog keeps it. The first map after the win shows the new level opening (the crab's walk, the
// level opened, its start dialog), whichever way it opens, in this run or after a restart; the
// map after that one shows it open.
TEST_F(GameSceneResultsTest, WonLevelUnlocksTheNextAtOnceAndTheFirstMapShowsIt) {
    struct Case {
        const char* how;
        int mapLevel;   // 0: the plain map
        bool showTarget;
        bool restart;   // the game closed on the won dialog and started again
        bool walk;
        int startDialog;   // the level whose start dialog opens, 0 none
    };
    const Case cases[] = {
        {"the won dialog's map button", 11, false, false, true, 0},
        {"the won dialog's next button", 11, true, false, true, 11},
        {"the plain map in this run", 0, false, false, true, 11},
        {"the plain map after a restart", 0, false, true, true, 11},
        {"the next button after a restart", 11, true, true, true, 11},
        {"replay: the won level's own map", 10, true, false, false, 10},
    };
    auto openMap = [this](int level, bool showTarget) {
        MapScene* map = level ? MapScene::create(level, showTarget) : MapScene::create();
        Director::instance().replaceScene(Scene::createWith(map));
        frames(1);
        return map;
    };
    auto startDialog = [](MapScene* map) {
        for (Node* child : map->getChildren())
            if (auto* target = dynamic_cast<TargetLayer*>(child)) return target->getLevel();
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        resetWorld();
        SaveUtil::setLevelLock(10);
        GameScene* screen = play(10);
        ASSERT_NE(screen, nullptr);
        screen->getGameLayer()->setNum(5, 0);
        screen->getMatchClear()->moves = 0;
        screen->getMatchClear()->showSuccess(0);
        EXPECT_EQ(SaveUtil::getLevelLock(), 11) << "unlocked with the win, before any button";
        if (c.restart) {
            const std::string path = Store::instance().getPath();
            Store::instance().close();
            ASSERT_TRUE(Store::instance().open(path));
            EXPECT_EQ(SaveUtil::getLevelLock(), 11);
        }

        MapScene* map = openMap(c.mapLevel, c.showTarget);
        const Vec2 at11 = map->getLevelSprite(11)->getPosition() + Vec2(0, MapScene::CRAB_RAISE);
        EXPECT_EQ(map->getLevelSprite(11)->isOpen(), !c.walk);
        if (c.walk) {
            EXPECT_EQ(map->getCrab()->getPosition(),
                      map->getLevelSprite(10)->getPosition() + Vec2(0, MapScene::CRAB_RAISE));
        }
        seconds(1.1f);
        EXPECT_TRUE(map->getLevelSprite(11)->isOpen());
        EXPECT_EQ(map->getCrab()->getPosition(), at11);
        EXPECT_EQ(startDialog(map), c.startDialog);

        // Shown once: the next map has it open at once, the crab on it, no dialog of its own.
        MapScene* again = openMap(0, false);
        EXPECT_TRUE(again->getLevelSprite(11)->isOpen());
        EXPECT_EQ(again->getCrab()->getPosition(), at11);
        seconds(1.1f);
        EXPECT_EQ(startDialog(again), 0);
    }
}

// With four goals, the won and the lost dialog hold each goal's picture, counter and tick or
// cross inside the goal panel, as the start dialog does.
TEST_F(GameSceneResultsTest, FourGoalsFitTheResultDialogsPanels) {
    int kinds[4] = {1, 2, 3, 4};
    std::string texts[4] = {"50/50", "13/50", "0/50", "50/50"};
    bool reached[4] = {true, false, false, true};
    struct Case {
        const char* name;
        std::function<BaseLayer*()> open;
        const char* labels[4];
        const char* marks[4];   // "" where the dialog puts none
    };
    const Case cases[] = {
        {"won",
         [&] {
             SuccessLayer* won = SuccessLayer::create(10);
             if (won) won->setTarget(kinds, texts, 4);
             return won;
         },
         {"BitmapFontLabel_1_1", "BitmapFontLabel_1_2", "BitmapFontLabel_1_3", "BitmapFontLabel_1_4"},
         {"", "", "", ""}},
        {"lost",
         [&] {
             LoseLayer* lost = LoseLayer::create(10);
             if (lost) lost->setTarget(kinds, texts, reached, 4);
             return lost;
         },
         {"BitmapFontLabel_1_1_3", "BitmapFontLabel_1_2_7", "BitmapFontLabel_1_3_5", "BitmapFontLabel_1_4_9"},
         {"dagou_4_3", "dagou_2_9", "dagou_3_6", "dagou_1_12"}},
    };
    const char* pictures[4] = {"candy1", "candy2", "candy3", "candy4"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        BaseLayer* dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        scene()->addChild(dialog, 100);
        seconds(1);   // the dialog has slid in
        Node* panel = dialog->findChildByName("goal_panel");
        ASSERT_NE(panel, nullptr);
        const Rect box = screengeometry::worldBox(panel);
        for (int i = 0; i < 4; ++i) {
            Node* picture = dialog->findChildByName(pictures[i]);
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(screengeometry::inside(screengeometry::worldBox(picture), box)) << pictures[i];
            auto* label = dynamic_cast<Label*>(picture->getChildByName(c.labels[i]));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(screengeometry::inside(screengeometry::inkBox(label), box)) << c.labels[i];
            if (*c.marks[i]) {
                Node* mark = picture->getChildByName(c.marks[i]);
                ASSERT_NE(mark, nullptr);
                EXPECT_TRUE(screengeometry::inside(screengeometry::worldBox(mark), box)) << c.marks[i];
            }
        }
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
    board->updateCoin();
    board->openDialog(MatchClear::Dialog::Shop);
    ShopLayer* shop = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* s = dynamic_cast<ShopLayer*>(child)) shop = s;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 100);

    shop->addBuyEvent(0);
    answerPurchase(shop->getGroupName(), 0, 1);
    EXPECT_EQ(SaveUtil::getCoinNum(), 6120);
    EXPECT_EQ(board->coinLabel->getString(), "120");   // follows when the show ends
    seconds(1.6f);
    EXPECT_EQ(board->coinLabel->getString(), "6120");
}

// Out of moves, the lost dialog sells five more: 900, 1,800, then 2,700 coins each time after in
// one attempt. Play goes on where it stopped; without the coins the shop opens instead, and
// nothing is stored for the loss but the coins spent.
TEST_F(GameSceneResultsTest, TheOfferSaysSoCloseOnlyWhenHalfOfTheGoalsIsCollected) {
    GameScene* screen = play(10);
    ASSERT_NE(screen, nullptr);
    const struct {
        std::string first, second;
        const char* hint;
    } cases[] = {
        {"0/50", "3/50", "Not done yet! Keep going?"},
        {"20/50", "29/50", "Not done yet! Keep going?"},
        {"50/50", "0/50", "So close! Keep going?"},   // one goal done, the other not begun: half
        {"40/50", "45/50", "So close! Keep going?"},
        {"90/50", "0/50", "So close! Keep going?"},   // a counter past its goal counts its goal only
    };
    for (const auto& c : cases) {
        LoseLayer* lost = LoseLayer::create(10);
        ASSERT_NE(lost, nullptr);
        screen->addChild(lost, LoseLayer::Z_ORDER);
        int kinds[4] = {1, 2, 0, 0};
        std::string texts[4] = {c.first, c.second, "", ""};
        bool reached[4] = {false, false, false, false};
        lost->setTarget(kinds, texts, reached, 2);
        lost->setMatchClear(screen->getMatchClear());
        auto* hint = ScreenUtil::find<Label>(lost, "hint_text");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getString(), c.hint) << c.first << " " << c.second;
        lost->removeFromParent();
    }
}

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
