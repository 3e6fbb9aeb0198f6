/*
 * Builds the pause dialog for one level from its screen file and wires its buttons. The restart
 * handler carries the level number, and the two switches show their state at once and flip it when
 * a touch ends.
 */
#include "PauseLayer.h"

#include "ScreenUtil.h"
#include "SoundSwitch.h"
#include "TouchUtil.h"
#include "engine/Node.h"

using namespace engine;

namespace {
// Shared by init and both toggles, so a mark reappears where it was first drawn.
const Vec2 OFF_MARK_POSITION(80, 30);
}

PauseLayer* PauseLayer::create(int level) { return createAndInit<PauseLayer>(level); }

bool PauseLayer::init(int level) {
    if (!BaseLayer::init()) return false;
    // Without its screen file the dialog could not be closed again.
    Node* root = ScreenUtil::load(SCREEN_FILE, this, 0, 0, 90, false);
    if (!root) return false;
    // The buttons are looked up under this frame node, not under the root.
    Node* group = ScreenUtil::find(root, "bg_frame2_1");
    bindBackButton(group, "Button_1", [this](Ref* s, TouchType t) { close(s, t); });
    // The level is captured by value, since the handler runs long after init has returned.
    bindButton(group, "Button_1_0", [this, level](Ref* s, TouchType t) { restart(s, t, level); });
    bindButton(group, "Button_1_1", [this](Ref* s, TouchType t) { back(s, t); });
    Widget* sound = bindButton(group, "Button_4_0", [this](Ref* s, TouchType t) { soundCallback(s, t); });
    Widget* music = bindButton(group, "Button_4", [this](Ref* s, TouchType t) { musicCallback(s, t); });
    SoundSwitch::show(sound, SoundSwitch::Kind::Sound, OFF_MARK_POSITION);
    SoundSwitch::show(music, SoundSwitch::Kind::Music, OFF_MARK_POSITION);
    // Comes last, so a dialog that failed to load sends no event.
    addAdEvent(USER_ACTION_SHOW_CHARTBOOST_I, "");
    return true;
}

void PauseLayer::soundCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type == TouchType::Ended)
        SoundSwitch::toggle(dynamic_cast<Node*>(sender), SoundSwitch::Kind::Sound, OFF_MARK_POSITION);
}

void PauseLayer::musicCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type == TouchType::Ended)
        SoundSwitch::toggle(dynamic_cast<Node*>(sender), SoundSwitch::Kind::Music, OFF_MARK_POSITION);
}
