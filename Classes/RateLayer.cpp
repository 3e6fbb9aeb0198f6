/*
 * Builds the prompt from its screen file and wires two buttons: one runs yesCallback, the other,
 * bound as the back button, just closes the prompt.
 */
#include "RateLayer.h"

#include "ScreenUtil.h"
#include "engine/Platform.h"

using namespace engine;

RateLayer* RateLayer::create() { return createAndInit<RateLayer>(); }

bool RateLayer::init() {
    if (!BaseLayer::init()) return false;
    Node* root = ScreenUtil::loadStill(SCREEN_FILE, this, 0);
    if (!root) return false;
    Node* group = ScreenUtil::find(root, "bg_frame1_43");
    bindButton(group, "Button_11", [this](Ref* s, TouchType t) { yesCallback(s, t); });
    bindBackButton(group, "Button_12", [this](Ref* s, TouchType t) { close(s, t); });
    return true;
}

void RateLayer::yesCallback(Ref* sender, TouchType type) {
    TouchCallBack(sender, type);
    // Other touch phases arrive here too; acting on Ended alone sends one request per tap.
    if (type != TouchType::Ended) return;
    log("this write rate 5 star codes!!");
    addAdEvent(USER_ACTION_RATING, "");
    dismiss();
}
