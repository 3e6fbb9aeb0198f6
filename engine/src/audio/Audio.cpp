#include "engine/Audio.h"

#include <algorithm>

#include "engine/Resources.h"

namespace engine {

namespace {

// The backend gets a full path when the search paths hold the file, else the name as given, so
// that a backend can say which sound it could not load.
std::string resolve(const std::string& name) {
    std::string full = FileUtils::instance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

}   // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The music of the old backend stops with it; the state is kept, the new one starts silent.
    if (backend_ && state_ != MusicState::None) backend_->stopMusic();
    backend_ = std::move(backend);
}

void Audio::preloadBackgroundMusic(const std::string& name) {
    if (std::find(preloaded_.begin(), preloaded_.end(), name) == preloaded_.end()) preloaded_.push_back(name);
    if (backend_) backend_->preloadMusic(resolve(name));
}

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
    state_ = MusicState::Playing;
    music_ = name;
    if (backend_) backend_->playMusic(resolve(name), loop);
}

void Audio::pauseBackgroundMusic() {
    if (state_ != MusicState::Playing) return;
    state_ = MusicState::Paused;
    if (backend_) backend_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    if (state_ != MusicState::Paused) return;
    state_ = MusicState::Playing;
    if (backend_) backend_->resumeMusic();
}

void Audio::stopBackgroundMusic() {
    if (state_ != MusicState::None && backend_) backend_->stopMusic();
    state_ = MusicState::None;
    music_.clear();
}

void Audio::preloadEffect(const std::string& name) {
    if (std::find(preloaded_.begin(), preloaded_.end(), name) == preloaded_.end()) preloaded_.push_back(name);
    if (backend_) backend_->preloadEffect(resolve(name));
}

void Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    played_.push_back(name);
    if (backend_) backend_->playEffect(resolve(name), loop, pitch, pan, gain);
}

std::vector<std::string> Audio::takePlayedEffects() {
    std::vector<std::string> out;
    out.swap(played_);
    return out;
}

void Audio::reset() {
    stopBackgroundMusic();
    played_.clear();
    preloaded_.clear();
}

}   // namespace engine
