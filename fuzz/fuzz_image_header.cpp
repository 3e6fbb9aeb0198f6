// Picture headers: any bytes give a sane size or a refusal, never a read past the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (engine::readImageSize(bytes, w, h) && (w <= 0 || h <= 0)) __builtin_trap();
    return 0;
}
