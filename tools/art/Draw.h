// Drawing vocabulary of the art generator: colours, shapes, shaded fills, text through FreeType,
// and the PNG/JPEG writers. Everything is deterministic: no hinting, fixed font files, no
// timestamps in the written files.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace art {

struct RGB {
    double r = 0, g = 0, b = 0;
};
RGB hex(uint32_t rgb);
RGB mix(RGB a, RGB b, double t);
inline RGB lighter(RGB c, double t) { return mix(c, {1, 1, 1}, t); }
inline RGB darker(RGB c, double t) { return mix(c, {0, 0, 0}, t); }
void setColor(cairo_t* cr, RGB c, double alpha = 1);

// Draws into a transparent w × h surface (origin top left, y down) and returns it; the caller
// destroys it.
using Painter = std::function<void(cairo_t* cr, double w, double h)>;
cairo_surface_t* render(int w, int h, const Painter& paint);

void makeDirs(const std::string& path);   // creates the parent folders of a file path
bool writePng(cairo_surface_t* surface, const std::string& path);
bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality);

// Path builders (they add to the current path).
using PathFn = std::function<void(cairo_t* cr)>;
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathPolygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation, double cornerRound = 0);
void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);
void pathCircle(cairo_t* cr, double cx, double cy, double r);

// A glossy solid: soft shadow, radial shading from a light top-left, dark rim, highlight.
// (bx, by, bw, bh) is the shape's bounding box, used to place the light.
void glossy(cairo_t* cr, const PathFn& path, RGB base, double bx, double by, double bw, double bh, double rim = 3,
            bool shadow = true);
// A panel: vertical gradient, rim, inner light line.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, RGB top, RGB bottom, RGB rim,
           double rimWidth);
// A soft round glow of the colour fading out at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, RGB c, double alpha);

// Text in DejaVu Sans Bold, centred on (cx, cy): optional outline under a vertical gradient fill.
void text(cairo_t* cr, const std::string& s, double size, double cx, double cy, RGB top, RGB bottom, RGB outline,
          double outlineWidth);
double textWidth(cairo_t* cr, const std::string& s, double size);
// The FreeType-backed Cairo face of DejaVu Sans Bold (loaded once).
cairo_font_face_t* boldFace();
// The bold face at `size`, unhinted and grey-antialiased, so text renders the same on every machine.
void setFont(cairo_t* cr, double size);
const char* boldFontPath();

// Deterministic pseudo-random numbers (drawing noise, sound noise).
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 2862933555777941757ull + 3037000493ull) {}
    uint32_t next() {
        s_ = s_ * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s_ >> 33);
    }
    double uniform() { return next() / 2147483648.0; }   // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint64_t s_;
};

}   // namespace art
