// Bitmap fonts in the text BMFont format ("fnt/NAME.fnt" + "fnt/NAME.png"): printable ASCII
// drawn from DejaVu Sans Bold through FreeType, with an outline under a gradient fill. The
// glyph of '*' is a multiplication sign, since the game writes counts as "*3".
#pragma once

#include <string>

#include "Draw.h"

namespace art {

struct FontStyle {
    std::string name;   // "blue_font"
    double size;        // pixel size of the em
    RGB top, bottom, outline;
    double outlineWidth;
};

// Writes both files below `outDir`; returns the decoded size of the page texture (0 on failure).
size_t writeBitmapFont(const FontStyle& style, const std::string& outDir);

}   // namespace art
