// Widget touches (buttons) and the scroll view: events by phase, drags off, claims under a
// scroll view, percentages and clamping, clipping.
#include "EngineTestUtil.h"

using namespace engine;
using enginetest::fixture;
using enginetest::FixtureFilesTest;
using Ev = Widget::TouchEventType;

namespace {

// Every test gets a running, otherwise empty scene, and drives it by calling the event dispatcher
// directly with world positions.
class WidgetTest : public FixtureFilesTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: runScene() needs the engine that it prepares.
        FixtureFilesTest::SetUp();
        scene = runScene();
    }
    // A 100 x 40 button centred at (200, 300) that records its events.
    Button* makeButton(std::vector<Ev>& events, Node* parent) {
        Button* b = Button::create("ui/button.png", "", "", Widget::TextureResType::Local);
        // The size is given here so that it does not depend on the picture. Placed directly in the
        // scene, the button covers x 150 to 250 and y 280 to 320, and the touch positions in the
        // tests rely on these edges.
        b->setContentSize(Size(100, 40));
        b->setPosition(Vec2(200, 300));
        // The listener keeps a reference to the caller's vector, so the vector has to outlive
        // every touch sent to the button.
        b->addTouchEventListener([&events](Ref*, Ev e) { events.push_back(e); });
        parent->addChild(b);
        return b;
    }
    // Sends one whole touch: the first point begins it, the last ends it, those between are moves.
    // Two equal points make a tap without a move. The path must not be empty, and a single point
    // would begin a touch that nothing ends.
    void touch(std::initializer_list<Vec2> path) {
        auto& d = EventDispatcher::instance();
        auto it = path.begin();
        d.dispatchTouchBegan(*it);
        for (++it; it != path.end(); ++it)
            if (it + 1 != path.end())
                d.dispatchTouchMoved(*it);
            else
                d.dispatchTouchEnded(*it);
    }
    Scene* scene = nullptr;
};

TEST_F(WidgetTest, ButtonReportsEachPhase) {
    std::vector<Ev> events;
    Button* b = makeButton(events, scene);
    struct Case {
        const char* name;
        std::vector<Vec2> path;   // began, moves..., ended
        std::vector<Ev> expected;
    } cases[] = {
        {"tap", {{200, 300}, {200, 300}}, {Ev::Began, Ev::Ended}},
        {"edge counts", {{150, 280}, {250, 320}}, {Ev::Began, Ev::Ended}},
        {"drag inside", {{200, 300}, {210, 305}, {220, 310}}, {Ev::Began, Ev::Moved, Ev::Ended}},
        {"dragged off", {{200, 300}, {400, 300}, {400, 300}}, {Ev::Began, Ev::Moved, Ev::Canceled}},
        {"off and back",
         {{200, 300}, {400, 300}, {200, 300}, {200, 300}},
         {Ev::Began, Ev::Moved, Ev::Moved, Ev::Ended}},
        {"outside", {{100, 300}, {200, 300}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto& d = EventDispatcher::instance();
        d.dispatchTouchBegan(c.path.front());
        // The last point is left for the ended event, so a path of two points sends no move.
        // Writing i + 1 on the left avoids subtracting from an unsigned size.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) d.dispatchTouchMoved(c.path[i]);
        d.dispatchTouchEnded(c.path.back());
        EXPECT_EQ(events, c.expected);
        // Holds for every outcome: ended, canceled, or a touch the button never took because it
        // began outside, even if it ended inside.
        EXPECT_FALSE(b->isHighlighted());
    }
}

TEST_F(WidgetTest, HighlightFollowsTheFingerAndCancelEnds) {
    std::vector<Ev> events;
    Button* b = makeButton(events, scene);
    auto& d = EventDispatcher::instance();
    d.dispatchTouchBegan(Vec2(200, 300));
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getTouchBeganPosition(), Vec2(200, 300));
    // Far outside the button: the highlight goes, but the touch still belongs to the button, so
    // this move is reported and a later move back inside lights it again.
    d.dispatchTouchMoved(Vec2(500, 500));
    EXPECT_FALSE(b->isHighlighted());
    d.dispatchTouchMoved(Vec2(201, 301));
    EXPECT_TRUE(b->isHighlighted());
    // The position lies inside the button, yet the result is Canceled and not Ended: a cancelled
    // touch never counts as a press, wherever the finger is.
    d.dispatchTouchCancelled(Vec2(201, 301));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(events, (std::vector<Ev>{Ev::Began, Ev::Moved, Ev::Moved, Ev::Canceled}));
}

TEST_F(WidgetTest, DisabledHiddenOrUntouchableButtonsLetTouchesThrough) {
    std::vector<Ev> events, below;
    // Added to the scene before the holder, so the second button, with the same rectangle, lies on
    // top and is asked first.
    Button* under = makeButton(below, scene);
    Node* holder = Node::create();
    scene->addChild(holder);
    Button* b = makeButton(events, holder);
    // Each case is a switch: true makes the top button unable to take touches, false restores it.
    // Both directions are tested, so one case leaves nothing behind for the next.
    const std::pair<const char*, std::function<void(bool)>> cases[] = {
        {"disabled", [&](bool on) { b->setEnabled(!on); }},
        {"not touch-enabled", [&](bool on) { b->setTouchEnabled(!on); }},
        {"hidden", [&](bool on) { b->setVisible(!on); }},
        {"parent hidden", [&](bool on) { holder->setVisible(!on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        events.clear();
        below.clear();
        c.second(true);
        touch({{200, 300}, {200, 300}});
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(below, (std::vector<Ev>{Ev::Began, Ev::Ended}));   // the one underneath gets it
        c.second(false);
        below.clear();
        touch({{200, 300}, {200, 300}});
        EXPECT_EQ(events, (std::vector<Ev>{Ev::Began, Ev::Ended}));
        EXPECT_TRUE(below.empty());   // swallowed by the top one
    }
    (void)under;
}

TEST_F(WidgetTest, ButtonSizeComesFromThePictureUnlessGiven) {
    Button* b = Button::create("ui/button.png");
    // The size of the picture itself, taken over since no content size has been set yet.
    EXPECT_EQ(b->getContentSize(), Size(120, 40));
    b->setContentSize(Size(180, 70));
    EXPECT_EQ(b->getRendererNormal()->getContentSize(), Size(180, 70));   // stretched
    // The picture stays centred in the button: half of 180 x 70 is (90, 35).
    EXPECT_EQ(b->getRendererNormal()->getPosition(), Vec2(90, 35));
    // Missing pictures: one line each, size 0 until the layout gives one; then it can be hit.
    logLines.clear();
    std::vector<Ev> events;
    Button* nopic = Button::create("gone.png", "gone_too.png", "", Widget::TextureResType::Plist);
    // One line for each of the two names that cannot be found; the empty third name is no picture
    // at all and logs nothing.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(nopic->getContentSize(), Size(0, 0));
    nopic->setContentSize(Size(90, 90));
    nopic->setPosition(Vec2(600, 600));
    nopic->addTouchEventListener([&](Ref*, Ev e) { events.push_back(e); });
    scene->addChild(nopic);
    // A 90 x 90 button centred at (600, 600) reaches to 645, so (640, 640) is just inside and is
    // hit only because of the size given above.
    touch({{640, 640}, {640, 640}});
    EXPECT_EQ(events, (std::vector<Ev>{Ev::Began, Ev::Ended}));
}

TEST_F(WidgetTest, HandlerMayRemoveTheButton) {
    std::vector<Ev> events;
    Button* b = makeButton(events, scene);
    // This listener takes the place of the one makeButton() set; if both were called, each event
    // would be recorded twice.
    b->addTouchEventListener([&](Ref* sender, Ev e) {
        events.push_back(e);
        // The button leaves the tree while its own event is still being delivered, so the
        // dispatcher and the widget must cope with that after the handler returns.
        if (e == Ev::Ended) static_cast<Node*>(sender)->removeFromParent();
    });
    touch({{200, 300}, {200, 300}});
    frames(2);
    EXPECT_EQ(events, (std::vector<Ev>{Ev::Began, Ev::Ended}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    touch({{200, 300}, {200, 300}});
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetTest, LoadingBarDrawsItsPercentFromTheGivenEdge) {
    LoadingBar* bar = LoadingBar::create("ui/bar.png", Widget::TextureResType::Local, 150);
    // The 150 passed to create() is clamped to 100, as the -5 below is clamped to 0.
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(-5);
    EXPECT_EQ(bar->getPercent(), 0);
    // With the anchor in the corner the bar starts at world x 0, so the vertex positions below can
    // be read directly as distances from its left edge.
    bar->setAnchorPoint(Vec2(0, 0));
    scene->addChild(bar);
    // Renders the whole scene into a recorder. The bar is the only thing in the scene, so every
    // draw returned belongs to it.
    auto drawn = [&]() {
        enginetest::RecordingRenderer r;
        r.beginFrame(Color4B());
        Director::instance().render(r);
        return r.draws;
    };
    // At 0 percent the bar issues no draw at all, not one of zero width.
    EXPECT_TRUE(drawn().empty());
    bar->setPercent(25);
    auto d = drawn();
    ASSERT_EQ(d.size(), 1u);
    // The full bar is 200 x 20, and a quarter of its width is 50.
    EXPECT_FLOAT_EQ(enginetest::coveredArea(d[0]), 50 * 20);
    float minX = 1e9f;
    for (const auto& v : d[0].vertices) minX = std::min(minX, v.x);
    EXPECT_FLOAT_EQ(minX, 0);
    bar->setDirection(LoadingBar::Direction::Right);
    d = drawn();
    minX = 1e9f;
    for (const auto& v : d[0].vertices) minX = std::min(minX, v.x);
    // Filled from the right, the same 50 units cover x 150 to 200.
    EXPECT_FLOAT_EQ(minX, 150);
}

// The view covers world y 0 to 1000. The container's y offset runs from -3000, where its top is in
// view, to 0, where its bottom is.
class ScrollViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = ScrollView::create();
        view->setContentSize(Size(800, 1000));
        view->setInnerContainerSize(Size(800, 4000));   // a scroll range of 3000
        scene->addChild(view);
    }
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, PercentagesRunFromTopToBottomAndClamp) {
    // Percent 0 is the top, so the offset is -3000 * (1 - percent / 100): 25 percent gives -2250.
    // Percentages outside 0 to 100 are clamped first, and the clamped value is what reads back.
    struct Case {
        float percent, y, readBack;
    } cases[] = {{0, -3000, 0}, {100, 0, 100}, {50, -1500, 50}, {25, -2250, 25}, {-20, -3000, 0}, {250, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        view->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.y);
        EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), c.readBack);
    }
    view->setInnerContainerPosition(Vec2(-50, 200));   // the container always covers the view
    // The container is exactly as wide as the view, so x can only be 0; y 200 would leave a gap at
    // the bottom and is held at 0.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    view->setInnerContainerPosition(Vec2(30, -9000));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -3000));
    // A container smaller than the view is made as large as the view: nothing to scroll.
    view->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(view->getInnerContainerSize(), Size(800, 1000));
    // With a scroll range of zero every percentage means the same place.
    view->jumpToPercentVertical(70);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndMoveWithIt) {
    Node* marker = Node::create();
    marker->setPosition(Vec2(100, 3900));
    view->addChild(marker, 2);
    EXPECT_EQ(marker->getParent(), view->getInnerContainer());
    view->jumpToTop();
    // The offset at the top is -3000, so 3900 in the container appears at 900; at the bottom the
    // offset is 0 and both are equal.
    EXPECT_FLOAT_EQ(marker->convertToWorldSpace(Vec2()).y, 900);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(marker->convertToWorldSpace(Vec2()).y, 3900);
    // Looked up, counted and removed through the scroll view, as screens do with its markers.
    marker->setTag(41);
    marker->setName("marker");
    EXPECT_EQ(view->getChildByTag(41), marker);
    EXPECT_EQ(view->getChildByName("marker"), marker);
    // Counts what was added to the view; the inner container itself is not included.
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(scene->findChildByName("marker"), marker);
    view->removeChild(marker);
    EXPECT_EQ(view->getChildrenCount(), 0u);
    view->removeChild(view->getInnerContainer());   // the container itself stays
    EXPECT_EQ(view->getInnerContainer()->getParent(), view);
}

TEST_F(ScrollViewTest, ScrollsOverTimeToTheTarget) {
    view->jumpToBottom();
    view->scrollToPercentVertical(0, 1.0f, false);
    EXPECT_TRUE(view->isScrolling());
    frames(31);   // the first frame only starts the update
    // Thirty steps are half of the one second, so half of the way to -3000. One step moves 50, and
    // the tolerance allows for about one step more or less.
    EXPECT_NEAR(view->getInnerContainerPosition().y, -1500, 60);
    frames(40);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    // An attenuated scroll is ahead of a linear one halfway through.
    view->scrollToPercentVertical(100, 1.0f, true);
    frames(31);
    // Going from -3000 to 0, a linear scroll would be at -1500 here; the attenuated one has to be
    // at least 500 further.
    EXPECT_GT(view->getInnerContainerPosition().y, -1500 + 500);
}

TEST_F(ScrollViewTest, DraggingScrollsEvenWhenAChildButtonHasTheTouch) {
    // Without this the container could glide on after the release, and the exact position checked
    // below would not hold.
    view->setInertiaScrollEnabled(false);
    view->jumpToPercentVertical(50);   // container at -1500
    std::vector<Ev> events;
    Button* b = makeButton(events, view);   // at (200, 300) in the container: world 200, 300 - 1500
    b->setPosition(Vec2(200, 1800));        // world (200, 300)
    auto& d = EventDispatcher::instance();
    d.dispatchTouchBegan(Vec2(200, 300));
    d.dispatchTouchMoved(Vec2(200, 340));
    d.dispatchTouchMoved(Vec2(200, 400));
    d.dispatchTouchEnded(Vec2(200, 400));
    // The finger went up 100 in all, 40 and then 60, and the container follows it one to one from
    // -1500.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -1400);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events.front(), Ev::Began);
    EXPECT_EQ(events.back(), Ev::Ended);   // the button moved with the finger
    // A drag on empty space scrolls too; horizontal movement is ignored; the edge clamps.
    d.dispatchTouchBegan(Vec2(600, 500));
    // The 4500 upwards would carry the container far past its limit, so it stops at 0; the 50
    // sideways changes nothing.
    d.dispatchTouchMoved(Vec2(650, 5000));
    d.dispatchTouchEnded(Vec2(650, 5000));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    // A touch that begins outside the view does nothing.
    d.dispatchTouchBegan(Vec2(400, 1100));
    // Downwards on purpose: the container stands at 0, so a drag that was wrongly taken would move
    // it visibly, while an upward one would be clamped and prove nothing.
    d.dispatchTouchMoved(Vec2(400, 200));
    d.dispatchTouchEnded(Vec2(400, 200));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ButtonsScrolledOutOfTheViewCannotBePressed) {
    view->jumpToBottom();
    std::vector<Ev> events;
    Button* b = makeButton(events, view);
    // The button is still within the 4000-high container and its own rectangle contains the touch,
    // so only the view's edge can keep the press away.
    b->setPosition(Vec2(200, 1100));   // world y 1100: above the 1000-high view
    touch({{200, 1100}, {200, 1100}});
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, GlidesAfterAFlingAndStops) {
    view->jumpToPercentVertical(50);
    auto& d = EventDispatcher::instance();
    d.dispatchTouchBegan(Vec2(400, 300));
    for (int i = 1; i <= 5; ++i) {
        d.dispatchTouchMoved(Vec2(400, 300 + 20.0f * float(i)));
        // A frame after each move lets time pass during the drag, which makes it a steady movement
        // of 20 per frame and not a single jump.
        frames(1);
    }
    d.dispatchTouchEnded(Vec2(400, 400));
    float released = view->getInnerContainerPosition().y;
    EXPECT_TRUE(view->isScrolling());
    // Far more frames than the glide needs; it must come to rest by itself within them.
    frames(600);
    EXPECT_FALSE(view->isScrolling());
    // The glide goes on in the direction of the fling, beyond where the finger let go.
    EXPECT_GT(view->getInnerContainerPosition().y, released + 50);
}

TEST_F(ScrollViewTest, DrawsItsChildrenClippedToItsRectangle) {
    Sprite* s = Sprite::create("ui/bar.png");
    view->addChild(s);
    enginetest::RecordingRenderer r;
    r.beginFrame(Color4B());
    Director::instance().render(r);
    // The first draw, between the stencil and content marks, is the clip shape; the second is the
    // sprite.
    std::vector<std::string> expected = {"stencil 0.0", "draw", "content", "draw", "end"};
    EXPECT_EQ(r.events, expected);
    EXPECT_EQ(r.draws.at(0).texture, nullptr);
    // The clip shape has no texture and covers the view's 800 x 1000, not the 800 x 4000 of the
    // container.
    EXPECT_FLOAT_EQ(enginetest::coveredArea(r.draws.at(0)), 800 * 1000);
}

}   // namespace
