// libFuzzer target: see HostFuzz.h.
#include "HostFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return hostfuzz::facadeAnswer(data, size); }
