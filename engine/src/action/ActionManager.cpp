/*
 * Keeps a flat list of action and target pairs and steps the actions on each update. An entry owns
 * one reference to its action and takes none on its target. While an update walks the list,
 * removeAt and removeMatching only null the slot, and the outermost update erases the nulled slots
 * at its end, so lookups and counts skip entries whose action is null. Both removal paths take the
 * entry out of the list before calling stop and release, since these can call back into the
 * manager.
 */
#include <algorithm>
#include <cassert>

#include "engine/Action.h"

namespace engine {

ActionManager& ActionManager::instance() {
    static ActionManager* manager = new ActionManager();   // outlives every node
    return *manager;
}

void ActionManager::addAction(Action* action, Node* target) {
    assert(action && target && "addAction needs an action and a target");
    if (!action || !target) return;
    // Retained before the old entry goes: on a restart the manager may hold the last reference,
    // which removeAt releases.
    action->retain();
    // An action runs on one node at a time: running it again restarts it.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].action == action) removeAt(i);
    entries_.push_back({action, target});
    action->startWithTarget(target);
}

void ActionManager::removeAt(size_t i) {
    Action* a = entries_[i].action;
    if (!a) return;
    if (updating_) {
        entries_[i].action = nullptr;
        removedDuringUpdate_ = true;
    } else {
        entries_.erase(entries_.begin() + long(i));
    }
    // Detached first: stopping or freeing it may free what it captured, and that may come back here.
    if (a->getTarget()) a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action == action) {
            removeAt(i);
            return;
        }
    }
}

void ActionManager::removeMatching(const Node* target, bool byTag, int tag) {
    // Collected during the scan and stopped after it, because stop and release may change entries_
    // while the loop still indexes it. The references of the removed entries keep these pointers
    // alive until then.
    std::vector<Action*> removed;
    for (size_t i = 0; i < entries_.size();) {
        Entry& e = entries_[i];
        if (e.action && e.target == target && (!byTag || e.action->getTag() == tag)) {
            removed.push_back(e.action);
            if (updating_) {
                e.action = nullptr;
                removedDuringUpdate_ = true;
            } else {
                entries_.erase(entries_.begin() + long(i));
                continue;
            }
        }
        ++i;
    }
    for (Action* a : removed) {
        if (a->getTarget()) a->stop();
        a->release();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) { removeMatching(target, false, 0); }

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.action && e.target == target && e.action->getTag() == tag) {
            removeAt(i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) { removeMatching(target, true, tag); }

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (e.action && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (e.action && e.target == target) ++n;
    return n;
}

size_t ActionManager::size() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (e.action) ++n;
    return n;
}

void ActionManager::update(float dt) {
    if (entries_.empty()) return;
    // A nested call from inside a step finds updating_ already set and leaves both the flag and
    // the erasing to the outer call, which still walks by index.
    const bool outer = !updating_;
    updating_ = true;
    // Actions run during this step start with the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Action* a = entries_[i].action;
        if (!a) continue;
        Node* target = entries_[i].target;
        if (!target->isRunning() || target->isPaused()) continue;
        a->retain();   // the step may remove it, and even delete its target
        a->step(dt);
        // Looked up again by index, since the step may have nulled the slot or made the vector
        // grow. An action re-added by its own step has null here and a new slot past count, so it
        // is not removed as done.
        if (entries_[i].action == a && a->isDone()) removeAt(i);
        a->release();
    }
    if (outer) {
        updating_ = false;
        if (removedDuringUpdate_) {
            entries_.erase(
                std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.action == nullptr; }),
                entries_.end());
            removedDuringUpdate_ = false;
        }
    }
}

void ActionManager::clear() {
    std::vector<Entry> old;
    // Swapped out first, so a stop or release that calls back finds none of these entries in the
    // list.
    old.swap(entries_);
    for (Entry& e : old) {
        if (!e.action) continue;
        if (e.action->getTarget()) e.action->stop();
        e.action->release();
    }
}

}   // namespace engine
