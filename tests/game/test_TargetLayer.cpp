// The level start dialog: goals and best stars from the level header and the store, and the
// start, where a life is spent: the lives available now, the restamp of a full stock of five,
// the lives dialog when none is left, the heart's flight and the switch to the level.
#include <climits>

#include "DataUtil.h"
#include "GameScene.h"
#include "LivesLayer.h"
#include "MapFixture.h"
#include "SaveUtil.h"
#include "TargetLayer.h"

using namespace engine;

class TargetLayerTest : public MapTest {
protected:
    // A start dialog as a level button opens it: on the map screen's root.
    TargetLayer* openOnMap(int level) {
        dailyTaken();
        map = openMap();
        TargetLayer* target = TargetLayer::create(level);
        EXPECT_NE(target, nullptr);
        map->getRootNode()->addChild(target, 1);
        frames(50);
        takeSounds();
        // The clock back at a whole second, so that the check 0.3 s after a tap reads the
        // stored stamps to the second.
        engine::clock::setNow(now);
        return target;
    }
    std::string frameOf(Node* node) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        return sprite ? sprite->getPictureName() : "<none>";
    }
    GameScene* levelDestination() {
        Scene* next = pendingSwitch();
        if (!next) return nullptr;
        for (Node* child : next->getChildren())
            if (auto* level = dynamic_cast<GameScene*>(child)) return level;
        return nullptr;
    }
    MapScene* map = nullptr;
};

// "LEVEL" and the number read as one title centred on the ribbon, one space apart, for a short
// number as for a long one.
TEST_F(TargetLayerTest, TitleReadsLevelAndNumberOneSpaceApart) {
    for (int level : {1, 80}) {
        resetWorld();
        TargetLayer* target = openOnMap(level);
        auto* word = dynamic_cast<Label*>(target->findChildByName("title_text"));
        auto* number = dynamic_cast<Label*>(target->findChildByName("BitmapFontLabel_8"));
        Node* ribbon = target->findChildByName("title_ribbon");
        ASSERT_TRUE(word && number && ribbon);
        EXPECT_EQ(number->getString(), std::to_string(level));
        const float wordRight = word->getPositionX() + word->getContentSize().width * word->getScaleX() / 2;
        const float numberLeft = number->getPositionX() - number->getContentSize().width * number->getScaleX() / 2;
        const float space = numberLeft - wordRight;
        EXPECT_GT(space, 5.0f) << level;
        EXPECT_LT(space, 20.0f) << level;
        const float left = word->getPositionX() - word->getContentSize().width * word->getScaleX() / 2;
        const float right = number->getPositionX() + number->getContentSize().width * number->getScaleX() / 2;
        EXPECT_NEAR((left + right) / 2, ribbon->getPositionX(), 0.5f) << level;
    }
}

TEST_F(TargetLayerTest, TwoGoalsStandInTheMiddlePlaces) {
    TargetLayer* target = openOnMap(11);   // goals b 20 and g 15 (an "x" element takes no slot)
    const char* pictures[4] = {"candy2_1", "candy2_1_0", "candy2_1_1", "candy2_1_2"};
    const char* counters[4] = {"BitmapFontLabel_1", "BitmapFontLabel_1_3", "BitmapFontLabel_1_5",
                               "BitmapFontLabel_1_7"};
    Node* nodes[4];
    for (int i = 0; i < 4; ++i) nodes[i] = target->findChildByName(pictures[i]);
    // Where the screen file puts them, for comparison.
    Node* file = ScreenFile::loadNode(TargetLayer::SCREEN_FILE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(nodes[0]->getPosition(), file->findChildByName(pictures[1])->getPosition());
    EXPECT_EQ(nodes[1]->getPosition(), file->findChildByName(pictures[2])->getPosition());
    EXPECT_EQ(frameOf(nodes[0]), "candy2.png");
    EXPECT_EQ(frameOf(nodes[1]), "candy9.png");
    const bool shown[4] = {true, true, false, false};
    const char* texts[4] = {"*20", "*15", "*0", "*0"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nodes[i]->isVisible(), shown[i]) << i;
        EXPECT_EQ(dynamic_cast<Label*>(nodes[i]->findChildByName(counters[i]))->getString(), texts[i]) << i;
    }
    EXPECT_EQ(target->getTargetCount(), 2);
    EXPECT_EQ(dynamic_cast<Label*>(target->findChildByName("BitmapFontLabel_8"))->getString(), "11");
}

TEST_F(TargetLayerTest, GoalCountsAndStars) {
    const struct {
        int level, stars, goals;
        int firstKind;
        const char* moves;
    } cases[] = {
        {13, 0, 1, 1, "in 10 moves"},    // two entries: the first is the level's
        {14, 2, 4, 1, "in 30 moves"},    // a fifth goal does not fit
        {12, 3, 2, 11, "in 15 moves"},   // frozen goals, under their ice as on the board
        {77, 1, 0, 0, "in 0 moves"},     // no entry: nothing shown
    };
    for (const auto& c : cases) {
        resetWorld();
        if (c.stars) SaveUtil::setStarNum(c.level, c.stars);
        TargetLayer* target = openOnMap(c.level);
        EXPECT_EQ(target->getTargetCount(), c.goals) << c.level;
        if (c.goals) {
            EXPECT_EQ(target->getTargetKind(0), c.firstKind) << c.level;
        }
        EXPECT_EQ(dynamic_cast<Label*>(target->findChildByName("moves_text"))->getString(), c.moves);
        const char* pictures[4] = {"candy2_1", "candy2_1_0", "candy2_1_1", "candy2_1_2"};
        for (int i = 0; i < 4; ++i) {
            Node* ice = target->findChildByName(pictures[i])->getChildByName("goal_ice");
            const bool frozen = i < c.goals && target->getTargetKind(i) >= 11;
            EXPECT_EQ(ice != nullptr, frozen) << c.level << " goal " << i;
            if (ice) {
                EXPECT_EQ(frameOf(ice), "frozen1.png");
            }
        }
        for (int i = c.goals; i < 4; ++i) {
            EXPECT_EQ(target->getTargetKind(i), 1);
            EXPECT_EQ(target->getTargetNumber(i), 0);
        }
        const char* stars[3] = {"star_l_6_1_0", "star_l_6", "star_l_6_1"};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(target->findChildByName(stars[i])->isVisible(), c.stars > i) << c.level;
        if (c.goals == 0) {
            EXPECT_FALSE(target->findChildByName("candy2_1")->isVisible());
            EXPECT_EQ(dynamic_cast<Label*>(target->findChildByName("BitmapFontLabel_1"))->getString(), "*0");
        }
    }
}

TEST_F(TargetLayerTest, StartSpendsALifeFromTheLivesAvailableNow) {
    // Lives now = stored count (clamped to 0..max) + whole 600 s periods, at most the maximum.
    // The start stores them less one; the clock starts now from a full stock and otherwise moves
    // on by the periods counted in, so no life comes back twice.
    const int unchanged = -1;
    const struct {
        int count;
        long ago;
        int most;
        bool starts;
        int countAfter;
        long stampAfter;   // seconds before now, or unchanged
    } cases[] = {
        {0, 599, 5, false, 0, unchanged},   // 0 available: the lives dialog
        {0, 600, 5, true, 0, 0},
        {5, 100, 5, true, 4, 0},     // from full: the clock starts now
        {5, 700, 5, true, 4, 0},     // six by the sum, five by the cap
        {5, 660, 5, true, 4, 0},     // the map left open 11 minutes: the start still costs one
        {4, 600, 5, true, 4, 0},     // five by regeneration
        {3, 700, 5, true, 3, 100},   // four now: the clock keeps its part period
        {2, 0, 5, true, 1, 0},
        {2, 1250, 5, true, 3, 50},
        {8, 100, 8, true, 7, 0},   // upgraded and full
        {8, 700, 8, true, 7, 0},
        {6, 1300, 8, true, 7, 0},
        {6, 700, 8, true, 6, 100},
        {-3, 1800, 5, true, 2, 0},   // a damaged count reads as 0
        {INT_MIN, 599, 5, false, INT_MIN, unchanged},
        {INT_MIN, 1200, 5, true, 1, 0},
        {99, 10, 5, true, 4, 0},   // above the maximum reads as full
    };
    for (const auto& c : cases) {
        resetWorld();
        SaveUtil::setMaxLives(c.most);
        TargetLayer* target = openOnMap(10);
        Store::instance().setIntegerForKey("LifeCount", c.count);
        stampLives(c.ago);
        const std::string label = std::to_string(c.count) + "@" + std::to_string(c.ago) + "/" + std::to_string(c.most);
        logs.clear();
        tap(target->findChildByName("Button_1"));
        seconds(0.35f);   // the pulse, then the check
        EXPECT_EQ(countLogs("no no no!!"), c.starts ? 0 : 1) << label;
        LivesLayer* lives = findDialog<LivesLayer>(map);
        EXPECT_EQ(lives != nullptr, !c.starts) << label;
        if (lives) {
            EXPECT_EQ(lives->getParent(), target->getParent());
            EXPECT_EQ(lives->getLocalZOrder(), 100);
            EXPECT_EQ(lives->getMapScene(), map);
            EXPECT_EQ(target->getParent(), map->getRootNode());   // the start dialog stays below
        }
        // Nothing is stored before the start itself.
        EXPECT_EQ(Store::instance().getStringForKey("LifeTime", ""), stamp(c.ago)) << label;
        EXPECT_EQ(levelDestination(), nullptr) << label;
        seconds(0.7f);   // the heart's 0.4 s flight and 0.3 s wait
        GameScene* level = levelDestination();
        EXPECT_EQ(level != nullptr, c.starts) << label;
        if (level) {
            EXPECT_EQ(level->getLevel(), 10);
        }
        EXPECT_EQ(Store::instance().getIntegerForKey("LifeCount", -99), c.countAfter) << label;
        // Seconds before the moment of the check.
        const long after = c.stampAfter == unchanged ? c.ago : c.stampAfter;
        EXPECT_EQ(Store::instance().getStringForKey("LifeTime", ""), DataUtil::momentText(now - after)) << label;
    }
}

TEST_F(TargetLayerTest, HeartFliesToThePlayButton) {
    Store::instance().setIntegerForKey("LifeCount", 3);
    stampLives(10);
    TargetLayer* target = openOnMap(10);
    tap(target->findChildByName("Button_1"));
    seconds(0.32f);
    Sprite* heart = nullptr;
    for (Node* child : target->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child); s && s->getPictureName() == "heart.png") heart = s;
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(heart->getScale(), 0.72f);
    EXPECT_GT(heart->getPositionY(), 900);
    seconds(0.42f);
    EXPECT_EQ(heart->getPosition(), Vec2(330, 385));
    EXPECT_EQ(levelDestination(), nullptr);
}

TEST_F(TargetLayerTest, CloseCostsNothingAndASecondPlayStartsOnce) {
    Store::instance().setIntegerForKey("LifeCount", 3);
    stampLives(10);
    TargetLayer* target = openOnMap(10);
    RefPtr<TargetLayer> keep(target);
    tap(target->findChildByName("Button_1_1"));
    EXPECT_EQ(target->getParent(), nullptr);
    seconds(2);
    EXPECT_EQ(pendingSwitch(), nullptr);
    EXPECT_EQ(Store::instance().getIntegerForKey("LifeCount", -99), 3);

    TargetLayer* again = TargetLayer::create(10);
    map->getRootNode()->addChild(again, 1);
    frames(50);
    tap(again->findChildByName("Button_1"));
    seconds(0.35f);
    tap(again->findChildByName("Button_1"));
    seconds(0.35f);
    int hearts = 0;
    for (Node* child : again->getChildren()) {
        auto* s = dynamic_cast<Sprite*>(child);
        hearts += s && s->getPictureName() == "heart.png";
    }
    EXPECT_EQ(hearts, 1);
    seconds(0.4f);
    EXPECT_NE(levelDestination(), nullptr);
    EXPECT_EQ(Store::instance().getIntegerForKey("LifeCount", -99), 2);
}

TEST_F(TargetLayerTest, LevelThatCannotBeBuiltCostsNoLife) {
    Store::instance().setIntegerForKey("LifeCount", 3);
    stampLives(10);
    TargetLayer* target = openOnMap(21);   // its header has no moves
    tap(target->findChildByName("Button_1"));
    seconds(1.5f);
    EXPECT_EQ(pendingSwitch(), nullptr);
    EXPECT_EQ(Store::instance().getIntegerForKey("LifeCount", -99), 3);
    EXPECT_EQ(countLogs("level 21 cannot be played"), 1);
}
