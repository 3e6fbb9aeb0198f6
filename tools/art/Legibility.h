// Whether the special markers read at a glance, as a player sees a board square: each marker
// is drawn on a square under each of the six pieces and compared with the plain square in
// greyscale and in simulations of the two common colour blindnesses. A line marker must light
// up a good part of the square as a stripe in its direction, a cross both ways, the colour
// marker as a round orb of many colours, and no two markers (nor two pieces) may look alike.
#pragma once

#include "Atlas.h"

namespace art {

// Prints one line per failure (or one line that all passed); true when all passed.
bool checkMarkers(const Atlas& pic);

}  // namespace art
