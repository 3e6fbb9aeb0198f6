// Input and lookups of reef-sim on a screen built by a test-only command: where `tap` and
// `touch` land, which of several same-named nodes they pick, what `print label`, `print visible`
// and `print dialogs` report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Sim.h"
#include "SimCommands.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/UI.h"

// At namespace scope, as the game's classes are, so that their names print plainly.
class SimTestDialog : public engine::Layer {
public:
    static SimTestDialog* create() { return engine::createAndInit<SimTestDialog>(); }
};
class SimTestOverlay : public engine::Layer {
public:
    static SimTestOverlay* create() { return engine::createAndInit<SimTestOverlay>(); }
};

namespace {

std::vector<std::string>& events() {
    static std::vector<std::string> all;
    return all;
}

std::string point(const engine::Vec2& p) {
    std::ostringstream text;
    text << p.x << "," << p.y;
    return text.str();
}

// A touch target that records, in its own space, where each phase of a touch landed.
engine::Node* target(const std::string& name, const engine::Size& size) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setContentSize(size);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::TouchListener* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 local = node->convertTouchToNodeSpace(touch);
        const engine::Size s = node->getContentSize();
        if (local.x < 0 || local.y < 0 || local.x > s.width || local.y > s.height) return false;
        events().push_back(node->getName() + " began " + point(local));
        return true;
    };
    listener->onTouchMoved = [node](engine::Touch* touch, engine::Event*) {
        events().push_back(node->getName() + " moved " + point(node->convertTouchToNodeSpace(touch)));
    };
    listener->onTouchEnded = [node](engine::Touch* touch, engine::Event*) {
        events().push_back(node->getName() + " ended " + point(node->convertTouchToNodeSpace(touch)) + " frame " +
                           std::to_string(engine::Director::instance().getTotalFrames()));
    };
    engine::EventDispatcher::instance().addTouchListener(listener, node);
    return node;
}

const sim::DialogRule testDialogs([](const engine::Node* node) {
    return dynamic_cast<const SimTestDialog*>(node) != nullptr || dynamic_cast<const SimTestOverlay*>(node) != nullptr;
});

// The screen: a scaled and moved group holding the target "Pad" (and, drawn above it, a hidden
// "Pad" that must never be chosen), a label, a titled button; and dialogs: an overlay under the
// screen's content (z -1), a dialog above it with another dialog inside.
const sim::Command testScreen("test-screen", [](sim::Context& sim, const sim::Args&) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* screen = engine::Layer::create();
    scene->addChild(screen);
    engine::Node* group = engine::Node::create();
    group->setPosition(100, 200);
    group->setScale(2);
    screen->addChild(group);
    engine::Node* pad = target("Pad", engine::Size(100, 50));
    pad->setPosition(150, 100);
    group->addChild(pad);
    engine::Node* hiddenPad = target("Pad", engine::Size(10, 10));
    hiddenPad->setVisible(false);
    group->addChild(hiddenPad, 5);
    engine::Label* label = engine::Label::createWithBMFont("fnt/none.fnt", "12 moves");
    label->setName("Label_1");
    screen->addChild(label);
    engine::Button* button = engine::Button::create();
    button->setName("Button_1");
    button->setTitleText("Play");
    screen->addChild(button);
    engine::Node* plain = engine::Node::create();
    plain->setName("Plain");
    screen->addChild(plain);

    screen->addChild(SimTestOverlay::create(), -1);
    SimTestDialog* dialog = SimTestDialog::create();
    dialog->addChild(SimTestDialog::create(), 10);
    screen->addChild(dialog, 20);
    engine::Director::instance().runWithScene(scene);
    sim.stepFrame();
});

struct Result {
    int code;
    std::string out;
    std::string err;
};

Result runSim(const std::string& script) {
    events().clear();
    std::istringstream in(script);
    std::ostringstream out, err;
    const int code = sim::run({"run", "-"}, in, out, err);
    return {code, out.str(), err.str()};
}

TEST(ReefSimInputTest, TapHitsTheCentreOfTheVisibleNode) {
    const Result r = runSim("test-screen\ntap Pad\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Pad's centre in its own space, touched down and, one frame later, up.
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0], "Pad began 50,25");
    EXPECT_EQ(events()[1].substr(0, 15), "Pad ended 50,25");
    const unsigned long downFrame = 1;   // test-screen ran one frame
    EXPECT_EQ(events()[1], "Pad ended 50,25 frame " + std::to_string(downFrame + 1));
}

TEST(ReefSimInputTest, RawTouchesInDesignUnits) {
    // Pad spans (300, 350) to (500, 450) on the screen: the group doubles it and moves it.
    const Result r = runSim("test-screen\ntouch down 300 350\ntouch move 400 400\ntouch up 500 450\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(events(), (std::vector<std::string>{"Pad began 0,0", "Pad moved 50,25", "Pad ended 100,50 frame 3"}));
}

TEST(ReefSimInputTest, LabelsVisibilityAndDialogs) {
    const Result r = runSim(
        "test-screen\nprint label Label_1\nprint label Button_1\nprint visible Pad\nprint visible Nowhere\n"
        "print dialogs\nprint scene\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "12 moves\nPlay\n1\n0\nSimTestOverlay SimTestDialog SimTestDialog\nengine::Layer\n");
    const Result plain = runSim("test-screen\nprint label Plain\n");
    EXPECT_EQ(plain.code, 2);
    EXPECT_NE(plain.err.find("-:2: print label: the node 'Plain' (engine::Node) shows no text"), std::string::npos)
        << plain.err;
}

}   // namespace
