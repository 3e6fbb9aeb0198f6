/*
 * Draws the frames of the user interface: buttons, dialogs, the level screen's bars and boosters,
 * and the map and wheel parts. The add functions register records in an atlas, each with a name, a
 * size, a painter and a list of further names; a painter gets the context and the size when it is
 * run. Icons are small functions working in a 100 × 100 box, and drawIcon finds one in a table and
 * maps that box to the wanted place. Painter makers such as pill, roundButton and iconFrame return
 * closures that hold copies of their colours and icons, since they run after the maker has
 * returned. For a bare frame name, placeholder picks a painter by the words in it.
 */
#include <cmath>
#include <string>

#include "Pictures.h"

namespace art {

namespace {
// A colour with its alpha, channels from 0 to 1 as cairo takes them, so that emptyStar can get a
// see-through fill and rim.
struct Rgba {
    double r, g, b, a;
};
// A star not yet earned: a dim five-point star with a round-jointed rim.
void emptyStar(cairo_t* cr, double cx, double cy, double outer, double inner, Rgba fill, Rgba rim, double rimWidth) {
    pathStar(cr, cx, cy, outer, inner, 5, 0);
    cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a);
    // The path is kept for the rim, which is stroked centred on the fill's edge, so half of
    // rimWidth lies outside the star and needs room in the frame.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, rim.r, rim.g, rim.b, rim.a);
    cairo_set_line_width(cr, rimWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Only adds a separate segment to the path. Several calls can be followed by one stroke, which is
// how plus and crossLines build their crosses.
void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// Paints the current path twice and uses it up: first width + 5 in the outline colour, then width
// in white, which leaves 2.5 units of outline on either side. Width 12, for example, gives 17
// below and 12 above. The round caps and joins stay set on the context afterwards, and so does
// white as the source.
void strokeWhite(cairo_t* cr, double width, RGB outline) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, outline);
    cairo_set_line_width(cr, width + 5);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}   // namespace

namespace {

// The icons, each drawn in its 100 × 100 box.
const RGB INK = hex(0x0D2A4A);

void harpoon(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x6B4A2B));
    cairo_set_line_width(cr, 9);
    line(cr, 22, 80, 70, 32);
    cairo_stroke(cr);
    // The head goes on after the shaft because it has to cover the shaft's end at (70, 32). The
    // two fins further down both start from the shaft's other end, (22, 80), so moving the shaft
    // means moving all of them.
    cairo_move_to(cr, 86, 14);
    cairo_line_to(cr, 58, 28);
    cairo_line_to(cr, 66, 36);
    cairo_line_to(cr, 72, 44);
    cairo_close_path(cr);
    setColor(cr, hex(0xC9D6E0));
    cairo_fill_preserve(cr);
    setColor(cr, INK);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    setColor(cr, hex(0xE5602A));
    cairo_move_to(cr, 22, 80);
    cairo_line_to(cr, 10, 78);
    cairo_line_to(cr, 20, 70);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 22, 80);
    cairo_line_to(cr, 24, 92);
    cairo_line_to(cr, 32, 82);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void tornado(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 5; ++i) {
        // The rings shrink on the way down and swing to either side of the middle: i = 0 is 70
        // wide at (46, 20), i = 1 is 58 wide at (54, 35), i = 4 is 22 wide at (46, 80). A lower
        // ring paints over the one above where they touch.
        const double w = 70 - i * 12, yy = 20 + i * 15, xx = 50 + (i % 2 ? 4 : -4);
        cairo_save(cr);
        cairo_translate(cr, xx, yy);
        cairo_scale(cr, w / 2, 6);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The scale is taken off before stroking, as the pen would otherwise be stretched with the
        // ring. The path is not part of the saved state and stays an ellipse. Ink 9 wide under a
        // pale 5 leaves a rim of 2 on either side.
        cairo_restore(cr);
        setColor(cr, INK);
        cairo_set_line_width(cr, 9);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xBDEBFF));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

void potion(cairo_t* cr) {
    // The shape is handed to glossy as a function that lays a closed path and paints nothing. The
    // numbers after the colour give the box around it, here 12 to 88 across and 14 to 90 down, and
    // have to follow when the outline changes.
    auto flask = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 40, 14);
        cairo_line_to(c, 60, 14);
        cairo_line_to(c, 60, 38);
        cairo_curve_to(c, 92, 50, 88, 90, 50, 90);
        cairo_curve_to(c, 12, 90, 8, 50, 40, 38);
        cairo_close_path(c);
    };
    glossy(cr, flask, hex(0xD04FD8), 12, 14, 76, 76, 3);
    setColor(cr, hex(0x8A5A2B));
    // The stopper covers y 6 to 18 and so overlaps the top of the neck at y = 14. It has to come
    // after the flask.
    cairo_rectangle(cr, 38, 6, 24, 12);
    cairo_fill(cr);
    setColor(cr, hex(0xFFFFFF), 0.8);
    pathCircle(cr, 44, 66, 5);
    cairo_fill(cr);
    pathCircle(cr, 58, 56, 3.5);
    cairo_fill(cr);
}

void bomb(cairo_t* cr) {
    glossy(
        cr, [](cairo_t* c) { pathCircle(c, 48, 56, 32); }, hex(0x3A4660), 16, 24, 64, 64, 3);
    setColor(cr, hex(0x3A4660));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // Eight studs stand 45 degrees apart on a circle of 36 around the body's centre. With
        // radius 6 they reach from 30 to 42 and so straddle the body's edge at 32, which makes
        // them look attached.
        pathCircle(cr, 48 + 36 * std::cos(a), 56 + 36 * std::sin(a), 6);
        cairo_fill(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x8A6A3B));
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 66, 28);
    cairo_curve_to(cr, 74, 14, 84, 18, 88, 10);
    cairo_stroke(cr);
    // The spark sits on the fuse's last point, (88, 10), so the two move together.
    glow(cr, 88, 10, 12, hex(0xFFD23F), 1);
}

void octopus(cairo_t* cr) {
    const RGB c = hex(0xF26D8A);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, darker(c, 0.15));
    cairo_set_line_width(cr, 9);
    for (int i = 0; i < 5; ++i) {
        // The arms stand at 22, 36, 50, 64 and 78. They are drawn before the head and start at y =
        // 56, above the head's lower edge at 62, so that the head hides their upper ends.
        const double xx = 22 + i * 14;
        cairo_move_to(cr, xx + 4, 56);
        cairo_curve_to(cr, xx - 6, 72, xx + 10, 80, xx, 92);
        cairo_stroke(cr);
    }
    auto head = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 16, 62);
        cairo_curve_to(k, 10, 6, 90, 6, 84, 62);
        cairo_close_path(k);
    };
    glossy(cr, head, c, 14, 12, 72, 52, 3);
    setColor(cr, hex(0xFFFFFF));
    pathCircle(cr, 38, 44, 8);
    cairo_fill(cr);
    pathCircle(cr, 62, 44, 8);
    cairo_fill(cr);
    setColor(cr, INK);
    // The pupils sit one unit inward and one down from the centres of the whites, at (38, 44) and
    // (62, 44).
    pathCircle(cr, 39, 45, 4);
    cairo_fill(cr);
    pathCircle(cr, 61, 45, 4);
    cairo_fill(cr);
}

void coin(cairo_t* cr) {
    glossy(
        cr, [](cairo_t* c) { pathCircle(c, 50, 50, 44); }, hex(0xF6C232), 6, 6, 88, 88, 4);
    pathCircle(cr, 50, 50, 32);
    setColor(cr, hex(0xB07A12));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    text(cr, "$", 44, 50, 50, hex(0xFFF2B0), hex(0xE7A91C), hex(0x8A5A0A), 2.5);
}

void heart(cairo_t* cr) {
    auto shape = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 50, 90);
        // The right half below mirrors this one about x = 50: 10 pairs with 90, 4 with 96, 12 with
        // 88, and so on. A change on one side needs its counterpart on the other, or the heart
        // leans.
        cairo_curve_to(c, 10, 62, 4, 40, 12, 24);
        cairo_curve_to(c, 22, 6, 46, 8, 50, 28);
        cairo_curve_to(c, 54, 8, 78, 6, 88, 24);
        cairo_curve_to(c, 96, 40, 90, 62, 50, 90);
        cairo_close_path(c);
    };
    glossy(cr, shape, hex(0xF0415A), 6, 8, 88, 82, 4);
}

void star(cairo_t* cr) {
    glossy(
        cr, [](cairo_t* c) { pathStar(c, 50, 54, 46, 21, 5, 0); }, hex(0xFFC928), 4, 4, 92, 92, 4);
}

void tick(cairo_t* cr) {
    cairo_move_to(cr, 16, 54);
    cairo_line_to(cr, 40, 78);
    cairo_line_to(cr, 86, 24);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, hex(0x0D5A2A));
    cairo_set_line_width(cr, 22);
    // The path is kept so that the lighter stroke runs down the middle of the dark one: 22 under
    // 13 leaves a rim of 4.5 units on either side. The cross icon uses the same widths to match.
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0x4BE07A));
    cairo_set_line_width(cr, 13);
    cairo_stroke(cr);
}

// The two strokes of a cross `m` units in from the box's corners.
void crossLines(cairo_t* cr, double m) {
    // Only the path and the cap style are set here; the caller strokes. With m = 18 the arms run
    // from 18 to 82, and with m = 30 from 30 to 70, which keeps the stroked cross inside the close
    // button's disc of radius 44.
    line(cr, m, m, 100 - m, 100 - m);
    line(cr, 100 - m, m, m, 100 - m);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

void cross(cairo_t* cr) {
    crossLines(cr, 18);
    setColor(cr, hex(0x6A0E0A));
    cairo_set_line_width(cr, 22);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xFF5A48));
    cairo_set_line_width(cr, 13);
    cairo_stroke(cr);
}

void closeButton(cairo_t* cr) {
    glossy(
        cr, [](cairo_t* c) { pathCircle(c, 50, 50, 44); }, hex(0xE0433A), 6, 6, 88, 88, 4);
    crossLines(cr, 30);
    strokeWhite(cr, 11, hex(0x7A1A14));
}

void lock(cairo_t* cr) {
    // With y pointing down, the angles from π to 2π trace the upper half of the circle. The
    // shackle ends at y = 42, just below the top of the body at 40, and the body is painted
    // afterwards to cover those ends.
    cairo_arc(cr, 50, 42, 20, M_PI, 2 * M_PI);
    setColor(cr, hex(0x7C8791));
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    glossy(
        cr, [](cairo_t* c) { pathRoundRect(c, 20, 40, 60, 50, 10); }, hex(0xE8B931), 20, 40, 60, 50, 3);
    setColor(cr, hex(0x5A3A0A));
    pathCircle(cr, 50, 60, 6);
    cairo_fill(cr);
    cairo_rectangle(cr, 47, 62, 6, 14);
    cairo_fill(cr);
}

void pause(cairo_t* cr) {
    // Both bars go into one path and share one fill. They cover 30 to 44 and 56 to 70, evenly
    // about the middle of the box.
    pathRoundRect(cr, 30, 24, 14, 52, 5);
    pathRoundRect(cr, 56, 24, 14, 52, 5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void play(cairo_t* cr) {
    pathPolygon(cr, 55, 50, 30, 3, M_PI / 2, 0.15);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void back(cairo_t* cr) {
    // The path is left open, since strokeWhite strokes without filling; closing it would turn the
    // chevron into a triangle. The icon after this one points the other way.
    cairo_move_to(cr, 64, 24);
    cairo_line_to(cr, 36, 50);
    cairo_line_to(cr, 64, 76);
    strokeWhite(cr, 12, INK);
}

void next(cairo_t* cr) {
    cairo_move_to(cr, 40, 24);
    cairo_line_to(cr, 66, 50);
    cairo_line_to(cr, 40, 76);
    strokeWhite(cr, 12, INK);
}

void home(cairo_t* cr) {
    cairo_move_to(cr, 20, 50);
    cairo_line_to(cr, 50, 24);
    cairo_line_to(cr, 80, 50);
    // The walls are a second sub-path of the same stroke. The outline pass thus goes under both
    // parts before any white is laid, and no dark line crosses the place where wall and roof meet.
    cairo_move_to(cr, 30, 46);
    cairo_line_to(cr, 30, 78);
    cairo_line_to(cr, 70, 78);
    cairo_line_to(cr, 70, 46);
    strokeWhite(cr, 9, INK);
}

void restart(cairo_t* cr) {
    // The arc sweeps 315 degrees clockwise, from -54 to 261, and leaves a gap at the top. The
    // arrowhead below covers the arc's start near (64, 33), so the start angle and the triangle
    // belong together.
    cairo_arc(cr, 50, 52, 24, -0.3 * M_PI, 1.45 * M_PI);
    strokeWhite(cr, 9, INK);
    cairo_move_to(cr, 58, 18);
    cairo_line_to(cr, 76, 34);
    cairo_line_to(cr, 54, 40);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void sound(cairo_t* cr) {
    cairo_move_to(cr, 22, 40);
    cairo_line_to(cr, 36, 40);
    cairo_line_to(cr, 54, 24);
    cairo_line_to(cr, 54, 76);
    cairo_line_to(cr, 36, 60);
    cairo_line_to(cr, 22, 60);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // This wave is stroked before the next one is laid, as cairo_arc would otherwise join the two
    // with a straight line from the current point. Both span 54 degrees up and down from the
    // right.
    cairo_arc(cr, 56, 50, 16, -0.3 * M_PI, 0.3 * M_PI);
    strokeWhite(cr, 5, INK);
    cairo_arc(cr, 56, 50, 28, -0.3 * M_PI, 0.3 * M_PI);
    strokeWhite(cr, 5, INK);
}

void music(cairo_t* cr) {
    cairo_move_to(cr, 40, 70);
    cairo_line_to(cr, 40, 26);
    cairo_line_to(cr, 72, 20);
    cairo_line_to(cr, 72, 62);
    strokeWhite(cr, 6, INK);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_save(cr);
    // The note heads are centred 7 units left of their stems at x = 40 and x = 72. They are
    // circles squashed to 20 by 16, and since they come after the stems they cover the outlined
    // lower ends.
    cairo_translate(cr, 33, 71);
    cairo_scale(cr, 10, 8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 65, 63);
    cairo_scale(cr, 10, 8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
}

void shop(cairo_t* cr) {
    // An icon may be put together from others through drawIcon; the sizes are then units of this
    // icon's own box and shrink with it. It must not reach itself again this way, or the calls
    // would not end. The later coin lies on top, and the plus on both.
    drawIcon(cr, Icon::Coin, 18, 30, 52);
    drawIcon(cr, Icon::Coin, 36, 18, 52);
    drawIcon(cr, Icon::Plus, 56, 52, 40);
}

void plus(cairo_t* cr) {
    glossy(
        cr, [](cairo_t* c) { pathCircle(c, 50, 50, 44); }, hex(0x3CC35A), 6, 6, 88, 88, 4);
    line(cr, 50, 26, 50, 74);
    line(cr, 26, 50, 74, 50);
    strokeWhite(cr, 12, hex(0x136A2A));
}

void calendar(cairo_t* cr) {
    panel(cr, 18, 22, 64, 62, 10, hex(0xFFFFFF), hex(0xD8E6F0), INK, 3);
    // The red strip starts 2 units inside the page on the left, top and right, so that the page's
    // rim stays visible around it.
    cairo_rectangle(cr, 20, 24, 60, 16);
    setColor(cr, hex(0xE0433A));
    cairo_fill(cr);
    text(cr, "7", 34, 50, 62, hex(0x1F78C8), hex(0x0D2A4A), hex(0xFFFFFF), 0);
}

void trophy(cairo_t* cr) {
    cairo_move_to(cr, 28, 22);
    cairo_line_to(cr, 72, 22);
    cairo_curve_to(cr, 72, 56, 60, 62, 50, 62);
    cairo_curve_to(cr, 40, 62, 28, 56, 28, 22);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // The handles are half circles on the cup's sides. This one passes through the angle π, the
    // left side, and is stroked on its own so that the next arc does not join to it.
    cairo_arc(cr, 28, 34, 10, 0.5 * M_PI, 1.5 * M_PI);
    strokeWhite(cr, 5, INK);
    // The negative direction takes the angle from 90 degrees down through 0 to -90, which is the
    // right side. A plain cairo_arc would go round the left side instead.
    cairo_arc_negative(cr, 72, 34, 10, 0.5 * M_PI, -0.5 * M_PI);
    strokeWhite(cr, 5, INK);
    cairo_rectangle(cr, 45, 60, 10, 12);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    pathRoundRect(cr, 32, 70, 36, 10, 3);
    cairo_fill(cr);
}

void grid(cairo_t* cr) {
    // The column is i % 2 and the row i / 2 in whole numbers: i = 3 gives the square at (52, 52).
    // Squares of 22 at a step of 28 leave gaps of 6.
    for (int i = 0; i < 4; ++i) pathRoundRect(cr, 24 + (i % 2) * 28, 24 + (i / 2) * 28, 22, 22, 6);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void wheel(cairo_t* cr) {
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, 50, 50);
        // With the centre as current point, the arc first draws a line to its start, and closing
        // the path returns to the centre, which makes a wedge.
        cairo_arc(cr, 50, 50, 36, i * M_PI / 4, (i + 1) * M_PI / 4);
        cairo_close_path(cr);
        // Piece kinds run from 1 to 6, so the eight wedges take 1 to 6 and then 1 and 2 again. The
        // last wedge, kind 2, still differs from the first one beside it.
        setColor(cr, pieceColor(i % 6 + 1));
        cairo_fill(cr);
    }
    pathCircle(cr, 50, 50, 36);
    setColor(cr, INK);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    pathCircle(cr, 50, 50, 8);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Pairs an icon with the function that draws it. A new Icon value needs a row here: one without a
// row is drawn as nothing, with no error. A value listed twice would be drawn twice, because the
// search in drawIcon does not stop at a match.
const struct {
    Icon icon;
    void (*draw)(cairo_t* cr);
} ICONS[] = {
    {Icon::Harpoon, harpoon}, {Icon::Tornado, tornado}, {Icon::Potion, potion},     {Icon::Bomb, bomb},
    {Icon::Octopus, octopus}, {Icon::Coin, coin},       {Icon::Heart, heart},       {Icon::Star, star},
    {Icon::Tick, tick},       {Icon::Cross, cross},     {Icon::Close, closeButton}, {Icon::Lock, lock},
    {Icon::Pause, pause},     {Icon::Play, play},       {Icon::Back, back},         {Icon::Next, next},
    {Icon::Home, home},       {Icon::Restart, restart}, {Icon::Sound, sound},       {Icon::Music, music},
    {Icon::Shop, shop},       {Icon::Plus, plus},       {Icon::Calendar, calendar}, {Icon::Trophy, trophy},
    {Icon::Grid, grid},       {Icon::Wheel, wheel},
};

}   // namespace

// The box's top left corner goes to (x, y) and its side becomes size; line widths shrink along, so
// a pen of 9 at size 50 is 4.5 wide. Source, pen and caps are put back afterwards, but the path is
// not covered by that. It should be empty on entry, as icons that begin with cairo_arc, such as
// lock and restart, would join a leftover point.
void drawIcon(cairo_t* cr, Icon icon, double x, double y, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 100, size / 100);
    for (const auto& entry : ICONS)
        if (entry.icon == icon) entry.draw(cr);
    cairo_restore(cr);
}

namespace {

// A glossy pill button.
Painter pill(RGB c) {
    return [c](cairo_t* cr, double w, double h) {
        // Half the body's height, so that the ends are half circles: 44 for a button 96 high. The
        // body spans y 3 to h - 5, which leaves a little more room below than above.
        const double r = (h - 8) / 2;
        glossy(
            cr, [&](cairo_t* k) { pathRoundRect(k, 3, 3, w - 6, h - 8, r); }, c, 3, 3, w - 6, h - 8, 4);
        // glassy top band
        pathRoundRect(cr, 12, 8, w - 24, (h - 8) * 0.38, r * 0.6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_fill(cr);
    };
}

Painter roundButton(RGB c, Icon icon) {
    return [c, icon](cairo_t* cr, double w, double h) {
        // The disc keeps 4 units free of the shorter side, and disc and icon sit 1 unit above the
        // middle. For 100 × 100, r is 46 and the icon is 73.6 wide from (13.2, 12.2). The corners
        // of that square lie outside the disc, so an icon meant for a button should stay clear of
        // its own corners.
        const double r = std::min(w, h) / 2 - 4;
        glossy(
            cr, [&](cairo_t* k) { pathCircle(k, w / 2, h / 2 - 1, r); }, c, w / 2 - r, h / 2 - r, 2 * r, 2 * r, 4);
        drawIcon(cr, icon, w / 2 - r * 0.8, h / 2 - r * 0.8 - 1, r * 1.6);
    };
}

Painter iconFrame(Icon icon) {
    return [icon](cairo_t* cr, double w, double h) {
        // Fits the icon as the largest centred square, so a frame that is not square does not
        // distort it: heart.png at 80 × 72 gets a side of 72 with 4 units free at the left and
        // right.
        const double s = std::min(w, h);
        drawIcon(cr, icon, (w - s) / 2, (h - s) / 2, s);
    };
}

const RGB kGreen = hex(0x3CC35A), kRed = hex(0xE0433A), kBlue = hex(0x2F8BE0), kYellow = hex(0xF4B92E);
const RGB kSea = hex(0x0E4A7A), kDeep = hex(0x07264A), kSand = hex(0xF3D48A), kSandDark = hex(0x9A6A2E);

Painter dialogPanel() {
    return [](cairo_t* cr, double w, double h) {
        panel(cr, 4, 4, w - 8, h - 8, 40, hex(0x2C8CC4), hex(0x0B3F6E), kSand, 10);
        // bubbles in the corners
        for (int i = 0; i < 6; ++i) {
            // A zigzag of bubbles climbing from the lower left, with radii 4, 6, 8 and then the
            // same again. At a height of 720 the first stands at (40, 660) and the last at (91,
            // 570).
            pathCircle(cr, 40 + i * 9 + (i % 2) * 6, h - 60 - i * 18, 4 + (i % 3) * 2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        // A darker field for the contents, from y = 110 down to 60 above the bottom edge. It comes
        // after the bubbles and tints those it covers.
        pathRoundRect(cr, 30, 110, w - 60, h - 170, 26);
        cairo_set_source_rgba(cr, 0.02, 0.12, 0.25, 0.35);
        cairo_fill(cr);
    };
}

Painter flatPanel(RGB top, RGB bottom, RGB rim, double r) {
    // The parameters are copied into the painter, and the size arrives only when it runs, so one
    // maker serves frames of any size. The panel keeps 2 units free on all sides.
    return [=](cairo_t* cr, double w, double h) { panel(cr, 2, 2, w - 4, h - 4, r, top, bottom, rim, 4); };
}

Painter bigBooster(Icon icon) {
    return [icon](cairo_t* cr, double w, double h) {
        // The glow goes first to lie behind the icon. Side and offsets both come from w, with 0.12
        // + 0.76 + 0.12 making the whole; in a 150 frame the icon spans 18 to 132. This expects a
        // square frame.
        glow(cr, w / 2, h / 2, w / 2, hex(0xBFF4FF), 0.6);
        drawIcon(cr, icon, w * 0.12, h * 0.12, w * 0.76);
    };
}

// A booster button of the tray: bubble with the icon; locked ones grey with a padlock.
Painter boosterButton(Icon icon, bool locked) {
    return [icon, locked](cairo_t* cr, double w, double h) {
        pathCircle(cr, w / 2, h / 2, w / 2 - 3);
        // The inner circle lies up and to the left of the middle, which moves the light spot there
        // and makes the flat disc look like a ball.
        cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.4, h * 0.35, 4, w / 2, h / 2, w / 2);
        if (locked) {
            cairo_pattern_add_color_stop_rgba(g, 0, 0.75, 0.78, 0.82, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.35, 0.4, 0.46, 0.95);
        } else {
            cairo_pattern_add_color_stop_rgba(g, 0, 0.7, 0.95, 1, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.45, 0.75, 0.95);
        }
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // A locked icon is drawn into a group of its own and then painted once at 45 %. Fading its
        // parts one by one would let overlapping strokes show through each other. The push here
        // and the pop below depend on the same flag and have to stay paired.
        if (locked) cairo_push_group(cr);
        drawIcon(cr, icon, w * 0.15, h * 0.15, w * 0.7);
        if (locked) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.45);
            // The padlock comes after the group, so it keeps its full strength. It fills the lower
            // right of the button, 50 to 98 in a frame of 100.
            drawIcon(cr, Icon::Lock, w * 0.5, h * 0.5, w * 0.48);
        }
    };
}

}   // namespace

void addButtonFrames(Atlas& btn) {
    const std::pair<const char*, RGB> colors[] = {
        {"green", kGreen}, {"red", kRed}, {"blue", kBlue}, {"yellow", kYellow}};
    for (auto& [n, c] : colors) {
        // For "green" these two calls make btn_green.png and btn_green_small.png. One painter
        // suits both because pill takes its corner radius from the height: 44 here and 32 for the
        // small one.
        btn.add({std::string("btn_") + n + ".png", 260, 96, pill(c), {}});
        btn.add({std::string("btn_") + n + "_small.png", 170, 72, pill(c), {}});
    }
    // The close icon brings its own disc, and so does the plus icon further down. They use
    // iconFrame, as roundButton would put a second disc around them.
    btn.add({"btn_close.png", 80, 80, iconFrame(Icon::Close), {}});
    btn.add({"btn_pause.png", 90, 90, roundButton(kBlue, Icon::Pause), {}});
    btn.add({"btn_play.png", 140, 140, roundButton(kGreen, Icon::Play), {}});
    btn.add({"btn_back.png", 90, 90, roundButton(kBlue, Icon::Back), {}});
    btn.add({"btn_home.png", 100, 100, roundButton(kBlue, Icon::Home), {}});
    btn.add({"btn_restart.png", 100, 100, roundButton(kYellow, Icon::Restart), {}});
    btn.add({"btn_next.png", 100, 100, roundButton(kGreen, Icon::Next), {}});
    btn.add({"btn_sound.png", 100, 100, roundButton(kBlue, Icon::Sound), {}});
    btn.add({"btn_music.png", 100, 100, roundButton(kBlue, Icon::Music), {}});
    btn.add({"btn_shop.png", 100, 100, roundButton(kYellow, Icon::Shop), {}});
    btn.add({"btn_plus.png", 56, 56, iconFrame(Icon::Plus), {}});
    btn.add({"btn_rate.png", 100, 100, roundButton(kYellow, Icon::Star), {}});
    btn.add({"btn_rank.png", 100, 100, roundButton(hex(0x8E5BD8), Icon::Trophy), {}});
    btn.add({"btn_more.png", 100, 100, roundButton(kGreen, Icon::Grid), {}});
    btn.add({"btn_daily.png", 120, 120, roundButton(kRed, Icon::Calendar), {}});
    btn.add({"btn_spin.png", 120, 120, roundButton(hex(0x8E5BD8), Icon::Wheel), {}});
    btn.add({"x.png", 50, 50, iconFrame(Icon::Cross), {}});
}

void addDialogFrames(Atlas& pic2) {
    // One record carries three further names besides its own, so a change to dialogPanel touches
    // what is listed under them too.
    pic2.add({"dialog_bg.png", 600, 720, dialogPanel(), {"bg_frame1.png", "bg_frame2.png", "bg_daily.png"}});
    pic2.add({"dialog_title.png",
              440,
              100,
              [](cairo_t* cr, double w, double h) {
                  // The ribbon's tails, each with a notch 22 deep, are mirrored about the middle
                  // and share one fill. The panel painted afterwards starts at x = 36 while a tail
                  // runs to 60, so its inner end stays hidden behind the panel.
                  cairo_move_to(cr, 0, 30);
                  cairo_line_to(cr, 60, 30);
                  cairo_line_to(cr, 60, 90);
                  cairo_line_to(cr, 0, 90);
                  cairo_line_to(cr, 22, 60);
                  cairo_close_path(cr);
                  cairo_move_to(cr, w, 30);
                  cairo_line_to(cr, w - 60, 30);
                  cairo_line_to(cr, w - 60, 90);
                  cairo_line_to(cr, w, 90);
                  cairo_line_to(cr, w - 22, 60);
                  cairo_close_path(cr);
                  setColor(cr, hex(0xB8421F));
                  cairo_fill(cr);
                  panel(cr, 36, 6, w - 72, h - 12, 22, hex(0xFF8A4C), hex(0xD9532A), hex(0x7A2A10), 4);
              },
              {}});
    pic2.add({"panel_goal.png", 420, 140, flatPanel(hex(0xD8F2FF), hex(0xA8D8F0), hex(0x1C5A8A), 24), {}});
    pic2.add({"panel_light.png", 220, 80, flatPanel(hex(0xD8F2FF), hex(0xA8D8F0), hex(0x1C5A8A), 20), {}});
    pic2.add({"panel_dark.png", 220, 64, flatPanel(hex(0x0B3F6E), hex(0x07264A), hex(0x5FB2E0), 20), {}});
    pic2.add({"bg_bottom.png", 600, 150, flatPanel(hex(0x1A6EA6), hex(0x0B3F6E), kSand, 30), {}});
    pic2.add({"box_bg.png",
              220,
              120,
              [](cairo_t* cr, double w, double h) {
                  pathRoundRect(cr, 4, 4, w - 8, h - 28, 18);
                  cairo_move_to(cr, w / 2 - 16, h - 26);
                  cairo_line_to(cr, w / 2, h - 4);
                  cairo_line_to(cr, w / 2 + 16, h - 26);
                  cairo_close_path(cr);
                  setColor(cr, hex(0xFFF8E0));
                  cairo_fill_preserve(cr);
                  setColor(cr, kSandDark);
                  cairo_set_line_width(cr, 3);
                  cairo_stroke(cr);
              },
              {}});
    pic2.add({"star_on.png", 120, 120, iconFrame(Icon::Star), {}});
    pic2.add({"star_off.png",
              120,
              120,
              [](cairo_t* cr, double, double) {
                  // Same frame size as star_on.png, so one can take the place of the other without
                  // moving. The fill is dark and partly see-through, the rim pale.
                  emptyStar(cr, 60, 65, 55, 25, {0.02, 0.12, 0.25, 0.6}, {0.6, 0.8, 0.95, 0.9}, 4);
              },
              {}});
    pic2.add({"tick.png", 60, 60, iconFrame(Icon::Tick), {}});
    pic2.add({"cross.png", 60, 60, iconFrame(Icon::Cross), {"dax.png"}});
    pic2.add({"heart.png", 80, 72, iconFrame(Icon::Heart), {}});
    pic2.add({"coin.png", 64, 64, iconFrame(Icon::Coin), {}});
    pic2.add({"lock.png", 56, 64, iconFrame(Icon::Lock), {}});
    pic2.add({"shop_coin_big.png",
              160,
              140,
              [](cairo_t* cr, double, double) {
                  // The heap is painted back to front: two coins below, two in the middle, one on
                  // top, each over those before it. The furthest edges are 84 + 70 = 154 across
                  // and 64 + 70 = 134 down, which still fit into 160 × 140.
                  const double pos[][2] = {{10, 60}, {60, 64}, {34, 34}, {84, 40}, {58, 8}};
                  for (auto& p : pos) drawIcon(cr, Icon::Coin, p[0], p[1], 70);
              },
              {}});
    pic2.add({"prop_harpoon_big.png", 150, 150, bigBooster(Icon::Harpoon), {}});
    pic2.add({"prop_tornado_big.png", 150, 150, bigBooster(Icon::Tornado), {}});
    pic2.add({"prop_potion_big.png", 150, 150, bigBooster(Icon::Potion), {}});
    pic2.add({"prop_bomb_big.png", 150, 150, bigBooster(Icon::Bomb), {}});
    pic2.add({"shop_pack.png", 520, 110, flatPanel(hex(0xE6F7FF), hex(0xB4DEF2), hex(0x1C5A8A), 26), {}});
}

void addHudFrames(Atlas& pic) {
    pic.add({"game_pao.png",
             110,
             110,
             [](cairo_t* cr, double w, double h) {
                 pathCircle(cr, w / 2, h / 2, w / 2 - 4);
                 cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.4, h * 0.35, 4, w / 2, h / 2, w / 2);
                 // Both colour stops are partly transparent, 0.5 near the light spot and 0.7 at
                 // the edge, so what lies behind the bubble shows through it.
                 cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 0.97, 1, 0.5);
                 cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.55, 0.85, 0.7);
                 cairo_set_source(cr, g);
                 cairo_fill_preserve(cr);
                 cairo_pattern_destroy(g);
                 cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
                 cairo_set_line_width(cr, 3);
                 cairo_stroke(cr);
                 glow(cr, w * 0.32, h * 0.28, 14, hex(0xFFFFFF), 0.9);
             },
             {}});
    // The bubble behind a booster button, which the tutorial also uses as its cut-out stencil
    // (scaled 2.2): opaque inside its round edge, so any alpha threshold cuts the same hole. Its
    // size places the lesson's square tile, given in the bubble's space, on a board square.
    pic.add({"blue_pao.png",
             75,
             70,
             [](cairo_t* cr, double w, double h) {
                 glossy(
                     cr, [&](cairo_t* k) { pathCircle(k, w / 2, h / 2, w / 2 - 3); }, hex(0x5FB8E8), 3, 3, w - 6, h - 6,
                     0, false);
                 // The ring is 3 wide on a radius of w / 2 - 4.5, so its outer edge falls on the
                 // body's own edge at w / 2 - 3 and does not widen the shape. For w = 75 that edge
                 // is 34.5, which just fits into the height of 70.
                 pathCircle(cr, w / 2, h / 2, w / 2 - 4.5);
                 cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
                 cairo_set_line_width(cr, 3);
                 cairo_stroke(cr);
             },
             {}});
    pic.add({"hud_top.png",
             800,
             200,
             [](cairo_t* cr, double w, double h) {
                 cairo_new_path(cr);
                 // Deep enough at the sides for a second row of goals, lowest under the moves.
                 cairo_move_to(cr, 0, 0);
                 cairo_line_to(cr, w, 0);
                 cairo_line_to(cr, w, h - 14);
                 // The control points lie 10 lower than the ends, so the edge sinks from 186 at
                 // the sides to 193.5 in the middle. With half of the 6 wide rim added it reaches
                 // 196.5 and stays inside the height of 200.
                 cairo_curve_to(cr, w * 0.75, h - 4, w * 0.25, h - 4, 0, h - 14);
                 cairo_close_path(cr);
                 cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
                 cairo_pattern_add_color_stop_rgba(g, 0, 0.03, 0.16, 0.32, 0.95);
                 cairo_pattern_add_color_stop_rgba(g, 1, 0.08, 0.36, 0.6, 0.9);
                 cairo_set_source(cr, g);
                 cairo_fill_preserve(cr);
                 cairo_pattern_destroy(g);
                 setColor(cr, kSand);
                 cairo_set_line_width(cr, 6);
                 cairo_stroke(cr);
             },
             {}});
    pic.add({"hud_moves.png",
             150,
             150,
             [](cairo_t* cr, double w, double h) {
                 glossy(
                     cr, [&](cairo_t* k) { pathCircle(k, w / 2, h / 2, w / 2 - 6); }, hex(0x1B6FB0), 6, 6, w - 12,
                     h - 12, 5);
                 // The sand ring follows the body's edge at radius 69 and reaches out to 72,
                 // inside the frame's 75.
                 pathCircle(cr, w / 2, h / 2, w / 2 - 6);
                 setColor(cr, kSand);
                 cairo_set_line_width(cr, 6);
                 cairo_stroke(cr);
             },
             {}});
    pic.add({"star_bar_bg.png",
             360,
             36,
             [](cairo_t* cr, double w, double h) {
                 pathRoundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
                 setColor(cr, kDeep, 0.9);
                 cairo_fill_preserve(cr);
                 setColor(cr, kSand);
                 cairo_set_line_width(cr, 3);
                 cairo_stroke(cr);
             },
             {}});
    // The filling is 12 smaller than star_bar_bg.png both ways, so when centred on it it leaves 6
    // units on each side. The track's rim takes 3.5 of them. A change of one size calls for the
    // same change of the other.
    pic.add({"star_bar.png",
             348,
             24,
             [](cairo_t* cr, double w, double h) {
                 pathRoundRect(cr, 0, 0, w, h, h / 2);
                 cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
                 cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.93, 0.5);
                 cairo_pattern_add_color_stop_rgb(g, 1, 0.93, 0.62, 0.1);
                 cairo_set_source(cr, g);
                 cairo_fill(cr);
                 cairo_pattern_destroy(g);
             },
             {}});
    pic.add({"progross_star1.png",
             44,
             44,
             [](cairo_t* cr, double, double) {
                 // The dim counterpart of progross_star2.png at the same 44 × 44, so the two can
                 // be exchanged in place.
                 emptyStar(cr, 22, 24, 20, 9, {0.35, 0.45, 0.55, 0.95}, {0.05, 0.15, 0.25, 1}, 2.5);
             },
             {}});
    pic.add({"progross_star2.png", 44, 44, iconFrame(Icon::Star), {}});
    pic.add({"prop_bar.png",
             800,
             150,
             [](cairo_t* cr, double w, double h) {
                 pathRoundRect(cr, 10, 10, w - 20, h - 20, 40);
                 setColor(cr, kDeep, 0.75);
                 cairo_fill_preserve(cr);
                 setColor(cr, kSand);
                 cairo_set_line_width(cr, 5);
                 cairo_stroke(cr);
             },
             {}});
    const std::pair<const char*, Icon> boosters[] = {
        {"harpoon", Icon::Harpoon}, {"tornado", Icon::Tornado}, {"potion", Icon::Potion}, {"bomb", Icon::Bomb}};
    // Makes two frames per booster, for "bomb" prop_bomb.png and prop_bomb_lock.png, both 100 ×
    // 100. The octopus below gets only the unlocked look.
    for (auto& [n, icon] : boosters) {
        pic.add({std::string("prop_") + n + ".png", 100, 100, boosterButton(icon, false), {}});
        pic.add({std::string("prop_") + n + "_lock.png", 100, 100, boosterButton(icon, true), {}});
    }
    pic.add({"prop_octopus.png", 100, 100, boosterButton(Icon::Octopus, false), {}});
    pic.add({"octopus_bar_bg.png",
             120,
             24,
             [](cairo_t* cr, double w, double h) {
                 pathRoundRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
                 setColor(cr, kDeep, 0.9);
                 cairo_fill_preserve(cr);
                 setColor(cr, hex(0xFFFFFF));
                 cairo_set_line_width(cr, 2);
                 cairo_stroke(cr);
             },
             {}});
    // Fits octopus_bar_bg.png with 4 units to spare on each side, of which the track's white rim
    // takes 2.
    pic.add({"octopus_bar.png",
             112,
             16,
             [](cairo_t* cr, double w, double h) {
                 pathRoundRect(cr, 0, 0, w, h, h / 2);
                 setColor(cr, hex(0xF26D8A));
                 cairo_fill(cr);
                 pathRoundRect(cr, 4, 2, w - 8, h / 3, h / 6);
                 cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
                 cairo_fill(cr);
             },
             {}});
    pic.add({"price_tag.png",
             96,
             40,
             [](cairo_t* cr, double w, double h) {
                 // The coin stands at the left end; the price goes in the part right of it.
                 panel(cr, 2, 2, w - 4, h - 2, 14, hex(0xFFF2C0), hex(0xF0C860), kSandDark, 3);
                 // The coin covers 3 to 29 across and 7 to 33 down, which centres it on the tag's
                 // height of 40.
                 drawIcon(cr, Icon::Coin, 3, 7, 26);
             },
             {}});
    pic.add({"shou.png",
             90,
             110,
             [](cairo_t* cr, double, double) {
                 // a pointing hand, finger tip at the top left
                 auto hand = [](cairo_t* k) {
                     cairo_new_sub_path(k);
                     // One closed outline: over the finger tip from (8, 10) to (24, 10), down the
                     // finger to (34, 46), round the back of the hand to (26, 92), up to the thumb
                     // at (10, 60), and from (22, 52) straight back to the start.
                     cairo_move_to(k, 8, 10);
                     cairo_curve_to(k, 10, 2, 22, 2, 24, 10);
                     cairo_line_to(k, 34, 46);
                     cairo_curve_to(k, 50, 40, 70, 44, 78, 56);
                     cairo_curve_to(k, 88, 74, 84, 96, 66, 104);
                     cairo_curve_to(k, 50, 110, 34, 104, 26, 92);
                     cairo_line_to(k, 10, 60);
                     cairo_curve_to(k, 6, 52, 14, 46, 22, 52);
                     cairo_close_path(k);
                 };
                 glossy(cr, hand, hex(0xFFD9B8), 6, 2, 82, 106, 3);
             },
             {}});
}

void addMapFrames(Atlas& ele) {
    ele.add({"title_logo.png",
             620,
             260,
             [](cairo_t* cr, double w, double h) {
                 glow(cr, w / 2, h / 2, w / 2, hex(0x7FE0FF), 0.35);
                 // The title stands 20 above the middle to leave room for the smaller line under
                 // it at h - 40. The glow is painted before both so that it stays behind them.
                 text(cr, "REEF", 150, w / 2, h / 2 - 20, hex(0xFFF5C0), hex(0xF2A93B), hex(0x0B3F6E), 9);
                 text(cr, "match the sea", 40, w / 2, h - 40, hex(0xFFFFFF), hex(0xBFEFFF), hex(0x0B3F6E), 4);
             },
             {}});
    ele.add({"map_bubble.png",
             100,
             100,
             [](cairo_t* cr, double w, double h) {
                 glossy(
                     cr, [&](cairo_t* k) { pathCircle(k, w / 2, h / 2, w / 2 - 5); }, hex(0x3AA8E0), 5, 5, w - 10,
                     h - 10, 4);
                 pathCircle(cr, w / 2, h / 2, w / 2 - 5);
                 cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
                 cairo_set_line_width(cr, 3);
                 cairo_stroke(cr);
             },
             {}});
    ele.add({"daily_crab.png",
             120,
             100,
             [](cairo_t* cr, double, double) {
                 const RGB c = hex(0xE8503A);
                 cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                 setColor(cr, darker(c, 0.2));
                 cairo_set_line_width(cr, 7);
                 // The sign s picks the side, -1 left and 1 right of the middle at x = 60. The
                 // legs come before the body, which then covers their inner ends; the lowest pair
                 // ends at y = 96, close to the frame's edge.
                 for (int s = -1; s <= 1; s += 2)
                     for (int i = 0; i < 3; ++i) {
                         cairo_move_to(cr, 60 + s * 26, 66 + i * 7);
                         cairo_line_to(cr, 60 + s * 48, 80 + i * 8);
                         cairo_stroke(cr);
                     }
                 for (int s = -1; s <= 1; s += 2) {
                     cairo_move_to(cr, 60 + s * 28, 56);
                     cairo_line_to(cr, 60 + s * 42, 34);
                     cairo_stroke(cr);
                     glossy(
                         cr, [s](cairo_t* k) { pathCircle(k, 60 + s * 44, 24, 14); }, c, 60 + s * 44 - 14, 10, 28, 28,
                         3);
                     cairo_move_to(cr, 60 + s * 44, 24);
                     cairo_line_to(cr, 60 + s * 56, 14);
                     cairo_set_source_rgba(cr, 1, 1, 1, 1);
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                 }
                 glossy(
                     cr,
                     [](cairo_t* k) {
                         // The ellipse is laid under a scale that is undone before the function
                         // returns, so glossy paints in plain units. Centre (60, 64) with half
                         // axes 36 and 26 gives the box 24, 38, 72, 52 passed below.
                         cairo_save(k);
                         cairo_translate(k, 60, 64);
                         cairo_scale(k, 36, 26);
                         cairo_new_sub_path(k);
                         cairo_arc(k, 0, 0, 1, 0, 2 * M_PI);
                         cairo_restore(k);
                     },
                     c, 24, 38, 72, 52, 3);
                 for (int s = -1; s <= 1; s += 2) {
                     setColor(cr, hex(0xFFFFFF));
                     pathCircle(cr, 60 + s * 11, 50, 8);
                     cairo_fill(cr);
                     setColor(cr, hex(0x10202A));
                     pathCircle(cr, 60 + s * 11, 51, 4);
                     cairo_fill(cr);
                 }
                 // With y pointing down, the angles from 36 to 144 degrees pass through the lowest
                 // point of the circle, so the mouth curves into a smile.
                 cairo_arc(cr, 60, 66, 10, 0.2 * M_PI, 0.8 * M_PI);
                 setColor(cr, hex(0x6A1A10));
                 cairo_set_line_width(cr, 3);
                 cairo_stroke(cr);
             },
             {}});
    ele.add({"map_header.png",
             800,
             120,
             [](cairo_t* cr, double w, double h) {
                 cairo_rectangle(cr, 0, 0, w, h - 10);
                 cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
                 cairo_pattern_add_color_stop_rgba(g, 0, 0.03, 0.16, 0.32, 0.92);
                 cairo_pattern_add_color_stop_rgba(g, 1, 0.08, 0.36, 0.6, 0.85);
                 cairo_set_source(cr, g);
                 cairo_fill(cr);
                 cairo_pattern_destroy(g);
                 // The sand band runs from 108 to 114 and so covers the lower edge of the blue at
                 // 110. The last 6 units of the frame stay clear.
                 cairo_rectangle(cr, 0, h - 12, w, 6);
                 setColor(cr, kSand);
                 cairo_fill(cr);
             },
             {}});
    ele.add({"daily_cell.png", 100, 110, flatPanel(hex(0xE6F7FF), hex(0xA8D8F0), hex(0x1C5A8A), 16), {}});
    ele.add({"daily_star1.png", 60, 60, iconFrame(Icon::Star), {}});
    ele.add({"spin_wheel.png",
             560,
             560,
             [](cairo_t* cr, double w, double h) {
                 // For 560 the wedges get r = 266. The rim disc around them has 276, and its
                 // outline reaches 278, just inside the frame's half width of 280.
                 const double cx = w / 2, cy = h / 2, r = w / 2 - 14;
                 pathCircle(cr, cx, cy, r + 10);
                 setColor(cr, kSand);
                 cairo_fill_preserve(cr);
                 setColor(cr, kSandDark);
                 cairo_set_line_width(cr, 4);
                 cairo_stroke(cr);
                 for (int i = 0; i < 8; ++i) {
                     cairo_move_to(cr, cx, cy);
                     // Wedge i is centred on -90 + 45 i degrees, so wedge 0 sits at the top, from
                     // -112.5 to -67.5. The prizes below are turned by the same 45 degree step and
                     // rely on this start.
                     cairo_arc(cr, cx, cy, r, -M_PI / 2 - M_PI / 8 + i * M_PI / 4, -M_PI / 2 + M_PI / 8 + i * M_PI / 4);
                     cairo_close_path(cr);
                     setColor(cr, i % 2 ? hex(0x2F8BE0) : hex(0x8ED8F8));
                     cairo_fill_preserve(cr);
                     setColor(cr, kDeep);
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                 }
                 // Segment k, clockwise from the top, shows reward code k (kind k mod 5, tier k div 5).
                 const Icon kinds[] = {Icon::Coin, Icon::Harpoon, Icon::Tornado, Icon::Potion, Icon::Bomb};
                 for (int k = 0; k < 8; ++k) {
                     cairo_save(cr);
                     cairo_translate(cr, cx, cy);
                     // Turning the axes around the centre lets a prize be drawn as if its wedge
                     // were at the top: the icon's middle lies at 0.66 r and the amount further
                     // out at 0.88 r. Positive angles turn clockwise here.
                     cairo_rotate(cr, k * M_PI / 4);
                     drawIcon(cr, kinds[k % 5], -36, -r * 0.66 - 36, 72);
                     // Coins show a sum and the boosters a count, both growing with the tier: k =
                     // 0 gives 800 and k = 5 gives 800 << 1 = 1600, while k = 1 to 4 show ×1 and k
                     // = 6 and 7 show ×2.
                     const std::string amount =
                         k % 5 == 0 ? std::to_string(800 << (k / 5)) : "\u00D7" + std::to_string(k / 5 + 1);
                     text(cr, amount, 30, 0, -r * 0.88, hex(0xFFFFFF), hex(0xFFF0C0), kDeep, 3);
                     cairo_restore(cr);
                 }
                 for (int i = 0; i < 16; ++i) {
                     // Sixteen lamps stand 22.5 degrees apart in the middle of the 10 wide rim.
                     // One falls on every border between two wedges and one on the middle of every
                     // wedge.
                     const double a = i * M_PI / 8;
                     glow(cr, cx + (r + 5) * std::cos(a), cy + (r + 5) * std::sin(a), 9, hex(0xFFFFE0), 1);
                 }
                 // The hub comes last and hides the point where the wedges' outlines run together.
                 glossy(
                     cr, [&](cairo_t* k) { pathCircle(k, cx, cy, 40); }, kYellow, cx - 40, cy - 40, 80, 80, 4);
             },
             {}});
    ele.add({"spin_pointer.png",
             80,
             110,
             [](cairo_t* cr, double w, double h) {
                 auto p = [&](cairo_t* k) {
                     cairo_new_sub_path(k);
                     // The upper half circle runs from left to right, the line goes down to the
                     // tip at (40, 106), and closing the path returns to the left side, which
                     // makes a drop pointing down.
                     cairo_arc(k, w / 2, 36, 32, M_PI, 2 * M_PI);
                     cairo_line_to(k, w / 2, h - 4);
                     cairo_close_path(k);
                 };
                 glossy(cr, p, kRed, 8, 4, w - 16, h - 8, 4);
                 pathCircle(cr, w / 2, 36, 10);
                 cairo_set_source_rgb(cr, 1, 1, 1);
                 cairo_fill(cr);
             },
             {}});
    // The first round makes spin_2.png with a coin and the price, the second spin_3.png with the
    // word FREE. The painter copies the flag, so it does not depend on the loop variable once the
    // loop has moved on.
    for (int free = 0; free < 2; ++free)
        ele.add({free ? "spin_3.png" : "spin_2.png",
                 140,
                 60,
                 [free](cairo_t* cr, double w, double h) {
                     panel(cr, 2, 2, w - 4, h - 2, 24, free ? hex(0x7BE08A) : hex(0xFFE08A),
                           free ? hex(0x2FA84A) : hex(0xE8A62A), free ? hex(0x135A22) : kSandDark, 4);
                     if (free) {
                         text(cr, "FREE", 34, w / 2, h / 2 - 2, hex(0xFFFFFF), hex(0xE0FFE0), hex(0x135A22), 3);
                     } else {
                         drawIcon(cr, Icon::Coin, 8, 12, 34);
                         // The price is set 20 right of the middle, as the coin takes up x 8 to
                         // 42. The number is part of the picture and does not follow a price
                         // changed elsewhere.
                         text(cr, "1000", 30, w / 2 + 20, h / 2 - 2, hex(0xFFFFFF), hex(0xFFF0C0), hex(0x7A4A0A), 3);
                     }
                 },
                 {}});
}

// The tests run from top to bottom and the first match wins, so btn_star.png becomes a pill and
// not a star. The returned painters hold nothing of the name itself.
Painter placeholder(const std::string& name) {
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // name. With one, "a/b/btn_red.png" becomes "btn_red.png".
    std::string base = name.substr(name.find_last_of('/') + 1);
    std::string label = base.substr(0, base.find('.'));
    // Searching backwards from position 0 can only match at the very start. Case counts, which is
    // why button and Button are both tested below.
    auto starts = [&](const char* p) { return base.rfind(p, 0) == 0; };
    if (starts("btn") || starts("button") || starts("Button")) {
        // The colour word may stand anywhere in the name, and the order decides if there are
        // several: red before blue before yellow. Green is used when none is found.
        const RGB c = base.find("red") != std::string::npos      ? kRed
                      : base.find("blue") != std::string::npos   ? kBlue
                      : base.find("yellow") != std::string::npos ? kYellow
                                                                 : kGreen;
        return pill(c);
    }
    if (starts("bg") || starts("panel") || starts("box") || starts("frame") || starts("dialog"))
        return [](cairo_t* cr, double w, double h) {
            // Radius and rim shrink with small frames so that they do not fill them: 200 × 40 gets
            // a radius of 10 and a rim of 4, while a large dialog stops at 30 and 8.
            panel(cr, 2, 2, w - 4, h - 4, std::min(30.0, std::min(w, h) / 4), hex(0x2C8CC4), hex(0x0B3F6E), kSand,
                  std::min(8.0, std::min(w, h) / 10));
        };
    if (starts("icon") || starts("prop"))
        return [](cairo_t* cr, double w, double h) {
            glossy(
                cr, [&](cairo_t* k) { pathCircle(k, w / 2, h / 2, std::min(w, h) / 2 - 3); }, hex(0x3AA8E0), 2, 2,
                w - 4, h - 4, 3);
        };
    // Unlike the tests above, this one accepts the word anywhere in the name, so it catches what
    // the prefixes have left over.
    if (base.find("star") != std::string::npos) return iconFrame(Icon::Star);
    // Names that match nothing get a pale, half transparent rounded box with a white edge, so a
    // painter is returned for any name, an empty one included.
    return [](cairo_t* cr, double w, double h) {
        pathRoundRect(cr, 2, 2, w - 4, h - 4, std::min(w, h) / 6);
        cairo_set_source_rgba(cr, 0.55, 0.85, 1, 0.55);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
}

}   // namespace art
