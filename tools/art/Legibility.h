// Whether the special markers read at a glance, as a player sees a board square: each marker
// is drawn under each piece that can stand on its square, between neighbours' pieces, and
// compared with the plain square in greyscale and in simulations of the two common colour
// blindnesses. What shows around the piece must light up a good part of the square, run the
// marker's way (a line marker one way, a cross and the colour marker both ways evenly), and no two
// markers (nor two pieces) may look alike; the colour marker shows many colours.
#pragma once

#include "Atlas.h"

namespace art {

// Prints one line per failure (or one line that all passed), and with `verbose` the figures of
// each marker on each piece; true when all passed.
bool checkMarkers(const Atlas& pic, bool verbose = false);

}   // namespace art
