/*
 * Keeps the two sound switches in the store with a copy in memory, and sends playback to the audio
 * engine. Playback checks the copies, not the store, so a getter must run before the remembered
 * choice takes effect.
 */
#include "SoundUtil.h"

#include "engine/Audio.h"
#include "engine/Store.h"

bool SoundUtil::_soundEnabled = true;
bool SoundUtil::_musicEnabled = true;

namespace {
void playLooping(const char* track) {
    engine::Audio& audio = engine::Audio::instance();
    audio.playBackgroundMusic(track, true);
    // The track is started even with music off, so that resumeMusic has something to continue.
    if (!SoundUtil::_musicEnabled) audio.pauseBackgroundMusic();
}
}   // namespace

void SoundUtil::setSoundEnabled(bool enabled) {
    engine::Store::instance().setBoolForKey("soundable", enabled);
    _soundEnabled = enabled;
}

void SoundUtil::setMusicEnabled(bool enabled) {
    engine::Store::instance().setBoolForKey("musicable", enabled);
    _musicEnabled = enabled;
}

bool SoundUtil::getSoundEnabled() {
    // Re-reads the store on each call and refreshes the copy that playSound checks; a missing key
    // counts as on.
    _soundEnabled = engine::Store::instance().getBoolForKey("soundable", true);
    return _soundEnabled;
}

bool SoundUtil::getMusicEnabled() {
    _musicEnabled = engine::Store::instance().getBoolForKey("musicable", true);
    return _musicEnabled;
}

// Flips the copy in memory, then stores the result; the store isn't read first.
void SoundUtil::changeSoundEnabled() { setSoundEnabled(!_soundEnabled); }

void SoundUtil::changeMusicEnabled() { setMusicEnabled(!_musicEnabled); }

void SoundUtil::playMenuMusic() { playLooping("sound/menu.mp3"); }

void SoundUtil::playGameMusic() { playLooping("sound/game.mp3"); }

void SoundUtil::pauseMusic() {
    engine::Audio& audio = engine::Audio::instance();
    if (audio.isBackgroundMusicPlaying()) audio.pauseBackgroundMusic();
}

void SoundUtil::resumeMusic() { engine::Audio::instance().resumeBackgroundMusic(); }

void SoundUtil::playClickSound() { playSound("sound/click.mp3"); }

void SoundUtil::playSound(const char* name) {
    // A null name is ignored.
    if (_soundEnabled && name != nullptr) engine::Audio::instance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}
