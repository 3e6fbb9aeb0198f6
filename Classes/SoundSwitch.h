// A sound-effect or music switch button as the menu and the pause dialog show it: a press flips
// the switch (music pauses or resumes with it), and while the switch is off the button carries
// the off mark, a sprite of "x.png" by that name, at a place each screen picks.
#pragma once

#include "engine/Node.h"

class SoundSwitch {
public:
    enum class Kind { Sound, Music };
    static constexpr const char* OFF_MARK = "x.png";

    // Marks the button if its switch is off now; a missing button is skipped.
    static void show(engine::Node* button, Kind kind, const engine::Vec2& markAt);
    // Flips the switch and its mark; a missing button changes nothing.
    static void toggle(engine::Node* button, Kind kind, const engine::Vec2& markAt);
};
