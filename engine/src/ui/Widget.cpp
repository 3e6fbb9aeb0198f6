/*
 * Turns touches into press states and callbacks for a widget. One listener, made when touch is
 * first enabled, feeds four handlers that share highlighted_, which tells whether the press is
 * over a part of the widget that can be hit. Handlers update that state before onPressStateChanged
 * and, last, callback_ run, so both see current values.
 */
#include "engine/Input.h"
#include "engine/UI.h"

namespace engine {

namespace {

// A widget inside a scroll view can be hit only where the view shows it.
bool insideClippingAncestors(const Node* node, const Vec2& worldPoint) {
    // With nested scroll views the point must lie inside every one of them; with none, the loop
    // rejects nothing.
    for (const Node* p = node->getParent(); p; p = p->getParent()) {
        if (auto* view = dynamic_cast<const ScrollView*>(p)) {
            const Size& s = view->getContentSize();
            if (!Rect(0, 0, s.width, s.height).containsPoint(view->convertToNodeSpace(worldPoint))) return false;
        }
    }
    return true;
}

}   // namespace

Widget::~Widget() {
    // The handlers capture a bare this, so the listener must leave the dispatcher before the
    // widget is gone; release() pairs with the retain() in setTouchEnabled.
    if (listener_) {
        EventDispatcher::instance().removeListener(listener_);
        listener_->release();
    }
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // Disabling leaves the listener registered and relies on the touchEnabled_ check in
    // onTouchBegan. The later handlers skip that check, so a press under way runs on.
    if (!enabled || listener_) return;
    listener_ = TouchListener::create();
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        Vec2 p = touch->getLocation();
        if (!touchEnabled_ || !enabled_ || !isVisibleOnScreen() || !hitTest(p) || !insideClippingAncestors(this, p))
            return false;
        beganPosition_ = movePosition_ = p;
        highlighted_ = true;
        RefPtr<Widget> keep(this);   // a handler may remove the widget
        onPressStateChanged();
        if (callback_) callback_(this, TouchEventType::Began);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        movePosition_ = touch->getLocation();
        RefPtr<Widget> keep(this);
        bool inside = hitTest(movePosition_) && insideClippingAncestors(this, movePosition_);
        if (inside != highlighted_) {
            highlighted_ = inside;
            onPressStateChanged();
        }
        if (callback_) callback_(this, TouchEventType::Moved);
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        endPosition_ = touch->getLocation();
        RefPtr<Widget> keep(this);
        // Decided before onPressStateChanged, which could move the widget and change the answer. A
        // release outside is reported as Canceled.
        bool inside = hitTest(endPosition_) && insideClippingAncestors(this, endPosition_);
        highlighted_ = false;
        onPressStateChanged();
        if (callback_) callback_(this, inside ? TouchEventType::Ended : TouchEventType::Canceled);
    };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) {
        endPosition_ = touch->getLocation();
        RefPtr<Widget> keep(this);
        highlighted_ = false;
        onPressStateChanged();
        if (callback_) callback_(this, TouchEventType::Canceled);
    };
    EventDispatcher::instance().addTouchListener(listener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    // Tested in the widget's own space: at size 100 by 40, a touch that converts to (120, 10)
    // misses.
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint));
}

void Widget::onEnter() { Node::onEnter(); }

void Widget::onExit() {
    // Leaving mid-press resets the look, but callback_ hears nothing.
    if (highlighted_) {
        highlighted_ = false;
        onPressStateChanged();
    }
    Node::onExit();
}

}   // namespace engine
