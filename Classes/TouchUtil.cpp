#include "TouchUtil.h"

#include "SoundUtil.h"

using namespace engine;

void TouchUtil::TouchAction1(Ref* sender, Widget::TouchEventType type) {
    Node* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    switch (type) {
    case Widget::TouchEventType::Began:
        button->setScale(0.9f);
        SoundUtil::playClickSound();
        break;
    case Widget::TouchEventType::Ended:
    case Widget::TouchEventType::Canceled:
        button->setScale(1.0f);
        break;
    case Widget::TouchEventType::Moved:
        break;
    }
}

void TouchUtil::TouchAction2(Ref* sender, Widget::TouchEventType type) {
    Node* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    switch (type) {
    case Widget::TouchEventType::Began:
        button->setOpacity(200);
        SoundUtil::playClickSound();
        break;
    case Widget::TouchEventType::Ended:
    case Widget::TouchEventType::Canceled:
        button->setOpacity(255);
        break;
    case Widget::TouchEventType::Moved:
        break;
    }
}
