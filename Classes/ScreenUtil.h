// Loading a screen file into a parent and playing its timeline, and finding its nodes, with one
// log line for a missing file or node. Shared by the level screen's display and the dialogs.
#pragma once

#include <string>

namespace engine {
class Label;
class Node;
class Timeline;
}  // namespace engine

class ScreenUtil {
public:
    static constexpr int TO_END = -1;
    // Loads `file`, adds it to `parent` at `z`, runs its timeline on it and plays frames
    // `from` to `to` (TO_END: the file's last frame); null (one log line) when the file is
    // unusable. `timeline`, when given, receives the timeline that runs.
    static engine::Node* load(const std::string& file, engine::Node* parent, int z, int from, int to,
                              bool loop, engine::Timeline** timeline = nullptr);
    // Loads `file` without a timeline.
    static engine::Node* loadStill(const std::string& file, engine::Node* parent, int z);
    // The first node named `name` below `root` (depth first); null (one log line) if absent.
    static engine::Node* find(engine::Node* root, const std::string& name);
    template <class T> static T* find(engine::Node* root, const std::string& name) {
        return dynamic_cast<T*>(find(root, name));
    }
    // Sets two labels of one parent side by side as one line of text ("LEVEL 12") centred on
    // `centreX`, one space apart, whatever the length of either.
    static void lineUp(engine::Label* first, engine::Label* second, float centreX);
};
