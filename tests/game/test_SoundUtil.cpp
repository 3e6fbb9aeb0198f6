/*
 * Checks how SoundUtil's sound and music switches decide what reaches the audio engine. Each
 * switch exists twice, as a stored setting and as a static flag in memory, and the tests show when
 * the two are brought together. The Audio instance records the current track, its state and the
 * effects played, so tests play something and then read that record. The flags, the store and the
 * audio engine all outlive a test, which is why the fixture resets the three of them before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundUtil.h"
#include "engine/Audio.h"
#include "engine/Store.h"

namespace {

using Music = engine::Audio::MusicState;

class SoundUtilTest : public ::testing::Test {
protected:
    // The flags are static, so closing the store does not bring them back to their defaults; they
    // are set by hand.
    void SetUp() override {
        engine::Store::instance().close();
        engine::Audio::instance().reset();
        SoundUtil::_soundEnabled = true;
        SoundUtil::_musicEnabled = true;
    }
    void TearDown() override { SetUp(); }
    engine::Audio& audio() { return engine::Audio::instance(); }
    engine::Store& store() { return engine::Store::instance(); }
};

TEST_F(SoundUtilTest, FreshInstallPlaysMusicAndEffects) {
    EXPECT_TRUE(SoundUtil::getSoundEnabled());
    EXPECT_TRUE(SoundUtil::getMusicEnabled());
    SoundUtil::playMenuMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    EXPECT_EQ(audio().getMusicName(), "sound/menu.mp3");
    SoundUtil::playClickSound();
    SoundUtil::playSound("sound/pop.mp3");
    // Effects are recorded in the order they were played. Taking them also empties the record, so
    // a later check sees only newer ones.
    EXPECT_EQ(audio().takePlayedEffects(), (std::vector<std::string>{"sound/click.mp3", "sound/pop.mp3"}));
    SoundUtil::playGameMusic();
    EXPECT_EQ(audio().getMusicName(), "sound/game.mp3");
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
}

TEST_F(SoundUtilTest, MusicOffStartsTheTrackPausedAndResumesIt) {
    store().setBoolForKey("musicable", false);
    EXPECT_FALSE(SoundUtil::getMusicEnabled());
    SoundUtil::playMenuMusic();
    EXPECT_EQ(audio().getMusicName(), "sound/menu.mp3");
    EXPECT_EQ(audio().getMusicState(), Music::Paused);
    SoundUtil::setMusicEnabled(true);
    // The track was loaded although music was off, so resuming is enough and the same name is
    // still current without another play call.
    SoundUtil::resumeMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    EXPECT_EQ(audio().getMusicName(), "sound/menu.mp3");
    // The fallback is the opposite of the expected value, so a missing key would fail the check.
    EXPECT_TRUE(store().getBoolForKey("musicable", false));
    // Effects were never affected.
    SoundUtil::playClickSound();
    EXPECT_EQ(audio().takePlayedEffects().size(), 1u);
}

TEST_F(SoundUtilTest, SoundOffSilencesEffectsOnly) {
    store().setBoolForKey("soundable", false);
    // More than a check: the getter also brings the stored false into the flag in memory, and
    // without this call the effects below would still be played.
    EXPECT_FALSE(SoundUtil::getSoundEnabled());
    SoundUtil::playClickSound();
    SoundUtil::playSound("sound/star.mp3");
    SoundUtil::playSound(nullptr);
    EXPECT_TRUE(audio().takePlayedEffects().empty());
    SoundUtil::playGameMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
}

TEST_F(SoundUtilTest, PauseOnlyWhatPlays) {
    // With no track loaded there is nothing to pause, and the state must stay None instead of
    // turning into Paused.
    SoundUtil::pauseMusic();
    EXPECT_EQ(audio().getMusicState(), Music::None);
    SoundUtil::playGameMusic();
    SoundUtil::pauseMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Paused);
    SoundUtil::pauseMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Paused);
    SoundUtil::resumeMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
}

TEST_F(SoundUtilTest, FlagsFollowTheStoreOnlyThroughGettersAndSetters) {
    store().setBoolForKey("soundable", false);
    // The flag in memory still says on until a getter reads the store.
    SoundUtil::playClickSound();
    EXPECT_EQ(audio().takePlayedEffects().size(), 1u);
    // Called only for its side effect of refreshing the flag from the store; the result is not
    // needed.
    SoundUtil::getSoundEnabled();
    SoundUtil::playClickSound();
    EXPECT_TRUE(audio().takePlayedEffects().empty());

    SoundUtil::setSoundEnabled(true);
    EXPECT_TRUE(SoundUtil::_soundEnabled);
    EXPECT_EQ(*store().getType("soundable"), engine::Store::Type::Boolean);
    SoundUtil::setMusicEnabled(false);
    EXPECT_FALSE(SoundUtil::_musicEnabled);
    EXPECT_FALSE(store().getBoolForKey("musicable", true));
}

TEST_F(SoundUtilTest, ChangingTwiceRestoresTheSetting) {
    for (bool initial : {true, false}) {
        SoundUtil::setSoundEnabled(initial);
        SoundUtil::setMusicEnabled(initial);
        SoundUtil::changeSoundEnabled();
        SoundUtil::changeMusicEnabled();
        // The fallback is the old value, so this passes only if the change was really written to
        // the store. The checks after the second change turn the fallback round for the same
        // reason.
        EXPECT_EQ(store().getBoolForKey("soundable", initial), !initial);
        EXPECT_EQ(store().getBoolForKey("musicable", initial), !initial);
        SoundUtil::changeSoundEnabled();
        SoundUtil::changeMusicEnabled();
        EXPECT_EQ(store().getBoolForKey("soundable", !initial), initial);
        EXPECT_EQ(store().getBoolForKey("musicable", !initial), initial);
        EXPECT_EQ(SoundUtil::_soundEnabled, initial);
        EXPECT_EQ(SoundUtil::_musicEnabled, initial);
    }
}

}   // namespace
