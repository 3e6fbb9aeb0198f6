// Press feedback of buttons outside dialogs: immediate, no animation, no tint.
//   TouchAction1: scale 0.9 while pressed (the map's header buttons).
//   TouchAction2: opacity 200 while pressed (menu buttons, sound and music switches).
// Both play the click sound on began and restore the look on ended and cancelled.
#pragma once

#include "engine/UI.h"

class TouchUtil {
public:
    static void TouchAction1(engine::Ref* sender, engine::Widget::TouchEventType type);
    static void TouchAction2(engine::Ref* sender, engine::Widget::TouchEventType type);
};
