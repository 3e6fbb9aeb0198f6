/*
 * Turns one font style into a page of glyph pictures and the text table that locates them. It
 * works in four steps that share one glyph list: measure every character, assign each a place on
 * the page, draw them there, then write the table. The measured offsets serve twice, to put the
 * pen when drawing and to tell the reader of the table where to put the cell, so both must come
 * from the same numbers.
 */
#include "Font.h"

#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace art {

namespace {

struct Glyph {
    int id;
    int ox, oy, w, h;   // cell relative to the pen at the baseline (y down)
    int advance;
    int x = 0, y = 0;   // in the page
};

// What a character's glyph shows: counts are written "*10" and read as "×10".
std::string drawnAs(int c) {
    if (c == '*') return "\u00D7";
    return std::string(1, char(c));
}

}   // namespace

size_t writeBitmapFont(const FontStyle& st, const std::string& outDir) {
    // Room on each side for the outline plus one pixel for soft edges: an outline of 2.5 gives 4.
    const int pad = int(std::ceil(st.outlineWidth)) + 1;
    // Measuring needs a context but no pixels, so one pixel will do.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* pc = cairo_create(probe);
    setFont(pc, st.size);
    cairo_font_extents_t fe;
    cairo_font_extents(pc, &fe);
    std::vector<Glyph> glyphs;
    for (int c = 32; c < 127; ++c) {
        cairo_text_extents_t e;
        cairo_text_extents(pc, drawnAs(c).c_str(), &e);
        Glyph g{c, 0, 0, 0, 0, int(std::lround(e.x_advance)) + 1};
        // A space has no ink: its cell stays empty and it is neither placed nor drawn, but its
        // advance is still listed.
        if (e.width > 0) {
            g.ox = int(std::floor(e.x_bearing)) - pad;
            g.oy = int(std::floor(e.y_bearing)) - pad;
            // Rounding outwards keeps all ink inside. With bearing 1.4, width 10.2 and pad 3, ox
            // is 1 - 3 = -2, the right edge 12 + 3 = 15 and w 17.
            g.w = int(std::ceil(e.x_bearing + e.width)) + pad - g.ox;
            g.h = int(std::ceil(e.y_bearing + e.height)) + pad - g.oy;
        }
        glyphs.push_back(g);
    }
    cairo_destroy(pc);
    cairo_surface_destroy(probe);

    // Shelf packing in rows of equal order (glyphs are of similar height).
    const int pageW = 512;
    int x = 0, y = 0, shelf = 0;
    for (auto& g : glyphs) {
        if (g.w == 0) continue;
        // A glyph that would cross the right edge opens a new row below the tallest cell of the
        // current one. The 2 is the gap between cells.
        if (x + g.w + 2 > pageW) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 2;
        shelf = std::max(shelf, g.h + 2);
    }
    // Adds the last, still open row and rounds up to a multiple of 4: 203 becomes 204.
    const int pageH = (y + shelf + 3) / 4 * 4;
    const int base = int(std::lround(fe.ascent)) + pad;
    const int lineHeight = int(std::lround(fe.ascent + fe.descent)) + pad;

    cairo_surface_t* page = render(pageW, pageH, [&](cairo_t* cr, double, double) {
        setFont(cr, st.size);
        for (auto& g : glyphs) {
            if (g.w == 0) continue;
            // Undoes the cell's offset: a cell at x 100 with ox -2 has its pen at 102, so the ink
            // falls inside the cell.
            const double penX = g.x - g.ox, penY = g.y - g.oy;
            cairo_new_path(cr);
            cairo_move_to(cr, penX, penY);
            cairo_text_path(cr, drawnAs(g.id).c_str());
            setColor(cr, st.outline);
            // Half of the stroke disappears under the fill, hence the doubled width.
            cairo_set_line_width(cr, st.outlineWidth * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, penY - fe.ascent * 0.8, 0, penY);
            cairo_pattern_add_color_stop_rgb(p, 0, st.top.r, st.top.g, st.top.b);
            cairo_pattern_add_color_stop_rgb(p, 1, st.bottom.r, st.bottom.g, st.bottom.b);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    });
    const bool ok = writePng(page, outDir + "/fnt/" + st.name + ".png");
    cairo_surface_destroy(page);
    if (!ok) return 0;

    std::ofstream out(outDir + "/fnt/" + st.name + ".fnt", std::ios::binary);
    out << "info face=\"DejaVu Sans Bold\" size=" << int(st.size)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline="
        << int(std::ceil(st.outlineWidth)) << "\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
        << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << st.name << ".png\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    // The table counts yoffset from the top of the line, while oy counts from the baseline: with
    // base 40 and oy -33 the cell starts 7 down. The id stays the character's own code, even where
    // another sign is drawn.
    for (auto& g : glyphs)
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
            << " xoffset=" << g.ox << " yoffset=" << (g.w ? base + g.oy : 0) << " xadvance=" << g.advance
            << " page=0 chnl=15\n";
    out << "kernings count=0\n";
    // Four bytes per pixel: a 512 x 256 page counts as 524288.
    return out ? size_t(pageW) * size_t(pageH) * 4 : 0;
}

}   // namespace art
