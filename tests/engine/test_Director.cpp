/*
 * Drives the director frame by frame and checks scene switches, tile-fade transitions, screen
 * fitting, step order, the virtual clock, the window and application hooks, and several steps per
 * frame. Test scenes append +tag on entering, -tag on leaving and ~tag on destruction to one
 * string, so a single comparison fixes the order of a switch. Once a scene is running, a switch is
 * queued and takes effect at the end of a frame, so a test steps a frame before it looks for the
 * result. The director is a shared singleton whose state carries over between steps of a test
 * until reset().
 */
#include <algorithm>
#include <cmath>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

namespace {

class DirectorTest : public EngineTest {
protected:
    std::string log;   // outlives the scenes that write to it (TearDown drops them)
};

// A scene that logs its life.
struct LifeScene : Scene {
    std::string* log = nullptr;
    std::string tag;
    // The hooks and the destructor write through log without a null check, so a scene has to come
    // from here, with log set before it is entered or released. The pool owns the result until
    // someone retains it.
    static LifeScene* make(const std::string& tag, std::string* log) {
        auto* s = new LifeScene();
        s->init();
        s->tag = tag;
        s->log = log;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        *log += "+" + tag;
    }
    void onExit() override {
        Scene::onExit();
        *log += "-" + tag;
    }
    ~LifeScene() override { *log += "~" + tag; }
};

TEST_F(DirectorTest, FirstSceneAtOnceThenSwitchesAtTheEndOfTheFrame) {
    auto& d = Director::instance();
    LifeScene* a = LifeScene::make("a", &log);
    d.runWithScene(a);
    EXPECT_EQ(d.getRunningScene(), a);
    EXPECT_EQ(log, "+a");
    frames(1);
    bool sawOldSceneInFrame = false;
    LifeScene* b = LifeScene::make("b", &log);
    // The delay is 0, so this fires in the next frame. The request made inside it is put off until
    // the frame ends, which keeps the scene whose timer is running alive.
    a->scheduleOnce(
        [&](float) {
            d.replaceScene(b);
            sawOldSceneInFrame = d.getRunningScene() == a;
        },
        0, "switch");
    frames(1);
    EXPECT_TRUE(sawOldSceneInFrame);
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(log, "+a-a+b~a");   // the replaced scene is released with the frame
    EXPECT_FALSE(d.isInTransition());
}

TEST_F(DirectorTest, TileFadeTransitionTakesHalfASecond) {
    auto& d = Director::instance();
    d.runWithScene(LifeScene::make("a", &log));
    frames(1);
    LifeScene* b = LifeScene::make("b", &log);
    int inTimerFired = 0, outTimerFired = 0;
    b->schedule([&](float) { ++inTimerFired; }, 0, "tick");
    d.getRunningScene()->schedule([&](float) { ++outTimerFired; }, 0, "tick");
    // The transition goes in as a scene that wraps b; asking for it changes nothing yet, so the
    // log still reads "+a".
    d.replaceScene(TransitionFadeTiles::create(0.5f, b));
    EXPECT_EQ(log, "+a");
    frames(1);   // the transition starts at the end of this frame
    ASSERT_TRUE(d.isInTransition());
    EXPECT_EQ(d.getActiveScene(), b);
    EXPECT_EQ(log, "+a+b");
    EXPECT_TRUE(EventDispatcher::instance().isSwitchingScenes());
    int framesInTransition = 0;
    // The cap makes a transition that never ends fail the count below instead of hanging the test.
    while (d.isInTransition() && framesInTransition < 100) {
        frames(1);
        ++framesInTransition;
    }
    EXPECT_EQ(framesInTransition, 30);
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(log, "+a+b-a~a");
    EXPECT_FALSE(EventDispatcher::instance().isSwitchingScenes());
    EXPECT_EQ(inTimerFired, 30);    // the incoming scene ran from the first frame
    // One frame before the transition took over plus its 30.
    EXPECT_EQ(outTimerFired, 31);   // the outgoing one kept running until the end
}

TEST_F(DirectorTest, SwitchesDuringATransitionOrToTheShownScene) {
    auto& d = Director::instance();
    LifeScene* a = LifeScene::make("a", &log);
    d.runWithScene(a);
    // Both requests name the scene already shown, one plainly and one through a transition;
    // neither makes it leave and enter again.
    d.replaceScene(a);
    d.replaceScene(TransitionFadeTiles::create(0.5f, a));
    frames(1);
    EXPECT_EQ(d.getRunningScene(), a);
    EXPECT_EQ(log, "+a");
    d.replaceScene(TransitionFadeTiles::create(0.5f, LifeScene::make("b", &log)));
    // The transition starts at the end of the first of these, so 9 of its 30 frames have been
    // played.
    frames(10);
    ASSERT_TRUE(d.isInTransition());
    // A second switch completes the running transition at once, then starts its own.
    d.replaceScene(TransitionFadeTiles::create(0.5f, LifeScene::make("c", &log)));
    frames(1);
    // The fade to b is cut short: a leaves and is destroyed before c enters. b then stays until
    // c's own fade ends 30 frames later.
    EXPECT_EQ(log, "+a+b-a~a+c");
    EXPECT_EQ(d.getActiveScene()->getChildrenCount(), 0u);
    frames(30);
    EXPECT_FALSE(d.isInTransition());
    EXPECT_EQ(log, "+a+b-a~a+c-b~b");
    EXPECT_FALSE(EventDispatcher::instance().isSwitchingScenes());
}

TEST_F(DirectorTest, TransitionDrawsIncomingUnderOutgoingTilesFadingFromTopRight) {
    auto& d = Director::instance();
    Scene* out = Scene::create();
    out->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    d.runWithScene(out);
    Scene* in = Scene::create();
    in->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    d.replaceScene(TransitionFadeTiles::create(0.5f, in));
    frames(1);
    RecordingRenderer r;
    d.render(r);
    ASSERT_FALSE(r.draws.empty());
    EXPECT_EQ(r.draws[0].vertices[0].b, 255);   // the incoming scene first, beneath
    // At the start the outgoing scene covers everything, unfaded.
    EXPECT_EQ(r.draws.back().vertices[0].r, 255);
    EXPECT_EQ(r.draws.back().vertices[0].a, 255);
    frames(15);   // halfway
    d.render(r);
    // Each masked draw of the outgoing scene follows a mask of tiles: the mask's centre and the
    // opacity tell which part of the screen fades how far.
    float topRightOpacity = -1, bottomLeftOpacity = -1;
    // Draw 0 is the incoming scene, so masks sit at odd indices and each one's outgoing draw
    // follows it; i + 1 must stay in range for the pair.
    for (size_t i = 1; i + 1 < r.draws.size(); i += 2) {
        const auto& mask = r.draws[i];
        float cx = 0, cy = 0;
        for (const Vertex& v : mask.vertices) cx += v.x, cy += v.y;
        cx /= float(mask.vertices.size());
        cy /= float(mask.vertices.size());
        float a = r.draws[i + 1].vertices[0].a;
        // The centre is the mean of the mask's vertices, compared with (400, 640), the middle of
        // an 800 x 1280 screen. The first mask in the top right counts and the last in the bottom
        // left; -1 means none was found, which the asserts below catch.
        if (cx > 400 && cy > 640 && topRightOpacity < 0) topRightOpacity = a;
        if (cx < 400 && cy < 640) bottomLeftOpacity = a;
    }
    ASSERT_GE(bottomLeftOpacity, 0);
    ASSERT_GE(topRightOpacity, 0);
    EXPECT_LT(topRightOpacity, bottomLeftOpacity);
    // Every frame of the sweep draws the outgoing scene in at most five masked passes.
    while (d.isInTransition()) {
        d.render(r);
        EXPECT_LE(std::count(r.events.begin(), r.events.end(), "stencil 0.0"), 5);
        frames(1);
    }
    // 1 frame to start, 15 to the halfway point and 15 in the loop.
    EXPECT_EQ(d.getTotalFrames(), 31u);
    d.render(r);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].vertices[0].b, 255);
}

TEST_F(DirectorTest, FillAndCropVisibleArea) {
    struct Case {
        float w, h;
        Size visible;
        Vec2 origin;
        float scale;
    };
    // The scale is the larger of w / 800 and h / 1280, so the design area fills the window and the
    // overhang is cut equally on both sides. For 1280 x 800 that is max(1.6, 0.625) = 1.6: 1280 /
    // 1.6 = 800 wide, 800 / 1.6 = 500 high, and (1280 - 500) / 2 = 390 is the bottom edge.
    const Case cases[] = {
        {800, 1280, {800, 1280}, {0, 0}, 1},      {720, 1280, {720, 1280}, {40, 0}, 1},
        {1080, 1920, {720, 1280}, {40, 0}, 1.5f}, {1280, 800, {800, 500}, {0, 390}, 1.6f},
        {400, 640, {800, 1280}, {0, 0}, 0.5f},
    };
    auto& d = Director::instance();
    d.setDesignResolution(800, 1280);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        d.setFrameSize(c.w, c.h);
        EXPECT_NEAR(d.getVisibleSize().width, c.visible.width, 1e-3);
        EXPECT_NEAR(d.getVisibleSize().height, c.visible.height, 1e-3);
        EXPECT_NEAR(d.getVisibleOrigin().x, c.origin.x, 1e-3);
        EXPECT_NEAR(d.getVisibleOrigin().y, c.origin.y, 1e-3);
        EXPECT_NEAR(d.getContentScale(), c.scale, 1e-5);
        // The window's top-left pixel is the visible area's top-left corner; its bottom-right
        // pixel corner is the visible area's bottom-right.
        Vec2 tl = d.convertFramePointToDesign(Vec2(0, 0));
        Vec2 br = d.convertFramePointToDesign(Vec2(c.w, c.h));
        EXPECT_NEAR(tl.x, c.origin.x, 1e-3);
        // Window y grows downwards and design y upwards: for 1280 x 800 the top edge is 390 + 500
        // = 890 and the bottom edge 390.
        EXPECT_NEAR(tl.y, c.origin.y + c.visible.height, 1e-3);
        EXPECT_NEAR(br.x, c.origin.x + c.visible.width, 1e-3);
        EXPECT_NEAR(br.y, c.origin.y, 1e-3);
        // And back: a design point lands on the pixel it came from (tests touch the screen there).
        Vec2 back = d.convertDesignToFramePoint(d.convertFramePointToDesign(Vec2(c.w * 0.3f, c.h * 0.8f)));
        EXPECT_NEAR(back.x, c.w * 0.3f, 1e-2);
        EXPECT_NEAR(back.y, c.h * 0.8f, 1e-2);
    }
    EXPECT_EQ(d.getWinSize(), Size(800, 1280));
}

TEST_F(DirectorTest, FrameStepOrder) {
    auto& d = Director::instance();
    Scene* s = runScene();
    std::vector<std::string> order;
    struct Updater : Node {
        std::vector<std::string>* order;
        void update(float) override { order->push_back("update"); }
    };
    auto* u = new Updater();
    u->order = &order;
    u->autorelease();
    s->addChild(u);
    u->scheduleUpdate();
    u->schedule([&](float) { order.push_back("timer"); }, 0, "t");
    u->runAction(CallFunc::create([&] { order.push_back("action"); }));
    Scheduler::instance().performInMainThread([&] { order.push_back("task"); });
    // The service survives reset() and may run after this test has returned, when order is gone.
    // It therefore captures nothing and goes through a static pointer that is set to null at the
    // end.
    static std::vector<std::string>* serviceLog = nullptr;
    serviceLog = &order;
    d.addFrameService([] {
        if (serviceLog) serviceLog->push_back("service");
    });
    bool pooled = false;
    struct Probe : Ref {
        bool* flag;
        ~Probe() override { *flag = true; }
    };
    auto* p = new Probe();
    p->flag = &pooled;
    p->autorelease();
    double timeBefore = d.getTotalTime();
    clock::setNow(1000);
    frames(1);
    clock::useSystemClock();
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update", "timer", "task", "service"}));
    EXPECT_TRUE(pooled);
    EXPECT_EQ(d.getTotalFrames(), 1u);
    EXPECT_NEAR(d.getTotalTime() - timeBefore, 1.0 / 60, 1e-6);
    order.clear();
    // A stopped director ignores steps altogether: no callback runs and the frame count stays at
    // 1.
    d.stopAnimation();
    frames(5);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(d.getTotalFrames(), 1u);
    d.startAnimation();
    d.reset();
    frames(1);   // the service outlives reset(); the scene-bound callbacks do not
    EXPECT_EQ(order, (std::vector<std::string>{"service"}));
    serviceLog = nullptr;
}

TEST_F(DirectorTest, VirtualClockAdvancesWithFrames) {
    clock::setNow(1700000000);
    frames(59);
    EXPECT_EQ(clock::now(), 1700000000);
    frames(1);
    EXPECT_EQ(clock::now(), 1700000001);
    // 60 + 150 frames are 3.5 seconds, and the clock shows whole ones.
    frames(150);
    EXPECT_EQ(clock::now(), 1700000003);
    clock::useSystemClock();
    EXPECT_GT(clock::now(), 1700000003);
}

TEST_F(DirectorTest, WindowAndApplication) {
    Window* w = Window::create("My Game", 720, 1280);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isHeadless());
    EXPECT_EQ(w->getTitle(), "My Game");
    setWindow(w);
    EXPECT_EQ(getWindow(), w);
    EXPECT_EQ(Director::instance().getFrameSize(), Size(720, 1280));
    frames(1);   // the director keeps the window alive
    EXPECT_EQ(getWindow()->getFrameSize(), Size(720, 1280));
    setWindow(nullptr);

    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { Director::instance().stopAnimation(); }
        void applicationWillEnterForeground() override { Director::instance().startAnimation(); }
    };
    {
        // An application registers itself as the instance when constructed and unregisters when
        // destroyed, hence the inner scope.
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.getContextAttributes().stencil, 8);
        Application::getInstance()->applicationDidEnterBackground();
        EXPECT_FALSE(Director::instance().isAnimating());
        Application::getInstance()->applicationWillEnterForeground();
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}   // namespace

namespace {

TEST_F(DirectorTest, StepsPerFrameRunTheSameStepsSooner) {
    // The same schedule at one step a frame and at eight: the same callbacks in the same order,
    // on the same virtual clock, in an eighth of the frames.
    auto run = [&](int steps) {
        // The runs compare absolute times, so the second has to start from the same total time as
        // the first.
        Director::instance().reset();
        auto& d = Director::instance();
        d.runWithScene(LifeScene::make("s", &log));
        std::vector<std::pair<int, double>> fired;
        Node* node = Node::create();
        d.getRunningScene()->addChild(node);
        node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                             fired.push_back({1, d.getTotalTime()});
                                         })));
        // Due at 0.3 s, before the action at 0.5 s, though added after it: the order below comes
        // from time, not from registration.
        node->scheduleOnce([&](float) { fired.push_back({2, d.getTotalTime()}); }, 0.3f, "two");
        d.setStepsPerFrame(steps);
        int frames = 0;
        while (fired.size() < 2 && frames < 100) {
            d.step(1.0f / 60);
            ++frames;
        }
        d.setStepsPerFrame(1);
        return std::make_pair(fired, frames);
    };
    const auto one = run(1), eight = run(8);
    ASSERT_EQ(one.first.size(), 2u);
    EXPECT_EQ(one.first[0].first, 2);
    ASSERT_EQ(eight.first.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(eight.first[i].first, one.first[i].first);
        EXPECT_DOUBLE_EQ(eight.first[i].second, one.first[i].second);
    }
    // Rounded up, as the last frame may need only some of its eight steps: 30 single steps give 37
    // / 8 = 4.
    EXPECT_EQ(eight.second, (one.second + 7) / 8);
}

TEST_F(DirectorTest, LoweringTheStepsEndsTheFrameAndResetRestoresOne) {
    auto& d = Director::instance();
    d.runWithScene(LifeScene::make("s", &log));
    int ticks = 0;
    d.getRunningScene()->schedule(
        [&](float) {
            // The new count takes effect inside the running frame: three of its ten steps are done
            // and the rest are dropped, and the next frame makes one.
            if (++ticks == 3) d.setStepsPerFrame(1);
        },
        0, "tick");
    d.setStepsPerFrame(10);
    d.step(1.0f / 60);
    EXPECT_EQ(ticks, 3) << "the frame stops at the step that lowered it";
    d.step(1.0f / 60);
    EXPECT_EQ(ticks, 4);
    d.setStepsPerFrame(0);
    EXPECT_EQ(d.getStepsPerFrame(), 1);
    d.setStepsPerFrame(5);
    d.reset();
    EXPECT_EQ(d.getStepsPerFrame(), 1);
}

}   // namespace

namespace {

// A step that is not a number counts as none: the action stays where it was and goes on after.
TEST_F(DirectorTest, AStepThatIsNotAFiniteNumberCountsAsZero) {
    // Adding a NaN to the elapsed time would leave it NaN for good, and an infinity would end the
    // move at once.
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        SCOPED_TRACE(bad);
        Scene* scene = runScene();
        Node* node = Node::create();
        scene->addChild(node);
        node->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
        frames(6);
        const float before = node->getPositionX();
        logLines.clear();
        Director::instance().step(bad);
        EXPECT_EQ(node->getPositionX(), before);
        EXPECT_EQ(logLines.size(), 1u);
        frames(60);
        EXPECT_FLOAT_EQ(node->getPositionX(), 100);
        Director::instance().reset();
    }
}

}   // namespace
