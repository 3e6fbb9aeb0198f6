// The text resource formats besides screen files: bitmap fonts, armature JSON and emitter
// property lists. The first byte picks the parser; any input is accepted or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "armature/ArmatureData.h"
#include "engine/Platform.h"
#include "particle/ParticleSettings.h"
#include "text/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 3) {
        case 0: {
            engine::BMFont font;
            if (engine::parseBMFont(text, "fnt/", font, error))
                for (const auto& g : font.glyphs)
                    if (size_t(g.second.page) >= font.pages.size()) __builtin_trap();
            engine::decodeUtf8(text);
            break;
        }
        case 1: {
            engine::ArmatureData armature;
            if (engine::parseArmatureJson(text, armature, error))
                for (const auto& a : armature.animations)
                    for (const auto& t : a.tracks)
                        if (t.bone >= armature.bones.size() || t.keys.empty()) __builtin_trap();
            break;
        }
        default: {
            engine::ParticleSystem::Settings settings;
            if (engine::readParticleSettings(text, "plist/", settings, error) &&
                (settings.maxParticles < 0 || settings.maxParticles > 10000))
                __builtin_trap();
            break;
        }
    }
    return 0;
}
