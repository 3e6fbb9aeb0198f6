/*
 * Paints the sea, loading, test user and app icon pictures and writes them as PNG or JPEG files.
 * Painters go through writeFile, which renders one onto a surface, encodes it and frees the
 * surface. seaScene lays the water, plants and bubbles that the menu, map and icon painters start
 * from, and mapHalf draws the level path on top. Random places come from a generator seeded with a
 * fixed number per picture.
 */
#include <cmath>

#include "Pictures.h"

namespace art {

namespace {

// The sea: deep blue gradient, light shafts from the surface, sand, weed and coral, bubbles.
// Map pictures stack on one another, so they take a plain two-colour gradient whose ends match
// and no light shafts.
const RGB kMapA = hex(0x1F7FB0), kMapB = hex(0x0C4A7E);

// The colours top and bottom go together: only top is tested, and bottom is read whenever top is
// set. The light shafts draw from the same random sequence as the plants and bubbles, so changing
// their number or the order of the rng calls moves what is drawn after them.
void seaScene(cairo_t* cr, double w, double h, uint64_t seed, bool sandFloor, const RGB* top = nullptr,
              const RGB* bottom = nullptr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    if (top) {
        cairo_pattern_add_color_stop_rgb(g, 0, top->r, top->g, top->b);
        cairo_pattern_add_color_stop_rgb(g, 1, bottom->r, bottom->g, bottom->b);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.62, 0.82);
        cairo_pattern_add_color_stop_rgb(g, 0.55, 0.05, 0.33, 0.58);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.13, 0.3);
    }
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    Rng rng(seed);
    for (int i = 0; i < (top ? 0 : 6); ++i) {   // light shafts
        // A shaft is 60 wide at the surface and 160 at its foot, and leans right: x = 100 with
        // spread = 100 puts the foot between 120 and 280. Its white has faded to nothing there, so
        // the foot shows no edge.
        const double x = rng.range(0, w), spread = rng.range(60, 160);
        cairo_move_to(cr, x - 30, 0);
        cairo_line_to(cr, x + 30, 0);
        cairo_line_to(cr, x + spread + 80, h * 0.8);
        cairo_line_to(cr, x + spread - 80, h * 0.8);
        cairo_close_path(cr);
        cairo_pattern_t* s = cairo_pattern_create_linear(0, 0, 0, h * 0.8);
        cairo_pattern_add_color_stop_rgba(s, 0, 1, 1, 1, 0.16);
        cairo_pattern_add_color_stop_rgba(s, 1, 1, 1, 1, 0);
        cairo_set_source(cr, s);
        cairo_fill(cr);
        cairo_pattern_destroy(s);
    }
    if (sandFloor) {
        cairo_move_to(cr, 0, h - 120);
        cairo_curve_to(cr, w * 0.3, h - 170, w * 0.6, h - 90, w, h - 150);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        cairo_pattern_t* s = cairo_pattern_create_linear(0, h - 170, 0, h);
        cairo_pattern_add_color_stop_rgb(s, 0, 0.86, 0.74, 0.5);
        cairo_pattern_add_color_stop_rgb(s, 1, 0.55, 0.42, 0.26);
        cairo_set_source(cr, s);
        cairo_fill(cr);
        cairo_pattern_destroy(s);
    }
    // weed and coral along the sides
    for (int i = 0; i < 9; ++i) {
        // The first five weeds root in the left quarter and the other four in the right one, which
        // keeps the middle free: 10 to 200 and 600 to 790 for w = 800.
        const double x = i < 5 ? rng.range(10, w * 0.25) : rng.range(w * 0.75, w - 10);
        const double base = sandFloor ? h - 110 : rng.range(h * 0.3, h);
        const double len = rng.range(160, 340);
        cairo_move_to(cr, x, base);
        cairo_curve_to(cr, x - 40, base - len * 0.3, x + 40, base - len * 0.6, x + rng.range(-20, 20), base - len);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 0.12, rng.range(0.45, 0.65), 0.35, 0.8);
        cairo_set_line_width(cr, rng.range(10, 18));
        cairo_stroke(cr);
    }
    for (int i = 0; i < 4; ++i) {
        const double x = rng.range(40, w - 40), y = sandFloor ? h - rng.range(60, 120) : rng.range(0, h);
        const RGB c = i % 2 ? hex(0xF07A8A) : hex(0xF2A65A);
        for (int b = 0; b < 5; ++b) {
            // The branches fan out around straight up, which is -π/2 as y points down: b = 0 leans
            // 0.9 rad left, b = 2 is upright, b = 4 leans 0.9 rad right.
            const double a = -M_PI / 2 + (b - 2) * 0.45;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 60 * std::cos(a), y + 60 * std::sin(a));
        }
        setColor(cr, c, 0.9);
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 40; ++i) {   // bubbles
        const double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(3, 14);
        pathCircle(cr, x, y, r);
        cairo_set_source_rgba(cr, 0.85, 0.97, 1, 0.35);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        glow(cr, x - r * 0.35, y - r * 0.35, r * 0.45, hex(0xFFFFFF), 0.6);
    }
}

// One 800 × 1920 half of a map page; the winding path passes the level markers, whose
// positions the map screen file uses: x = 400 + 230 sin((j − 1) π / 5), y = 160 + 192 (j − 1).
void mapHalf(cairo_t* cr, double w, double h, int half) {
    // Half 0 ends in kMapB at its top, where half 1 begins, and half 1 ends in kMapA, the colour
    // at the bottom of half 0. Both kinds of seam in a stack therefore match.
    if (half == 0)
        seaScene(cr, w, h, 100, false, &kMapB, &kMapA);
    else
        seaScene(cr, w, h, 101, false, &kMapA, &kMapB);
    auto px = [](double j) { return 400 + 230 * std::sin((j - 1) * M_PI / 5); };
    auto py = [](double j) { return 160 + 192 * (j - 1); };
    const double y0 = half * 1920.0;   // page y of this picture's bottom edge
    cairo_new_path(cr);
    // Runs from 0 to 21 although the two halves hold levels 1 to 20, because the path has to leave
    // at both ends: level 0 lies at page y -32 and level 21 at 4000. Both halves lay the whole
    // curve and the surface cuts it.
    for (double j = 0; j <= 21; j += 0.05) {
        // Page y grows upward and cairo's y downward. In half 1, level 11 has page y 2080, which
        // gives 1920 - (2080 - 1920) = 1760.
        const double x = px(j), y = h - (py(j) - y0);
        if (j == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.95, 0.85, 0.6, 0.55);
    cairo_set_line_width(cr, 34);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    const double dash[] = {10, 22};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The dash pattern would otherwise stay on the context for later strokes.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int j = 0; j <= 21; ++j) {   // stepping stones under the markers
        const double x = px(j), y = h - (py(j) - y0);
        // A stone spans y + 6 to y + 54, so beyond this margin of 80 no part of it can reach the
        // picture.
        if (y < -80 || y > h + 80) continue;
        cairo_save(cr);
        cairo_translate(cr, x, y + 30);
        cairo_scale(cr, 70, 24);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.02, 0.1, 0.2, 0.35);
        cairo_fill(cr);
    }
}

bool writeFile(const std::string& path, int w, int h, const Painter& p, bool jpeg) {
    // The surface is owned here and is destroyed whether or not the write succeeds.
    cairo_surface_t* s = render(w, h, p);
    const bool ok = jpeg ? writeJpeg(s, path, 88) : writePng(s, path);
    cairo_surface_destroy(s);
    return ok;
}

}   // namespace

// The &= does not short-circuit, so a failed write still lets the later ones run and only turns
// the result false. Pictures with see-through parts are PNG, as JPEG holds no alpha.
bool writePictureFiles(const std::string& out) {
    bool ok = true;
    ok &= writeFile(
        out + "/bgs/bg_menu.jpg", 800, 1280, [](cairo_t* cr, double w, double h) { seaScene(cr, w, h, 1, true); },
        true);
    ok &= writeFile(
        out + "/loading/loading_txt.png", 420, 90,
        [](cairo_t* cr, double w, double h) {
            text(cr, "Loading...", 60, w / 2, h / 2, hex(0xFFFFFF), hex(0xBFEFFF), hex(0x0B3F6E), 5);
        },
        false);
    ok &= writeFile(
        out + "/loading/loading_prog_bg.png", 520, 48,
        [](cairo_t* cr, double w, double h) {
            pathRoundRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
            cairo_set_source_rgba(cr, 0.02, 0.12, 0.25, 0.85);
            cairo_fill_preserve(cr);
            setColor(cr, hex(0xF3D48A));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        },
        false);
    ok &= writeFile(
        out + "/loading/loading_prog_bar.png", 500, 30,
        [](cairo_t* cr, double w, double h) {
            pathRoundRect(cr, 0, 0, w, h, h / 2);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
            cairo_pattern_add_color_stop_rgb(g, 0, 0.6, 0.95, 1);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.55, 0.9);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            pathRoundRect(cr, 8, 3, w - 16, h / 3, h / 6);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
            cairo_fill(cr);
        },
        false);
    // The desktop host's social test user's picture.
    ok &= writeFile(
        out + "/fb_test_user.png", 100, 100,
        [](cairo_t* cr, double w, double h) {
            glossy(
                cr, [&](cairo_t* k) { pathCircle(k, w / 2, h / 2, w / 2 - 3); }, hex(0x2F8BE0), 3, 3, w - 6, h - 6, 3);
            drawIcon(cr, Icon::Octopus, 14, 14, 72);
        },
        false);
    ok &= writeFile(
        out + "/map/map_page_1.jpg", 800, 1920, [](cairo_t* cr, double w, double h) { mapHalf(cr, w, h, 0); }, true);
    ok &= writeFile(
        out + "/map/map_page_2.jpg", 800, 1920, [](cairo_t* cr, double w, double h) { mapHalf(cr, w, h, 1); }, true);
    ok &= writeFile(
        out + "/map/map_top.jpg", 800, 640,
        [](cairo_t* cr, double w, double h) {
            const RGB sky = hex(0x5CC2F2);
            seaScene(cr, w, h, 200, false, &sky, &kMapA);
            // This haze fades out at half height, so the bottom edge keeps kMapA, the colour at
            // the top of map_page_2.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);   // the surface above
            cairo_pattern_add_color_stop_rgba(g, 0, 0.85, 0.97, 1, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 0.5, 0.85, 1, 0);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
        },
        true);
    return ok;
}

bool writeAppIcons(const std::string& out, const Atlas& pic) {
    bool ok = true;
    for (int size : {192, 512}) {
        ok &= writeFile(
            out + "/icon-" + std::to_string(size) + ".png", size, size,
            [&pic](cairo_t* cr, double w, double h) {
                seaScene(cr, w, h, 7, true);
                // Inside the middle 80 %, which every launcher's mask keeps.
                const struct {
                    int kind;
                    double x, y;
                } pieces[] = {{1, 0.5, 0.33}, {3, 0.32, 0.64}, {5, 0.68, 0.64}};
                for (const auto& piece : pieces) {
                    // The frame is owned here and freed after painting. A null one is left out of
                    // the icon and does not change the result.
                    cairo_surface_t* frame = pic.renderFrame("candy" + std::to_string(piece.kind) + ".png");
                    if (!frame) continue;
                    // Scales the frame to 0.34 of the icon's width whatever its own size: 65.28 at
                    // 192. Across, the three pieces reach from 0.15 to 0.85 of the icon.
                    const double side = 0.34 * w, scale = side / cairo_image_surface_get_width(frame);
                    cairo_save(cr);
                    cairo_translate(cr, piece.x * w - side / 2, piece.y * h - side / 2);
                    cairo_scale(cr, scale, scale);
                    cairo_set_source_surface(cr, frame, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    cairo_surface_destroy(frame);
                }
            },
            false);
    }
    return ok;
}

}   // namespace art
