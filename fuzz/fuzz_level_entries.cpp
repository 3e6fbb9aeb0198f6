// A level's code (a link's #level=) and its three entries (an editor's import): refused, or a
// level that its code and entries give back unchanged.
#include "GameFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return gamefuzz::levelEntries(data, size); }
