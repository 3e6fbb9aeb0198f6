/*
 * Builds the data for three keyframed armature animations and two particle emitters, and draws the
 * pufferfish pictures that one of those armatures shows. Each armature function lists its bones,
 * fills tracks with keys through at() and hidden(), and hands the result to writeArmature(), which
 * turns it into JSON text. Emitters take a shorter path, from a flat parameter list through
 * writeEmitter() to a plist, and both writers format fractions with num(). The link between an
 * armature and its art is only the picture name, so a name in a bone list and the one passed to
 * the atlas have to change together.
 */
#include "Anim.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "Pictures.h"

namespace art {

namespace {

// One pose of a bone at a given frame. Keys are filled by position in at() and hidden(), so
// reordering these fields would silently swap values such as scale and rotation. Opacity runs from
// 0 to 255 and defaults to fully visible, which is why hidden() has to spell out its final 0.
struct Key {
    int frame;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, opacity = 255;
};
struct Track {
    std::string bone;
    std::vector<Key> keys;
};
struct Animation {
    std::string name;
    // Length is stated by hand and written as it stands, not worked out from the keys. Moving an
    // animation's last key therefore means looking at this number too: the arrow loops have 40
    // with a last key at 40, the bursts 37 with a last key at 36.
    int frames;
    bool loop;
    std::vector<Track> tracks;
};
struct Bone {
    // The second string is the picture name, and several bones may share one, as the four arrows
    // do.
    std::string name, frame;
    int z;
};

// Rounds to three decimals and drops the fraction when none is left: 7.0710678 becomes 7.071,
// 0.9999 becomes 1. Going through long long also turns a negative zero into plain 0. The stream
// keeps its default six significant digits, so three decimals survive only for magnitudes below
// 1000; larger fractions print shorter.
std::string num(double v) {
    std::ostringstream o;
    const double r = std::round(v * 1000) / 1000;
    if (r == std::floor(r))
        o << (long long)r;
    else
        o << r;
    return o.str();
}

// Names go into the JSON unescaped, so they must not contain quotes, backslashes or control
// characters.
bool writeArmature(const std::string& outDir, const std::string& name, const std::vector<Bone>& bones,
                   const std::vector<Animation>& anims) {
    const std::string path = outDir + "/ani/" + name + "/" + name + ".ExportJson";
    // An output stream does not create missing directories, so this has to come before the file is
    // opened. Binary mode then keeps each newline a single byte on every platform.
    makeDirs(path);
    std::ofstream o(path, std::ios::binary);
    // At 60 frames per second a 40-frame loop lasts about 0.67 s.
    o << "{\n  \"name\": \"" << name << "\",\n  \"frameRate\": 60,\n  \"bones\": [\n";
    // JSON forbids a trailing comma, so one is written only while another element follows. The
    // sizes are unsigned, hence i + 1 < size rather than i < size - 1, which would wrap round for
    // an empty list.
    for (size_t i = 0; i < bones.size(); ++i)
        o << "    {\"name\": \"" << bones[i].name << "\", \"frame\": \"" << bones[i].frame
          << "\", \"z\": " << bones[i].z << ", \"x\": 0, \"y\": 0}" << (i + 1 < bones.size() ? "," : "") << "\n";
    o << "  ],\n  \"animations\": [\n";
    for (size_t a = 0; a < anims.size(); ++a) {
        const Animation& an = anims[a];
        o << "    {\"name\": \"" << an.name << "\", \"frames\": " << an.frames
          << ", \"loop\": " << (an.loop ? "true" : "false") << ",\n     \"tracks\": [\n";
        for (size_t t = 0; t < an.tracks.size(); ++t) {
            o << "      {\"bone\": \"" << an.tracks[t].bone << "\", \"keys\": [";
            for (size_t k = 0; k < an.tracks[t].keys.size(); ++k) {
                const Key& e = an.tracks[t].keys[k];
                // Here the separator goes in front of each key but the first, so a track without
                // keys still gives a valid empty array.
                o << (k ? ",\n        " : "\n        ") << "{\"frame\": " << e.frame << ", \"x\": " << num(e.x)
                  << ", \"y\": " << num(e.y) << ", \"scaleX\": " << num(e.scaleX) << ", \"scaleY\": " << num(e.scaleY)
                  << ", \"rotation\": " << num(e.rotation) << ", \"opacity\": " << num(e.opacity) << "}";
            }
            o << "]}" << (t + 1 < an.tracks.size() ? "," : "") << "\n";
        }
        o << "     ]}" << (a + 1 < anims.size() ? "," : "") << "\n";
    }
    o << "  ]\n}\n";
    // Once a stream has failed, later insertions do nothing and the failed state stays, so this
    // one test also catches a file that could not be opened.
    return bool(o);
}

// A bone hidden for the whole animation (every animation names every bone, so nothing from a
// previous animation stays on screen).
Track hidden(const std::string& bone) { return {bone, {{0, 0, 0, 1, 1, 0, 0}}}; }

// Unlike a braced Key, this takes all seven values with no defaults, so a forgotten opacity fails
// to compile instead of becoming 255.
Key at(int f, double x, double y, double sx, double sy, double rot, double op) { return {f, x, y, sx, sy, rot, op}; }

bool jiantou(const std::string& out) {
    // Arrows run outward from the marker and fade (0 horizontal, 1 vertical, 2 both); 3 a cage
    // bursting; 4 ice shattering. 3 and 4 play once and end invisible: their last key comes one
    // frame before the end, so the final frame shows it whichever way the player counts frames.
    std::vector<Bone> bones = {{"arrow_r", "jiantou_arrow.png", 2},
                               {"arrow_l", "jiantou_arrow.png", 2},
                               {"arrow_u", "jiantou_arrow.png", 2},
                               {"arrow_d", "jiantou_arrow.png", 2},
                               {"ring", "jiantou_ring.png", 1}};
    // Odd pieces use the shard picture and even ones the bubble, so the cage burst mixes both. The
    // four shard bones below use the shard picture alone.
    for (int i = 0; i < 4; ++i)
        bones.push_back({"piece" + std::to_string(i), i % 2 ? "jiantou_shard.png" : "particle_bubble.png", 3});
    for (int i = 0; i < 4; ++i) bones.push_back({"shard" + std::to_string(i), "jiantou_shard.png", 3});
    // (dx, dy) is a unit direction scaled by the distance from the centre: for the left arrow, dx
    // = -1 gives x = -26, -32 and -52 at frames 0, 8 and 40. Opacity is 0 at both ends, so the
    // jump back from 52 to 26 when the loop restarts is not seen.
    auto arrow = [](const std::string& b, double dx, double dy, double rot) {
        return Track{b,
                     {at(0, dx * 26, dy * 26, 1, 1, rot, 0), at(8, dx * 32, dy * 32, 1, 1, rot, 255),
                      at(40, dx * 52, dy * 52, 0.8, 0.8, rot, 0)}};
    };
    // Both branches of each choice yield a track for the same bone, so the set of bones named does
    // not depend on h and v. The angles suit a picture pointing right, with y growing upwards and
    // positive rotation turning clockwise.
    auto arrows = [&](bool h, bool v) {
        std::vector<Track> t;
        t.push_back(h ? arrow("arrow_r", 1, 0, 0) : hidden("arrow_r"));
        t.push_back(h ? arrow("arrow_l", -1, 0, 180) : hidden("arrow_l"));
        t.push_back(v ? arrow("arrow_u", 0, 1, -90) : hidden("arrow_u"));
        t.push_back(v ? arrow("arrow_d", 0, -1, 90) : hidden("arrow_d"));
        t.push_back(hidden("ring"));
        for (int i = 0; i < 4; ++i) t.push_back(hidden("piece" + std::to_string(i)));
        for (int i = 0; i < 4; ++i) t.push_back(hidden("shard" + std::to_string(i)));
        return t;
    };
    // `moving` flies out from the centre, spinning and fading; `still` stays hidden.
    auto burst = [&](const std::string& moving, const std::string& still, double spin, double reach) {
        std::vector<Track> t;
        for (const char* b : {"arrow_r", "arrow_l", "arrow_u", "arrow_d"}) t.push_back(hidden(b));
        // The ring swells from 0.8 to 1.5 and is gone by frame 18. The key at 36 repeats that
        // invisible pose to hold it until the pieces finish.
        t.push_back(
            {"ring", {at(0, 0, 0, 0.8, 0.8, 0, 255), at(18, 0, 0, 1.5, 1.5, 0, 0), at(36, 0, 0, 1.5, 1.5, 0, 0)}});
        for (int i = 0; i < 4; ++i) {
            // Directions are the four diagonals, 45, 135, 225 and 315 degrees. With reach 70,
            // piece 0 goes from about (7.071, 7.071) to (49.497, 49.497). Neighbours spin opposite
            // ways: with spin 90, even pieces end at -90 and odd ones at 90.
            const double a = M_PI / 4 + i * M_PI / 2;
            t.push_back({moving + std::to_string(i),
                         {at(0, 10 * std::cos(a), 10 * std::sin(a), 1, 1, 0, 255),
                          at(36, reach * std::cos(a), reach * std::sin(a), 0.6, 0.6, spin * (i % 2 ? 1 : -1), 0)}});
        }
        // The other set of four still needs its tracks. Swapping the two names is all that
        // separates animation 3 from 4, apart from spin and reach.
        for (int i = 0; i < 4; ++i) t.push_back(hidden(still + std::to_string(i)));
        return t;
    };
    // The animation names are digits held as strings, and each has to stay paired with the pattern
    // described at the top of the function.
    std::vector<Animation> anims = {{"0", 40, true, arrows(true, false)},
                                    {"1", 40, true, arrows(false, true)},
                                    {"2", 40, true, arrows(true, true)},
                                    {"3", 37, false, burst("piece", "shard", 90, 70)},
                                    {"4", 37, false, burst("shard", "piece", 240, 80)}};
    return writeArmature(out, "jiantou", bones, anims);
}

bool shuiliu(const std::string& out) {
    // A jet of water along a column (rotated by the board for a row), with bubbles riding it;
    // its last key at frame 72, the 1.2 s the board keeps it.
    std::vector<Bone> bones = {{"beam", "shuiliu_beam.png", 0}};
    // The beam is stretched to 8 times its height throughout, while only its width and opacity
    // change: it opens from 0.2 to 1.1 by frame 8, narrows slightly to 0.9 by frame 50, then
    // closes.
    std::vector<Track> tracks = {{"beam",
                                  {at(0, 0, 0, 0.2, 8, 0, 0), at(8, 0, 0, 1.1, 8, 0, 255), at(50, 0, 0, 0.9, 8, 0, 220),
                                   at(72, 0, 0, 0.2, 8, 0, 0)}}};
    for (int i = 0; i < 6; ++i) {
        const std::string b = "bubble" + std::to_string(i);
        bones.push_back({b, "particle_bubble.png", 1});
        // The remainder by 3 picks one of three lanes at x = -18, 0 or 18, and the parity picks
        // the direction. Bubbles i and i + 3 share a lane but differ in parity, so they travel
        // opposite ways: bubble 0 starts at y = 380 and heads down, bubble 3 starts at -380 and
        // heads up. The start offset makes each bubble reach full opacity 4 frames after the one
        // before it.
        const double x = (i % 3 - 1) * 18, dir = i % 2 ? 1 : -1, start = i * 4;
        tracks.push_back({b,
                          {at(0, x, -dir * 380, 0.8, 0.8, 0, 0), at(int(start) + 4, x, -dir * 360, 1, 1, 0, 255),
                           at(int(start) + 60, x, dir * 380, 1.3, 1.3, 0, 0), at(72, x, dir * 380, 1.3, 1.3, 0, 0)}});
    }
    return writeArmature(out, "shuiliu", bones, {{"0", 73, false, tracks}});
}

bool dahetun(const std::string& out) {
    // The big pufferfish over the end banner: 0 won (bouncing, smiling), 1 lost (drooping, a tear).
    std::vector<Bone> bones = {{"fin_l", "dahetun_fin.png", 0}, {"fin_r", "dahetun_fin.png", 0},
                               {"body", "dahetun_body.png", 1}, {"smile", "dahetun_smile.png", 2},
                               {"sad", "dahetun_sad.png", 2},   {"tear", "dahetun_tear.png", 3}};
    // Each moving track ends on the same pose it begins with, so the loop has no visible jump;
    // change the first and last keys together. The left fin reuses the right fin's picture,
    // mirrored by scaleX -1, and its rotations have the opposite sign to match.
    std::vector<Track> won = {
        {"fin_l",
         {at(0, -90, 0, -1, 1, -10, 255), at(15, -90, 4, -1, 1, 15, 255), at(30, -90, 0, -1, 1, -10, 255),
          at(45, -90, 4, -1, 1, 15, 255), at(60, -90, 0, -1, 1, -10, 255)}},
        {"fin_r",
         {at(0, 90, 0, 1, 1, 10, 255), at(15, 90, 4, 1, 1, -15, 255), at(30, 90, 0, 1, 1, 10, 255),
          at(45, 90, 4, 1, 1, -15, 255), at(60, 90, 0, 1, 1, 10, 255)}},
        {"body",
         {at(0, 0, 0, 1, 1, 0, 255), at(15, 0, 14, 1.06, 1.06, 0, 255), at(30, 0, 0, 1, 1, 0, 255),
          at(45, 0, 14, 1.06, 1.06, 0, 255), at(60, 0, 0, 1, 1, 0, 255)}},
        {"smile",
         {at(0, 0, -32, 1, 1, 0, 255), at(15, 0, -22, 1.1, 1.1, 0, 255), at(30, 0, -32, 1, 1, 0, 255),
          at(45, 0, -22, 1.1, 1.1, 0, 255), at(60, 0, -32, 1, 1, 0, 255)}},
        hidden("sad"),
        hidden("tear")};
    // One slow 80-frame sway. The tear is the only track whose ends differ in position: it appears
    // by frame 10, slides from y = 0 to -60 while fading out by frame 60, and stays invisible
    // until 80, so its return to the start goes unseen.
    std::vector<Track> lost = {
        {"fin_l",
         {at(0, -86, -10, -1, 1, 30, 255), at(40, -86, -14, -1, 1, 40, 255), at(80, -86, -10, -1, 1, 30, 255)}},
        {"fin_r", {at(0, 86, -10, 1, 1, -30, 255), at(40, 86, -14, 1, 1, -40, 255), at(80, 86, -10, 1, 1, -30, 255)}},
        {"body", {at(0, 0, 0, 1, 0.96, 0, 255), at(40, 0, -8, 0.97, 0.92, 0, 255), at(80, 0, 0, 1, 0.96, 0, 255)}},
        hidden("smile"),
        {"sad", {at(0, 0, -36, 1, 1, 0, 255), at(40, 0, -39, 1, 1, 0, 255), at(80, 0, -36, 1, 1, 0, 255)}},
        {"tear",
         {at(0, -40, 4, 0.6, 0.6, 0, 0), at(10, -40, 0, 1, 1, 0, 255), at(60, -44, -60, 1, 1, 0, 0),
          at(80, -44, -60, 1, 1, 0, 0)}}};
    return writeArmature(out, "dahetun", bones, {{"0", 60, true, won}, {"1", 80, true, lost}});
}

// The value is a double even for whole numbers, since writeEmitter() picks the plist type from the
// value itself.
struct Param {
    const char* key;
    double value;
};

// Keys and the texture name are written without XML escaping, so they must not contain characters
// such as & or <.
bool writeEmitter(const std::string& path, const std::vector<Param>& params, const std::string& texture) {
    makeDirs(path);
    std::ofstream o(path, std::ios::binary);
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (auto& p : params) {
        // Whole values become integer elements and the rest real ones: 60 gives integer 60, 0.4
        // gives real 0.4. The key "duration" is the exception and is written as real even for -1.
        // It is wrapped in std::string because comparing two const char* with != would compare
        // addresses, not text.
        if (p.value == std::floor(p.value) && std::string(p.key) != "duration")
            o << "\t<key>" << p.key << "</key><integer>" << (long long)p.value << "</integer>\n";
        else
            o << "\t<key>" << p.key << "</key><real>" << num(p.value) << "</real>\n";
    }
    o << "\t<key>textureFileName</key><string>" << texture << "</string>\n</dict>\n</plist>\n";
    return bool(o);
}

}   // namespace

// The painters capture the body colour by value, so they hold their own copy even if they run
// after this function has returned.
void addArmatureFrames(Atlas& pic) {
    const RGB body = hex(0xF6C85A);
    pic.add({"dahetun_body.png",
             200,
             184,
             [body](cairo_t* cr, double w, double h) {
                 // With w = 200 and h = 184 the centre is (100, 94). Spike tips reach r + 14 = 90
                 // from it, down to y = 184, exactly the bottom edge, so a larger radius or longer
                 // spikes need a taller picture.
                 const double cx = w / 2, cy = h / 2 + 2, r = 76;
                 setColor(cr, darker(body, 0.35));
                 // Sixteen triangles, 22.5 degrees apart, are gathered into one path and filled
                 // once. Their bases sit at radius 70, inside the disc of radius 76, so the disc
                 // has to be painted afterwards to cover them.
                 for (int i = 0; i < 16; ++i) {   // spikes
                     const double a = i * M_PI / 8;
                     cairo_move_to(cr, cx + (r - 6) * std::cos(a - 0.12), cy + (r - 6) * std::sin(a - 0.12));
                     cairo_line_to(cr, cx + (r + 14) * std::cos(a), cy + (r + 14) * std::sin(a));
                     cairo_line_to(cr, cx + (r - 6) * std::cos(a + 0.12), cy + (r - 6) * std::sin(a + 0.12));
                     cairo_close_path(cr);
                 }
                 cairo_fill(cr);
                 glossy(
                     cr, [&](cairo_t* k) { pathCircle(k, cx, cy, r); }, body, cx - r, cy - r, 2 * r, 2 * r, 4);
                 // The pale belly ellipse reaches about 99 below the centre, past the disc's 76,
                 // so it is clipped to the body circle. Clipping also clears the path, leaving the
                 // ellipse to start a fresh one. The outer restore removes the clip, which would
                 // otherwise apply to the eyes too.
                 cairo_save(cr);
                 pathCircle(cr, cx, cy, r);
                 cairo_clip(cr);
                 // A unit circle under a scaled matrix gives the ellipse. Cairo transforms points
                 // as they are added and does not save the path with the state, so the inner
                 // restore brings the matrix back while the ellipse stays ready to fill.
                 cairo_save(cr);
                 cairo_translate(cr, cx, cy + r * 0.75);
                 cairo_scale(cr, r * 0.9, r * 0.55);
                 cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                 cairo_restore(cr);
                 cairo_set_source_rgba(cr, 1, 0.97, 0.88, 0.9);
                 cairo_fill(cr);
                 cairo_restore(cr);
                 // s takes the values -1 and 1, one for each eye. The pupil offset is 25 against
                 // 28 for the white, which turns both eyes slightly inwards, and the glint goes
                 // last so that it lies on top of the pupil.
                 for (int s = -1; s <= 1; s += 2) {
                     setColor(cr, hex(0xFFFFFF));
                     pathCircle(cr, cx + s * 28, cy - 16, 17);
                     cairo_fill(cr);
                     setColor(cr, hex(0x10202A));
                     pathCircle(cr, cx + s * 25, cy - 14, 8.5);
                     cairo_fill(cr);
                     setColor(cr, hex(0xFFFFFF));
                     pathCircle(cr, cx + s * 22, cy - 18, 3);
                     cairo_fill(cr);
                 }
             },
             {}});
    pic.add({"dahetun_fin.png",
             60,
             70,
             [body](cairo_t* cr, double, double) {
                 // The fin's root is the point at the left edge, halfway up, and it spreads to the
                 // right. That makes this the right-hand fin, and dahetun() flips it for the other
                 // side.
                 auto fin = [](cairo_t* k) {
                     cairo_new_sub_path(k);
                     cairo_move_to(k, 6, 35);
                     cairo_curve_to(k, 30, 2, 56, 6, 54, 30);
                     cairo_curve_to(k, 56, 50, 40, 66, 6, 35);
                     cairo_close_path(k);
                 };
                 glossy(cr, fin, darker(body, 0.1), 6, 4, 50, 60, 3);
             },
             {}});
    pic.add({"dahetun_smile.png",
             70,
             36,
             [](cairo_t* cr, double, double) {
                 // Cairo's y grows downwards, so control points at 34 below ends at 8 make the
                 // curve sag into a smile. Closing the path adds the straight upper lip, and
                 // fill_preserve keeps the outline for the stroke that follows.
                 cairo_move_to(cr, 6, 8);
                 cairo_curve_to(cr, 20, 34, 50, 34, 64, 8);
                 cairo_close_path(cr);
                 setColor(cr, hex(0x8A1E1E));
                 cairo_fill_preserve(cr);
                 setColor(cr, hex(0x4A0A0A));
                 cairo_set_line_width(cr, 3);
                 cairo_stroke(cr);
             },
             {}});
    pic.add({"dahetun_sad.png",
             60,
             30,
             [](cairo_t* cr, double, double) {
                 // The reverse of the smile: control points at 4 lie above the ends at 24, so the
                 // line arches into a frown. The path is left open and only stroked, and the round
                 // caps soften its ends.
                 cairo_move_to(cr, 8, 24);
                 cairo_curve_to(cr, 20, 4, 40, 4, 52, 24);
                 cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                 setColor(cr, hex(0x4A0A0A));
                 cairo_set_line_width(cr, 6);
                 cairo_stroke(cr);
             },
             {}});
    pic.add({"dahetun_tear.png",
             24,
             34,
             [](cairo_t* cr, double, double) {
                 // Two curves mirrored about x = 12 run from the tip to the bottom and back. The
                 // second ends exactly on the starting point, so the outline meets without a
                 // closing call.
                 cairo_move_to(cr, 12, 2);
                 cairo_curve_to(cr, 24, 18, 24, 32, 12, 32);
                 cairo_curve_to(cr, 0, 32, 0, 18, 12, 2);
                 cairo_set_source_rgba(cr, 0.55, 0.85, 1, 0.95);
                 cairo_fill_preserve(cr);
                 cairo_set_source_rgba(cr, 1, 1, 1, 1);
                 cairo_set_line_width(cr, 2);
                 cairo_stroke(cr);
             },
             {}});
}

// Stops at the first failure: armatures after it are not written, and those already finished stay
// on disk.
bool writeArmatures(const std::string& out) { return jiantou(out) && shuiliu(out) && dahetun(out); }

// Counts, rates and times in these lists belong together. The trail emits 150 a second with a mean
// life of 0.4 s, so about 60 are alive at once, which is its maxParticles. The burst emits 330 a
// second for 0.12 s, about 40 in all, matching its own limit. Changing one of these numbers calls
// for working out the others again.
bool writeParticles(const std::string& out) {
    // The colour marker's spark: a glowing trail following the node while it flies.
    const std::vector<Param> evengn = {{"maxParticles", 60},
                                       {"duration", -1},
                                       {"emitterType", 0},
                                       {"particleLifespan", 0.4},
                                       {"particleLifespanVariance", 0.15},
                                       {"angle", 90},
                                       {"angleVariance", 360},
                                       {"speed", 40},
                                       {"speedVariance", 20},
                                       {"gravityx", 0},
                                       {"gravityy", 0},
                                       {"sourcePositionVariancex", 10},
                                       {"sourcePositionVariancey", 10},
                                       {"startParticleSize", 34},
                                       {"startParticleSizeVariance", 10},
                                       {"finishParticleSize", 6},
                                       {"startColorRed", 1},
                                       {"startColorGreen", 0.95},
                                       {"startColorBlue", 0.6},
                                       {"startColorAlpha", 1},
                                       {"startColorVarianceRed", 0},
                                       {"startColorVarianceGreen", 0.05},
                                       {"startColorVarianceBlue", 0.3},
                                       {"startColorVarianceAlpha", 0},
                                       {"finishColorRed", 0.4},
                                       {"finishColorGreen", 0.8},
                                       {"finishColorBlue", 1},
                                       {"finishColorAlpha", 0},
                                       {"rotationStart", 0},
                                       {"rotationEnd", 180},
                                       {"emissionRate", 150},
                                       {"blendAdditive", 1}};
    // A collected goal piece: a short burst of bright specks that sink and fade.
    const std::vector<Param> explosion = {{"maxParticles", 40},
                                          {"duration", 0.12},
                                          {"emitterType", 0},
                                          {"particleLifespan", 0.55},
                                          {"particleLifespanVariance", 0.2},
                                          {"angle", 90},
                                          {"angleVariance", 180},
                                          {"speed", 230},
                                          {"speedVariance", 70},
                                          {"gravityx", 0},
                                          {"gravityy", -320},
                                          {"sourcePositionVariancex", 12},
                                          {"sourcePositionVariancey", 12},
                                          {"startParticleSize", 30},
                                          {"startParticleSizeVariance", 10},
                                          {"finishParticleSize", 6},
                                          {"startColorRed", 0.75},
                                          {"startColorGreen", 0.95},
                                          {"startColorBlue", 1},
                                          {"startColorAlpha", 1},
                                          {"startColorVarianceRed", 0.2},
                                          {"startColorVarianceGreen", 0.05},
                                          {"startColorVarianceBlue", 0},
                                          {"startColorVarianceAlpha", 0},
                                          {"finishColorRed", 1},
                                          {"finishColorGreen", 1},
                                          {"finishColorBlue", 1},
                                          {"finishColorAlpha", 0},
                                          {"rotationStart", 0},
                                          {"rotationEnd", 0},
                                          {"emissionRate", 330},
                                          {"blendAdditive", 1}};
    // Both emitters share one texture and differ only in their parameters. The second file is not
    // attempted if the first fails.
    return writeEmitter(out + "/plist/evengn.plist", evengn, "particle_spark.png") &&
           writeEmitter(out + "/plist/explosion_1.plist", explosion, "particle_spark.png");
}

}   // namespace art
