// The lesson cards' pictures: a few board squares holding the new thing as the board draws it,
// put together from the level screen's own frames, so a change of a piece's or a cover's look
// shows in its lesson too.
#include <cmath>
#include <vector>

#include "Pictures.h"

namespace art {

namespace {

constexpr double kCell = 100;   // a board square
constexpr double kPad = 12;     // around the squares
constexpr double kArrow = 56;   // the gap an arrow takes between two squares

// One square of a lesson picture, its layers bottom first (frame names), and the "×N" the board
// writes on a piece that counts more than one.
struct Square {
    std::vector<std::string> layers;
    int count = 1;
};
// A row of squares; an empty one stands for an arrow from the square before to the next.
using Row = std::vector<Square>;

void drawFrame(cairo_t* cr, const Atlas& pic, const std::string& name, double cx, double cy) {
    cairo_surface_t* s = pic.renderFrame(name);
    if (!s) return;
    const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_set_source_surface(cr, s, cx - w / 2, cy - h / 2);
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

// The board's square: chess.png or chess2.png drawn at 125/87 of the frame at 800/1024 of the
// board's scale, which leaves the thin seam the level screen shows.
void drawTile(cairo_t* cr, const Atlas& pic, bool odd, double cx, double cy) {
    cairo_surface_t* s = pic.renderFrame(odd ? "chess2.png" : "chess.png");
    if (!s) return;
    const double w = cairo_image_surface_get_width(s), side = 125.0 * 800 / 1024;
    cairo_save(cr);
    cairo_translate(cr, cx - side / 2, cy - side / 2);
    cairo_scale(cr, side / w, side / w);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// The piece's number as EggSprite shows it: the badge at (70, 20) of the piece (y up), the text
// in the blue font at 0.45 of its 48 units.
void drawCount(cairo_t* cr, const Atlas& pic, int count, double left, double top) {
    drawFrame(cr, pic, "digital_bg.png", left + 70, top + kCell - 20);
    text(cr, "\xC3\x97" + std::to_string(count), 48 * 0.45, left + 70, top + kCell - 25, hex(0xFFFFFF), hex(0xBFEFFF),
         hex(0x0B3F6E), 3.5 * 0.45);
}

void drawArrow(cairo_t* cr, double cx, double cy) {
    cairo_move_to(cr, cx - 18, cy - 9);
    cairo_line_to(cr, cx + 2, cy - 9);
    cairo_line_to(cr, cx + 2, cy - 20);
    cairo_line_to(cr, cx + 22, cy);
    cairo_line_to(cr, cx + 2, cy + 20);
    cairo_line_to(cr, cx + 2, cy + 9);
    cairo_line_to(cr, cx - 18, cy + 9);
    cairo_close_path(cr);
    setColor(cr, hex(0xFFF6B0));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x5A2E0A));
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

double rowWidth(const Row& row) {
    double w = 2 * kPad;
    for (const Square& s : row) w += s.layers.empty() ? kArrow : kCell;
    return w;
}

void drawRow(cairo_t* cr, const Atlas& pic, const Row& row) {
    const double h = kCell + 2 * kPad;
    pathRoundRect(cr, 2, 2, rowWidth(row) - 4, h - 4, 14);
    cairo_set_source_rgba(cr, 0.02, 0.1, 0.22, 0.9);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xF3D48A));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    double x = kPad;
    int square = 0;
    for (const Square& s : row) {
        if (s.layers.empty()) {
            drawArrow(cr, x + kArrow / 2, h / 2);
            x += kArrow;
            continue;
        }
        drawTile(cr, pic, square++ % 2 == 1, x + kCell / 2, h / 2);
        for (const std::string& layer : s.layers) {
            // The sleeping mark sits at (half width + 20, half height + 30) of the piece, y up.
            const bool sleepMark = layer[0] == 'z';
            drawFrame(cr, pic, layer, x + kCell / 2 + (sleepMark ? 20 : 0), h / 2 - (sleepMark ? 30 : 0));
        }
        if (s.count > 1) drawCount(cr, pic, s.count, x, kPad);
        x += kCell;
    }
}

Square piece(int kind, std::vector<std::string> over = {}, int count = 1) {
    Square s;
    s.layers.push_back("candy" + std::to_string(kind) + ".png");
    s.layers.insert(s.layers.end(), over.begin(), over.end());
    s.count = count;
    return s;
}

const Square kArrowGap{};

}   // namespace

bool writeLessonPictures(const std::string& out, const Atlas& pic) {
    struct Lesson {
        const char* file;
        Row row;
    };
    Square onRepair = piece(2);
    onRepair.layers.insert(onRepair.layers.begin(), "repair.png");
    const Lesson lessons[] = {
        {"numbers", {piece(3, {}, 2), piece(5, {}, 3)}},
        {"blockers", {piece(1), piece(10), piece(2)}},
        {"cages", {piece(4), piece(4, {"longzi.png"}), piece(4)}},
        {"merge", {piece(7), kArrowGap, piece(8), kArrowGap, piece(9)}},
        {"ice", {piece(11, {"frozen1.png"}), piece(12, {"frozen1.png"})}},
        {"sleep", {piece(2, {"z2.png"}), kArrowGap, onRepair}},
    };
    bool ok = true;
    for (const Lesson& lesson : lessons) {
        const int w = int(rowWidth(lesson.row)), h = int(kCell + 2 * kPad);
        cairo_surface_t* s = render(w, h, [&](cairo_t* cr, double, double) { drawRow(cr, pic, lesson.row); });
        ok &= writePng(s, out + "/lesson/" + lesson.file + ".png");
        cairo_surface_destroy(s);
    }
    return ok;
}

}   // namespace art
