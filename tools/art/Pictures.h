// The game's pictures: each function adds its frames to an atlas or writes its picture files.
// All frames are drawn at design size (1 pixel = 1 unit of the 800 × 1280 screen, or of the
// board's 100-unit squares for pieces).
#pragma once

#include <string>

#include "Atlas.h"

namespace art {

// The six colours of the pieces (kind 1–6), chosen to stay apart for colour-blind players;
// each kind also has its own shape.
RGB pieceColor(int kind);

// Level screen (img/pic): pieces, markers, covers, board squares and frame, effects, heads-up
// display, boosters, armature bones and particle textures.
void addBoardFrames(Atlas& pic);
void addHudFrames(Atlas& pic);
// Dialogs (img/pic2), map/menu/daily/wheel (img/ele), buttons (img/btn).
void addDialogFrames(Atlas& pic2);
void addMapFrames(Atlas& ele);
void addButtonFrames(Atlas& btn);

// Pictures loaded as files: backgrounds, loading screen, map pages.
bool writePictureFiles(const std::string& outDir);
// The lesson cards' pictures "lesson/NAME.png", drawn from the level screen's frames in `pic`.
bool writeLessonPictures(const std::string& outDir, const Atlas& pic);
// The browser version's app icons, "icon-192.png" and "icon-512.png": three pieces of `pic` on the
// sea, the background filling the square (a launcher may cut it to any shape).
bool writeAppIcons(const std::string& outDir, const Atlas& pic);

// Icons drawn in a 100 × 100 box placed at (x, y) with side `size`.
enum class Icon {
    Harpoon,
    Tornado,
    Potion,
    Bomb,
    Octopus,
    Coin,
    Heart,
    Star,
    Tick,
    Cross,
    Lock,
    Pause,
    Play,
    Back,
    Home,
    Restart,
    Next,
    Sound,
    Music,
    Shop,
    Plus,
    Calendar,
    Wheel,
    Close,
    Trophy,
    Grid
};
void drawIcon(cairo_t* cr, Icon icon, double x, double y, double size);

// A themed stand-in for a picture a screen file names that nothing else draws, styled by name.
Painter placeholder(const std::string& name);

}   // namespace art
