// Background music and sound effects. The facade keeps what was played (tests and reef-sim read
// it) and forwards to the installed backend: SDL_mixer on the desktop, silence headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
};

class Audio {
public:
    enum class MusicState { None, Playing, Paused };
    static Audio& instance();
    void setBackend(std::unique_ptr<AudioBackend> backend);   // null: silent

    // Names are resource names ("sound/menu.mp3"), resolved through the search paths.
    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop);
    void pauseBackgroundMusic();    // only if playing
    void resumeBackgroundMusic();   // only if paused
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return state_ == MusicState::Playing; }
    MusicState getMusicState() const { return state_; }
    const std::string& getMusicName() const { return music_; }

    void preloadEffect(const std::string& name);
    void playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);

    // Names of the effects played since the last call, oldest first.
    std::vector<std::string> takePlayedEffects();
    const std::vector<std::string>& getPreloaded() const { return preloaded_; }
    void reset();

private:
    std::unique_ptr<AudioBackend> backend_;
    MusicState state_ = MusicState::None;
    std::string music_;
    std::vector<std::string> played_;
    std::vector<std::string> preloaded_;
};

}   // namespace engine
