/*
 * Turns touch phases into a pressed or a released look; each public handler supplies its look as a
 * lambda to one shared template.
 */
#include "TouchUtil.h"

#include "SoundUtil.h"

using namespace engine;

namespace {

// look(button, true) and the click on began; look(button, false) on ended and cancelled.
template <class Look>
void feedback(Ref* sender, Widget::TouchEventType type, Look look) {
    // A null sender or one that is not a Node gives null, and then there is neither look nor
    // sound.
    Node* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    switch (type) {
        case Widget::TouchEventType::Began:
            look(button, true);
            SoundUtil::playClickSound();
            break;
        case Widget::TouchEventType::Ended:
        case Widget::TouchEventType::Canceled: look(button, false); break;
        // Dragging keeps the pressed look until the touch ends or is cancelled.
        case Widget::TouchEventType::Moved: break;
    }
}

}   // namespace

void TouchUtil::TouchAction1(Ref* sender, Widget::TouchEventType type) {
    feedback(sender, type, [](Node* button, bool pressed) { button->setScale(pressed ? 0.9f : 1.0f); });
}

void TouchUtil::TouchAction2(Ref* sender, Widget::TouchEventType type) {
    feedback(sender, type, [](Node* button, bool pressed) { button->setOpacity(pressed ? 200 : 255); });
}
