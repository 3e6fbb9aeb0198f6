/*
 * Shows a movable container through a clipped rectangle. Children added to the view go into the
 * container, whose position is the whole scroll state; drags, jumps, timed scrolls and glides all
 * move it through one clamping setter. Touches arrive at a listener on a separate node, which
 * moves the container and collects the distance, and the per-frame update turns that distance into
 * a speed for the glide. In the update a drag comes before a timed scroll, and a timed scroll
 * before a glide.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/UI.h"

namespace engine {

namespace {

// Inertia: the speed left after one second of free gliding, and the speed at which it stops.
constexpr float kGlideKeptPerSecond = 0.05f;
constexpr float kGlideStopSpeed = 5.0f;

}   // namespace

ScrollView* ScrollView::create() { return createAndInit<ScrollView>(); }

ScrollView::~ScrollView() {
    // The listener's callbacks hold this, so it must leave the dispatcher before the view is gone.
    if (observer_) {
        EventDispatcher::instance().removeListener(observer_);
        observer_->release();
    }
}

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    inner_ = Node::create();
    inner_->setAnchorPoint(Vec2(0, 0));
    // The qualified call is needed: the view's own addChild() would put the container into itself.
    Node::addChild(inner_, 0);
    // The observer's node is drawn after everything in the container, so it sees each touch
    // before a widget inside can swallow it; it never swallows itself.
    observerNode_ = Node::create();
    Node::addChild(observerNode_, INT_MAX);
    observer_ = TouchListener::create();
    observer_->retain();
    observer_->setSwallowTouches(false);
    observer_->onTouchBegan = [this](Touch* touch, Event*) {
        // Returning false leaves the touch alone, and dragging_ stays unset, which makes the other
        // callbacks do nothing.
        if (!enabled_ || !touchEnabled_ || !isVisibleOnScreen() || !hitTest(touch->getLocation())) return false;
        // A new touch takes over at once: it ends a glide or timed scroll and drops the old speed.
        dragging_ = true;
        inertial_ = false;
        autoScrollLeft_ = 0;
        scrolling_ = false;
        velocity_ = Vec2();
        dragAccum_ = Vec2();
        return true;
    };
    observer_->onTouchMoved = [this](Touch* touch, Event*) {
        if (!dragging_) return;
        // Both points are converted to the view's space, so the container follows the finger even
        // when the view is scaled or rotated.
        Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
        if (direction_ == Direction::Vertical) delta.x = 0;
        if (direction_ == Direction::Horizontal) delta.y = 0;
        if (direction_ == Direction::None) delta = Vec2();
        Vec2 before = inner_->getPosition();
        setInnerContainerPosition(before + delta);
        // Counts the distance really moved after clamping, so pulling against an edge builds up no
        // speed. Several moves between two frames add up.
        dragAccum_ += inner_->getPosition() - before;
    };
    auto release = [this](Touch*, Event*) {
        if (!dragging_) return;
        dragging_ = false;
        inertial_ = inertia_ && velocity_.length() > kGlideStopSpeed;
        scrolling_ = inertial_;
    };
    observer_->onTouchEnded = release;
    observer_->onTouchCancelled = release;
    EventDispatcher::instance().addTouchListener(observer_, observerNode_);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The container does not exist until init() has made it. Resizing the view afterwards also
    // scrolls back to the top left.
    if (inner_) setInnerContainerSize(innerSize_);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The requested size is kept apart from the actual one, which is never smaller than the view.
    // A request of 150 in a view of 200 gives 200, and shrinking the view to 100 later gives 150
    // again.
    innerSize_ = size;
    const Size& view = getContentSize();
    Size actual(std::max(size.width, view.width), std::max(size.height, view.height));
    // A new size shows the container's top-left corner, as a fresh list starts at its top.
    inner_->setContentSize(actual);
    // With a view of 200 and a container of 500, y becomes -300, which puts the two top edges
    // together.
    inner_->setPosition(Vec2(0, view.height - actual.height));
}

// This is the actual size, which may be larger than the one passed to setInnerContainerSize().
const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& p) {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    // The lower limits are at most 0, as std::clamp needs. For a view of 200 and a container of
    // 500, y stays within -300 (top in view) and 0 (bottom in view).
    float minX = std::min(0.0f, view.width - inner.width);
    float minY = std::min(0.0f, view.height - inner.height);
    inner_->setPosition(Vec2(std::clamp(p.x, minX, 0.0f), std::clamp(p.y, minY, 0.0f)));
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

namespace {

float bottomOffset(const ScrollView& v) {   // the container's y when its top is in view (<= 0)
    return std::min(0.0f, v.getContentSize().height - v.getInnerContainerSize().height);
}

}   // namespace

void ScrollView::jumpToPercentVertical(float percent) {
    autoScrollLeft_ = 0;
    inertial_ = false;
    scrolling_ = false;
    float p = std::clamp(percent, 0.0f, 100.0f);
    // 0 percent is the top and 100 the bottom: with an offset of -300, 25 percent gives y = -225.
    // The horizontal position is kept.
    setInnerContainerPosition(Vec2(inner_->getPositionX(), bottomOffset(*this) * (1 - p / 100.0f)));
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    if (seconds <= 0) {
        jumpToPercentVertical(percent);
        return;
    }
    float p = std::clamp(percent, 0.0f, 100.0f);
    autoScrollFrom_ = inner_->getPosition();
    autoScrollTo_ = Vec2(inner_->getPositionX(), bottomOffset(*this) * (1 - p / 100.0f));
    // Above zero here, since other durations took the jump, so update() can divide by it.
    autoScrollTotal_ = seconds;
    autoScrollLeft_ = seconds;
    autoAttenuated_ = attenuated;
    inertial_ = false;
    scrolling_ = true;
}

float ScrollView::getScrolledPercentVertical() const {
    float range = bottomOffset(*this);
    // Content that fits has no range to scroll, and dividing by it would fail.
    if (range >= 0) return 0;
    // The inverse of the jump: y = -225 in a range of -300 gives 25.
    return (1 - inner_->getPositionY() / range) * 100.0f;
}

void ScrollView::update(float dt) {
    // The drag branch divides by dt.
    if (dt <= 0) return;
    if (dragging_) {
        // The finger's speed, smoothed over frames, for the glide after release.
        velocity_ = velocity_ * 0.5f + (dragAccum_ / dt) * 0.5f;
        dragAccum_ = Vec2();
        return;
    }
    if (autoScrollLeft_ > 0) {
        autoScrollLeft_ = std::max(0.0f, autoScrollLeft_ - dt);
        // When the time left reaches 0, t is exactly 1 and the scroll ends on its target.
        float t = 1 - autoScrollLeft_ / autoScrollTotal_;
        // Cubic ease-out, fast first and slow at the end: half the time already covers 0.875 of
        // the way.
        if (autoAttenuated_) t = 1 - (1 - t) * (1 - t) * (1 - t);
        setInnerContainerPosition(autoScrollFrom_ + (autoScrollTo_ - autoScrollFrom_) * t);
        if (autoScrollLeft_ <= 0) scrolling_ = false;
        return;
    }
    if (inertial_) {
        Vec2 before = inner_->getPosition();
        setInnerContainerPosition(before + velocity_ * dt);
        Vec2 moved = inner_->getPosition() - before;
        // The power makes the slowdown independent of the frame rate: a speed of 1000 is 50 after
        // one second, however many frames that took.
        velocity_ = velocity_ * std::pow(kGlideKeptPerSecond, dt);
        // Stopped by an edge, or slow enough.
        if (velocity_.length() < kGlideStopSpeed || moved.length() < 1e-4f) {
            inertial_ = false;
            scrolling_ = false;
            velocity_ = Vec2();
        }
    }
}

// Callers' children belong to the container, so they scroll and are clipped with it.
void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}
// Empties the container only; the container itself and the observer's node stay.
void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Requests to remove the container or the observer's node are ignored, because the view keeps
    // using both.
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else if (child != inner_ && child != observerNode_)
        Widget::removeChild(child, cleanup);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor) {
    if (!visible_) return;
    AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    // Adding 127 before the division rounds to the nearest value, and 255 times 255 stays 255.
    uint8_t opacity = uint8_t((unsigned(opacity_) * parentOpacity + 127) / 255);
    Color3B color(uint8_t((unsigned(color_.r) * parentColor.r + 127) / 255),
                  uint8_t((unsigned(color_.g) * parentColor.g + 127) / 255),
                  uint8_t((unsigned(color_.b) * parentColor.b + 127) / 255));
    // The view's rectangle is the mask; the container shows only inside it.
    const Size& s = getContentSize();
    Vertex v[4];
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    for (int i = 0; i < 4; ++i) {
        // Each corner is transformed by itself, so the mask turns and scales with the view.
        Vec2 p = world.apply(corners[i]);
        v[i].x = p.x;
        v[i].y = p.y;
    }
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    // The order matters: the rectangle drawn after beginStencil() forms the mask, the content
    // follows beginClippedContent(), and endClip() must close the pair so that later nodes are not
    // clipped.
    renderer.beginStencil(0.0f);
    renderer.drawTriangles(nullptr, v, 4, kQuad, 6);
    renderer.beginClippedContent(false);
    visitContent(renderer, world, opacity, color);
    renderer.endClip();
}

}   // namespace engine
