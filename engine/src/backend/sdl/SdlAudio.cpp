#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "SdlRenderer.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/SdlBackend.h"

namespace engine {
namespace sdl {

namespace {

// Music and effects over SDL_mixer. Files load once and stay loaded; one that cannot be read logs
// one line and is then silent. SDL_mixer has no pitch control: effects play at their own pitch.
class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& entry : music_) {
            if (entry.second) Mix_FreeMusic(entry.second);
        }
        for (auto& entry : effects_) {
            if (entry.second) Mix_FreeChunk(entry.second);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void preloadMusic(const std::string& path) override { music(path); }

    void playMusic(const std::string& path, bool loop) override {
        if (Mix_Music* m = music(path)) {
            if (Mix_PlayMusic(m, loop ? -1 : 1) != 0)
                logWarning("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
        }
    }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void stopMusic() override { Mix_HaltMusic(); }

    void preloadEffect(const std::string& path) override { effect(path); }

    void playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) override {
        Mix_Chunk* chunk = effect(path);
        if (!chunk) return;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return;   // every channel busy: this effect is dropped
        Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        pan = std::clamp(pan, -1.0f, 1.0f);
        auto left = Uint8(pan > 0 ? 255 * (1 - pan) : 255);
        auto right = Uint8(pan < 0 ? 255 * (1 + pan) : 255);
        Mix_SetPanning(channel, left, right);
    }

private:
    // The file itself, else through the search paths; "" (and one log line) when neither exists.
    static std::string resolve(const std::string& path) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) return path;
        std::string full = FileUtils::instance().fullPathForFilename(path);
        if (full.empty()) logWarning("audio: no sound file %s", path.c_str());
        return full;
    }

    Mix_Music* music(const std::string& path) {
        auto it = music_.find(path);
        if (it != music_.end()) return it->second;
        const std::string file = resolve(path);
        Mix_Music* m = file.empty() ? nullptr : Mix_LoadMUS(file.c_str());
        if (!m && !file.empty()) logWarning("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
        music_[path] = m;
        return m;
    }

    Mix_Chunk* effect(const std::string& path) {
        auto it = effects_.find(path);
        if (it != effects_.end()) return it->second;
        const std::string file = resolve(path);
        Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
        if (!chunk && !file.empty()) logWarning("audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        effects_[path] = chunk;
        return chunk;
    }

    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
};

}   // namespace

std::unique_ptr<AudioBackend> createAudioBackend() {
    routeSdlLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("audio: no sound device (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    // Opening a device on a machine without one makes ALSA print its own complaints; a driver
    // that lists no output device at all is not asked to open one (-1: it cannot tell).
    if (SDL_GetNumAudioDevices(0) == 0) {
        logWarning("audio: no sound device (%s driver); playing silently", SDL_GetCurrentAudioDriver());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("audio: no sound device (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::make_unique<SdlAudioBackend>();
}

}   // namespace sdl
}   // namespace engine
