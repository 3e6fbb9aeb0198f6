#include "Legibility.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace art {

namespace {

// How a player may see a square: in greyscale (luminance alone), and with protanopia or
// deuteranopia (Viénot, Brettel and Mollon 1999, in linear RGB).
struct View {
    const char* name;
    bool grey;
    double m[3][3];
};
const View kViews[] = {
    {"greyscale", true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia", false, {{0.11238, 0.88762, 0}, {0.11238, 0.88762, 0}, {0.00401, -0.00401, 1}}},
    {"deuteranopia", false, {{0.29275, 0.70725, 0}, {0.29275, 0.70725, 0}, {-0.02234, 0.02234, 1}}},
};

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// One composed square, 140 × 140 (the marker's size; the square itself is the middle 100 × 100).
struct Square {
    std::vector<double> rgb;   // linear, 3 per pixel, opaque
    static constexpr int kSide = 140;
};

Square compose(const Atlas& pic, const std::string& marker, int kind) {
    cairo_surface_t* s = render(Square::kSide, Square::kSide, [&](cairo_t* cr, double, double) {
        cairo_set_source_rgb(cr, 0.05, 0.2, 0.35);   // the board's deep water around the square
        cairo_paint(cr);
        auto place = [&](const std::string& frame, double side) {
            cairo_surface_t* f = pic.renderFrame(frame);
            if (!f) return;
            const double w = cairo_image_surface_get_width(f), h = cairo_image_surface_get_height(f);
            cairo_save(cr);
            cairo_translate(cr, (Square::kSide - side) / 2, (Square::kSide - side) / 2);
            cairo_scale(cr, side / w, side / h);
            cairo_set_source_surface(cr, f, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(f);
        };
        place("chess.png", 100);
        if (!marker.empty()) {
            cairo_surface_t* f = pic.renderFrame(marker);
            if (f) place(marker, cairo_image_surface_get_width(f));
            if (f) cairo_surface_destroy(f);
        }
        place("candy" + std::to_string(kind) + ".png", 100);
    });
    cairo_surface_flush(s);
    Square out;
    out.rgb.resize(size_t(Square::kSide * Square::kSide * 3));
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < Square::kSide; ++y)
        for (int x = 0; x < Square::kSide; ++x) {
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            double* o = &out.rgb[size_t((y * Square::kSide + x) * 3)];
            o[0] = toLinear(((p >> 16) & 0xFF) / 255.0);
            o[1] = toLinear(((p >> 8) & 0xFF) / 255.0);
            o[2] = toLinear((p & 0xFF) / 255.0);
        }
    cairo_surface_destroy(s);
    return out;
}

void seen(const Square& sq, size_t i, const View& v, double out[3]) {
    const double* c = &sq.rgb[i * 3];
    for (int k = 0; k < 3; ++k) out[k] = v.m[k][0] * c[0] + v.m[k][1] * c[1] + v.m[k][2] * c[2];
}

double luminance(const double c[3]) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

// How far apart pixel i of two squares looks: the luminance difference in greyscale, the
// distance of the simulated colours otherwise (both 0 to 1).
double difference(const Square& a, const Square& b, size_t i, const View& v) {
    double ca[3], cb[3];
    seen(a, i, v, ca);
    seen(b, i, v, cb);
    if (v.grey) return std::fabs(luminance(ca) - luminance(cb));
    const double d0 = ca[0] - cb[0], d1 = ca[1] - cb[1], d2 = ca[2] - cb[2];
    return std::sqrt((d0 * d0 + d1 * d1 + d2 * d2) / 3);
}

// Pixel i of `marked` stands out from the plain square: clearly brighter in greyscale (a
// contrast of 1.5), clearly another colour otherwise.
bool standsOut(const Square& marked, const Square& plain, size_t i, const View& v) {
    double cm[3], cp[3];
    seen(marked, i, v, cm);
    seen(plain, i, v, cp);
    if (v.grey) return (luminance(cm) + 0.05) / (luminance(cp) + 0.05) >= 1.5;
    return difference(marked, plain, i, v) >= 0.12;
}

// What the marker adds to a plain square as a view sees it: the pixels that stand out, and how
// they spread along x and y.
struct Added {
    double share = 0;          // of the square and its rim
    double spreadX = 0, spreadY = 0;
};

Added added(const Square& marked, const Square& plain, const View& v) {
    Added a;
    double n = 0, sx = 0, sy = 0;
    const double c = Square::kSide / 2.0;
    for (int y = 0; y < Square::kSide; ++y)
        for (int x = 0; x < Square::kSide; ++x) {
            const size_t i = size_t(y * Square::kSide + x);
            if (!standsOut(marked, plain, i, v)) continue;
            n += 1;
            sx += (x - c) * (x - c);
            sy += (y - c) * (y - c);
        }
    a.share = n / (Square::kSide * Square::kSide);
    if (n > 0) {
        a.spreadX = std::sqrt(sx / n);
        a.spreadY = std::sqrt(sy / n);
    }
    return a;
}

// The share of two squares' pixels that look clearly different (by a tenth of the range) in a
// view: where their shapes or their brightness part.
double apart(const Square& a, const Square& b, const View& v) {
    size_t differing = 0;
    const size_t n = size_t(Square::kSide * Square::kSide);
    for (size_t i = 0; i < n; ++i) differing += difference(a, b, i, v) >= 0.1;
    return double(differing) / double(n);
}

// Hue sectors of 60 degrees holding at least 3 % of the marker's saturated pixels.
int hueSectors(const Square& marked, const Square& plain) {
    int counts[6] = {};
    int total = 0;
    const size_t n = size_t(Square::kSide * Square::kSide);
    for (size_t i = 0; i < n; ++i) {
        const double* c = &marked.rgb[i * 3];
        const double* p = &plain.rgb[i * 3];
        if (std::fabs(c[0] - p[0]) + std::fabs(c[1] - p[1]) + std::fabs(c[2] - p[2]) < 0.1) continue;
        const double mx = std::fmax(c[0], std::fmax(c[1], c[2])), mn = std::fmin(c[0], std::fmin(c[1], c[2]));
        if (mx <= 0 || (mx - mn) / mx < 0.45) continue;
        double h;
        if (mx == c[0]) h = std::fmod((c[1] - c[2]) / (mx - mn) + 6, 6);
        else if (mx == c[1]) h = (c[2] - c[0]) / (mx - mn) + 2;
        else h = (c[0] - c[1]) / (mx - mn) + 4;
        ++counts[int(h) % 6];
        ++total;
    }
    int sectors = 0;
    for (int k : counts) sectors += total > 0 && k * 100 >= total * 3;
    return sectors;
}

}  // namespace

bool checkMarkers(const Atlas& pic) {
    struct Marker {
        const char* frame;
        enum { Across, Down, Both, Orb } shape;
    };
    const Marker markers[] = {{"clear_horizontal.png", Marker::Across},
                              {"clear_vertical.png", Marker::Down},
                              {"clear_both.png", Marker::Both},
                              {"clear_color.png", Marker::Orb}};
    bool ok = true;
    auto fail = [&](const std::string& what) {
        std::printf("marker check: %s\n", what.c_str());
        ok = false;
    };
    // The six pieces themselves, each on a square: no two look alike in any view. Pieces of a
    // like brightness part only along their outlines (a circle and a hexagon in greyscale), so
    // a fiftieth of the square is enough; markers must part by far more.
    std::vector<Square> pieces;
    for (int kind = 1; kind <= 6; ++kind) pieces.push_back(compose(pic, "", kind));
    for (const View& v : kViews)
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const double d = apart(pieces[i], pieces[j], v);
                if (d < 0.02)
                    fail("candy" + std::to_string(i + 1) + ".png looks like candy" + std::to_string(j + 1) + ".png (" +
                         v.name + ")");
            }
    for (int kind = 1; kind <= 6; ++kind) {
        const Square& plain = pieces[size_t(kind - 1)];
        std::vector<Square> marked;
        for (const Marker& m : markers) marked.push_back(compose(pic, m.frame, kind));
        for (const View& v : kViews) {
            const std::string on = std::string(" on piece ") + std::to_string(kind) + " (" + v.name + ")";
            for (size_t i = 0; i < marked.size(); ++i) {
                const Marker& m = markers[i];
                const Added a = added(marked[i], plain, v);
                // Seen at a glance: a good part of the square lights up.
                if (a.share < 0.12) fail(std::string(m.frame) + " brightens only " + std::to_string(int(a.share * 100)) + " %" + on);
                const double ratio = a.spreadY > 0 ? a.spreadX / a.spreadY : 0;
                if (m.shape == Marker::Across && ratio < 1.6) fail(std::string(m.frame) + " does not read as across" + on);
                if (m.shape == Marker::Down && ratio > 1 / 1.6) fail(std::string(m.frame) + " does not read as down" + on);
                if ((m.shape == Marker::Both || m.shape == Marker::Orb) && (ratio < 0.8 || ratio > 1.25))
                    fail(std::string(m.frame) + " leans to one side" + on);
                for (size_t j = 0; j < i; ++j) {
                    const double d = apart(marked[i], marked[j], v);
                    if (d < 0.06) fail(std::string(m.frame) + " looks like " + markers[j].frame + on);
                }
            }
        }
        if (hueSectors(marked[3], plain) < 4) fail("clear_color.png shows too few colours on piece " + std::to_string(kind));
    }
    if (ok) std::printf("marker check: every marker reads on every piece in greyscale, protanopia and deuteranopia, and the colour marker is many-coloured\n");
    return ok;
}

}  // namespace art
