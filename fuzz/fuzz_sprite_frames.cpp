// Atlas frame lists: any text either registers frames that lie inside the texture, or nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Platform.h"
#include "engine/Resources.h"

// Feeds the input to the shared frame cache as a list for one 256 by 128 texture, traps if a
// registered rectangle crosses an edge, then empties the cache so no frame reaches the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept, with the log silenced alongside.
    static engine::Texture2D* texture = [] {
        engine::setLogSink([](const std::string&) {});
        return new engine::Texture2D("fuzz.png", 256, 128);
    }();
    auto& cache = engine::SpriteFrameCache::instance();
    std::string text(reinterpret_cast<const char*>(data), size);
    cache.addSpriteFramesWithData(text, texture, "fuzz.plist");
    for (const std::string& name : cache.getFrameNames()) {
        const engine::Rect& r = cache.getSpriteFrameByName(name)->getRect();
        if (r.getMinX() < 0 || r.getMinY() < 0 || r.getMaxX() > 256 || r.getMaxY() > 128) __builtin_trap();
    }
    cache.removeAll();
    return 0;
}
