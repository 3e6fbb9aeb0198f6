// libFuzzer target: see EngineFuzz.h.
#include "EngineFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return enginefuzz::screenFile(data, size); }
