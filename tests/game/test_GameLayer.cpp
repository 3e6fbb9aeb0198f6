// The heads-up display: goal slots, the tally the board reports into, moves, level, the star
// bar, and the pause button.
#include "GameLayer.h"
#include "LevelScreenFixture.h"
#include "PauseLayer.h"

using namespace engine;

class GameLayerTest : public LevelScreenTest {
protected:
    GameLayer* makeLayer(std::vector<int> kinds, std::vector<int> numbers) {
        GameLayer* layer = GameLayer::create();
        EXPECT_NE(layer, nullptr);
        scene()->addChild(layer);
        layer->setTargetTypes(kinds.data(), int(kinds.size()));
        layer->setTargetNumbers(numbers.data(), int(numbers.size()));
        layer->setLevel(12);
        return layer;
    }
    std::string label(const std::string& name) {
        Label* l = find<Label>(name);
        return l ? l->getString() : "<none>";
    }
    bool shown(const std::string& name) {
        Node* n = find(name);
        return n && n->isVisibleOnScreen();
    }
    std::string picture(const std::string& name) {
        Sprite* s = find<Sprite>(name);
        return s ? s->getPictureName() : "<none>";
    }
};

TEST_F(GameLayerTest, GoalSlotsShowKindsAndCountersOfTheSlotsInUse) {
    GameLayer* layer = makeLayer({2, 9, 11}, {20, 15, 4});
    EXPECT_EQ(layer->getIndex(), 3);
    EXPECT_EQ(layer->getRequiredTotal(), 78);
    const char* icons[] = {"candy1", "candy2", "candy3", "candy4"};
    const char* labels[] = {"BitmapFontLabel_1", "BitmapFontLabel_2", "BitmapFontLabel_3", "BitmapFontLabel_4"};
    const char* frames[] = {"candy2.png", "candy9.png", "candy11.png"};
    const char* texts[] = {"0/20", "0/15", "0/4"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown(icons[i])) << i;
        EXPECT_TRUE(shown(labels[i])) << i;
        EXPECT_EQ(picture(icons[i]), frames[i]);
        EXPECT_EQ(label(labels[i]), texts[i]);
    }
    EXPECT_FALSE(shown("candy4"));
    EXPECT_FALSE(shown("BitmapFontLabel_4"));
    for (const char* tick : {"dagou_12", "dagou_12_1", "dagou_12_2", "dagou_12_0"}) EXPECT_FALSE(shown(tick));
    EXPECT_EQ(label("BitmapFontLabel_6"), "12");
    layer->setMoves(17);
    EXPECT_EQ(label("BitmapFontLabel_5"), "17");
    EXPECT_EQ(find<LoadingBar>("LoadingBar_1")->getPercent(), 0);
}

TEST_F(GameLayerTest, SetNumCountsAtOnceAndChangeNumShows) {
    GameLayer* layer = makeLayer({3, 5}, {10, 2});
    layer->setNum(12, 0);
    // The tally sees the piece before its flight lands; the screen does not.
    EXPECT_EQ(layer->getCollected(0), 12);
    EXPECT_TRUE(layer->getSuccessArray()[0]);
    EXPECT_FALSE(layer->getIsSuccess());
    EXPECT_EQ(label("BitmapFontLabel_1"), "0/10");
    EXPECT_FALSE(shown("dagou_12"));
    EXPECT_EQ(layer->getStarNum(), 0);
    EXPECT_TRUE(takeSounds().empty());

    layer->changeNum(0);
    // Past its target a counter stops at it; the twelve still count toward the stars.
    EXPECT_EQ(label("BitmapFontLabel_1"), "10/10");
    EXPECT_EQ(layer->getCollected(0), 12);
    EXPECT_TRUE(shown("dagou_12"));
    EXPECT_FALSE(shown("dagou_12_1"));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/du.mp3"});
    EXPECT_FLOAT_EQ(find<LoadingBar>("LoadingBar_1")->getPercent(), 50.0f);   // 12 of 24

    std::string* texts = layer->getTargetStr();
    EXPECT_EQ(texts[0], "10/10");
    EXPECT_EQ(texts[1], "0/2");
    EXPECT_EQ(texts[2], "");

    layer->setNum(1, 1);
    EXPECT_FALSE(layer->getIsSuccess());   // one short of two
    layer->setNum(1, 1);
    EXPECT_TRUE(layer->getIsSuccess());
    EXPECT_EQ(layer->getTargetStr()[1], "2/2");
}

TEST_F(GameLayerTest, StarsLightAtHalfThreeQuartersAndAllOfTheDoubledTotal) {
    struct Case {
        std::vector<int> required;
        std::vector<int> amounts;      // each one setNum + changeNum on slot 0
        std::vector<int> starsAfter;   // stars after each
    };
    const Case cases[] = {
        // requiredTotal 30: stars at 15, 22 and 30.
        {{10, 5}, {14, 1, 6, 1, 7, 1}, {0, 1, 1, 2, 2, 3}},
        // requiredTotal 10: stars at 5, 7 (10 * 3 / 4) and 10.
        {{3, 2}, {4, 1, 1, 1, 2, 1}, {0, 1, 1, 2, 2, 3}},
        // One piece counting 6 on a level needing 3: all three at once.
        {{3}, {6}, {3}},
        // Goals of 2^30 sum to 2^32: no star for a fraction of the first half.
        {{1 << 30, 1 << 30}, {1, 1 << 30}, {0, 0}},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        std::vector<int> kinds(c.required.size(), 1);
        GameLayer* layer = makeLayer(kinds, c.required);
        for (size_t i = 0; i < c.amounts.size(); ++i) {
            layer->setNum(c.amounts[i], 0);
            layer->changeNum(0);
            EXPECT_EQ(layer->getStarNum(), c.starsAfter[i]) << "case " << c.required.size() << " step " << i;
        }
        const char* marks[] = {"progross_star1_20", "progross_star1_21", "progross_star1_22"};
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(picture(marks[s]), s < c.starsAfter.back() ? "progross_star2.png" : "progross_star1.png");
    }
}

TEST_F(GameLayerTest, BadSlotIsIgnored) {
    GameLayer* layer = makeLayer({1}, {5});
    layer->setNum(3, 4);
    layer->changeNum(-1);
    EXPECT_EQ(layer->getCollectedTotal(), 0);
    EXPECT_EQ(countLogs("no goal slot"), 2);
}

TEST_F(GameLayerTest, PauseOpensOnReleaseOverTheButtonOnly) {
    makeLayer({1}, {5});
    Node* button = find("Button_1");
    ASSERT_NE(button, nullptr);
    tapAndSlideOff(button);
    EXPECT_EQ(find("PauseLayer"), nullptr);
    for (Node* child : scene()->getChildren()) EXPECT_EQ(dynamic_cast<PauseLayer*>(child), nullptr);

    tap(button);
    int dialogs = 0;
    for (Node* child : scene()->getChildren()) {
        if (dynamic_cast<PauseLayer*>(child)) {
            ++dialogs;
            EXPECT_EQ(child->getLocalZOrder(), GameLayer::PAUSE_Z);
        }
    }
    EXPECT_EQ(dialogs, 1);
}

// A goal bubble, its counter or its tick reaching past the top edge of the 800 x 1280 screen is
// cut off on every phone.
TEST_F(GameLayerTest, GoalSlotsLieInsideTheScreen) {
    makeLayer({1, 2, 3, 4}, {5, 5, 5, 5});
    for (const char* name :
         {"game_pao_1", "game_pao_2", "game_pao_3", "game_pao_4", "BitmapFontLabel_1", "BitmapFontLabel_2",
          "BitmapFontLabel_3", "BitmapFontLabel_4", "dagou_12", "dagou_12_1", "dagou_12_2", "dagou_12_0"}) {
        Node* node = find(name);
        ASSERT_NE(node, nullptr) << name;
        Rect box = node->getBoundingBox();
        for (Vec2 corner : {box.origin, Vec2(box.getMaxX(), box.getMaxY())}) {
            Vec2 world = node->getParent()->convertToWorldSpace(corner);
            EXPECT_TRUE(Rect(0, 0, 800, 1280).containsPoint(world))
                << name << " reaches (" << world.x << ", " << world.y << ")";
        }
    }
}

// The end of a level reads the stars before the last flights land: the tally must already count
// the pieces that setNum reported.
TEST_F(GameLayerTest, EarnedStarsCountPiecesStillInFlight) {
    const struct {
        int collected;
        int earned;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {7, 2}, {9, 2}, {10, 3}, {25, 3}};
    for (const auto& c : cases) {
        resetWorld();
        GameLayer* layer = makeLayer({1, 2}, {3, 2});   // stars at 5, 7 and 10
        layer->setNum(c.collected, 0);
        EXPECT_EQ(layer->getEarnedStars(), c.earned) << c.collected;
        EXPECT_EQ(layer->getStarNum(), 0) << c.collected;
        layer->changeNum(0);
        EXPECT_EQ(layer->getStarNum(), c.earned) << c.collected;
    }
}
