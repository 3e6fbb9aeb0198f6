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

// One composed square as the board shows it, 140 × 140 (the marker's box; the square itself is
// the middle 100 × 100): the square and its eight neighbours on their tiles, a piece on each, the
// marker under the middle piece. What the marker draws past its square lies under the
// neighbours' pieces, as on the board.
struct Square {
    std::vector<double> rgb;   // linear, 3 per pixel, opaque
    static constexpr int kSide = 140;
};

// The pieces around the one tested: two other kinds, alternating.
int neighbourKind(int kind, int i) { return (kind + (i % 2 ? 1 : 3)) % 6 + 1; }

Square compose(const Atlas& pic, const std::string& marker, int kind, bool neighbours = true) {
    constexpr int kBlock = 300;   // three squares a side
    const int offset = (kBlock - Square::kSide) / 2;
    cairo_surface_t* s = render(Square::kSide, Square::kSide, [&](cairo_t* cr, double, double) {
        cairo_set_source_rgb(cr, 0.05, 0.2, 0.35);   // the board's deep water between the tiles
        cairo_paint(cr);
        cairo_translate(cr, -offset, -offset);
        // `frame` drawn `side` units wide, centred on the middle of square (col, row) of the block.
        auto place = [&](const std::string& frame, double side, int col, int row) {
            cairo_surface_t* f = pic.renderFrame(frame);
            if (!f) return;
            const double w = cairo_image_surface_get_width(f), h = cairo_image_surface_get_height(f);
            cairo_save(cr);
            cairo_translate(cr, col * 100 + 50 - side / 2, row * 100 + 50 - side / 2);
            cairo_scale(cr, side / w, side / h);
            cairo_set_source_surface(cr, f, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(f);
        };
        auto frameWidth = [&](const std::string& frame) {
            cairo_surface_t* f = pic.renderFrame(frame);
            const double w = f ? cairo_image_surface_get_width(f) : 0;
            if (f) cairo_surface_destroy(f);
            return w;
        };
        // The board's tiles: the background square, and the checkered tile on it at 125/128.
        for (int i = 0; i < 9; ++i) {
            if (i != 4 && !neighbours) continue;
            place("chess_bg.png", 100, i % 3, i / 3);
            place((i / 3 + i % 3) % 2 ? "chess.png" : "chess2.png", 100 * 125.0 / 128, i % 3, i / 3);
        }
        if (!marker.empty()) place(marker, frameWidth(marker), 1, 1);
        for (int i = 0, n = 0; i < 9; ++i)
            if (i == 4 || neighbours)
                place("candy" + std::to_string(i == 4 ? kind : neighbourKind(kind, n++)) + ".png", 100, i % 3, i / 3);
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

// The share of the box's pixels in which the marker stands out from the plain square.
double addedShare(const Square& marked, const Square& plain, const View& v) {
    const size_t n = size_t(Square::kSide * Square::kSide);
    size_t out = 0;
    for (size_t i = 0; i < n; ++i) out += standsOut(marked, plain, i, v);
    return double(out) / double(n);
}

// Which way the marker's lines run as a view sees it: the edges of what it adds to the plain
// square, across them (vertical change: lines running across) over along them. Above 1 the
// marker reads as running across, below 1 as running down.
double acrossOverDown(const Square& marked, const Square& plain, const View& v) {
    const int n = Square::kSide;
    std::vector<double> d(size_t(n * n));
    for (size_t i = 0; i < d.size(); ++i) d[i] = difference(marked, plain, i, v);
    double gx = 0, gy = 0;
    for (int y = 1; y + 1 < n; ++y)
        for (int x = 1; x + 1 < n; ++x) {
            gx += std::fabs(d[size_t(y * n + x + 1)] - d[size_t(y * n + x - 1)]);
            gy += std::fabs(d[size_t((y + 1) * n + x)] - d[size_t((y - 1) * n + x)]);
        }
    return gx > 0 ? gy / gx : 0;
}

// The share of a frame's pixels that are mostly opaque.
double coverage(const Atlas& pic, const std::string& frame) {
    cairo_surface_t* f = pic.renderFrame(frame);
    if (!f) return 0;
    cairo_surface_flush(f);
    const int w = cairo_image_surface_get_width(f), h = cairo_image_surface_get_height(f);
    const int stride = cairo_image_surface_get_stride(f);
    const unsigned char* data = cairo_image_surface_get_data(f);
    int opaque = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            opaque += (*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) >> 24) >= 128;
    cairo_surface_destroy(f);
    return double(opaque) / (w * h);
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
        if (mx == c[0])
            h = std::fmod((c[1] - c[2]) / (mx - mn) + 6, 6);
        else if (mx == c[1])
            h = (c[2] - c[0]) / (mx - mn) + 2;
        else
            h = (c[0] - c[1]) / (mx - mn) + 4;
        ++counts[int(h) % 6];
        ++total;
    }
    int sectors = 0;
    for (int k : counts) sectors += total > 0 && k * 100 >= total * 3;
    return sectors;
}

}   // namespace

bool checkMarkers(const Atlas& pic, bool verbose) {
    // Every piece that can stand on a marker's square: the colours, the merge chain, the blocker.
    constexpr int kMarkedKinds = 10;
    struct Marker {
        const char* frame;
        enum { Across, Down, Both, Ring } shape;
    };
    const Marker markers[] = {{"clear_horizontal.png", Marker::Across},
                              {"clear_vertical.png", Marker::Down},
                              {"clear_both.png", Marker::Both},
                              {"clear_color.png", Marker::Ring}};
    bool ok = true;
    auto fail = [&](const std::string& what) {
        std::printf("marker check: %s\n", what.c_str());
        ok = false;
    };
    // The six pieces themselves, each on a square: no two look alike in any view. Pieces of a
    // like brightness part only along their outlines (a circle and a hexagon in greyscale), so
    // a fiftieth of the square is enough; markers must part by far more.
    std::vector<Square> pieces;
    for (int kind = 1; kind <= 6; ++kind) pieces.push_back(compose(pic, "", kind, false));
    for (const View& v : kViews)
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const double d = apart(pieces[i], pieces[j], v);
                if (verbose) std::printf("piece %zu against piece %zu (%s): %.2f apart\n", i + 1, j + 1, v.name, d);
                if (d < 0.02)
                    fail("candy" + std::to_string(i + 1) + ".png looks like candy" + std::to_string(j + 1) + ".png (" +
                         v.name + ")");
            }
    // The blocker is no piece: it fills more of its square than any piece, and looks like none
    // of them in any view by far more than the pieces part from each other.
    const Square blocker = compose(pic, "", 10, false);
    const double blockerCover = coverage(pic, "candy10.png");
    double pieceCover = 0;
    for (int kind = 1; kind <= 6; ++kind)
        pieceCover = std::fmax(pieceCover, coverage(pic, "candy" + std::to_string(kind) + ".png"));
    if (blockerCover < pieceCover + 0.05)
        fail("candy10.png covers " + std::to_string(int(blockerCover * 100)) + " % of its square, a piece up to " +
             std::to_string(int(pieceCover * 100)) + " %");
    for (const View& v : kViews)
        for (int kind = 1; kind <= 6; ++kind) {
            const double d = apart(blocker, pieces[size_t(kind - 1)], v);
            if (verbose) std::printf("blocker against piece %d (%s): %.2f apart\n", kind, v.name, d);
            if (d < 0.15) fail("candy10.png looks like candy" + std::to_string(kind) + ".png (" + v.name + ")");
        }
    for (int kind = 1; kind <= kMarkedKinds; ++kind) {
        const Square plain = compose(pic, "", kind);
        std::vector<Square> marked;
        for (const Marker& m : markers) marked.push_back(compose(pic, m.frame, kind));
        for (const View& v : kViews) {
            const std::string on = std::string(" on piece ") + std::to_string(kind) + " (" + v.name + ")";
            for (size_t i = 0; i < marked.size(); ++i) {
                const Marker& m = markers[i];
                // Seen at a glance: a good part of the square lights up.
                const double share = addedShare(marked[i], plain, v);
                if (share < 0.12)
                    fail(std::string(m.frame) + " brightens only " + std::to_string(int(share * 100)) + " %" + on);
                const double ratio = acrossOverDown(marked[i], plain, v);
                if (m.shape == Marker::Across && ratio < 1.6)
                    fail(std::string(m.frame) + " does not read as across" + on);
                if (m.shape == Marker::Down && ratio > 1 / 1.6)
                    fail(std::string(m.frame) + " does not read as down" + on);
                if ((m.shape == Marker::Both || m.shape == Marker::Ring) && (ratio < 0.8 || ratio > 1.25))
                    fail(std::string(m.frame) + " leans to one side" + on);
                for (size_t j = 0; j < i; ++j) {
                    const double d = apart(marked[i], marked[j], v);
                    if (d < 0.06) fail(std::string(m.frame) + " looks like " + markers[j].frame + on);
                }
            }
        }
        if (hueSectors(marked[3], plain) < 4)
            fail("clear_color.png shows too few colours on piece " + std::to_string(kind));
        if (verbose) {
            for (const View& v : kViews) {
                std::printf("piece %d %-12s", kind, v.name);
                for (size_t i = 0; i < marked.size(); ++i)
                    std::printf("  %s share %.2f across/down %.2f", markers[i].frame, addedShare(marked[i], plain, v),
                                acrossOverDown(marked[i], plain, v));
                std::printf("\n");
            }
        }
    }
    if (ok)
        std::printf(
            "marker check: every marker reads on every piece in greyscale, protanopia and deuteranopia, the colour "
            "marker is many-coloured, and the blocker looks like no piece\n");
    return ok;
}

}   // namespace art
