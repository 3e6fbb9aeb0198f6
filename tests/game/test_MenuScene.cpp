// The main menu: its layout on narrow screens, the sound and music switches and their marks,
// the host requests of its buttons, the back key's exit prompt and the way to the map.
#include "MapFixture.h"
#include "MenuScene.h"
#include "SaveUtil.h"
#include "SoundUtil.h"

using namespace engine;

// Drives the main menu with simulated taps and keys, then checks node scales and positions, switch
// marks, stored settings, music state, host requests and the pending scene switch. Each test opens
// the menu through openMenu, which runs one frame and then empties the request and sound queues,
// so later checks see only what the test itself caused. Tests that loop over cases call resetWorld
// before each one, and the music setting or unlock level a case needs is stored before the menu
// opens.
class MenuSceneTest : public MapTest {
protected:
    MenuScene* openMenu() {
        MenuScene* menu = MenuScene::create();
        EXPECT_NE(menu, nullptr);
        scene()->addChild(menu);
        frames(1);
        takeHostRequests();
        takeSounds();
        return menu;
    }
    // A null button counts as unmarked, so only a check that expects the mark also proves that the
    // button was found.
    static bool marked(Node* button) { return button && button->getChildByName(MenuScene::OFF_MARK); }
};

TEST_F(MenuSceneTest, TreeIsScaledToTheVisibleWidthAndKeptAtTheTop) {
    const struct {
        float frameWidth, frameHeight;
        float scale, x, y;
    } cases[] = {
        {800, 1280, 1.0f, 0, 0}, {720, 1280, 0.9f, 40, 128},   // the frame crops 40 units each side: 720 visible
    };
    // The scale is the visible width over 800: 720 / 800 = 0.9. The tree is then 1152 units high,
    // so y = 1280 - 1152 = 128 puts its top edge back at 1280, and x = 40 skips the cropped strip.
    for (const auto& c : cases) {
        resetWorld();
        Director::instance().setFrameSize(c.frameWidth, c.frameHeight);
        MenuScene* menu = openMenu();
        // The layout was taken while the menu opened, so the full frame can return before the
        // checks; an ASSERT that ends the test early then leaves no narrow frame behind.
        Director::instance().setFrameSize(800, 1280);
        ASSERT_NE(menu->getRootNode(), nullptr);
        EXPECT_FLOAT_EQ(menu->getRootNode()->getScale(), c.scale) << c.frameWidth;
        EXPECT_NEAR(menu->getRootNode()->getPositionX(), c.x, 1e-3) << c.frameWidth;
        EXPECT_NEAR(menu->getRootNode()->getPositionY(), c.y, 1e-3) << c.frameWidth;
    }
}

TEST_F(MenuSceneTest, MusicOffAtStartStartsTheTrackPausedAndTheSwitchResumesIt) {
    SoundUtil::setMusicEnabled(false);
    openMenu();
    Node* music = find("Button_1_0_2");
    EXPECT_TRUE(marked(music));
    EXPECT_FALSE(marked(find("Button_1_0_1")));
    EXPECT_EQ(Audio::instance().getMusicName(), "sound/menu.mp3");
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Paused);

    tap(music);
    EXPECT_FALSE(marked(music));
    EXPECT_TRUE(SoundUtil::getMusicEnabled());
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Playing);
    // The switch keeps its own pictures: only the mark comes and goes.
    EXPECT_NE(dynamic_cast<Button*>(music)->getRendererNormal()->getParent(), nullptr);

    tap(music);
    EXPECT_TRUE(marked(music));
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_FALSE(Store::instance().getBoolForKey("musicable", true));
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Paused);
}

TEST_F(MenuSceneTest, SoundSwitchTogglesItsMarkAndTheStoredSetting) {
    openMenu();
    Node* sound = find("Button_1_0_1");
    // Sound starts on, so the first tap turns it off. The third round adds the mark again after
    // its removal, where a leftover one would show as an extra child.
    for (bool on : {false, true, false}) {
        tap(sound);
        EXPECT_EQ(SoundUtil::getSoundEnabled(), on);
        EXPECT_EQ(Store::instance().getBoolForKey("soundable", !on), on);
        EXPECT_EQ(marked(sound), !on);
        EXPECT_LE(sound->getChildrenCount(), size_t(4));   // one mark at most
    }
    EXPECT_EQ(Audio::instance().getMusicState(), Audio::MusicState::Playing);
}

TEST_F(MenuSceneTest, HostButtonsSendTheirRequests) {
    const struct {
        const char* button;
        int lock;   // stored unlock level, 0 for a fresh player
        std::vector<std::string> events;
        std::vector<std::string> infos;
    } cases[] = {
        {"Button_1_0_0", 0, {"Rating"}, {""}},
        {"Button_2", 0, {"More"}, {""}},
        {"Button_1_0", 0, {"GoogleSbLeader", "GoogleJia"}, {"1", ""}},
        {"Button_1_0", 23, {"GoogleSbLeader", "GoogleJia"}, {"23", ""}},
    };
    for (const auto& c : cases) {
        resetWorld();
        // With 0 nothing is stored, and the leaderboard request must then report level 1.
        if (c.lock) SaveUtil::setLevelLock(c.lock);
        openMenu();
        tapAndSlideOff(find(c.button));
        EXPECT_TRUE(takeHostRequests().empty()) << c.button;
        tap(find(c.button));
        auto sent = takeHostRequests();
        // Fatal on a mismatch, because the loop below indexes the expected lists by the number of
        // requests sent.
        ASSERT_EQ(sent.size(), c.events.size()) << c.button;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].eventcode, c.events[i]) << c.button;
            EXPECT_EQ(sent[i].info, c.infos[i]) << c.button;
        }
        EXPECT_EQ(pendingSwitch(), nullptr);
    }
}

TEST_F(MenuSceneTest, BackKeySendsOneExitPromptPerRelease) {
    MenuScene* menu = openMenu();
    // The press alone must stay silent; the prompt belongs to the release.
    EventDispatcher::instance().dispatchKeyPressed(KeyCode::Back);
    EXPECT_TRUE(takeHostEvents().empty());
    for (int i = 0; i < 2; ++i) {
        EventDispatcher::instance().dispatchKeyReleased(KeyCode::Back);
        EXPECT_EQ(takeHostEvents(), std::vector<std::string>{"showExit"});
    }
    EventDispatcher::instance().dispatchKeyReleased(KeyCode::Menu);
    EXPECT_TRUE(takeHostEvents().empty());
    frames(60);
    EXPECT_EQ(menu->getParent(), scene());   // the host decides; the menu stays
    EXPECT_EQ(pendingSwitch(), nullptr);
}

TEST_F(MenuSceneTest, PlayButtonPulsesAndLeadsToThePlainMap) {
    openMenu();
    Node* play = find("Button_1");
    frames(30);   // half way into the first step of the pulse
    EXPECT_LT(play->getScale(), 0.95f);
    EXPECT_GT(play->getScale(), 0.85f);
    tap(play);
    MapScene* map = mapDestination();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLevel(), 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/click.mp3"});
}
