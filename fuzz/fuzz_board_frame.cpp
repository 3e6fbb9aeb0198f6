// Board shape text ("mapdata.xml") as the board frame reads it.
#include "GameFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return gamefuzz::boardFrame(data, size); }
