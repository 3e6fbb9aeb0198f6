/*
 * Runs timed changes to nodes: moves, fades, tints, turns, waits and calls, alone or nested in
 * sequences, spawns and repeats. An action is bound to a node by startWithTarget(), which records
 * the starting values, then driven by step(dt), which turns elapsed time into a fraction from 0 to
 * 1 and passes it to update(). Time an action did not need is left in its overflow, and the
 * composites hand it to the next child, so a chain loses no time at frame borders. stop() clears
 * the target, and composites read a null target as "not running", both for their children and for
 * themselves after a child's step.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Action.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-5;

// The action belongs to the autorelease pool on return, so whoever keeps it must retain it, as the
// composites below do with their children.
template <class T, class... Args>
T* make(Args&&... args) {
    T* a = new T(std::forward<Args>(args)...);
    a->autorelease();
    return a;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) { return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t)); }
}   // namespace

// --- bases ------------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }
// The null target doubles as the "not running" mark that composites test before they step or stop
// a child.
void Action::stop() { target_ = nullptr; }

// Resets the clock, so one object can be run again; Repeat and RepeatForever restart the same
// child each round.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    overflow_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1;
    // 0.5 s into a 2 s action gives t = 0.25. A finished or zero-length action keeps t at exactly
    // 1, so the last update lands on the end value and nothing is divided by zero.
    if (duration_ > 0 && !isDone()) t = float(std::min(1.0, std::max(0.0, elapsed_ / duration_)));
    // A 0.2 s action stepped to 0.25 s leaves 0.05 s for its successor; ending slightly early
    // within the tolerance leaves 0, never a negative time.
    overflow_ = float(std::max(0.0, elapsed_ - duration_));
    update(t);
}

// The tolerance absorbs rounding in the summed steps: a 1 s action at 0.999995 s counts as done
// instead of needing one more frame.
bool ActionInterval::isDone() const { return elapsed_ >= double(duration_) - kEpsilon; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    overflow_ = 0;
}

void ActionInstant::step(float dt) {
    done_ = true;
    overflow_ = dt;   // an instant takes no time: the whole step passes on
    // Runs last, with the action already marked done, because a callback may stop the action from
    // inside this call.
    update(1);
}

// --- interval actions ---------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = make<MoveTo>();
    a->duration_ = duration;
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Computed from the recorded start each time, so a position set by something else meanwhile is
// overwritten; MoveBy differs in this.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = make<MoveBy>();
    a->duration_ = duration;
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last update is added to the start, so moves from several
    // sources add up. With a delta of 100 from x = 0, t = 0.5 writes 50; if something then shifts
    // the node to 60, the start becomes 10 and t = 0.6 writes 70.
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = make<ScaleTo>();
    a->duration_ = duration;
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

// A single angle turns about the z axis.
RotateBy* RotateBy::create(float duration, float degrees) { return create(duration, Vec3(0, 0, degrees)); }

RotateBy* RotateBy::create(float duration, const Vec3& degrees) {
    auto* a = make<RotateBy>();
    a->duration_ = duration;
    a->delta_ = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation3D(Vec3(start_.x + delta_.x * t, start_.y + delta_.y * t, start_.z + delta_.z * t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = make<FadeTo>();
    a->duration_ = duration;
    a->to_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = make<FadeIn>();
    a->duration_ = duration;
    a->to_ = 255;
    return a;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = make<FadeOut>();
    a->duration_ = duration;
    a->to_ = 0;
    return a;
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = make<TintTo>();
    a->duration_ = duration;
    a->to_ = Color3B(r, g, b);
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = make<BezierTo>();
    a->duration_ = duration;
    a->config_ = config;
    return a;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// A cubic Bezier curve whose four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The
// control and end points are positions in the same space as the node's, not offsets from the
// start.
void BezierTo::update(float t) {
    if (!target_) return;
    float u = 1 - t;
    float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    target_->setPosition(start_ * b0 + config_.controlPoint1 * b1 + config_.controlPoint2 * b2 +
                         config_.endPosition * b3);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = make<DelayTime>();
    a->duration_ = duration;
    return a;
}

// --- instants ---------------------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* a = make<CallFunc>();
    a->func_ = func;
    return a;
}

void CallFunc::update(float) {
    if (func_) func_();
}

RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }

// Removal can stop this action during its own step, which is why the composites look at their
// target again after stepping a child.
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(true);
}

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    auto* a = make<Place>();
    a->position_ = position;
    return a;
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

// --- composites ---------------------------------------------------------------------------------

namespace {
// Takes one reference per kept entry, paired with releaseAll() in the destructors. Since nulls are
// dropped here, the loops over children need no null checks.
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;   // a trailing null, as some callers write out of habit
        a->retain();
        out.push_back(a);
    }
    return out;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}
}   // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = make<Sequence>();
    s->actions_ = retainAll(actions);
    // The total is fixed at creation, from the children's durations at that moment.
    for (FiniteTimeAction* a : s->actions_) s->duration_ += a->getDuration();
    return s;
}

Sequence::~Sequence() { releaseAll(actions_); }

// Starts only the first child. An empty sequence is done at once, and step() then never indexes
// the list.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    done_ = actions_.empty();
    if (!done_) actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
    // At most the current child is running: earlier ones were stopped as they finished and later
    // ones have not started.
    if (!done_ && current_ < actions_.size() && actions_[current_]->getTarget()) actions_[current_]->stop();
    ActionInterval::stop();
}

// One step may cross several children. With moves of 0.2 s and 0.3 s and dt = 0.25, the first ends
// with 0.05 s over, and the second starts and advances by that 0.05 s in the same call. Instants
// pass the whole remainder on, so they take no frame of their own.
void Sequence::step(float dt) {
    elapsed_ += dt;
    float left = dt;
    while (!done_) {
        FiniteTimeAction* a = actions_[current_];
        a->step(left);
        if (!target_) return;   // stopped from inside (a CallFunc, RemoveSelf)
        if (!a->isDone()) return;
        left = a->getOverflow();
        a->stop();
        if (++current_ == actions_.size()) {
            done_ = true;
            overflow_ = left;
            return;
        }
        // Started only now, so that the child records its starting values from where the previous
        // one left the node.
        actions_[current_]->startWithTarget(target_);
    }
}

bool Sequence::isDone() const { return done_; }

// Converts a fraction into the time still to be played: with a duration of 2 s, 0.5 s elapsed and
// t = 0.5, it steps by 0.5 s. A fraction at or behind the elapsed time does nothing, so children
// never run backwards.
void Sequence::update(float t) {
    double target = double(t) * duration_;
    if (target > elapsed_) step(float(target - elapsed_));
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = make<Spawn>();
    s->actions_ = retainAll(actions);
    // Lasts as long as its longest member.
    for (FiniteTimeAction* a : s->actions_) s->duration_ = std::max(s->duration_, a->getDuration());
    return s;
}

Spawn::~Spawn() { releaseAll(actions_); }

// All members start together, before the first of them is stepped.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (FiniteTimeAction* a : actions_)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    // A finished member is stopped, which clears its target: that marks it as finished.
    for (FiniteTimeAction* a : actions_) {
        if (!a->getTarget()) continue;
        a->step(dt);
        // A member's callback stopped the whole spawn, and with it the other members, so nothing
        // more may be stepped.
        if (!target_) return;
        if (a->isDone()) a->stop();
    }
    overflow_ = float(std::max(0.0, elapsed_ - duration_));
}

// Relies on step() stopping finished members; an empty spawn is therefore done at once.
bool Spawn::isDone() const {
    for (FiniteTimeAction* a : actions_)
        if (a->getTarget()) return false;
    return true;
}

void Spawn::update(float t) {
    double target = double(t) * duration_;
    if (target > elapsed_) step(float(target - elapsed_));
}

// Retains a single child and replays it, so that object must not run elsewhere at the same time.
// The duration covers all rounds: 0.5 s three times is 1.5 s.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    assert(action && "Repeat of a null action");
    auto* r = make<Repeat>();
    action->retain();
    r->inner_ = action;
    r->times_ = times;
    r->duration_ = action->getDuration() * float(times);
    return r;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    // With zero rounds the child is never started, and isDone() already holds.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// A 0.2 s child stepped by 0.5 s finishes two rounds and gets 0.1 s into the third. An instant
// child passes on the whole step, so all its rounds run in one call.
void Repeat::step(float dt) {
    elapsed_ += dt;
    float left = dt;
    while (count_ < times_) {
        inner_->step(left);
        if (!target_) return;
        if (!inner_->isDone()) return;
        left = inner_->getOverflow();
        inner_->stop();
        if (++count_ == times_) {
            overflow_ = left;
            return;
        }
        // Restarting records fresh starting values: a repeated MoveBy continues from where the
        // last round ended.
        inner_->startWithTarget(target_);
    }
}

bool Repeat::isDone() const { return count_ >= times_; }

void Repeat::update(float t) {
    double target = double(t) * duration_;
    if (target > elapsed_) step(float(target - elapsed_));
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    assert(action && "RepeatForever of a null action");
    auto* r = make<RepeatForever>();
    action->retain();
    r->inner_ = action;
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    float left = dt;
    // A round that takes no time runs once per frame, so an instant body cannot spin forever.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        inner_->step(left);
        if (!target_) return;
        if (!inner_->isDone()) return;
        left = inner_->getOverflow();
        inner_->stop();
        inner_->startWithTarget(target_);
        // The child is already restarted here, so the next frame begins a new round. Without
        // leftover time there is nothing to step it by yet.
        if (inner_->getDuration() <= 0 || left <= 0) return;
    }
}

}   // namespace engine
