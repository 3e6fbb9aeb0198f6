// The audio facade: the music state machine, the record of effects, and what reaches a backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

using engine::Audio;

namespace {

struct RecordingBackend : engine::AudioBackend {
    // Points to a list owned by the test, because the backend itself is handed over to Audio and
    // the test could not read a list inside it.
    std::vector<std::string>* calls;
    explicit RecordingBackend(std::vector<std::string>* c) : calls(c) {}
    void preloadMusic(const std::string& p) override { calls->push_back("preloadMusic " + p); }
    void playMusic(const std::string& p, bool loop) override {
        calls->push_back("playMusic " + p + (loop ? " loop" : " once"));
    }
    void pauseMusic() override { calls->push_back("pauseMusic"); }
    void resumeMusic() override { calls->push_back("resumeMusic"); }
    void stopMusic() override { calls->push_back("stopMusic"); }
    void preloadEffect(const std::string& p) override { calls->push_back("preloadEffect " + p); }
    // Only the path is recorded; the loop flag and the three numbers are dropped, so tests with
    // this backend cannot check them.
    void playEffect(const std::string& p, bool, float, float, float) override { calls->push_back("playEffect " + p); }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::instance().reset(); }
    void TearDown() override {
        // The backend goes first. The list it writes to is a local of the test body and no longer
        // exists here, so reset() must not find a backend to call.
        Audio::instance().setBackend(nullptr);
        Audio::instance().reset();
    }
};

// Music has three states: None, Playing and Paused. Pause acts only on playing music and resume
// only on paused music; a call in any other state changes nothing and does not reach the backend.
TEST_F(AudioTest, PauseAndResumeOnlyFromTheMatchingState) {
    std::vector<std::string> calls;
    Audio& a = Audio::instance();
    a.setBackend(std::make_unique<RecordingBackend>(&calls));
    a.pauseBackgroundMusic();    // nothing playing: ignored
    a.resumeBackgroundMusic();   // nothing paused: ignored
    EXPECT_EQ(a.getMusicState(), Audio::MusicState::None);

    a.playBackgroundMusic("sound/no_such_music.mp3", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.getMusicName(), "sound/no_such_music.mp3");
    a.resumeBackgroundMusic();   // playing: ignored
    a.pauseBackgroundMusic();
    a.pauseBackgroundMusic();   // already paused: ignored
    EXPECT_EQ(a.getMusicState(), Audio::MusicState::Paused);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.stopBackgroundMusic();
    EXPECT_EQ(a.getMusicState(), Audio::MusicState::None);
    // Stopping forgets the name as well as the state, while pausing keeps the music ready to
    // resume.
    EXPECT_EQ(a.getMusicName(), "");

    // A name the search paths do not hold reaches the backend as given.
    const std::vector<std::string> expected = {"playMusic sound/no_such_music.mp3 loop", "pauseMusic", "resumeMusic",
                                               "stopMusic"};
    // Each ignored call above would have added an entry, so the four entries also prove that none
    // got through.
    EXPECT_EQ(calls, expected);
}

// No backend is set here, so everything checked comes from the facade's own records.
TEST_F(AudioTest, EffectsAreRecordedInOrderWithOrWithoutABackend) {
    Audio& a = Audio::instance();
    a.preloadEffect("sound/click.mp3");
    a.preloadEffect("sound/click.mp3");
    a.preloadBackgroundMusic("sound/menu.mp3");
    // Music and effects share one list of preloads, in order of first request, and a repeated
    // request is not added again.
    EXPECT_EQ(a.getPreloaded(), (std::vector<std::string>{"sound/click.mp3", "sound/menu.mp3"}));
    a.playEffect("sound/click.mp3");
    a.playEffect("sound/star.mp3");
    a.playEffect("sound/click.mp3");
    // Plays are not merged as preloads are: the same click appears twice. Taking the list also
    // empties it, so the next call returns only newer effects.
    EXPECT_EQ(a.takePlayedEffects(),
              (std::vector<std::string>{"sound/click.mp3", "sound/star.mp3", "sound/click.mp3"}));
    EXPECT_TRUE(a.takePlayedEffects().empty());
    a.playBackgroundMusic("sound/menu.mp3", true);   // silent, but the state is kept
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    // Reset clears the music state and the preload list together, which keeps one test's sounds
    // out of the next.
    a.reset();
    EXPECT_EQ(a.getMusicState(), Audio::MusicState::None);
    EXPECT_TRUE(a.getPreloaded().empty());
}

}   // namespace
