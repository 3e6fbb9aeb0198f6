/*
 * Drives the engine's scheduler frame by frame and checks what fires, on which frame and in which
 * order. Each test puts nodes on a running scene, registers callbacks that count or record into
 * local variables, advances time with frames() or Director::step(), and then compares the record.
 * The tests go from timers owned by nodes, through changes made while a frame is running, to work
 * handed over from other threads and timers without a node. The callbacks hold locals by
 * reference, so those locals must live as long as frames are stepped.
 */
#include <thread>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    Scene* scene = nullptr;
};

// out is dereferenced without a check, so it has to be set before the first frame in which the
// node updates.
struct Recorder : Node {
    std::vector<std::string>* out = nullptr;
    std::string name;
    void update(float) override { out->push_back(name + ".update"); }
};

TEST_F(SchedulerTest, UpdatesRunBeforeTimersEachInOrderOfScheduling) {
    std::vector<std::string> order;
    auto makeRecorder = [&](const char* name) {
        auto* r = new Recorder();
        r->autorelease();
        r->out = &order;
        r->name = name;
        scene->addChild(r);
        return r;
    };
    Recorder* b = makeRecorder("b");
    Recorder* a = makeRecorder("a");
    // The timers are registered before the updates, yet the updates are expected first, so the
    // order between the two kinds cannot come from the order of these calls. Within each kind b
    // leads because it was scheduled first, not by name.
    b->schedule([&](float) { order.push_back("b.timer"); }, 0, "t");
    a->schedule([&](float) { order.push_back("a.timer"); }, 0, "t");
    b->scheduleUpdate();
    a->scheduleUpdate();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"b.update", "a.update", "b.timer", "a.timer"}));
}

TEST_F(SchedulerTest, TimersFireOnTheirFrames) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> expected;   // frames (1-based) in which it fires, within 60 frames
    };
    // At 60 frames a second 0.25 s is 15 frames. The repeat count excludes the first call, so a
    // repeat of 2 fires three times, at 15, 30 and 45. A delay comes before the first interval:
    // 0.1 s is 6 frames, then 15 more give 21.
    const Case cases[] = {
        {"once after 0.5 s", 0, 0, 0.5f, {30}},
        {"once at the next frame", 0, 0, 0, {1}},
        {"every 0.25 s, twice more", 0.25f, 2, 0, {15, 30, 45}},
        {"every 0.25 s after a 0.1 s delay", 0.25f, 1, 0.1f, {6, 21}},
        {"every frame, 3 calls", 0, 2, 0, {1, 2, 3}},
        {"every 0.5 s forever", 0.5f, Scheduler::REPEAT_FOREVER, 0, {30, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        std::vector<int> fired;
        int frame = 0;
        n->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "k");
        // The callback reads frame by reference, so the loop variable must already hold the number
        // of the frame being run.
        for (frame = 1; frame <= 60; ++frame) frames(1);
        EXPECT_EQ(fired, c.expected);
        EXPECT_EQ(n->isScheduled("k"), c.repeat == Scheduler::REPEAT_FOREVER);
        // The callback refers to fired, which ends with this iteration, so the node and its
        // endless timer leave the scene first.
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, RepeatingTimerKeepsItsPeriodOnUnevenFrames) {
    // 0.1 s frames and a 0.25 s timer: the time past each due point counts toward the next one,
    // so it fires at 0.3, 0.5, 0.8 and 1.0 s (four times a second), not every third frame.
    Node* n = addNode();
    std::vector<int> fired;
    int frame = 0;
    n->schedule([&](float) { fired.push_back(frame); }, 0.25f, "k");
    for (frame = 1; frame <= 10; ++frame) Director::instance().step(0.1f);
    EXPECT_EQ(fired, (std::vector<int>{3, 5, 8, 10}));
}

TEST_F(SchedulerTest, CancelReplaceAndScheduleDuringAFrame) {
    Node* n = addNode();
    int selfCancel = 0, replaced = 0, replacement = 0, late = 0;
    n->schedule(
        [&](float) {
            if (++selfCancel == 2) n->unschedule("self");
        },
        0, "self");
    n->schedule([&](float) { ++replaced; }, 0, "same");
    n->schedule([&](float) { ++replacement; }, 0, "same");   // replaces the first
    n->scheduleOnce(
        [&](float) {
            n->scheduleOnce([&](float) { ++late; }, 0, "late");   // considered from the next frame
        },
        0, "early");
    // Five frames run in all, split after the first to show that a timer added during a frame does
    // not fire in that same frame.
    frames(1);
    EXPECT_EQ(late, 0);
    frames(4);
    EXPECT_EQ(selfCancel, 2);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(replacement, 5);
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(n->isScheduled("self"));
    n->unscheduleAllCallbacks();
    EXPECT_FALSE(n->isScheduled("same"));
}

TEST_F(SchedulerTest, ScheduledFromAnActionWaitsForTheNextFrame) {
    // Actions run before the timers in a frame; what they schedule still starts with the next.
    struct Updater : Node {
        int calls = 0;
        void update(float) override { ++calls; }
    };
    auto* u = new Updater();
    u->autorelease();
    scene->addChild(u);
    int firedAt = 0, frame = 0;
    u->runAction(CallFunc::create([&] {
        u->scheduleOnce([&](float) { firedAt = frame; }, 0.1f, "later");
        u->scheduleUpdate();
    }));
    for (frame = 1; frame <= 10; ++frame) frames(1);
    EXPECT_EQ(firedAt, 7);    // scheduled in frame 1, six frames of 1/60 s after it
    EXPECT_EQ(u->calls, 9);   // frames 2 to 10
}

TEST_F(SchedulerTest, PausedOrOffstageNodesDoNotAccumulateTime) {
    Node* n = addNode();
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
    // 20 of the 30 frames that make up 0.5 s pass before the pause. The 100 paused frames count
    // for nothing, so the timer needs exactly 10 more after resuming.
    frames(20);
    n->pause();
    frames(100);
    EXPECT_EQ(fired, 0);
    n->resume();
    frames(9);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, CallbackThatDestroysItsNode) {
    Node* n = addNode();
    Node* other = addNode();
    int otherCalls = 0;
    // n was scheduled first, so its callback removes both nodes, its own included, while the
    // scheduler is still working through the frame.
    n->schedule([&](float) { scene->removeAllChildren(); }, 0, "kill");
    other->schedule([&](float) { ++otherCalls; }, 0, "k");
    frames(3);
    EXPECT_EQ(otherCalls, 0);   // destroyed in the same frame before its turn
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, MainThreadTasksFromAnyThreadRunInTheNextStep) {
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            Scheduler::instance().performInMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // The worker only queues the tasks. Joining it here shows that nothing ran on that thread, and
    // ranOn is later filled and read on this thread alone.
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    int nested = 0;
    // The inner task is queued while the outer one runs, so it waits for the step after: nested is
    // 0 after one frame and 1 after two.
    Scheduler::instance().performInMainThread([&] { Scheduler::instance().performInMainThread([&] { ++nested; }); });
    frames(1);
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(nested, 0);
    frames(1);
    EXPECT_EQ(nested, 1);
}

TEST_F(SchedulerTest, TheClaimedMainThreadIsTheOnlyOneUntilReleased) {
    auto onOtherThread = [] {
        bool main = false;
        std::thread other([&] { main = Scheduler::instance().isMainThread(); });
        other.join();
        return main;
    };
    EXPECT_TRUE(Scheduler::instance().isMainThread());
    EXPECT_TRUE(onOtherThread());   // nobody claimed it: every thread may drive the engine
    Scheduler::instance().claimMainThread();
    EXPECT_TRUE(Scheduler::instance().isMainThread());
    EXPECT_FALSE(onOtherThread());
    Scheduler::instance().releaseMainThread();
    EXPECT_TRUE(onOtherThread());
}

TEST_F(SchedulerTest, GlobalTimersRunWithoutANode) {
    int fired = 0;
    // With no delay and one repeat the timer fires after 6 and 12 frames, and is then no longer
    // scheduled. The null target is part of looking it up again.
    Scheduler::instance().schedule([&](float) { ++fired; }, nullptr, 0.1f, 1, 0, "global");
    frames(12);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(Scheduler::instance().isScheduled("global", nullptr));
}

}   // namespace
