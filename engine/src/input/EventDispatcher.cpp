/*
 * Routes touches and keys to listeners attached to nodes, the topmost drawn node first. A new
 * touch is offered down the ranking, and the listeners that accept it are kept in claimed_, which
 * alone receive its moves and its end. Keys are ranked the same way but claim nothing. The
 * registry holds one reference to a listener and a claim holds another, while a null node_ marks a
 * listener as unregistered. Handlers may remove listeners during a dispatch, so the loops work on
 * retained copies and test each listener again before calling it.
 */
#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Node.h"

namespace engine {

TouchListener* TouchListener::create() {
    auto* l = new TouchListener();
    l->autorelease();
    return l;
}

KeyListener* KeyListener::create() {
    auto* l = new KeyListener();
    l->autorelease();
    return l;
}

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher* dispatcher = new EventDispatcher();   // outlives every node
    return *dispatcher;
}

// A listener serves one node at a time; a second registration is ignored until removeListener()
// has cleared node_. The listener is retained here, the node is not.
void EventDispatcher::addTouchListener(TouchListener* listener, Node* node) {
    assert(listener && node && "addTouchListener needs a listener and a node");
    assert(!listener->node_ && "the listener is registered already");
    if (!listener || !node || listener->node_) return;
    listener->retain();
    listener->node_ = node;
    touchListeners_.push_back(listener);
}

void EventDispatcher::addKeyListener(KeyListener* listener, Node* node) {
    assert(listener && node && "addKeyListener needs a listener and a node");
    assert(!listener->node_ && "the listener is registered already");
    if (!listener || !node || listener->node_) return;
    listener->retain();
    listener->node_ = node;
    keyListeners_.push_back(listener);
}

void EventDispatcher::removeListener(Ref* listener) {
    if (!listener) return;
    // The claim goes first, while the registry's reference still keeps the listener alive for the
    // search below.
    auto c = std::find(claimed_.begin(), claimed_.end(), listener);
    if (c != claimed_.end()) {
        claimed_.erase(c);
        listener->release();
    }
    auto t = std::find(touchListeners_.begin(), touchListeners_.end(), listener);
    if (t != touchListeners_.end()) {
        TouchListener* l = *t;
        touchListeners_.erase(t);
        l->node_ = nullptr;   // marks it dead for a dispatch in progress
        l->release();
        return;
    }
    auto k = std::find(keyListeners_.begin(), keyListeners_.end(), listener);
    if (k != keyListeners_.end()) {
        KeyListener* l = *k;
        keyListeners_.erase(k);
        l->node_ = nullptr;
        l->release();
    }
}

void EventDispatcher::removeListenersForNode(Node* node) {
    // Collected first: freeing a listener frees what its handlers captured, which may come back.
    std::vector<Ref*> doomed;
    for (TouchListener* l : touchListeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (KeyListener* l : keyListeners_)
        if (l->node_ == node) doomed.push_back(l);
    // The extra references keep every pointer in the list valid even if freeing one listener's
    // captures removes another. Removing that one again finds nothing and does no harm.
    for (Ref* l : doomed) l->retain();
    for (Ref* l : doomed) removeListener(l);
    for (Ref* l : doomed) l->release();
}

namespace {

// Draw order of every node of the scene: children below, the node, children above.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Relies on children being sorted by rising z order, since the first loop stops at the first
    // one not below zero. Leaf children with z -1, 0 and 2 get 0, 2 and 3, and the node itself
    // gets 1.
    const auto& kids = node->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(kids[i], order, next);
    order[node] = next++;
    for (; i < kids.size(); ++i) numberInDrawOrder(kids[i], order, next);
}

bool canReceive(const Node* node) { return node && node->isRunning() && node->isVisibleOnScreen(); }

// The listeners that may take an event now, topmost node first, each retained.
template <class L>
std::vector<L*> inPriorityOrder(const std::vector<L*>& listeners) {
    std::vector<std::pair<int, L*>> ranked;
    Scene* scene = Director::instance().getActiveScene();
    if (!scene || listeners.empty()) return {};
    std::unordered_map<const Node*, int> order;
    int next = 0;
    numberInDrawOrder(scene, order, next);
    for (L* l : listeners) {
        // The lookup uses the node's address alone, so a node outside the active scene is dropped
        // before canReceive() reads it.
        auto it = order.find(l->getNode());
        if (it == order.end() || !canReceive(l->getNode())) continue;
        ranked.emplace_back(it->second, l);
    }
    // Several listeners on one node: the one added last goes first, as if drawn last.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<L*> out;
    for (auto& r : ranked) {
        // A handler may unregister any listener of the list, so the caller gets a reference to
        // each and must release them all after the dispatch.
        r.second->retain();
        out.push_back(r.second);
    }
    return out;
}

}   // namespace

void EventDispatcher::beginSceneSwitch() {
    // A touch in progress loses its claims without an onTouchCancelled call, and its later moves
    // and end find nobody to go to. The flag holds back keys; new touches go to the incoming
    // scene.
    switching_ = true;
    for (TouchListener* l : claimed_) l->release();
    claimed_.clear();
}

void EventDispatcher::dispatchTouchBegan(const Vec2& location) {
    if (!enabled_) return;
    // A touch that never ended (dropped while disabled) releases its claims now.
    for (TouchListener* l : claimed_) l->release();
    claimed_.clear();
    touch_ = Touch();
    touch_.location = touch_.startLocation = touch_.previousLocation = location;
    std::vector<TouchListener*> candidates;
    {
        // Reverse the registration order first so that the stable sort puts later ones first.
        std::vector<TouchListener*> reversed(touchListeners_.rbegin(), touchListeners_.rend());
        candidates = inPriorityOrder(reversed);
    }
    Event event;
    size_t i = 0;
    for (; i < candidates.size(); ++i) {
        TouchListener* l = candidates[i];
        // Tested again although the ranking did so, because an earlier handler may have removed,
        // disabled or hidden this one.
        if (!l->node_ || !l->enabled_ || !l->onTouchBegan || !canReceive(l->node_)) continue;
        // A handler that accepts the touch but removes itself meanwhile has a null node_ and gets
        // no claim. A claim without swallow_ lets the touch go on to lower listeners, so several
        // can hold it; swallow_ has no effect on a listener that declines.
        if (l->onTouchBegan(&touch_, &event) && l->node_) {
            l->retain();
            claimed_.push_back(l);
            if (l->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    for (TouchListener* l : candidates) l->release();
}

namespace {
enum class Phase { Moved, Ended, Cancelled };
}

// Visibility is not tested here, so a listener whose node was hidden during the touch still gets
// its moves and its end. The claims stay in place; the callers drop them.
static void deliverToClaimed(std::vector<TouchListener*>& claimed, Touch& touch, int phase) {
    std::vector<TouchListener*> targets(claimed);
    for (TouchListener* l : targets) l->retain();
    Event event;
    for (TouchListener* l : targets) {
        if (!l->getNode() || !l->isEnabled()) continue;
        // An earlier handler may have dropped this claim through removeListener(), clear() or a
        // scene switch.
        if (std::find(claimed.begin(), claimed.end(), l) == claimed.end()) continue;
        if (phase == int(Phase::Moved) && l->onTouchMoved) l->onTouchMoved(&touch, &event);
        if (phase == int(Phase::Ended) && l->onTouchEnded) l->onTouchEnded(&touch, &event);
        if (phase == int(Phase::Cancelled) && l->onTouchCancelled) l->onTouchCancelled(&touch, &event);
        if (event.isStopped()) break;
    }
    for (TouchListener* l : targets) l->release();
}

void EventDispatcher::dispatchTouchMoved(const Vec2& location) {
    if (!enabled_ || claimed_.empty()) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    deliverToClaimed(claimed_, touch_, int(Phase::Moved));
}

void EventDispatcher::dispatchTouchEnded(const Vec2& location) {
    if (!enabled_ || claimed_.empty()) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    deliverToClaimed(claimed_, touch_, int(Phase::Ended));
    // Dropped after the delivery, which skips any listener no longer in claimed_.
    for (TouchListener* l : claimed_) l->release();
    claimed_.clear();
}

void EventDispatcher::dispatchTouchCancelled(const Vec2& location) {
    if (!enabled_ || claimed_.empty()) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    deliverToClaimed(claimed_, touch_, int(Phase::Cancelled));
    for (TouchListener* l : claimed_) l->release();
    claimed_.clear();
}

// Every ranked listener gets the key until one stops the event. The lists are copies, so handlers
// may add or remove listeners; one added now first hears the next key.
static void dispatchKey(const std::vector<KeyListener*>& listeners, KeyCode key, bool pressed) {
    std::vector<KeyListener*> reversed(listeners.rbegin(), listeners.rend());
    std::vector<KeyListener*> candidates = inPriorityOrder(reversed);
    Event event;
    for (KeyListener* l : candidates) {
        if (!l->getNode() || !canReceive(l->getNode())) continue;
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    for (KeyListener* l : candidates) l->release();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    if (enabled_ && !switching_) dispatchKey(keyListeners_, key, true);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    if (enabled_ && !switching_) dispatchKey(keyListeners_, key, false);
}

void EventDispatcher::clear() {
    for (TouchListener* l : claimed_) l->release();
    claimed_.clear();
    std::vector<TouchListener*> touches;
    // Swapped out first: releasing a listener frees its captures, and a removeListener() call from
    // there then searches an empty registry instead of changing the list being walked.
    touches.swap(touchListeners_);
    for (TouchListener* l : touches) {
        l->node_ = nullptr;
        l->release();
    }
    std::vector<KeyListener*> keys;
    keys.swap(keyListeners_);
    for (KeyListener* l : keys) {
        l->node_ = nullptr;
        l->release();
    }
    enabled_ = true;
    switching_ = false;
    touch_ = Touch();
}

}   // namespace engine
