#include <cmath>
#include <cstdint>
#include <string>

#include "Pictures.h"

namespace art {

// Kinds count from 1 and wrap in steps of six. Changing an entry recolours the piece, its two
// sectors in the colour marker and its "z" frame together.
RGB pieceColor(int kind) {
    // Okabe–Ito colours, a little brighter: vermillion, blue, yellow, bluish green, reddish
    // purple, sky blue.
    static const uint32_t colors[] = {0xE5602A, 0x1F78C8, 0xF2DC3A, 0x12A77A, 0xD27AB4, 0x5CC2F2};
    // Adding 6 before the remainder keeps the index from going negative for kind 0 and a few below
    // it: kind 0 gives 5 % 6 = 5, the sky blue, kind 1 gives index 0, and kind 7 wraps to 0 again.
    return hex(colors[(kind - 1 + 6) % 6]);
}

namespace {

// Shape of colour kind 1–6 in a 100 × 100 box.
void piecePath(cairo_t* cr, int kind) {
    switch (kind) {
        case 1: pathCircle(cr, 50, 50, 40); break;
        case 2: pathRoundRect(cr, 13, 13, 74, 74, 14); break;
        case 3: pathPolygon(cr, 50, 56, 47, 3, 0, 0.18); break;
        case 4: pathPolygon(cr, 50, 50, 45, 4, 0, 0.14); break;
        case 5: pathPolygon(cr, 50, 50, 42, 6, M_PI / 6, 0.12); break;
        default: {
            // rounded star
            cairo_new_sub_path(cr);
            const int n = 5;
            for (int i = 0; i < n * 2; ++i) {
                const double r = i % 2 ? 22 : 46;
                const double a = M_PI * i / n - M_PI / 2;
                const double x = 50 + r * std::cos(a), y = 53 + r * std::sin(a);
                if (i == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
        }
    }
}

void drawColorPiece(cairo_t* cr, int kind) {
    const RGB c = pieceColor(kind);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glossy(
        cr, [kind](cairo_t* c2) { piecePath(c2, kind); }, c, 8, 8, 84, 84, 3.5);
    // An inner facet repeating the shape, so the kind reads without colour too.
    cairo_save(cr);
    cairo_translate(cr, 50, 52);
    cairo_scale(cr, 0.5, 0.5);
    cairo_translate(cr, -50, -50);
    cairo_new_path(cr);
    piecePath(cr, kind);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Two mirrored curves run from the top point to the bottom and back. Their end tangents are
// horizontal, so both joins are smooth. A curve doesn't reach its control points, so the egg is
// narrower than w: about 0.42 w to each side, or some 42 units across for w = 50. The height is
// exactly h.
void eggPath(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_curve_to(cr, cx + w * 0.62, cy - h / 2, cx + w / 2, cy + h / 2, cx, cy + h / 2);
    cairo_curve_to(cr, cx - w / 2, cy + h / 2, cx - w * 0.62, cy - h / 2, cx, cy - h / 2);
    cairo_close_path(cr);
}

void drawEgg(cairo_t* cr, double w, double h, RGB shell, RGB spots, uint64_t seed) {
    const double cx = 50, cy = 52;
    glossy(
        cr, [&](cairo_t* c) { eggPath(c, cx, cy, w, h); }, shell, cx - w / 2, cy - h / 2, w, h, 3);
    cairo_save(cr);
    cairo_new_path(cr);
    eggPath(cr, cx, cy, w, h);
    cairo_clip(cr);
    Rng rng(seed);
    for (int i = 0; i < 9; ++i) {
        const double x = cx + rng.range(-w * 0.35, w * 0.35), y = cy + rng.range(-h * 0.2, h * 0.4);
        setColor(cr, spots, 0.55);
        pathCircle(cr, x, y, rng.range(2.5, 5.5));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawPearlShell(cairo_t* cr, double, double) {
    // Open scallop behind a pearl.
    const RGB shell = hex(0xF4A6A0);
    auto fan = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 50, 90);
        cairo_curve_to(c, 10, 80, 2, 40, 14, 24);
        cairo_curve_to(c, 30, 6, 70, 6, 86, 24);
        cairo_curve_to(c, 98, 40, 90, 80, 50, 90);
        cairo_close_path(c);
    };
    glossy(cr, fan, shell, 6, 10, 88, 80, 3);
    setColor(cr, darker(shell, 0.35), 0.7);
    cairo_set_line_width(cr, 2.5);
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, 50, 88);
        cairo_line_to(cr, 50 + i * 12, 16 + std::abs(i) * 3);
        cairo_stroke(cr);
    }
    glossy(
        cr, [](cairo_t* c) { pathCircle(c, 50, 58, 22); }, hex(0xF6F2FF), 28, 36, 44, 44, 2);
    glow(cr, 50, 58, 30, hex(0xFFFFFF), 0.25);
}

// The blocker: a riveted iron plate filling its square, bound crosswise with rope. Square,
// flat, dark and grey where every piece is a round, glossy colour, so it never reads as one.
void drawBlocker(cairo_t* cr, double, double) {
    const RGB iron = hex(0xB4BDC6);
    pathRoundRect(cr, 11, 11, 78, 78, 7);
    cairo_pattern_t* g = cairo_pattern_create_linear(11, 11, 89, 89);
    cairo_pattern_add_color_stop_rgb(g, 0, lighter(iron, 0.35).r, lighter(iron, 0.35).g, lighter(iron, 0.35).b);
    cairo_pattern_add_color_stop_rgb(g, 1, darker(iron, 0.35).r, darker(iron, 0.35).g, darker(iron, 0.35).b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0x1E2328));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The plate's bevel and brushed grain.
    pathRoundRect(cr, 18, 18, 64, 64, 5);
    setColor(cr, darker(iron, 0.45), 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    setColor(cr, lighter(iron, 0.5), 0.18);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 9; ++i) {
        cairo_move_to(cr, 20, 23 + i * 6.5);
        cairo_line_to(cr, 80, 21 + i * 6.5);
        cairo_stroke(cr);
    }
    // The rope, crosswise: a tan band with twisted strands.
    const RGB rope = hex(0xC8A15A);
    for (int d = 0; d < 2; ++d) {
        cairo_save(cr);
        cairo_translate(cr, 50, 50);
        cairo_rotate(cr, d ? -M_PI / 4 : M_PI / 4);
        cairo_rectangle(cr, -46, -7, 92, 14);
        setColor(cr, rope);
        cairo_fill_preserve(cr);
        setColor(cr, darker(rope, 0.55));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        for (int k = -6; k <= 6; ++k) {
            cairo_move_to(cr, k * 8 - 3, -7);
            cairo_line_to(cr, k * 8 + 3, 7);
        }
        setColor(cr, darker(rope, 0.4), 0.85);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The knot, and a rivet in each corner.
    pathCircle(cr, 50, 50, 9);
    setColor(cr, darker(rope, 0.15));
    cairo_fill_preserve(cr);
    setColor(cr, darker(rope, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double x = i % 2 ? 77 : 23, y = i / 2 ? 77 : 23;
        pathCircle(cr, x, y, 5);
        setColor(cr, lighter(iron, 0.55));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x1E2328));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void drawFish(cairo_t* cr, double, double) {
    const RGB body = hex(0xFF8C42);
    auto fish = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 14, 50);
        cairo_curve_to(c, 30, 18, 66, 18, 78, 50);
        cairo_curve_to(c, 66, 82, 30, 82, 14, 50);
        cairo_close_path(c);
        cairo_new_sub_path(c);
        cairo_move_to(c, 74, 50);
        cairo_line_to(c, 94, 30);
        cairo_line_to(c, 90, 50);
        cairo_line_to(c, 94, 70);
        cairo_close_path(c);
    };
    glossy(cr, fish, body, 12, 20, 84, 60, 3);
    setColor(cr, hex(0xFFFFFF), 0.9);
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, 44, 26);
    cairo_curve_to(cr, 38, 40, 38, 60, 44, 74);
    cairo_stroke(cr);
    setColor(cr, hex(0xFFFFFF));
    pathCircle(cr, 28, 44, 7);
    cairo_fill(cr);
    setColor(cr, hex(0x10202A));
    pathCircle(cr, 27, 44, 3.5);
    cairo_fill(cr);
}

void drawJelly(cairo_t* cr, double, double) {
    const RGB c = hex(0xB58CF0);
    setColor(cr, darker(c, 0.2), 0.9);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        const double x = 30 + i * 13;
        cairo_move_to(cr, x, 55);
        cairo_curve_to(cr, x - 8, 68, x + 8, 78, x - 2, 92);
        cairo_stroke(cr);
    }
    auto dome = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 14, 58);
        cairo_curve_to(k, 12, 10, 88, 10, 86, 58);
        cairo_curve_to(k, 74, 66, 26, 66, 14, 58);
        cairo_close_path(k);
    };
    glossy(cr, dome, c, 12, 14, 76, 52, 3);
    setColor(cr, hex(0x2A1840));
    pathCircle(cr, 40, 44, 4);
    cairo_fill(cr);
    pathCircle(cr, 60, 44, 4);
    cairo_fill(cr);
}

// Board frame pieces are shaded from their distance d to the board's edge, sampled 4 × 4 per
// pixel; the same profile on every piece makes them join without seams.
void bandPixel(double d, double& r, double& g, double& b, double& a) {
    r = g = b = a = 0;
    if (d < 0) return;
    if (d < 2.5) {
        r = 0.04;
        g = 0.14;
        b = 0.25;
        a = 0.95;
        return;
    }
    if (d < 11) {
        const double t = (d - 2.5) / 8.5;
        const RGB c = mix(hex(0xF7DF95), hex(0xC58A3A), t);
        r = c.r;
        g = c.g;
        b = c.b;
        a = 1;
        return;
    }
    if (d < 13.5) {
        const RGB c = hex(0x6A421E);
        r = c.r;
        g = c.g;
        b = c.b;
        a = 1;
        return;
    }
    if (d < 18) {
        a = 0.35 * (1 - (d - 13.5) / 4.5);
        r = 0;
        g = 0.03;
        b = 0.1;
        return;
    }
}

Painter band(double (*dist)(double x, double y)) {
    return [dist](cairo_t* cr, double w, double h) {
        cairo_surface_t* s = cairo_get_target(cr);
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < int(h); ++y)
            for (int x = 0; x < int(w); ++x) {
                double R = 0, G = 0, B = 0, A = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        double r, g, b, a;
                        bandPixel(dist(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4), r, g, b, a);
                        R += r * a;
                        G += g * a;
                        B += b * a;
                        A += a;
                    }
                R /= 16;
                G /= 16;
                B /= 16;
                A /= 16;
                uint32_t px = (uint32_t(std::lround(A * 255)) << 24) | (uint32_t(std::lround(R * 255)) << 16) |
                              (uint32_t(std::lround(G * 255)) << 8) | uint32_t(std::lround(B * 255));
                *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = px;
            }
        cairo_surface_mark_dirty(s);
    };
}

// Markers lie under the piece of their square, and the neighbours' pieces cover whatever they
// draw past the square's rim: what reads is what shows around the piece. Each is drawn in a box
// centred on the square (140 × 140: the square is its middle 100 × 100).
constexpr double MARKER_CENTRE = 70;
constexpr double RIM = 45;   // the middle of the square's rim, from its centre: outside every piece

// A glowing line: a wide coloured glow with a white-hot core, along the current path.
void glowLine(cairo_t* cr, RGB c, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, c, 0.35);
    cairo_set_line_width(cr, width * 1.6);
    cairo_stroke_preserve(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    setColor(cr, lighter(c, 0.85));
    cairo_set_line_width(cr, width * 0.4);
    cairo_stroke(cr);
}

// An arrow tip on the square's rim at `angle` (0 right, clockwise), pointing out of the square.
void rimArrow(cairo_t* cr, double angle, RGB c) {
    cairo_save(cr);
    cairo_translate(cr, MARKER_CENTRE, MARKER_CENTRE);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, RIM + 14, 0);
    cairo_line_to(cr, RIM - 4, -13);
    cairo_line_to(cr, RIM - 4, 13);
    cairo_close_path(cr);
    setColor(cr, lighter(c, 0.75));
    cairo_fill_preserve(cr);
    setColor(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A line marker: two stripes along the square's rim on the sides the line runs past (above and
// below the piece for a row), the whole square long, and an arrow tip at each end.
void markerStripes(cairo_t* cr, bool horizontal, RGB c) {
    cairo_save(cr);
    cairo_translate(cr, MARKER_CENTRE, MARKER_CENTRE);
    if (!horizontal) cairo_rotate(cr, M_PI / 2);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, -RIM, side * RIM);
        cairo_line_to(cr, RIM, side * RIM);
        glowLine(cr, c, 9);
    }
    cairo_restore(cr);
    for (int end = 0; end < 2; ++end) rimArrow(cr, (horizontal ? 0 : M_PI / 2) + end * M_PI, c);
}

// The cross: the square's whole rim lit, an arrow tip out of each side.
void markerRim(cairo_t* cr, RGB c) {
    pathRoundRect(cr, MARKER_CENTRE - RIM, MARKER_CENTRE - RIM, 2 * RIM, 2 * RIM, 10);
    glowLine(cr, c, 8);
    for (int side = 0; side < 4; ++side) rimArrow(cr, side * M_PI / 2, c);
}

// The colour marker: a round ring of all six piece colours about the piece, on a white glow, so
// its colours show between the piece and the square's corners. Drawn in a 120 × 120 box.
void markerRing(cairo_t* cr) {
    const double c = 60, r = 47;
    glow(cr, c, c, 60, hex(0xFFFFFF), 0.7);
    cairo_set_line_width(cr, 11);
    for (int i = 0; i < 12; ++i) {
        const double a0 = i * M_PI / 6 - M_PI / 2;
        cairo_new_path(cr);
        cairo_arc(cr, c, c, r, a0, a0 + M_PI / 6);
        setColor(cr, lighter(pieceColor(i % 6 + 1), 0.15));
        cairo_stroke(cr);
    }
    for (double rr : {r - 6.5, r + 6.5}) {
        cairo_new_path(cr);
        pathCircle(cr, c, c, rr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

void iceCube(cairo_t* cr, int cracks) {
    cairo_new_path(cr);
    pathRoundRect(cr, 5, 5, 90, 90, 14);
    cairo_pattern_t* g = cairo_pattern_create_linear(5, 5, 95, 95);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.92, 0.98, 1, 0.78);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.8, 0.95, 0.55);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 18, 30);
    cairo_line_to(cr, 30, 18);
    cairo_stroke(cr);
    cairo_move_to(cr, 18, 44);
    cairo_line_to(cr, 44, 18);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.2, 0.45, 0.65, 0.9);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (cracks >= 1) {
        cairo_move_to(cr, 52, 6);
        cairo_line_to(cr, 48, 28);
        cairo_line_to(cr, 60, 44);
        cairo_line_to(cr, 54, 62);
        cairo_stroke(cr);
        cairo_move_to(cr, 60, 44);
        cairo_line_to(cr, 82, 40);
        cairo_stroke(cr);
    }
    if (cracks >= 2) {
        cairo_move_to(cr, 6, 64);
        cairo_line_to(cr, 28, 60);
        cairo_line_to(cr, 40, 74);
        cairo_line_to(cr, 38, 94);
        cairo_stroke(cr);
        cairo_move_to(cr, 54, 62);
        cairo_line_to(cr, 74, 76);
        cairo_line_to(cr, 94, 72);
        cairo_stroke(cr);
        cairo_move_to(cr, 40, 74);
        cairo_line_to(cr, 54, 62);
        cairo_stroke(cr);
    }
}

// The eggs that merge: three small ones make a big one, three big ones a pearl.
void drawSmallEgg(cairo_t* cr, double, double) { drawEgg(cr, 50, 62, hex(0xFFF1D0), hex(0xE2A65A), 7); }
void drawBigEgg(cairo_t* cr, double, double) { drawEgg(cr, 70, 86, hex(0xD8F3EA), hex(0x2F9C8C), 8); }

void drawLineMarker(cairo_t* cr, double, double) { markerStripes(cr, true, hex(0x35D0FF)); }
void drawColumnMarker(cairo_t* cr, double, double) { markerStripes(cr, false, hex(0x35D0FF)); }
void drawCrossMarker(cairo_t* cr, double, double) { markerRim(cr, hex(0xFF9F3A)); }
void drawColourMarker(cairo_t* cr, double, double) { markerRing(cr); }

// The cage: a glassy bubble with the net that holds the piece.
void drawCage(cairo_t* cr, double, double) {
    pathCircle(cr, 50, 50, 46);
    cairo_pattern_t* g = cairo_pattern_create_radial(50, 50, 20, 50, 50, 46);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.7, 0.95, 1, 0.08);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 0.6, 0.9, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 1, 1, 0.75);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    pathCircle(cr, 50, 50, 46);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.1, 0.35, 0.5, 0.75);
    cairo_set_line_width(cr, 3);
    for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, 50 + i * 18 - 60, 0);
        cairo_line_to(cr, 50 + i * 18 + 60, 100);
        cairo_move_to(cr, 50 + i * 18 + 60, 0);
        cairo_line_to(cr, 50 + i * 18 - 60, 100);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    pathCircle(cr, 50, 50, 46);
    cairo_set_source_rgba(cr, 0.85, 1, 1, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    glow(cr, 34, 30, 14, hex(0xFFFFFF), 0.8);
}

// The ice over a frozen piece, with `cracks` cracks (0 to 2).
Painter ice(int cracks) {
    return [cracks](cairo_t* cr, double, double) { iceCube(cr, cracks); };
}

// The "z" over a sleeping piece of `kind`.
Painter sleepMark(int kind) {
    return [kind](cairo_t* cr, double, double) {
        const RGB c = pieceColor(kind);
        text(cr, "z", 18, 30, 14, hex(0xFFFFFF), lighter(c, 0.4), darker(c, 0.6), 2.5);
        text(cr, "Z", 26, 16, 28, hex(0xFFFFFF), lighter(c, 0.3), darker(c, 0.6), 3);
    };
}

// The repair square: cracked sand with a few glints.
void drawRepair(cairo_t* cr, double, double) {
    pathRoundRect(cr, 4, 4, 92, 92, 12);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 100);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.86, 0.74, 0.5, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.66, 0.52, 0.32, 0.95);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 0.42, 0.3, 0.16, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 10, 30);
    cairo_line_to(cr, 34, 40);
    cairo_line_to(cr, 44, 70);
    cairo_line_to(cr, 70, 78);
    cairo_line_to(cr, 90, 66);
    cairo_stroke(cr);
    cairo_move_to(cr, 34, 40);
    cairo_line_to(cr, 62, 24);
    cairo_line_to(cr, 74, 8);
    cairo_stroke(cr);
    Rng rng(42);
    for (int i = 0; i < 12; ++i) {
        cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.5);
        pathCircle(cr, rng.range(12, 88), rng.range(12, 88), rng.range(1.5, 3));
        cairo_fill(cr);
    }
}

void drawLight(cairo_t* cr, double, double) {
    glow(cr, 50, 50, 50, hex(0xFFFFFF), 0.95);
    glow(cr, 50, 50, 30, hex(0xFFF6C0), 0.8);
}

void drawSelected(cairo_t* cr, double, double) {
    pathRoundRect(cr, 3, 3, 94, 94, 16);
    cairo_set_source_rgba(cr, 1, 0.9, 0.3, 0.3);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 0.86, 0.2, 1);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void drawDigitBackground(cairo_t* cr, double w, double h) {
    pathRoundRect(cr, 1, 1, w - 2, h - 2, 12);
    cairo_set_source_rgba(cr, 0.03, 0.12, 0.3, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawSparkle(cairo_t* cr, double, double) {
    glow(cr, 32, 32, 32, hex(0xFFF3A0), 0.9);
    pathStar(cr, 32, 32, 30, 7, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

void drawSquareBackground(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source_rgb(cr, 0.03, 0.13, 0.28);
    cairo_fill(cr);
}

// A board square; the second shade alternates with the first.
Painter square(bool second) {
    return [second](cairo_t* cr, double w, double h) {
        pathRoundRect(cr, 1, 1, w - 2, h - 2, 8);
        const RGB top = second ? hex(0x3F8FB8) : hex(0x2F7BA6), bot = second ? hex(0x2C6E98) : hex(0x215E88);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 0.72);
        cairo_pattern_add_color_stop_rgba(g, 1, bot.r, bot.g, bot.b, 0.72);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
}

// The end-of-level banner, won or lost. The pufferfish armature stands at (260, 200) in the
// banner, its body reaching down to about 110 units: the text keeps to the lower 80 units.
Painter banner(bool lost) {
    return [lost](cairo_t* cr, double w, double h) {
        const RGB c = lost ? hex(0x5A6C8C) : hex(0xF2A93B);
        cairo_new_path(cr);
        cairo_move_to(cr, 10, 50);
        cairo_line_to(cr, 70, 36);
        cairo_line_to(cr, 70, 128);
        cairo_line_to(cr, 10, 142);
        cairo_line_to(cr, 40, 96);
        cairo_close_path(cr);
        cairo_move_to(cr, w - 10, 50);
        cairo_line_to(cr, w - 70, 36);
        cairo_line_to(cr, w - 70, 128);
        cairo_line_to(cr, w - 10, 142);
        cairo_line_to(cr, w - 40, 96);
        cairo_close_path(cr);
        setColor(cr, darker(c, 0.3));
        cairo_fill(cr);
        panel(cr, 50, 24, w - 100, h - 30, 30, lighter(c, 0.25), darker(c, 0.15), darker(c, 0.55), 5);
        text(cr, lost ? "OUT OF MOVES" : "LEVEL CLEAR!", lost ? 46 : 52, w / 2, h - 58, hex(0xFFFFFF), lighter(c, 0.6),
             darker(c, 0.65), 4);
    };
}

void drawSpark(cairo_t* cr, double, double) { glow(cr, 16, 16, 16, hex(0xFFFFFF), 1); }

void drawBubble(cairo_t* cr, double, double) {
    pathCircle(cr, 16, 16, 13);
    cairo_set_source_rgba(cr, 0.8, 0.95, 1, 0.25);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.9, 1, 1, 0.95);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    glow(cr, 11, 11, 5, hex(0xFFFFFF), 1);
}

void drawArrow(cairo_t* cr, double, double) {
    cairo_move_to(cr, 38, 20);
    cairo_line_to(cr, 8, 4);
    cairo_line_to(cr, 16, 20);
    cairo_line_to(cr, 8, 36);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.1, 0.55, 0.9, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void drawRing(cairo_t* cr, double, double) {
    pathCircle(cr, 50, 50, 44);
    cairo_set_source_rgba(cr, 0.85, 1, 1, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    glow(cr, 50, 50, 50, hex(0xBFF4FF), 0.35);
}

void drawShard(cairo_t* cr, double, double) {
    cairo_move_to(cr, 4, 8);
    cairo_line_to(cr, 26, 3);
    cairo_line_to(cr, 20, 27);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.85, 0.96, 1, 0.95);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawBeam(cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.8, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.3, 0.4, 0.85, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.4, 0.85, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.8, 1, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

Painter colorPiece(int kind) {
    return [kind](cairo_t* cr, double, double) { drawColorPiece(cr, kind); };
}

}   // namespace

void addBoardFrames(Atlas& pic) {
    // In the atlas's order, which its packing follows.
    const Frame frames[] = {
        {"candy1.png", 100, 100, colorPiece(1), {}},
        {"candy2.png", 100, 100, colorPiece(2), {}},
        {"candy3.png", 100, 100, colorPiece(3), {}},
        {"candy4.png", 100, 100, colorPiece(4), {}},
        {"candy5.png", 100, 100, colorPiece(5), {}},
        {"candy6.png", 100, 100, colorPiece(6), {}},
        {"candy7.png", 100, 100, drawSmallEgg, {}},
        {"candy8.png", 100, 100, drawBigEgg, {}},
        {"candy9.png", 100, 100, drawPearlShell, {}},
        {"candy10.png", 100, 100, drawBlocker, {}},   // the blocker
        {"candy11.png", 100, 100, drawFish, {}},      // the frozen kinds
        {"candy12.png", 100, 100, drawJelly, {}},
        // Markers sit under the piece of their square: they show around it.
        {"clear_horizontal.png", 140, 140, drawLineMarker, {}},
        {"clear_vertical.png", 140, 140, drawColumnMarker, {}},
        {"clear_both.png", 140, 140, drawCrossMarker, {}},
        {"clear_color.png", 120, 120, drawColourMarker, {}},
        // Covers and marks.
        {"longzi.png", 100, 100, drawCage, {}},
        {"frozen1.png", 100, 100, ice(0), {}},
        {"frozen2.png", 100, 100, ice(1), {}},
        {"frozen3.png", 100, 100, ice(2), {}},
        {"z1.png", 44, 44, sleepMark(1), {}},
        {"z2.png", 44, 44, sleepMark(2), {}},
        {"z3.png", 44, 44, sleepMark(3), {}},
        {"z4.png", 44, 44, sleepMark(4), {}},
        {"z5.png", 44, 44, sleepMark(5), {}},
        {"z6.png", 44, 44, sleepMark(6), {}},
        {"repair.png", 100, 100, drawRepair, {}},
        {"light.png", 100, 100, drawLight, {}},
        {"seleted.png", 100, 100, drawSelected, {}},
        {"digital_bg.png", 48, 30, drawDigitBackground, {}},
        {"lizi.png", 64, 64, drawSparkle, {}},
        // Board squares: chess_bg.png is drawn at 16/11 (88 → 128 units) and fills its square;
        // chess.png/chess2.png at 125/87 (87 → 125) leave a thin seam of the background. It is
        // opaque, as the tutorial also cuts its holes in the shape of these tiles.
        {"chess_bg.png", 88, 88, drawSquareBackground, {}},
        {"chess.png", 87, 87, square(false), {}},
        {"chess2.png", 87, 87, square(true), {}},
        // Frame pieces, 32 × 32 (see GameFrame): line1 has the board on its left, line2 on its
        // right, corner1 touches the board at its top-left point, corner2 has the board right and
        // below.
        {"line1.png", 32, 32, band([](double x, double) { return x; }), {}},
        {"line2.png", 32, 32, band([](double x, double) { return 32 - x; }), {}},
        {"corner1.png", 32, 32, band([](double x, double y) { return std::sqrt(x * x + y * y); }), {}},
        {"corner2.png", 32, 32, band([](double x, double y) { return std::min(32 - x, 32 - y); }), {}},
        {"youwin.png", 520, 150, banner(false), {}},
        {"youlose.png", 520, 150, banner(true), {}},
        // Particle textures and armature bones.
        {"particle_spark.png", 32, 32, drawSpark, {}},
        {"particle_bubble.png", 32, 32, drawBubble, {}},
        {"jiantou_arrow.png", 40, 40, drawArrow, {}},
        {"jiantou_ring.png", 100, 100, drawRing, {}},
        {"jiantou_shard.png", 30, 30, drawShard, {}},
        {"shuiliu_beam.png", 100, 100, drawBeam, {}},
    };
    for (const Frame& frame : frames) pic.add(frame);
}

}   // namespace art
