/*
 * Keeps a switch button's off mark in step with the setting that SoundUtil stores. show adds the
 * mark when a screen opens; toggle flips mark and setting together.
 */
#include "SoundSwitch.h"

#include "SoundUtil.h"

using namespace engine;

namespace {

bool isOn(SoundSwitch::Kind kind) {
    return kind == SoundSwitch::Kind::Sound ? SoundUtil::getSoundEnabled() : SoundUtil::getMusicEnabled();
}

void addMark(Node* button, const Vec2& at) {
    Sprite* mark = Sprite::createWithSpriteFrameName(SoundSwitch::OFF_MARK);
    mark->setPosition(at);
    // The frame name doubles as the child's name, by which removeMarks finds it.
    button->addChild(mark, 1, SoundSwitch::OFF_MARK);
}

// The button's own pictures are children too: only the marks go.
void removeMarks(Node* button) {
    while (button->getChildByName(SoundSwitch::OFF_MARK)) button->removeChildByName(SoundSwitch::OFF_MARK);
}

}   // namespace

void SoundSwitch::show(Node* button, Kind kind, const Vec2& markAt) {
    if (button && !isOn(kind)) addMark(button, markAt);
}

void SoundSwitch::toggle(Node* button, Kind kind, const Vec2& markAt) {
    if (!button) return;
    // Read once, before anything changes, so the mark, the stored setting and the music all follow
    // the same new state.
    const bool on = !isOn(kind);
    if (on)
        removeMarks(button);
    else
        addMark(button, markAt);
    if (kind == Kind::Sound) {
        SoundUtil::setSoundEnabled(on);
    } else {
        SoundUtil::setMusicEnabled(on);
        // Storing the setting doesn't touch a track already loaded, so the music is resumed or
        // paused here.
        if (on)
            SoundUtil::resumeMusic();
        else
            SoundUtil::pauseMusic();
    }
}
