// The bodies of the engine's fuzz targets, shared by the libFuzzer programs (fuzz_sprite_frames,
// fuzz_image_header, fuzz_screen_file, fuzz_resource_text) and by the test that replays their
// corpora (tests/engine/test_FuzzCorpus.cpp).
// Each trap marks a broken promise, not bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "armature/ArmatureData.h"
#include "engine/Base.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "particle/ParticleSettings.h"
#include "screenfile/ScreenFileText.h"
#include "text/BMFont.h"

namespace enginefuzz {

// Atlas frame lists: any text either registers frames that all lie inside the texture, or none.
inline int spriteFrames(const uint8_t* data, size_t size) {
    static engine::Texture2D* texture = new engine::Texture2D("fuzz.png", 256, 128);
    auto& cache = engine::SpriteFrameCache::instance();
    cache.removeAll();
    engine::setLogSink([](const std::string&) {});
    std::string text(reinterpret_cast<const char*>(data), size);
    cache.addSpriteFramesWithData(text, texture, "fuzz.plist");
    engine::setLogSink(nullptr);
    for (const std::string& name : cache.getFrameNames()) {
        const engine::SpriteFrame* f = cache.getSpriteFrameByName(name);
        const engine::Rect& r = f->getRect();
        if (r.getMinX() < 0 || r.getMinY() < 0 || r.getMaxX() > 256 || r.getMaxY() > 128) __builtin_trap();
        if (f->getOriginalSize().width <= 0 || f->getOriginalSize().height <= 0) __builtin_trap();
    }
    cache.removeAll();
    return 0;
}

// Picture headers: any bytes give a size of no negative side or a refusal, and never a read
// past the end; a size is taken only within the decoded bound.
inline int imageHeader(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!engine::readImageSize(bytes, w, h)) return 0;
    if (w < 0 || h < 0) __builtin_trap();
    if (engine::pictureRefusal(w, h).empty() &&
        (w == 0 || h == 0 || 4ull * (unsigned long long)w * (unsigned long long)h > engine::MAX_PICTURE_BYTES))
        __builtin_trap();
    return 0;
}

// Screen-file text: any input either builds a tree or is refused with an error, within the
// depth bound, and never crashes.
inline int screenFile(const uint8_t* data, size_t size) {
    engine::setLogSink([](const std::string&) {});
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::Node* root = engine::buildScreenFromText(text, error);
    if (!root && error.empty()) __builtin_trap();
    engine::AutoreleasePool::instance().drain();
    engine::setLogSink(nullptr);
    return 0;
}

// The text resource formats besides screen files: bitmap fonts, armature JSON and emitter
// property lists. The first byte picks the parser; any input is accepted or refused, never a crash.
inline int resourceText(const uint8_t* data, size_t size) {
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

}   // namespace enginefuzz
