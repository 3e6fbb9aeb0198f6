// Synthesised sounds: the two music loops and the effects, written as 16-bit mono WAV files
// (which generate.sh encodes to MP3 with lame) and "sound/eggmove.ogg" encoded here with
// libvorbis (fixed stream serial, so the file is the same on every run).
#pragma once

#include <string>
#include <vector>

namespace art {

// Writes "<wavDir>/NAME.wav" for every MP3 sound; returns their names (without extension).
std::vector<std::string> writeSoundWaves(const std::string& wavDir);
bool writeOggSounds(const std::string& outDir);

}   // namespace art
