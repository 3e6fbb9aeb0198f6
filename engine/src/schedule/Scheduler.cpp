#include <algorithm>
#include <mutex>

#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace engine {

struct Scheduler::Timer {
    Callback callback;
    Node* target;
    std::string key;
    double interval;
    double delay;
    unsigned repeat;
    unsigned fired = 0;
    double accumulated = 0;
    bool removed = false;
    unsigned long frame = 0;   // the frame step it was scheduled in (0: between steps)
};

struct Scheduler::TaskQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> incoming;   // guarded by mutex
    std::vector<std::function<void()>> running;    // main thread only
};

namespace {
constexpr double kEpsilon = 1e-5;
}

Scheduler::Scheduler() : tasks_(new TaskQueue()) {}

void Scheduler::claimMainThread() { mainThread_ = std::this_thread::get_id(); }

void Scheduler::releaseMainThread() { mainThread_ = std::thread::id(); }

bool Scheduler::isMainThread() const {
    const std::thread::id main = mainThread_;
    return main == std::thread::id() || main == std::this_thread::get_id();
}

bool Scheduler::isClaimedByThisThread() const { return mainThread_.load() == std::this_thread::get_id(); }

Scheduler& Scheduler::instance() {
    static Scheduler* scheduler = new Scheduler();   // outlives every node
    return *scheduler;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    for (const Update& u : updates_)
        if (u.target == target) return;
    updates_.push_back({target, frame_});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].target != target) continue;
        if (updating_) {
            updates_[i].target = nullptr;
            removedDuringUpdate_ = true;
        } else {
            updates_.erase(updates_.begin() + long(i));
        }
        return;
    }
}

void Scheduler::schedule(const Callback& callback, Node* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    unschedule(key, target);
    auto* t = new Timer{callback, target, key, std::max(0.0, double(interval)), std::max(0.0, double(delay)), repeat};
    t->frame = frame_;
    timers_.push_back(t);
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i];
        if (t->removed || t->target != target || t->key != key) continue;
        if (updating_) {
            // Its callback may be the one running: free it after the loop.
            t->removed = true;
            removedDuringUpdate_ = true;
        } else {
            timers_.erase(timers_.begin() + long(i));
            delete t;   // detached first: what its callback captured may come back here
        }
        return;
    }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    if (!target) return;
    for (Update& u : updates_) {
        if (u.target == target) {
            u.target = nullptr;
            removedDuringUpdate_ = true;
        }
    }
    for (Timer* t : timers_) {
        if (t->target == target && !t->removed) {
            t->removed = true;
            removedDuringUpdate_ = true;
        }
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    for (const Timer* t : timers_)
        if (!t->removed && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::performInMainThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(tasks_->mutex);
    tasks_->incoming.push_back(std::move(task));
}

void Scheduler::compact() {
    if (!removedDuringUpdate_) return;
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.target == nullptr; }),
        updates_.end());
    std::vector<Timer*> dead;
    auto keep = std::remove_if(timers_.begin(), timers_.end(), [&](Timer* t) {
        if (!t->removed) return false;
        dead.push_back(t);
        return true;
    });
    timers_.erase(keep, timers_.end());
    removedDuringUpdate_ = false;
    // Freed after the list is consistent: a callback's captures may unschedule more on the way.
    for (Timer* t : dead) delete t;
}

void Scheduler::beginFrame() { frame_ = ++frames_; }

void Scheduler::update(float dt) {
    if (updating_) return;   // a nested frame step: ignore
    updating_ = true;
    const unsigned long thisFrame = frame_;
    // Tasks posted before this step began; later ones wait for the next frame.
    {
        std::lock_guard<std::mutex> lock(tasks_->mutex);
        tasks_->running.swap(tasks_->incoming);
    }
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        Node* n = updates_[i].target;
        if (!n || (thisFrame && updates_[i].frame == thisFrame) || !n->isRunning() || n->isPaused()) continue;
        n->update(dt);
    }
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i];
        if (t->removed || (thisFrame && t->frame == thisFrame)) continue;
        if (t->target && (!t->target->isRunning() || t->target->isPaused())) continue;
        t->accumulated += dt;
        double due = (t->fired == 0 && t->delay > 0) ? t->delay : t->interval;
        if (t->accumulated < due - kEpsilon) continue;
        float since = float(t->accumulated);
        // Keep the time past the due point, so a repeating timer keeps its period on uneven
        // frames instead of running a little late at every firing; at most one period is kept,
        // since a timer fires at most once a frame.
        t->accumulated = t->interval > 0 ? std::clamp(t->accumulated - due, 0.0, double(t->interval)) : 0.0;
        ++t->fired;
        bool last = t->repeat != REPEAT_FOREVER && t->fired > t->repeat;
        if (last) {
            t->removed = true;   // before the call, so the callback may schedule the key anew
            removedDuringUpdate_ = true;
        }
        t->callback(since);
    }
    for (auto& task : tasks_->running) task();
    tasks_->running.clear();
    updating_ = false;
    frame_ = 0;
    compact();
}

void Scheduler::clear() {
    std::vector<Timer*> old;
    old.swap(timers_);
    updates_.clear();
    for (Timer* t : old) delete t;
    std::lock_guard<std::mutex> lock(tasks_->mutex);
    tasks_->incoming.clear();
    removedDuringUpdate_ = false;
}

}   // namespace engine
