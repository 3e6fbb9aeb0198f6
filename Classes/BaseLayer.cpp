/*
 * Turns a layer into a modal dialog and carries a button press from first touch to the way out. A
 * button action first gives feedback through TouchCallBack, then, on release, goes on to leave or
 * dismiss. That order matters: the Ended feedback stops every action on the button and would kill
 * a leaving pulse started before it. The pulse's tag is the lock against a second tap, tested in
 * both TouchCallBack and leave. The back key enters the same path as a release without a preceding
 * touch.
 */
#include "BaseLayer.h"

#include <algorithm>

#include "SceneManager.h"
#include "ScreenUtil.h"
#include "SoundUtil.h"
#include "StringUtil.h"
#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/Platform.h"

using namespace engine;

bool BaseLayer::init() {
    if (!Layer::init()) return false;
    LayerColor* backdrop = LayerColor::create(Color4B(0, 0, 0, BACKDROP_ALPHA));
    backdrop->setScale(BACKDROP_SCALE);
    addChild(backdrop, 0);

    TouchListener* guard = TouchListener::create();
    guard->onTouchBegan = [](Touch*, Event*) { return true; };
    guard->onTouchEnded = [](Touch*, Event*) {};
    guard->setSwallowTouches(true);
    EventDispatcher::instance().addTouchListener(guard, this);

    // Modal for the back key too: the dialog drawn on top takes it, whatever lies beneath.
    ScreenUtil::takeBackKey(this, [this] { onBackKey(); });
    return true;
}

void BaseLayer::onEnter() {
    Layer::onEnter();
    ScreenUtil::fitToVisibleArea(this);
}

Widget* BaseLayer::bindBackButton(Node* group, const std::string& name, const Widget::TouchCallback& handler) {
    backButton = bindButton(group, name, handler);
    // The handler is kept only when the button was found, so a failed binding also clears an
    // earlier one and the back key does nothing.
    backHandler = backButton ? handler : Widget::TouchCallback();
    return backButton;
}

void BaseLayer::onBackKey() {
    if (!backButton || !backHandler) return;
    // A hidden ancestor hides the button as well, so the whole parent chain is tested: the key
    // must not trigger a button the player cannot see.
    for (const Node* n = backButton; n; n = n->getParent())
        if (!n->isVisible()) return;
    // A release on the button, so the key leaves the way the button does, pulse and all.
    RefPtr<Widget> keep(backButton);
    // The handler may remove the dialog and its button with it; the local reference holds the
    // button until the call returns.
    backHandler(backButton, TouchType::Ended);
}

void BaseLayer::TouchCallBack(Ref* sender, TouchType type) {
    Node* button = dynamic_cast<Node*>(sender);
    // On its way out: the press that started it stands.
    if (!button || button->getActionByTag(LEAVE_ACTION)) return;
    switch (type) {
        case TouchType::Began:
            SoundUtil::playClickSound();
            button->setColor(Color3B(250, 250, 255));
            button->runAction(Sequence::create(ScaleTo::create(STEP, 0.8f), ScaleTo::create(STEP, 0.9f),
                                               ScaleTo::create(STEP, 0.8f)));
            break;
        case TouchType::Moved: break;
        case TouchType::Ended:
            // The press sequence may still be running after a quick tap; unless it is stopped
            // first, its next step would overwrite the scale set here.
            button->stopAllActions();
            button->setScale(1.0f);
            button->setColor(Color3B::WHITE);
            break;
        case TouchType::Canceled:
            button->stopAllActions();
            button->setScale(1.0f);
            button->setColor(Color3B::WHITE);
            button->runAction(Sequence::create(ScaleTo::create(STEP, 0.85f), ScaleTo::create(STEP, 1.0f)));
            break;
    }
}

void BaseLayer::leave(Ref* sender, const std::function<void()>& destination) {
    Node* button = dynamic_cast<Node*>(sender);
    if (!button || button->getActionByTag(LEAVE_ACTION)) return;
    Action* pulse = Sequence::create(ScaleTo::create(STEP, 0.85f), ScaleTo::create(STEP, 0.9f),
                                     ScaleTo::create(STEP, 0.85f), CallFunc::create(destination));
    pulse->setTag(LEAVE_ACTION);
    button->runAction(pulse);
}

void BaseLayer::back(Ref* sender, TouchType type) {
    TouchCallBack(sender, type);
    if (type != TouchType::Ended) return;
    leave(sender, [] { SceneManager::goToLevel(); });
}

void BaseLayer::next(Ref* sender, TouchType type, int level, bool showTarget) {
    TouchCallBack(sender, type);
    if (type != TouchType::Ended) return;
    // Level and flag are captured by value because the lambda runs when the pulse ends, long after
    // next has returned.
    leave(sender, [level, showTarget] {
        if (level > LAST_LEVEL)
            SceneManager::goToLevel();
        else
            SceneManager::goToLevel(level, showTarget);
    });
}

void BaseLayer::restart(Ref* sender, TouchType type, int level) { next(sender, type, level, true); }

void BaseLayer::close(Ref* sender, TouchType type) {
    TouchCallBack(sender, type);
    if (type != TouchType::Ended) return;
    dismiss();
}

void BaseLayer::dismiss() {
    // The retain paired with autorelease keeps the dialog alive past removeFromParent, which may
    // drop the last other reference while one of its own handlers is still running.
    retain();
    autorelease();
    removeFromParent();
}

bool BaseLayer::paceInterstitial(int level) {
    int& count = StringUtil::_playCount;
    // From a count of 0, a result at level 3 makes it 1 and gives false; the next one makes it 2,
    // resets it to 0 and gives true. Levels from 10 on leave the count alone.
    if (count <= 1 && level <= 9) ++count;
    if (level <= 9 && count == 2) {
        count = 0;
        return true;
    }
    return level >= 10;
}

void BaseLayer::play(Ref* sender, TouchType type, int) { TouchCallBack(sender, type); }

Widget* BaseLayer::bindButton(Node* group, const std::string& name, const Widget::TouchCallback& handler) {
    Widget* widget = group ? dynamic_cast<Widget*>(group->findChildByName(name)) : nullptr;
    if (!widget) {
        logWarning("BaseLayer: no button %s", name.c_str());
        return nullptr;
    }
    widget->addTouchEventListener(handler);
    return widget;
}
