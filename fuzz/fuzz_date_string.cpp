// libFuzzer target: see GameFuzz.h.
#include "GameFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return gamefuzz::dateStrings(data, size); }
