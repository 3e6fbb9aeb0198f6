// Level header text ("target.xml"): refused, or a header a board can be built from.
#include "GameFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return gamefuzz::levelHeader(data, size); }
