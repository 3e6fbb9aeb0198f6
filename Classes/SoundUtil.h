// The two sound switches (effects, music) and every sound the game makes. The switches are
// remembered in the store ("soundable", "musicable", both true by default); the flags in memory
// follow the store whenever a getter or a setter is called. Playback goes through engine::Audio.
#pragma once

class SoundUtil {
public:
    // The switches in memory, both true at program start.
    static bool _soundEnabled;
    static bool _musicEnabled;

    static void setSoundEnabled(bool enabled);
    static void setMusicEnabled(bool enabled);
    static bool getSoundEnabled();
    static bool getMusicEnabled();
    static void changeSoundEnabled();
    static void changeMusicEnabled();

    // Starting a track with music off still starts it, paused at once, so that switching music
    // on later (resumeMusic) continues it.
    static void playMenuMusic();
    static void playGameMusic();
    static void pauseMusic();   // only if playing
    static void resumeMusic();

    // Effects play once, pitch 1, pan 0, gain 1, and only while sound is on.
    static void playClickSound();
    static void playSound(const char* name);
};
