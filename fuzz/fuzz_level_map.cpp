// Level map texts ("mapdata.xml" and "mapdata2.xml"): the board is built and runs whatever they say.
#include "BoardFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return boardfuzz::levelMaps(data, size, "resources");   // run from the project's root
}
