// Actions: timed changes of a node, run by the action manager once per frame.
//
// Timing: an action run during frame k takes its first step in frame k+1 with that frame's dt,
// so a 0.1 s action at 60 frames per second completes in its sixth step. Time left over when an
// action of a Sequence or Repeat completes carries into the next one in the same step, so a
// sequence of three 0.1 s actions completes in its eighteenth step. An interval action counts as
// complete when its elapsed time is within 1e-5 s of its duration. Instant actions (CallFunc,
// RemoveSelf, Show, Hide, Place) act in the step that reaches them.
//
// Every factory returns an autoreleased action; running it retains it. An action runs on one
// node at a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Base.h"
#include "engine/Node.h"

namespace engine {

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;   // not retained: the node owns its actions
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // t in [0, 1]: the fraction of the duration elapsed.
    virtual void update(float t) = 0;
    // Time that passed beyond the duration in the last step (for Sequence and Repeat).
    float getOverflow() const { return overflow_; }

protected:
    float duration_ = 0;
    float overflow_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Moves stack: a position changed by someone else during the move is kept, shifted.
    Vec2 start_, delta_, previous_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);         // about z
    static RotateBy* create(float duration, const Vec3& degrees);   // about x, y and z
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec3 start_, delta_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {   // to 255
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {   // to 0
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B from_, to_;
};

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Cubic Bézier from the node's position at start, through the two control points, to the end.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_;
    BezierConfig config_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    void update(float t) override;

protected:
    std::function<void()> func_;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

protected:
    Vec2 position_;
};

// Null entries in the lists of Sequence and Spawn are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return create({actions...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> actions_;   // retained
    size_t current_ = 0;
    bool done_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create({actions...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> actions_;   // retained
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;

protected:
    FiniteTimeAction* inner_ = nullptr;   // retained
    unsigned times_ = 1, count_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    FiniteTimeAction* inner_ = nullptr;   // retained
};

// Steps the actions of every running, unpaused node once per frame, in the order they were run.
// An action stopped or a node removed during the step is not stepped again.
class ActionManager {
public:
    static ActionManager& instance();
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void update(float dt);
    size_t size() const;
    void clear();   // tests: forget everything

private:
    struct Entry {
        Action* action;   // retained; null once removed during update()
        Node* target;
    };
    void removeAt(size_t i);
    void removeMatching(const Node* target, bool byTag, int tag);
    std::vector<Entry> entries_;
    bool updating_ = false;
    bool removedDuringUpdate_ = false;
};

}   // namespace engine
