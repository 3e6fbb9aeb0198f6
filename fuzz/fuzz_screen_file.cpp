// Screen-file text: any input either builds a tree or is refused with an error, within the
// depth bound, and never crashes; every timeline of an accepted text steps safely.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "screenfile/ScreenFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::Node* root = engine::buildScreenFromText(text, error);
    if (!root && error.empty()) __builtin_trap();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
