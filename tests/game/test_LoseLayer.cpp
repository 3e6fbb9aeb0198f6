// The level lost dialog: goals with ticks and crosses, back and retry, nothing given back.
#include "LevelScreenFixture.h"
#include "LoseLayer.h"
#include "MapScene.h"
#include "SaveUtil.h"

using namespace engine;

// Creates the lost dialog for level 12 without playing a level: one test fills it through
// setTarget() and reads its pictures, marks and stored values, the other taps its two buttons and
// looks at the map they lead to.
class LoseLayerTest : public LevelScreenTest {};

TEST_F(LoseLayerTest, MissedGoalsGetACrossAndReachedOnesKeepTheirTick) {
    SaveUtil::setCoinNum(300);
    Store::instance().setIntegerForKey("LifeCount", 2);
    LoseLayer* dialog = LoseLayer::create(12);
    ASSERT_NE(dialog, nullptr);
    scene()->addChild(dialog, LoseLayer::Z_ORDER);
    const char* icons[4] = {"candy1", "candy2", "candy3", "candy4"};
    const char* marks[4] = {"dagou_4_3", "dagou_2_9", "dagou_3_6", "dagou_1_12"};
    const char* labels[4] = {"BitmapFontLabel_1_1_3", "BitmapFontLabel_1_2_7", "BitmapFontLabel_1_3_5",
                             "BitmapFontLabel_1_4_9"};
    Vec2 places[4];
    // The places are noted before setTarget(), which moves the pictures when fewer than four goals
    // are shown.
    for (int i = 0; i < 4; ++i) places[i] = find(icons[i])->getPosition();

    int kinds[4] = {1, 4, 12, 0};
    std::string texts[4] = {"3/10", "8/8", "0/2", ""};
    bool reached[4] = {false, true, false, false};
    // Only the first three entries count. The kind picks the picture, so kind 12 shows
    // candy12.png, and the reached flag alone picks the mark.
    dialog->setTarget(kinds, texts, reached, 3);

    for (int i = 0; i < 3; ++i) {
        Sprite* icon = find<Sprite>(icons[i]);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->getPictureName(), "candy" + std::to_string(kinds[i]) + ".png");
        // With three of the four places in use, each picture stands 50 units to the right of its
        // layout position.
        EXPECT_EQ(icon->getPosition(), places[i] + Vec2(50, 0));
        EXPECT_EQ(dynamic_cast<Label*>(icon->getChildByName(labels[i]))->getString(), texts[i]);
        auto* mark = dynamic_cast<Sprite*>(icon->getChildByName(marks[i]));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getPictureName(), reached[i] ? "tick.png" : "dax.png") << i;
    }
    EXPECT_FALSE(find(icons[3])->isVisibleOnScreen());
    EXPECT_FALSE(find(marks[3])->isVisibleOnScreen());   // hidden with its picture
    // Nothing is given back and nothing paid.
    EXPECT_EQ(SaveUtil::getCoinNum(), 300);
    // The default of 99 differs from the stored 2, so a removed key would fail the test too.
    EXPECT_EQ(Store::instance().getIntegerForKey("LifeCount", 99), 2);
    EXPECT_EQ(SaveUtil::getStarNum(12), 0);
}

TEST_F(LoseLayerTest, BackAndRetryLeadToTheMap) {
    struct Case {
        const char* button;
        int mapLevel;
        bool showTarget;
    };
    // Button_1 opens the map with level 0 and no start dialog, while Button_1_0 hands over level
    // 12 and asks for its dialog.
    for (Case c : {Case{"Button_1", 0, false}, Case{"Button_1_0", 12, true}}) {
        resetWorld();
        scene()->addChild(LoseLayer::create(12), LoseLayer::Z_ORDER);
        seconds(1);
        tap(find(c.button));
        // The switch to the map is not expected in the same frame as the tap, so some time passes
        // before it is looked up.
        seconds(0.5f);
        MapScene* map = mapDestination();
        ASSERT_NE(map, nullptr) << c.button;
        EXPECT_EQ(map->getLevel(), c.mapLevel);
        EXPECT_EQ(map->getShowTarget(), c.showTarget);
    }
}
