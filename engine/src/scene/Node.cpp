/*
 * Keeps the scene tree: a node's children, place, look and running state, and the walk that draws
 * them. Geometry setters mark the cached transform stale and a new z-order marks the parent's
 * child order stale; both are worked out again when next needed. addChild and removeChild keep one
 * reference per child and pass onEnter and onExit down a running tree. visit combines transform,
 * opacity and colour with the parent's and goes through visitContent and visitChildren to the
 * children's visit. Actions, schedules and listeners live in singletons keyed by the node, so the
 * destructor has to remove them there.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
// Shared by all nodes and only counted up, so among siblings a higher number means added or
// reordered later.
unsigned nextOrderOfArrival = 1;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Product of two 0..255 values scaled back to 0..255 and rounded: 128 and 128 give 16511 / 255 =
// 64. A 255 leaves the other value unchanged.
uint8_t mulByte(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127) / 255); }
}   // namespace

Node* Node::create() { return createAndInit<Node>(); }

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node and must not keep a pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    ActionManager::instance().removeAllActionsFromTarget(this);
    Scheduler::instance().unscheduleAllForTarget(this);
    EventDispatcher::instance().removeListenersForNode(this);
}

// --- tree -----------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChild(child, localZOrder);
    child->tag_ = tag;
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChild(child, localZOrder);
    child->name_ = name;
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild(null)");
    assert(child->parent_ == nullptr && "the child already has a parent");
    assert(child != this && "a node cannot be its own child");
    // upper_bound below needs a sorted list, which a setLocalZOrder since the last sort may have
    // upset.
    sortChildrenIfNeeded();
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // Needed although the insert below already places the child: a later full sort uses it to keep
    // the same order.
    child->orderOfArrival_ = nextOrderOfArrival++;
    // The newcomer arrives last: in the sorted list it goes after every child of its z-order or
    // lower, so the list stays sorted without sorting it again.
    children_.insert(std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                      [](int z, const Node* c) { return z < c->localZOrder_; }),
                     child);
    child->markTransformDirty();
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Out of the list first: if onExit asks for the same removal again, it finds nothing and the
    // reference is released once. parent_ stays set until after onExit and cleanup, which can
    // still reach the parent; release comes last because it may delete the child.
    children_.erase(it);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildren() {
    std::vector<Node*> old;
    // The callbacks below see an empty list; a child they add goes into the new children_ and
    // stays.
    old.swap(children_);
    for (Node* child : old) {
        if (child->running_) child->onExit();
        child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's release may delete this node, so nothing may touch it afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    // Depth first: a child is tested, then all its descendants, before its next sibling. This
    // node's own name is not tested.
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        if (Node* found = c->findChildByName(name)) return found;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    if (!parent_) {
        localZOrder_ = z;
        return;
    }
    // A reordered child counts as arriving now among its new z-order peers.
    localZOrder_ = z;
    orderOfArrival_ = nextOrderOfArrival++;
    // The sort waits until the order is next needed, so many changes cost one sort.
    parent_->childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort does not keep equal elements in place, so the arrival number settles ties.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder_ != r->localZOrder_) return l->localZOrder_ < r->localZOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// --- geometry -------------------------------------------------------------------------------

void Node::markTransformDirty() { transformDirty_ = true; }

void Node::setPosition(const Vec2& p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation3D_.z = degrees;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
    rotation3D_ = degrees;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    // The cache holds this node's own step to its parent, not the path to the world, so moving a
    // parent leaves its children's caches valid.
    if (!transformDirty_) return transform_;
    float sx = scaleX_, sy = scaleY_;
    // A turn about x or y is drawn flat, as a narrowing by the cosine: 60 degrees about y halves
    // the width, and past 90 the factor turns negative and mirrors it.
    if (rotation3D_.x != 0) sy *= std::cos(rotation3D_.x * kDegToRad);
    if (rotation3D_.y != 0) sx *= std::cos(rotation3D_.y * kDegToRad);
    float cr = 1, sr = 0;
    if (rotation3D_.z != 0) {
        float rad = rotation3D_.z * kDegToRad;
        cr = std::cos(rad);
        sr = std::sin(rad);
    }
    AffineTransform t;
    // Clockwise rotation in a y-up space, after the scale.
    t.a = cr * sx;
    t.b = -sr * sx;
    t.c = sr * sy;
    t.d = cr * sy;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    float px = position_.x, py = position_.y;
    // position_ then says where the unscaled, unrotated lower-left corner goes, with the anchor
    // still the pivot.
    if (ignoreAnchorForPosition_) {
        px += ax;
        py += ay;
    }
    // Shifts so that the anchor lands on (px, py). Size 100 x 50, anchor (0.5, 0.5), position
    // (200, 100), scale 2: tx = 200 - 2 * 50 = 100, so the node spans x 100 to 300 around 200.
    t.tx = px - (t.a * ax + t.c * ay);
    t.ty = py - (t.b * ax + t.d * ay);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    // Measured in the parent's space from this node's own content size; children reaching outside
    // it do not count. A 100 x 50 node turned by 90 degrees gives 50 x 100.
    AffineTransform t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                             t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- look -----------------------------------------------------------------------------------

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not this node's. visitContent hands 255 to the children when that
    // flag is off, so this has to follow the same rule to match what is drawn.
    if (parent_ && parent_->cascadeOpacity_) return mulByte(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

void Node::setColor(const Color3B& color) { color_ = color; }

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return Color3B(mulByte(color_.r, p.r), mulByte(color_.g, p.g), mulByte(color_.b, p.b));
    }
    return color_;
}

// --- actions and scheduling ------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ActionManager::instance().addAction(action, this);
    return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { ActionManager::instance().removeAction(action); }
void Node::stopActionByTag(int tag) { ActionManager::instance().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { ActionManager::instance().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return ActionManager::instance().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return ActionManager::instance().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() { Scheduler::instance().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Scheduler::instance().unscheduleUpdate(this); }

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    // The node is the target, which lets cleanup and the destructor drop its callbacks without
    // knowing their keys.
    Scheduler::instance().schedule(callback, this, interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Scheduler::instance().schedule(callback, this, interval, repeat, delay, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    Scheduler::instance().schedule(callback, this, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Scheduler::instance().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return Scheduler::instance().isScheduled(key, this); }

// --- life cycle -------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added meanwhile is entered by addChild.
    running_ = true;
    // A copy: an onEnter may add or remove siblings.
    std::vector<Node*> kids(children_);
    // Keeps alive a child that a sibling's onEnter removes.
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        // Skips a child that was removed meanwhile or that addChild has already entered.
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
}

void Node::onExit() {
    // Cleared first, so a child added while exiting is not entered. Actions and schedules are left
    // in place here, so a node removed with cleanup false keeps them.
    running_ = false;
    std::vector<Node*> kids(children_);
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : children_) c->cleanup();
}

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    if (!visible_) return;
    AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    uint8_t opacity = mulByte(opacity_, parentOpacity);
    Color3B color(mulByte(color_.r, parentColor.r), mulByte(color_.g, parentColor.g), mulByte(color_.b, parentColor.b));
    visitContent(renderer, world, opacity, color);
}

void Node::visitContent(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    sortChildrenIfNeeded();
    // 255 and white leave a child's own values unchanged in mulByte.
    uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;
    // The list is sorted, so negative z-orders form its front: -2, -1, 0, 3 give below = 2, with
    // two children drawn behind the node's own look and two over it.
    size_t below = 0, n = children_.size();
    while (below < n && children_[below]->localZOrder_ < 0) ++below;
    visitChildren(renderer, 0, below, world, childOpacity, childColor);
    draw(renderer, world, opacity, color);
    visitChildren(renderer, below, n, world, childOpacity, childColor);
}

void Node::visitChildren(Renderer& renderer, size_t from, size_t to, const AffineTransform& world, uint8_t opacity,
                         const Color3B& color) {
    for (size_t i = from; i < to;) {
        // Neighbours flagged keptInPicture_ are grouped into runs: flags yes, yes, no, yes make a
        // run of two, a plain visit and a run of one.
        if (!children_[i]->keptInPicture_ || !renderer.keepsPictures()) {
            children_[i]->visit(renderer, world, opacity, color);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < to && children_[end]->keptInPicture_) ++end;
        // The run is first visited into a SignatureRenderer, with the same inputs as the real
        // pass, to sum up what it would draw. The children are visited a second time only if the
        // renderer cannot show a picture kept under that key and signature. A visit must therefore
        // not change what the next one draws.
        SignatureRenderer signature;
        signature.beginFrame(Color4B(0, 0, 0, 0));
        for (size_t k = i; k < end; ++k) children_[k]->visit(signature, world, opacity, color);
        const void* key = children_[i];
        if (!renderer.showKeptPicture(key, signature.signature())) {
            renderer.beginKeptPicture(key, signature.signature());
            for (size_t k = i; k < end; ++k) children_[k]->visit(renderer, world, opacity, color);
            renderer.endKeptPicture();
        }
        i = end;
    }
}

}   // namespace engine
