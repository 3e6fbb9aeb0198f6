#include "PauseLayer.h"

#include "ScreenUtil.h"
#include "SoundUtil.h"
#include "TouchUtil.h"
#include "engine/Node.h"

using namespace engine;

namespace {
const char* const MARK_NAME = "off_mark";
}

PauseLayer* PauseLayer::create(int level) {
    return createAndInit<PauseLayer>(level);
}

bool PauseLayer::init(int level) {
    if (!BaseLayer::init()) return false;
    // Without its screen file the dialog could not be closed again.
    Node* root = ScreenUtil::load(SCREEN_FILE, this, 0, 0, 90, false);
    if (!root) return false;
    Node* group = ScreenUtil::find(root, "bg_frame2_1");
    bindButton(group, "Button_1", [this](Ref* s, TouchType t) { close(s, t); });
    bindButton(group, "Button_1_0", [this, level](Ref* s, TouchType t) { restart(s, t, level); });
    bindButton(group, "Button_1_1", [this](Ref* s, TouchType t) { back(s, t); });
    Widget* sound = bindButton(group, "Button_4_0", [this](Ref* s, TouchType t) { soundCallback(s, t); });
    Widget* music = bindButton(group, "Button_4", [this](Ref* s, TouchType t) { musicCallback(s, t); });
    if (sound && !SoundUtil::getSoundEnabled()) addOffMark(sound);
    if (music && !SoundUtil::getMusicEnabled()) addOffMark(music);
    addAdEvent(USER_ACTION_SHOW_CHARTBOOST_I, "");
    return true;
}

void PauseLayer::addOffMark(Node* button) {
    Sprite* mark = Sprite::createWithSpriteFrameName(OFF_MARK);
    mark->setPosition(80, 30);
    button->addChild(mark, 1, MARK_NAME);
}

// The button's own pictures are children too: only the mark goes.
static void removeOffMark(Node* button) {
    while (button->getChildByName(MARK_NAME)) button->removeChildByName(MARK_NAME);
}

void PauseLayer::soundCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    Node* button = dynamic_cast<Node*>(sender);
    if (type != TouchType::Ended || !button) return;
    if (SoundUtil::getSoundEnabled()) {
        addOffMark(button);
        SoundUtil::setSoundEnabled(false);
    } else {
        removeOffMark(button);
        SoundUtil::setSoundEnabled(true);
    }
}

void PauseLayer::musicCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    Node* button = dynamic_cast<Node*>(sender);
    if (type != TouchType::Ended || !button) return;
    if (SoundUtil::getMusicEnabled()) {
        addOffMark(button);
        SoundUtil::setMusicEnabled(false);
        SoundUtil::pauseMusic();
    } else {
        removeOffMark(button);
        SoundUtil::setMusicEnabled(true);
        SoundUtil::resumeMusic();
    }
}
