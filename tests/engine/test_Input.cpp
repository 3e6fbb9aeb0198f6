/*
 * Checks how touches and keys travel from the dispatcher to listeners bound to nodes. A touch is
 * offered from the topmost node down, following the draw order of the running scene; a listener
 * claims it by returning true from its began handler and then gets the moves and the end, while a
 * swallowing claim also keeps it from the nodes below. Handlers made by listen() append
 * "name:phase" to one shared list, so comparing that list checks both who was reached and in what
 * order.
 */
#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // A node covering the whole screen with a listener that records its events as "name:phase".
    TouchListener* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The handlers run after listen() has returned, so name and claims are captured by copy;
        // events is reached through this. The return value is the claim.
        l->onTouchBegan = [=](Touch*, Event*) {
            events.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [=](Touch*, Event*) { events.push_back(name + ":moved"); };
        l->onTouchEnded = [=](Touch*, Event*) { events.push_back(name + ":ended"); };
        l->onTouchCancelled = [=](Touch*, Event*) { events.push_back(name + ":cancelled"); };
        EventDispatcher::instance().addTouchListener(l, node);
        return l;
    }
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    void tap() {
        auto& d = EventDispatcher::instance();
        d.dispatchTouchBegan(Vec2(10, 10));
        d.dispatchTouchMoved(Vec2(12, 10));
        d.dispatchTouchEnded(Vec2(12, 10));
    }
    Scene* scene = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(InputTest, TopmostFirstAndSwallowingHidesTheTouchFromBelow) {
    struct Case {
        const char* name;
        bool topClaims, topSwallows;
        Events expected;
    };
    // Swallowing counts only together with a claim: in the last case top swallows but returns
    // false, so the touch goes on to bottom and top hears no more of it.
    const Case cases[] = {
        {"swallowing claim", true, true, {"top:began", "top:moved", "top:ended"}},
        {"claim without swallowing",
         true,
         false,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"no claim", false, true, {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        events.clear();
        Node* bottom = child(scene, 0);
        Node* top = child(scene, 0);   // same z, added later: drawn later
        listen(top, "top", c.topClaims, c.topSwallows);
        listen(bottom, "bottom", true, true);
        tap();
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(InputTest, PriorityFollowsDrawOrderAcrossTheWholeScene) {
    // The z of a listener's own node counts only among its siblings: what decides is where the
    // node comes in the draw order of the whole scene.
    Node* layer = child(scene, 1);
    Node* board = child(layer, 100);
    Node* below = child(scene, -5);
    Node* parentUnder = child(scene, 0);   // a node drawn before its own positive children
    Node* childOver = child(parentUnder, 1);
    Node* behindParent = child(parentUnder, -1);
    Node* dialog = child(scene, 2);
    // None of these claims the touch, so it passes through all six and the log shows the full
    // order.
    listen(board, "board", false, false);
    listen(below, "below", false, false);
    listen(parentUnder, "parent", false, false);
    listen(childOver, "childOver", false, false);
    listen(behindParent, "behind", false, false);
    listen(dialog, "dialog", false, false);
    EventDispatcher::instance().dispatchTouchBegan(Vec2(1, 1));
    // The draw order backwards. board has z 100 but sits in a layer with z 1, so dialog with z 2
    // comes first; behind has z -1 under its parent and comes after it.
    EXPECT_EQ(events, (Events{"dialog:began", "board:began", "childOver:began", "parent:began", "behind:began",
                              "below:began"}));
    // A dialog added later at the top gets the touch first.
    events.clear();
    Node* later = child(scene, 2);
    listen(later, "later", true, true);
    EventDispatcher::instance().dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(events, (Events{"later:began"}));
}

TEST_F(InputTest, HiddenStoppedOrDisabledListenersGetNothing) {
    Node* hiddenParent = child(scene);
    Node* hidden = child(hiddenParent);
    hiddenParent->setVisible(false);
    listen(hidden, "hidden", true, true);
    // This node has no parent and so is not part of the running scene; the RefPtr keeps it alive.
    RefPtr<Node> offstage(Node::create());
    listen(offstage.get(), "offstage", true, true);
    Node* disabledNode = child(scene);
    listen(disabledNode, "disabled", true, true)->setEnabled(false);
    // Below all the others, so it hears of the touch only if none of them takes it.
    Node* visible = child(scene, -1);
    listen(visible, "visible", true, true);
    tap();
    EXPECT_EQ(events, (Events{"visible:began", "visible:moved", "visible:ended"}));
    events.clear();
    EventDispatcher::instance().setEnabled(false);
    tap();
    EventDispatcher::instance().dispatchKeyPressed(KeyCode::Back);
    EXPECT_TRUE(events.empty());
    EventDispatcher::instance().setEnabled(true);
}

TEST_F(InputTest, DuringASceneSwitchTouchesReachTheIncomingSceneAndKeysWait) {
    auto& d = Director::instance();
    auto& input = EventDispatcher::instance();
    listen(child(scene), "out", true, true);
    Scene* in = Scene::create();
    listen(child(in), "in", true, true);
    int backs = 0;
    KeyListener* keys = KeyListener::create();
    keys->onKeyPressed = [&backs](KeyCode, Event*) { ++backs; };
    input.addKeyListener(keys, in);
    input.dispatchTouchBegan(Vec2(10, 10));   // held on the outgoing scene as the switch starts
    d.replaceScene(TransitionFadeTiles::create(0.5f, in));
    d.stepFrames(1);
    ASSERT_TRUE(d.isInTransition());
    input.dispatchTouchMoved(Vec2(12, 10));
    input.dispatchTouchEnded(Vec2(12, 10));
    // Neither scene gets the move or the end: the touch began on a scene that is going away, and
    // the incoming one never saw it begin.
    EXPECT_EQ(events, (Events{"out:began"})) << "the held touch's rest is dropped";
    events.clear();
    tap();
    input.dispatchKeyPressed(KeyCode::Back);
    EXPECT_EQ(events, (Events{"in:began", "in:moved", "in:ended"}));
    EXPECT_EQ(backs, 0) << "keys wait for the switch to end";
    d.stepFrames(30);
    ASSERT_FALSE(d.isInTransition());
    input.dispatchKeyPressed(KeyCode::Back);
    EXPECT_EQ(backs, 1);
}

TEST_F(InputTest, ListenersDieWithTheirNode) {
    Node* a = child(scene);
    TouchListener* l = listen(a, "a", true, true);
    // The test holds its own reference so that the listener can still be asked for its node after
    // that is gone; the answer is null, not a dangling pointer.
    RefPtr<TouchListener> keep(l);
    EXPECT_EQ(l->getNode(), a);
    scene->removeChild(a);
    frames(1);   // the node is gone now
    EXPECT_EQ(l->getNode(), nullptr);
    tap();
    EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, AHandlerMayDestroyNodesDuringDispatch) {
    Node* top = child(scene);
    Node* bottom = child(scene, -1);
    TouchListener* t = TouchListener::create();
    t->onTouchBegan = [&](Touch*, Event*) {
        events.push_back("top:began");
        scene->removeAllChildren();   // takes both nodes and their listeners away
        return true;
    };
    t->onTouchEnded = [&](Touch*, Event*) { events.push_back("top:ended"); };
    EventDispatcher::instance().addTouchListener(t, top);
    listen(bottom, "bottom", true, true);
    frames(1);   // only the tree holds the nodes now
    tap();
    // The node is destroyed while its own handler runs. Its claim then leads nowhere, so there is
    // no "top:ended", and bottom, removed in the same call, is skipped.
    EXPECT_EQ(events, (Events{"top:began"}));
}

TEST_F(InputTest, TouchLocationsAndKeys) {
    Node* n = child(scene);
    std::vector<Vec2> seen;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getStartLocation());
        return true;
    };
    // Delta is measured from the previous point: (8, 9) - (5, 5) = (3, 4).
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getDelta()); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getLocation()); };
    EventDispatcher::instance().addTouchListener(l, n);
    auto& d = EventDispatcher::instance();
    d.dispatchTouchBegan(Vec2(5, 5));
    d.dispatchTouchMoved(Vec2(8, 9));
    d.dispatchTouchEnded(Vec2(10, 9));
    EXPECT_EQ(seen, (std::vector<Vec2>{{5, 5}, {3, 4}, {10, 9}}));

    std::vector<std::string> keys;
    auto keyOn = [&](Node* node, const std::string& name, bool stop) {
        KeyListener* k = KeyListener::create();
        // name and stop are copied because they are parameters of keyOn, gone by the time a key
        // arrives; keys lives as long as the test.
        k->onKeyPressed = [&keys, name, stop](KeyCode code, Event* e) {
            keys.push_back(name + std::to_string(int(code)));
            if (stop) e->stopPropagation();
        };
        EventDispatcher::instance().addKeyListener(k, node);
    };
    keyOn(n, "scene", false);
    Node* dialog = child(scene, 5);
    keyOn(dialog, "dialog", true);
    d.dispatchKeyPressed(KeyCode::Back);
    // Keys go from the top down as well, and stopPropagation() ends the walk at dialog. The 6 is
    // the number of KeyCode::Back.
    EXPECT_EQ(keys, (std::vector<std::string>{"dialog6"}));
    dialog->removeFromParent();
    // Once off the tree dialog no longer stops the key, even before a frame has passed.
    d.dispatchKeyPressed(KeyCode::Back);
    EXPECT_EQ(keys, (std::vector<std::string>{"dialog6", "scene6"}));
}

}   // namespace
