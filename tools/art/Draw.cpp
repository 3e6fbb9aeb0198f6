/*
 * Wraps Cairo, FreeType and libjpeg into the helpers that the rest of the generator draws with. A
 * painter is run by render on a fresh surface, builds shapes with the path functions, shades them
 * with the fills, and the finished surface goes to one of the two writers. Path functions only
 * append to the current path, while the fills start a new path and so discard whatever the caller
 * had begun. All text goes through one font face, loaded at first use and shared until the program
 * ends.
 */
#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace art {

// Takes 0xRRGGBB: 0xFF8000 gives r 1, g 128 / 255 = 0.502 and b 0.
RGB hex(uint32_t rgb) { return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0}; }

// t runs from 0 (all a) to 1 (all b) and is not clamped. Lightening a channel of 0.2 by 0.55 gives
// 0.2 + 0.8 * 0.55 = 0.64.
RGB mix(RGB a, RGB b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

void setColor(cairo_t* cr, RGB c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

cairo_surface_t* render(int w, int h, const Painter& paint) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    paint(cr, w, h);
    cairo_destroy(cr);
    // Completes pending drawing, so that callers may read the pixels directly.
    cairo_surface_flush(s);
    return s;
}

void makeDirs(const std::string& path) {
    std::filesystem::path p(path);
    // A bare file name has no folder to create. A folder that cannot be created throws instead of
    // returning an error.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

bool writePng(cairo_surface_t* surface, const std::string& path) {
    makeDirs(path);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "reef-art: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality) {
    makeDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "reef-art: cannot write %s\n", path.c_str());
        return false;
    }
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler must be in place before the compressor is created. The standard one prints
    // a message and exits the program on a fatal error, so the calls below have no status to
    // check.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they also reset the
    // quality, so that is set afterwards.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.optimize_coding = TRUE;
    c.write_JFIF_header = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
        // Each pixel is a 32-bit word with alpha in the top byte, then red, green and blue. Rows
        // are stride bytes apart, which may be more than w * 4.
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + size_t(c.next_scanline) * stride);
        for (int x = 0; x < w; ++x) {   // opaque pictures: premultiplication does not matter
            row[size_t(x) * 3 + 0] = (px[x] >> 16) & 255;
            row[size_t(x) * 3 + 1] = (px[x] >> 8) & 255;
            row[size_t(x) * 3 + 2] = px[x] & 255;
        }
        JSAMPROW r = row.data();
        // Writing the row advances next_scanline, which moves the loop on.
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    return std::fclose(f) == 0;
}

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Larger radii would make the corner arcs overlap. A 100 x 20 box asked for r 15 gets 10,
    // which makes its ends half circles.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path the first arc would be joined by a line to the caller's current
    // point. The arcs themselves rely on that joining for the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void pathPolygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation, double cornerRound) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < sides; ++i) {
        // The quarter turn back puts the first corner at the top; with y down, the others follow
        // clockwise, 60 degrees apart for six sides.
        const double a = rotation + 2 * M_PI * i / sides - M_PI / 2;
        p.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    cairo_new_sub_path(cr);
    if (cornerRound <= 0) {
        for (auto& q : p) cairo_line_to(cr, q.first, q.second);
        cairo_close_path(cr);
        return;
    }
    // Rounded corners: cut each corner at `cornerRound` of its sides and curve through it.
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        auto& a = p[(i + n - 1) % n];
        auto& b = p[i];
        auto& c = p[(i + 1) % n];
        const double t = cornerRound;
        // On a side 10 long, cornerRound 0.2 starts the curve 2 before the corner and ends it 2
        // after. At 0.5 neighbouring curves meet mid-side, so larger values make them overlap.
        const double x0 = b.first + (a.first - b.first) * t, y0 = b.second + (a.second - b.second) * t;
        const double x1 = b.first + (c.first - b.first) * t, y1 = b.second + (c.second - b.second) * t;
        cairo_line_to(cr, x0, y0);
        // Both control points sit on the corner, so the curve is pulled towards it without
        // reaching it. The next line_to, or the closing of the path, draws the straight rest of
        // the side.
        cairo_curve_to(cr, b.first, b.second, b.first, b.second, x1, y1);
    }
    cairo_close_path(cr);
}

void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    // Tips and notches alternate: 5 points give 10 corners 36 degrees apart, the first a tip at
    // the top when rotation is 0.
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = rotation + M_PI * i / points - M_PI / 2;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Calls path afresh for the shadow, the body and the highlight's clip, so it must produce the same
// shape every time. The outer save and restore keep the clip and colours from leaking to the
// caller.
void glossy(cairo_t* cr, const PathFn& path, RGB base, double bx, double by, double bw, double bh, double rim,
            bool shadow) {
    cairo_save(cr);
    if (shadow) {
        cairo_save(cr);
        cairo_translate(cr, 0, bh * 0.04 + 1);
        cairo_new_path(cr);
        path(cr);
        cairo_set_source_rgba(cr, 0, 0.05, 0.15, 0.35);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    path(cr);
    // A 100 x 60 box at the origin is lit from (35, 18), and the gradient reaches its darkest at
    // 85, measured from the longer side.
    const double lx = bx + bw * 0.35, ly = by + bh * 0.3;
    cairo_pattern_t* g = cairo_pattern_create_radial(lx, ly, 0, lx, ly, std::max(bw, bh) * 0.85);
    RGB hi = lighter(base, 0.55), lo = darker(base, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    // Keeps the path for the rim's stroke.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (rim > 0) {
        setColor(cr, darker(base, 0.55));
        // The stroke is centred on the edge, so half the rim lies outside the bounding box and
        // needs room in the frame.
        cairo_set_line_width(cr, rim);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // Highlight: a soft ellipse near the top left, clipped to the shape.
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_translate(cr, bx + bw * 0.38, by + bh * 0.26);
    // Turns the unit circle below into an ellipse: in a 100 x 100 box its radii are 28 and 16.
    cairo_scale(cr, bw * 0.28, bh * 0.16);
    cairo_pattern_t* h = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(h, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(h, 1, 1, 1, 1, 0);
    cairo_set_source(cr, h);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(h);
    cairo_restore(cr);
    cairo_restore(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double r, RGB top, RGB bottom, RGB rim,
           double rimWidth) {
    cairo_save(cr);
    // shadow
    cairo_new_path(cr);
    pathRoundRect(cr, x + 2, y + 5, w - 4, h - 5, r);
    cairo_set_source_rgba(cr, 0, 0.04, 0.12, 0.35);
    cairo_fill(cr);
    // Half the rim is drawn outside the body's path, so insetting by that half keeps the rim
    // within the box. With h 100 and a rim of 6 the body spans y + 3 to y + 93, the rim ends at y
    // + 96, and the shadow shows in the last 4.
    const double i = rimWidth / 2;
    cairo_new_path(cr);
    pathRoundRect(cr, x + i, y + i, w - 2 * i, h - 2 * i - 4, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (rimWidth > 0) {
        setColor(cr, rim);
        cairo_set_line_width(cr, rimWidth);
        cairo_stroke(cr);
        cairo_new_path(cr);
        // The light line runs 2 inside the rim's inner edge on all four sides; the extra 4 taken
        // off the height matches the body's.
        pathRoundRect(cr, x + rimWidth + 2, y + rimWidth + 2, w - 2 * rimWidth - 4, h - 2 * rimWidth - 8,
                      std::max(0.0, r - rimWidth));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Works without save and restore, so its gradient stays the current source; set a colour before
// drawing on.
void glow(cairo_t* cr, double cx, double cy, double r, RGB c, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    // Falls to half strength early for a bright core: with r 50 and alpha 0.8 it is 0.4 at a
    // distance of 20.
    cairo_pattern_add_color_stop_rgba(g, 0.4, c.r, c.g, c.b, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

const char* boldFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

cairo_font_face_t* boldFace() {
    // A throw leaves the static unset, so the next call tries again. Cairo uses the FreeType face
    // without owning it, so neither it nor the library is released; callers must not destroy the
    // returned face either.
    static cairo_font_face_t* face = [] {
        static FT_Library lib;
        FT_Face ft;
        if (FT_Init_FreeType(&lib) || FT_New_Face(lib, boldFontPath(), 0, &ft))
            throw std::runtime_error(std::string("reef-art: cannot open ") + boldFontPath() +
                                     " (package fonts-dejavu-core)");
        return cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
    }();
    return face;
}

void setFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, boldFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    // Keeps advances fractional instead of rounding them to whole pixels.
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Measures the pen's advance, not the ink, so leading and trailing spaces count. The save keeps
// the caller's font.
double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    setFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

void text(cairo_t* cr, const std::string& s, double size, double cx, double cy, RGB top, RGB bottom, RGB outline,
          double outlineWidth) {
    cairo_save(cr);
    setFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // y is the baseline. The font's ascent and descent place it, not the ink of s, so different
    // words of one size line up: at size 50 with ascent 38 and descent 10 it lies 14 - 2 = 12
    // below cy.
    const double x = cx - e.x_advance / 2, y = cy + (fe.ascent - fe.descent) / 2 - size * 0.04;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outline);
        // The fill covers the inner half of the stroke, so twice the width leaves outlineWidth
        // visible.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // The gradient ends at the baseline; descenders below it keep the bottom colour.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - fe.ascent, 0, y);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

}   // namespace art
