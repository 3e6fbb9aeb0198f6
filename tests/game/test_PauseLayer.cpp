// The pause dialog: resume, restart and quit, the sound and music switches with their marks,
// and one interstitial request per opening.
#include "GameScene.h"
#include "LevelScreenFixture.h"
#include "MapScene.h"
#include "MatchClear.h"
#include "PauseLayer.h"
#include "SoundUtil.h"

using namespace engine;

// Checks the pause dialog on the fixture's own scene and, in the last test, over a running level.
// The open helper adds the dialog and waits out its entrance before a test taps anything, while
// marked looks its button up by name on each call and so can be asked again after a tap. A switch
// is judged by its mark, its stored key and the music state together. Settings and music are
// prepared before the dialog opens.
class PauseLayerTest : public LevelScreenTest {
protected:
    PauseLayer* open(int level = 9) {
        PauseLayer* dialog = PauseLayer::create(level);
        EXPECT_NE(dialog, nullptr);
        scene()->addChild(dialog, 10);
        // At 60 frames a second 1.6 s is 96 frames, five past the end of the entrance.
        seconds(1.6f);   // the entrance runs 91 frames
        return dialog;
    }
    bool marked(const std::string& button) {
        Node* b = find(button);
        if (!b) return false;
        for (Node* child : b->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            // The mark is told from the button's other children by its picture, and its place is
            // checked whenever it is found.
            if (sprite && sprite->getPictureName() == PauseLayer::OFF_MARK) {
                EXPECT_EQ(sprite->getPosition(), Vec2(80, 30));
                return true;
            }
        }
        return false;
    }
};

TEST_F(PauseLayerTest, MarksFollowTheStoredSwitches) {
    struct Case {
        bool sound, music;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        resetWorld();
        Store::instance().setBoolForKey("soundable", c.sound);
        Store::instance().setBoolForKey("musicable", c.music);
        open();
        EXPECT_EQ(marked("Button_4_0"), !c.sound);
        EXPECT_EQ(marked("Button_4"), !c.music);
    }
}

TEST_F(PauseLayerTest, MusicSwitchStoresPausesAndResumes) {
    SoundUtil::setMusicEnabled(false);
    // Started with the switch off, the track is loaded but paused, which gives the later tap
    // something to resume.
    SoundUtil::playGameMusic();
    open();
    ASSERT_TRUE(marked("Button_4"));
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Paused);

    tapAndSlideOff(find("Button_4"));   // dragged off: nothing changes
    EXPECT_TRUE(marked("Button_4"));
    EXPECT_EQ(find("Button_4")->getOpacity(), 255);
    EXPECT_FALSE(Store::instance().getBoolForKey("musicable", true));

    tap(find("Button_4"));
    EXPECT_FALSE(marked("Button_4"));
    EXPECT_TRUE(Store::instance().getBoolForKey("musicable", false));
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Playing);
    EXPECT_FALSE(marked("Button_4_0"));

    tap(find("Button_4"));
    EXPECT_TRUE(marked("Button_4"));
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Paused);
    EXPECT_FALSE(Store::instance().getBoolForKey("musicable", true));
}

TEST_F(PauseLayerTest, SoundSwitchStoresOnly) {
    SoundUtil::playGameMusic();
    open();
    tap(find("Button_4_0"));
    EXPECT_TRUE(marked("Button_4_0"));
    EXPECT_FALSE(Store::instance().getBoolForKey("soundable", true));
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Playing);
    Button* sound = find<Button>("Button_4_0");
    // Counted while the mark is on, so the tap that removes it must leave exactly one child fewer.
    size_t children = sound->getChildrenCount();
    tap(sound);
    EXPECT_FALSE(marked("Button_4_0"));
    EXPECT_EQ(sound->getChildrenCount(), children - 1);   // the button keeps its own pictures
    EXPECT_TRUE(Store::instance().getBoolForKey("soundable", false));
}

TEST_F(PauseLayerTest, EachOpeningAsksForOneInterstitial) {
    takeHostEvents();
    open();
    EXPECT_EQ(takeHostEvents(), std::vector<std::string>{"showChartboostI"});
    tap(find("Button_1"));   // resume: gone at once
    EXPECT_EQ(find("Button_1"), nullptr);
    open();
    // The first check emptied the queue, so this list holds only what the second opening sent.
    EXPECT_EQ(takeHostEvents(), std::vector<std::string>{"showChartboostI"});
}

TEST_F(PauseLayerTest, RestartAndQuitLeaveForTheMap) {
    struct Case {
        const char* button;
        int mapLevel;
        bool showTarget;
    };
    // Restart also goes through the map: it arrives with level 9 and its target shown, while quit
    // arrives with level 0 and no target.
    for (Case c : {Case{"Button_1_0", 9, true}, Case{"Button_1_1", 0, false}}) {
        resetWorld();
        open(9);
        tap(find(c.button));
        seconds(0.5f);
        MapScene* map = mapDestination();
        ASSERT_NE(map, nullptr) << c.button;
        EXPECT_EQ(map->getLevel(), c.mapLevel);
        EXPECT_EQ(map->getShowTarget(), c.showTarget);
    }
}

TEST_F(PauseLayerTest, BoardIgnoresTouchesWhilePausedAndTakesThemAfterResume) {
    Scene* level = GameScene::createScene(10);
    ASSERT_NE(level, nullptr);
    Director::instance().replaceScene(level);
    seconds(3);
    GameScene* screen = dynamic_cast<GameScene*>(level->getChildren().at(0));
    MatchClear* board = screen->getMatchClear();
    // Without this the check for -1 below could pass merely because the board was not yet taking
    // touches.
    ASSERT_TRUE(board->touchEnabled);
    tap(find("Button_1"));   // the display's pause button
    seconds(1.6f);
    const Vec2 piece = board->convertToWorldSpace(board->positions[4][4]);
    touchDown(piece);
    EXPECT_EQ(board->selectedIndex, -1);
    touchUp(piece);

    // The display's pause button is also named Button_1, so the search starts from the dialog's
    // frame.
    tap(find("bg_frame2_1")->findChildByName("Button_1"));   // resume
    EXPECT_EQ(find("bg_frame2_1"), nullptr);
    touchDown(piece);
    // The board is eight wide, so cell [4][4] has index 4 * 8 + 4 = 36; the same touch selected
    // nothing during the pause.
    EXPECT_EQ(board->selectedIndex, 4 * 8 + 4);
    touchUp(piece);
}
