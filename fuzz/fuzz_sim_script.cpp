// libFuzzer target: see SimFuzz.h.
#include "SimFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return simfuzz::script(data, size); }
