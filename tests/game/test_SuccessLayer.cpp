// The level won dialog: stars and coins from the stored best, the life given back, the goals,
// its four buttons, and the interstitial pacing it shares with the lost dialog.
#include "LevelScreenFixture.h"
#include "LoseLayer.h"
#include "MapScene.h"
#include "SaveUtil.h"
#include "StringUtil.h"
#include "SuccessLayer.h"

using namespace engine;

// Puts the dialog on the level screen's scene and reads its stars back from there by node name.
class SuccessLayerTest : public LevelScreenTest {
protected:
    // A failed create is recorded but does not stop the test, and null is returned, so a caller
    // that uses the pointer has to assert it first.
    SuccessLayer* open(int level) {
        SuccessLayer* dialog = SuccessLayer::create(level);
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene()->addChild(dialog, SuccessLayer::Z_ORDER);
        return dialog;
    }
    // Counts a star only at a scale of exactly 1, so one still growing is left out, as is a name
    // that is not found.
    int shownStars() {
        int n = 0;
        for (const char* name : {"star_l_3_0", "star_l_3", "star_l_3_0_0"}) {
            Node* star = find(name);
            n += star && star->isVisibleOnScreen() && star->getScale() == 1.0f;
        }
        return n;
    }
};

TEST_F(SuccessLayerTest, ShowsAndPaysTheStoredBestStars) {
    struct Case {
        int storedBest;
        int coins;
    };
    // The stored best, not this play's stars: the board has stored a better result already.
    const Case cases[] = {{0, 50}, {1, 100}, {2, 150}, {3, 200}};
    // The pay is 50 coins plus 50 for each stored star: three stars give 200, so 1000 becomes
    // 1200.
    for (const Case& c : cases) {
        resetWorld();
        SaveUtil::setCoinNum(1000);
        // With a best of 0 nothing is stored, so that row also covers a level without any record.
        if (c.storedBest > 0) SaveUtil::setStarNum(4, c.storedBest);
        SuccessLayer* dialog = open(4);
        ASSERT_NE(dialog, nullptr);
        // Checked before any time passes: the coins are credited as the dialog opens, not when the
        // stars have landed.
        EXPECT_EQ(SaveUtil::getCoinNum(), 1000 + c.coins) << c.storedBest;
        EXPECT_EQ(find<Label>("BitmapFontLabel_1")->getString(), std::to_string(c.coins));
        // The third star starts about 1 s in, so 1.5 s leaves it time to reach full size.
        seconds(1.5f);
        EXPECT_EQ(shownStars(), c.storedBest);
        int starSounds = 0;
        for (const std::string& s : takeSounds()) starSounds += s == "sound/star.mp3";
        EXPECT_EQ(starSounds, c.storedBest);
    }
}

// takeSounds empties the record, so each check sees only what played since the one before. The
// checks fall at 0, 0.45, 0.55 and 1.05 s, just around the starts of the second and third stars.
TEST_F(SuccessLayerTest, StarsComeOneAfterAnother) {
    SaveUtil::setStarNum(4, 3);
    open(4);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/star.mp3"});   // the first at once
    seconds(0.45f);
    EXPECT_EQ(find("star_l_3")->getScale(), 0.0f);   // the second waits 0.5 s
    EXPECT_TRUE(takeSounds().empty());
    seconds(0.1f);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/star.mp3"});
    seconds(0.5f);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/star.mp3"});
}

TEST_F(SuccessLayerTest, GivesBackTheLifeStartingTheLevelCost) {
    open(3);
    // The dialog adds one to the stored count, so an absent count ends at -1 + 1 = 0. The default
    // of 99 here would show that nothing had been stored.
    EXPECT_EQ(Store::instance().getIntegerForKey("LifeCount", 99), 0);   // absent reads as -1
    // The first dialog has to go, so that the second opening alone accounts for the step from 3 to
    // 4.
    scene()->removeAllChildren();
    Store::instance().setIntegerForKey("LifeCount", 3);
    open(3);
    EXPECT_EQ(Store::instance().getIntegerForKey("LifeCount", 99), 4);
}

TEST_F(SuccessLayerTest, GoalsAreShownAndCentred) {
    struct Case {
        int count;
        // Where pictures 1-4 end, as indices of the four places laid out for four goals
        // (-1: hidden); a shift of 160 or 50 is added separately.
        int place[4];
        float shift;
    };
    // Two goals take the middle places 1 and 2 unshifted. One goal or three start at place 0 and
    // move right, by 160 or 50, to look centred.
    const Case cases[] = {
        {1, {0, -1, -1, -1}, 160},
        {2, {1, 2, -1, -1}, 0},
        {3, {0, 1, 2, -1}, 50},
        {4, {0, 1, 2, 3}, 0},
    };
    int kinds[4] = {3, 9, 11, 5};
    std::string texts[4] = {"12/10", "3/3", "1/2", "0/7"};
    for (const Case& c : cases) {
        resetWorld();
        SuccessLayer* dialog = open(8);
        const char* icons[4] = {"candy1", "candy2", "candy3", "candy4"};
        Vec2 places[4];
        // The laid out places must be read before setTarget, which moves the pictures.
        for (int i = 0; i < 4; ++i) places[i] = find(icons[i])->getPosition();
        dialog->setTarget(kinds, texts, c.count);
        for (int i = 0; i < 4; ++i) {
            Sprite* icon = find<Sprite>(icons[i]);
            // A picture beyond the goal count only has to be hidden; its position and text are not
            // checked.
            if (c.place[i] < 0) {
                EXPECT_FALSE(icon->isVisible()) << c.count << " " << i;
                continue;
            }
            EXPECT_TRUE(icon->isVisible());
            EXPECT_EQ(icon->getPictureName(), "candy" + std::to_string(kinds[i]) + ".png");
            EXPECT_EQ(icon->getPosition(), places[c.place[i]] + Vec2(c.shift, 0)) << c.count << " " << i;
            // The counter is looked up under its own picture, so it moves and hides with it.
            Label* counter = dynamic_cast<Label*>(icon->getChildByName("BitmapFontLabel_1_" + std::to_string(i + 1)));
            ASSERT_NE(counter, nullptr);
            EXPECT_EQ(counter->getString(), texts[i]);
        }
    }
}

// Both buttons lead from level 6 to the map at level 7; only Button_1_0 asks the map to show that
// level's start dialog.
TEST_F(SuccessLayerTest, MapAndNextLeadToTheNextLevel) {
    struct Case {
        const char* button;
        bool showTarget;
    };
    for (Case c : {Case{"Button_1", false}, Case{"Button_1_0", true}}) {
        resetWorld();
        open(6);
        seconds(1);
        tap(find(c.button));
        seconds(0.5f);
        MapScene* map = mapDestination();
        ASSERT_NE(map, nullptr) << c.button;
        EXPECT_EQ(map->getLevel(), 7);
        EXPECT_EQ(map->getShowTarget(), c.showTarget);
    }
}

TEST_F(SuccessLayerTest, ReplayLeavesOnlyOnReleaseAndUnlocksNothing) {
    // The board unlocked the next level when the level was won; the buttons only move on.
    open(6);
    seconds(1);
    // A press that slides off before release must not count, and the second of waiting gives a
    // wrongly started switch time to show up.
    tapAndSlideOff(find("Button_2"));
    // Still 1 after level 6 was shown as won, so opening the dialog does not touch the lock.
    EXPECT_EQ(SaveUtil::getLevelLock(), 1);
    seconds(1);
    EXPECT_EQ(pendingSwitch(), nullptr);

    tap(find("Button_2"));
    seconds(0.5f);
    MapScene* map = mapDestination();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLevel(), 6);
    EXPECT_TRUE(map->getShowTarget());
}

// The number sent is the stored lock, 23, and not the level of the dialog, 6.
TEST_F(SuccessLayerTest, ShareSubmitsTheUnlockedLevel) {
    SaveUtil::setLevelLock(23);
    open(6);
    seconds(1);
    // Drops the requests made while the dialog opened, so that the two counted below come from the
    // tap.
    takeHostRequests();
    tap(find("Button_3"));
    auto sent = takeHostRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].eventcode, "GoogleSbLeader");
    EXPECT_EQ(sent[0].info, "23");
    EXPECT_EQ(sent[1].eventcode, "GoogleJia");
    EXPECT_EQ(sent[1].group, "AdsNormalGroup");
    // Sharing leaves the player on the dialog, so no switch may follow.
    seconds(1);
    EXPECT_EQ(pendingSwitch(), nullptr);
}

TEST_F(SuccessLayerTest, InterstitialOnEverySecondResultBelowTenAndEveryOneFromTen) {
    struct Step {
        bool won;
        int level;
        bool interstitial;
    };
    // In the last row the win at level 2 makes the count 1, level 10 shows its ad without
    // counting, and the loss at level 5 makes it 2, which shows one. Had level 10 counted, the
    // loss would be third and show none.
    const std::vector<std::vector<Step>> cases = {
        {{true, 9, false}, {true, 9, true}, {true, 9, false}, {true, 9, true}},
        {{false, 3, false}, {true, 4, true}},   // won and lost share the count
        {{true, 10, true}, {false, 12, true}, {true, 30, true}},
        {{true, 2, false}, {true, 10, true}, {false, 5, true}},   // from 10 the count is kept
    };
    for (const auto& steps : cases) {
        resetWorld();
        // The world is reset per row and not per step, so the count carries over from one dialog
        // to the next.
        for (const Step& step : steps) {
            takeHostEvents();
            if (step.won)
                scene()->addChild(SuccessLayer::create(step.level));
            else
                scene()->addChild(LoseLayer::create(step.level));
            // No frame runs between adding the dialog and this count, so the ad has to be
            // requested during the opening itself.
            int ads = 0;
            for (const std::string& e : takeHostEvents()) ads += e == "showAdmobI";
            EXPECT_EQ(ads, step.interstitial ? 1 : 0) << (step.won ? "won " : "lost ") << step.level;
        }
    }
}
