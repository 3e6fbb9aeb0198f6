// Timed callbacks on the virtual clock of the frame step.
//
// Per frame, in this order: per-frame updates (in order of scheduling), then keyed timers (in order
// of scheduling), then the main-thread tasks posted before the frame began. A timer with
// interval i fires when the time accumulated since its last firing reaches i (within 1e-5 s), at
// most once per frame; interval 0 fires every frame. A timer or update scheduled during frame k
// (even by an action, which runs earlier in the frame) is first considered in frame k+1; one
// scheduled between frames, in the next frame. Timers of a paused or not-running node wait
// without accumulating time; a global timer (no node) always runs.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    static Scheduler& instance();

    // A per-frame update for `target`; its update(dt) is called while it runs.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    // Keyed timer owned by `target` (may be null: a global timer that always runs).
    // `repeat` further calls after the first; the first call after `delay` (or `interval` when
    // delay is 0). Scheduling an existing (target, key) replaces it.
    void schedule(const Callback& callback, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;

    // Runs `task` on the main thread in the next frame step, after that frame's timers; safe to
    // call from any thread. A task posted by a task runs a frame later. Host answers complete
    // through this.
    void performInMainThread(std::function<void()> task);

    // The thread driving the frames, for a host that calls in from several threads (a JVM's):
    // claimed by the thread a host runs the engine on, for as long as it does. While no thread
    // claims it, every thread counts as the main thread. Safe to call from any thread.
    void claimMainThread();
    void releaseMainThread();
    bool isMainThread() const;
    // Whether the calling thread holds the claim (false while nobody does).
    bool isClaimedByThisThread() const;

    // The director calls beginFrame() at the start of each frame step, before the actions, and
    // update() after them: what is scheduled from then on in the frame waits for the next one.
    void beginFrame();
    void update(float dt);
    void clear();   // tests: forget everything

private:
    struct Timer;
    struct TaskQueue;
    Scheduler();
    void compact();
    struct Update {
        Node* target;          // null once removed during update()
        unsigned long frame;   // the frame step it was scheduled in (0: between steps)
    };
    std::vector<Update> updates_;
    std::vector<Timer*> timers_;
    unsigned long frame_ = 0;   // the frame step running, 0 between steps
    unsigned long frames_ = 0;
    TaskQueue* tasks_;
    std::atomic<std::thread::id> mainThread_{};
    bool updating_ = false;
    bool removedDuringUpdate_ = false;
};

}   // namespace engine
