// Loading a screen file into a parent and playing its timeline, and finding its nodes, with one
// log line for a missing file or node. Shared by the level screen's display and the dialogs.
#pragma once

#include <functional>

#include <string>

namespace engine {
class Label;
class Node;
struct Rect;
class Timeline;
}   // namespace engine

class ScreenUtil {
public:
    static constexpr int TO_END = -1;
    // Loads `file`, adds it to `parent` at `z`, runs its timeline on it and plays frames
    // `from` to `to` (TO_END: the file's last frame); null (one log line) when the file is
    // unusable. `timeline`, when given, receives the timeline that runs.
    static engine::Node* load(const std::string& file, engine::Node* parent, int z, int from, int to, bool loop,
                              engine::Timeline** timeline = nullptr);
    // Loads `file` without a timeline.
    static engine::Node* loadStill(const std::string& file, engine::Node* parent, int z);
    // The first node named `name` below `root` (depth first); null (one log line) if absent.
    static engine::Node* find(engine::Node* root, const std::string& name);
    template <class T>
    static T* find(engine::Node* root, const std::string& name) {
        return dynamic_cast<T*>(find(root, name));
    }
    // Sets two labels of one parent side by side as one line of text ("LEVEL 12") centred on
    // `centreX`, one space apart, whatever the length of either.
    static void lineUp(engine::Label* first, engine::Label* second, float centreX);
    // The scale at which the whole design area fits inside the visible area: the visible width's
    // share of the design's on a screen taller than the design's shape, the height's on a wider one.
    static float designFitScale();
    // The scale at which the design's width fills the visible width, on any screen up to 3:4, the
    // widest shape the game fills; on a wider one (a landscape window) a 3:4 column of it fits.
    static float widthFitScale();
    // Screens fill the window and crop what overflows; a dialog must show whole. Every dialog is
    // drawn within the middle DIALOG_AREA of the design area (a 600 x 720 panel, its close button
    // and title ribbon, the wheel). Scales and places `dialog`, a layer of the design area's size,
    // so that this part of it lies inside the visible area, centred there, never larger than
    // designed, whatever its parent's scale.
    static constexpr float DIALOG_WIDTH = 660, DIALOG_HEIGHT = 1000;
    static void fitToVisibleArea(engine::Node* dialog);
    // The part of the screen the player sees, in `node`'s space.
    static engine::Rect visibleRect(const engine::Node* node);
    // Makes `modal` (a dialog or pop-up) the taker of the back key while it is shown: the press and
    // the release stop there, whatever lies beneath, and the release calls `onBack`.
    static void takeBackKey(engine::Node* modal, std::function<void()> onBack);
};
