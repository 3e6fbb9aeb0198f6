// The pause dialog the display's pause button opens: resume (close), restart (the map at this
// level with its start dialog), quit (the map), and the sound-effect and music switches, each
// marked with "x.png" while off. Opening it asks the host for an interstitial. It does not stop
// the board; it only keeps the player's touches away from it.
#pragma once

#include "BaseLayer.h"
#include "QuorvexUtil.h"
#include "SoundSwitch.h"

class PauseLayer : public BaseLayer, public QuorvexUtil {
public:
    static constexpr const char* SCREEN_FILE = "csb/PauseLayer.csb";
    static constexpr const char* OFF_MARK = SoundSwitch::OFF_MARK;

    static PauseLayer* create(int level);
    bool init(int level);
    void soundCallback(engine::Ref* sender, TouchType type);
    void musicCallback(engine::Ref* sender, TouchType type);
};
