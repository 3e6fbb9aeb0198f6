// The bodies of the engine's fuzz targets, shared by the libFuzzer programs (fuzz_sprite_frames,
// fuzz_image_header) and by the test that replays their corpora (tests/engine/test_FuzzCorpus.cpp).
// Each trap marks a broken promise, not bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Platform.h"
#include "engine/Resources.h"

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

// Picture headers: any bytes give a positive size or a refusal, and never a read past the end.
inline int imageHeader(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (engine::readImageSize(bytes, w, h) && (w <= 0 || h <= 0)) __builtin_trap();
    return 0;
}

}  // namespace enginefuzz
