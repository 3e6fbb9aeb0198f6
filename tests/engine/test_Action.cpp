/*
 * Checks when actions finish, which values they pass through and what happens to them when nodes
 * are stopped, paused, removed or freed. Time moves only through frames(), so durations turn into
 * exact step counts: 0.1 s is 6 steps of 1/60 s. Most tests run actions on one node of a running
 * scene and then read the node, a counter or the size of the shared ActionManager. That manager is
 * reset around each test by the base fixture, which is why a test may expect it to be completely
 * empty.
 */
#include <functional>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;

namespace {

class ActionTest : public EngineTest {
protected:
    // The node must hang in the running scene, because actions of a node off stage do not advance.
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps until the node has no actions left; the number of steps taken (0 if never).
    int stepsUntilDone(int limit = 1000) {
        // Counting starts at 1 because an action needs at least one step to finish, even an
        // instant one. That leaves 0 free to mean that the limit was reached, which matches no
        // expected count.
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (node->getNumberOfRunningActions() == 0) return i;
        }
        return 0;
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

struct TimingCase {
    const char* name;
    // A factory rather than an action, so that each action is created right before it is run.
    std::function<Action*()> make;
    int steps;   // the step in which it completes, at 60 frames per second
};

TEST_F(ActionTest, CompletesInTheDocumentedStep) {
    // Steps are the duration times 60, with parts added in a Sequence and the longest taken in a
    // Spawn: max(0.1, 0.2) s gives 12, and the nested repeat gives 2 * (3 + 3) = 12. Instants at
    // the end of a Sequence add no step, so the 0.5 s delay with Show and Hide still ends in step
    // 30.
    const TimingCase cases[] = {
        {"move 0.1", [] { return MoveTo::create(0.1f, Vec2(10, 0)); }, 6},
        {"sequence of three 0.1",
         [] {
             return Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), DelayTime::create(0.1f), FadeOut::create(0.1f));
         },
         18},
        {"spawn lasts as long as the longest",
         [] { return Spawn::create(DelayTime::create(0.1f), ScaleTo::create(0.2f, 2)); }, 12},
        {"repeat three times", [] { return Repeat::create(DelayTime::create(0.1f), 3); }, 18},
        {"nested repeat of a sequence",
         [] { return Repeat::create(Sequence::create(DelayTime::create(0.05f), DelayTime::create(0.05f)), 2); }, 12},
        {"instant alone", [] { return CallFunc::create([] {}); }, 1},
        {"delay then instants",
         [] { return Sequence::create(DelayTime::create(0.5f), Show::create(), Hide::create()); }, 30},
        {"zero-length delay", [] { return DelayTime::create(0); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->runAction(c.make());
        EXPECT_EQ(stepsUntilDone(), c.steps);
    }
}

TEST_F(ActionTest, LeftoverTimeCarriesIntoTheNextAction) {
    // With 0.04 s steps: 0.1 + 0.1 ends in step 5 only if the 0.02 s left in step 3 carries over.
    int calls = 0;
    node->runAction(
        Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    frames(4, 0.04f);
    // After four steps the second delay stands at 0.02 + 0.04 = 0.06 s. Step 5 brings it to 0.1;
    // had it started from zero in step 4, it would need step 6.
    EXPECT_EQ(calls, 0);
    frames(1, 0.04f);
    EXPECT_EQ(calls, 1);
    // The same holds across the rounds of a Repeat.
    int rounds = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })), 2));
    frames(4, 0.04f);
    // Round one ends in step 3 at 0.12 s and hands its spare 0.02 s to round two, which therefore
    // also ends in step 5.
    EXPECT_EQ(rounds, 1);
    frames(1, 0.04f);
    EXPECT_EQ(rounds, 2);
}

TEST_F(ActionTest, CallFuncFiresInTheStepItsDelayEnds) {
    std::vector<int> firedAt;
    int frame = 0;
    node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { firedAt.push_back(frame); }),
                                     DelayTime::create(0.1f), CallFunc::create([&] { firedAt.push_back(frame); })));
    // The loop variable is the one the callbacks capture by reference, so each records the number
    // of the step it runs in: 0.2 s is step 12, and 0.1 s more is step 18.
    for (frame = 1; frame <= 30; ++frame) frames(1);
    EXPECT_EQ(firedAt, (std::vector<int>{12, 18}));
}

TEST_F(ActionTest, ActionRunDuringAFrameStartsInTheNext) {
    int later = 0;
    // The outer callback adds an action to the same node while actions are being stepped. The new
    // one must wait for the next frame, even though it holds nothing but an instant.
    node->runAction(CallFunc::create([&] { node->runAction(Sequence::create(CallFunc::create([&] { ++later; }))); }));
    frames(1);
    EXPECT_EQ(later, 0);
    frames(1);
    EXPECT_EQ(later, 1);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingAtItsPace) {
    int ticks = 0, everyFrame = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; }))));
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++everyFrame; })));
    frames(60);
    // 60 frames are one second, so the tenth round of 0.1 s has to end exactly in the last frame.
    // Rounding or time lost between rounds would show up as 9.
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(everyFrame, 60);   // an instant body runs once per frame, not in a loop
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

// Each case lasts 0.5 s, or 30 frames, and is checked after 15 and again after 30. Halfway values
// allow for rounding of the summed time, while most end values are compared exactly because an
// action must land on its target.
TEST_F(ActionTest, IntermediateValues) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        // All cases share one node, so each sets its own starting value first; BezierTo, for
        // example, would otherwise start where MoveTo left the node.
        std::function<void()> prepare;
        std::function<void()> checkHalf;
        std::function<void()> checkEnd;
    };
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(100, 50)); }, [&] { node->setPosition(0, 0); },
         [&] {
             EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
             EXPECT_NEAR(node->getPositionY(), 25, 1e-3);
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(100, 50)); }},
        {"ScaleTo xy", [] { return ScaleTo::create(0.5f, 3, 5); }, [&] { node->setScale(1); },
         [&] {
             EXPECT_NEAR(node->getScaleX(), 2, 1e-4);
             EXPECT_NEAR(node->getScaleY(), 3, 1e-4);
         },
         [&] {
             EXPECT_FLOAT_EQ(node->getScaleX(), 3);
             EXPECT_FLOAT_EQ(node->getScaleY(), 5);
         }},
        {"RotateBy about three axes", [] { return RotateBy::create(0.5f, Vec3(90, 180, 360)); },
         [&] { node->setRotation3D(Vec3(0, 0, 10)); },
         [&] {
             EXPECT_NEAR(node->getRotation3D().x, 45, 1e-3);
             EXPECT_NEAR(node->getRotation3D().y, 90, 1e-3);
             // getRotation() is the z part: 10 at the start plus half of 360 gives 190. The end
             // value of 370 shows that angles are not wrapped at 360.
             EXPECT_NEAR(node->getRotation(), 190, 1e-3);
         },
         [&] {
             EXPECT_NEAR(node->getRotation(), 370, 1e-3);
             EXPECT_NEAR(node->getRotation3D().x, 90, 1e-3);
         }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 55); }, [&] { node->setOpacity(255); },
         [&] { EXPECT_EQ(node->getOpacity(), 155); }, [&] { EXPECT_EQ(node->getOpacity(), 55); }},
        {"TintTo", [] { return TintTo::create(0.5f, 0, 100, 255); }, [&] { node->setColor(Color3B(200, 100, 55)); },
         [&] { EXPECT_EQ(node->getColor(), Color3B(100, 100, 155)); },
         [&] { EXPECT_EQ(node->getColor(), Color3B(0, 100, 255)); }},
        {"BezierTo",
         [] {
             return BezierTo::create(0.5f, BezierConfig{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)});
         },
         [&] { node->setPosition(0, 0); },
         [&] {
             // The curve is a cubic from (0, 0) with two control points and an end point. At t =
             // 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x = 37.5 + 12.5 = 50 and y = 37.5 +
             // 37.5 = 75.
             EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
             EXPECT_NEAR(node->getPositionY(), 75, 1e-3);
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(100, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        node->runAction(c.make());
        frames(15);
        c.checkHalf();
        frames(15);
        c.checkEnd();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, MovesStackWithOtherPositionChanges) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 60)));
    frames(15);
    node->setPosition(node->getPosition() + Vec2(0, 1000));   // someone else moves it meanwhile
    frames(15);
    // A MoveBy adds its own change to wherever the node is, instead of writing start plus
    // progress. At half time the node is at (50, 30), the jump makes it (50, 1030), and the second
    // half adds (50, 30) again.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 1060, 1e-3);
}

TEST_F(ActionTest, StopByTagAndAll) {
    auto tagged = [](int tag) {
        Action* a = DelayTime::create(10);
        a->setTag(tag);
        return a;
    };
    // No frame is run in this test, so every count below shows that stopping takes effect at once.
    Action* first7 = node->runAction(tagged(7));
    node->runAction(tagged(7));
    node->runAction(tagged(8));
    EXPECT_EQ(node->getActionByTag(7), first7);
    node->stopActionByTag(7);   // the first one only
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_NE(node->getActionByTag(7), nullptr);
    // The second action tagged 7 is now the one found; with the action tagged 8 it makes up the
    // two left.
    EXPECT_NE(node->getActionByTag(7), first7);
    node->runAction(tagged(7));
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(ActionManager::instance().size(), 0u);
}

TEST_F(ActionTest, StoppedInAStepIsNotSteppedAgain) {
    int a = 0, b = 0;
    // Captured by reference and still null when the first action is created; it is set below,
    // before any frame runs. The first action is stepped earlier in the same frame, so the victim
    // is stopped before its first turn and b stays 0.
    Action* victim = nullptr;
    node->runAction(RepeatForever::create(CallFunc::create([&] {
        ++a;
        if (victim) node->stopAction(victim);
    })));
    victim = node->runAction(RepeatForever::create(CallFunc::create([&] { ++b; })));
    frames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
}

TEST_F(ActionTest, RemoveSelfEndsTheSequenceAndFreesTheNode) {
    int after = 0;
    // The flag lives outside the node, since the node's destructor is what sets it.
    struct Probe : Node {
        bool* destroyed = nullptr;
        ~Probe() override { *destroyed = true; }
    };
    bool destroyed = false;
    auto* probe = new Probe();
    probe->destroyed = &destroyed;
    // Gives up the reference made by new, leaving the scene as the owner, so that RemoveSelf
    // really frees the node.
    probe->autorelease();
    scene->addChild(probe);
    probe->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    // The delay ends in step 6, and RemoveSelf then destroys the node while its own Sequence is
    // being stepped. The CallFunc after it must not run.
    frames(6);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(ActionManager::instance().size(), 0u);
}

TEST_F(ActionTest, WaitsWhileTheNodeIsOffstageOrPaused) {
    // The RefPtr keeps the node alive while it has no parent.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveTo::create(0.1f, Vec2(10, 0)));
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose.get());
    loose->pause();
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    loose->resume();
    frames(6);
    EXPECT_EQ(loose->getPositionX(), 10);
}

TEST_F(ActionTest, CleanupOnRemovalStopsActions) {
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    scene->addChild(child);
    child->runAction(DelayTime::create(1));
    grandchild->runAction(DelayTime::create(1));
    // Removal drops the parent's reference, so the test holds its own until the child is back in
    // the scene.
    child->retain();
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(ActionManager::instance().size(), 2u);   // kept for a later re-add
    scene->addChild(child);
    child->release();
    // Removal with cleanup reaches down the tree: the grandchild's action goes too, although only
    // the child was removed.
    child->removeFromParent();
    EXPECT_EQ(ActionManager::instance().size(), 0u);
}

}   // namespace

namespace {

// Handlers may own nodes (a captured RefPtr): freeing the handler frees the node, whose own
// actions, timers and listeners leave the same managers in the middle of the removal.
TEST_F(ActionTest, FreeingAHandlerThatOwnsNodesIsSafe) {
    auto ownedNode = [&] {
        Node* owned = Node::create();
        scene->addChild(owned);
        owned->runAction(DelayTime::create(5));
        owned->runAction(DelayTime::create(6));
        owned->schedule([](float) {}, 0, "tick");
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [](Touch*, Event*) { return false; };
        EventDispatcher::instance().addTouchListener(l, owned);
        RefPtr<Node> keep(owned);
        // Removing without cleanup leaves the two actions, the timer and the listener registered,
        // so they are still there to be taken out when the last reference goes.
        owned->removeFromParentAndCleanup(false);   // the handler below holds the only reference
        return keep;
    };
    node->runAction(DelayTime::create(5));
    // The owner sits between two other actions of the same node, so freeing it changes the
    // manager's contents while there are neighbours on both sides.
    node->runAction(CallFunc::create([keep = ownedNode()] {}));
    node->runAction(DelayTime::create(7));
    node->schedule([keep = ownedNode()](float) {}, 1, "owner");
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [keep = ownedNode()](Touch*, Event*) { return false; };
    EventDispatcher::instance().addTouchListener(l, node);
    frames(1);                  // the CallFunc runs and is freed in the step, and with it the node it owned
    node->removeFromParent();   // frees the node and, through its handlers, the owned nodes
    EXPECT_EQ(ActionManager::instance().size(), 0u);
    EXPECT_FALSE(Scheduler::instance().isScheduled("tick", nullptr));
    // Two more frames would step anything still registered for a freed node.
    frames(2);
}

}   // namespace
