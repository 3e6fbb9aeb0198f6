// Emitter settings from property-list text (the parser behind ParticleSystem; fuzzing).
#pragma once

#include <string>

#include "engine/Particle.h"

namespace engine {

struct ParticleSystem::Settings {
    int maxParticles = 0;
    float duration = -1;
    float life = 1, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0;
    float gravityX = 0, gravityY = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    float posVarX = 0, posVarY = 0;
    float startSize = 0, startSizeVar = 0, endSize = -1, endSizeVar = 0;
    float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
    float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
    float rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    float emissionRate = 0;
    std::string texture;
    std::string dir;   // of the plist, for a picture named relative to it
    bool additive = false;
};

// False with `error` set when the text is not a property list of sound emitter values.
bool readParticleSettings(const std::string& text, const std::string& dir, ParticleSystem::Settings& s,
                          std::string& error);

}   // namespace engine
