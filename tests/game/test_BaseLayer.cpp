// The popup base: the modal backdrop and touch guard, the press feedback on every touch phase,
// the leaving pulse whose destination runs 0.3 s after release, and close at once. Also the
// lighter feedback of TouchUtil.
#include "BaseLayer.h"
#include "LevelScreenFixture.h"
#include "MapScene.h"
#include "TouchUtil.h"

using namespace engine;

namespace {
// Picks which BaseLayer handler the dialog's button calls, so one test dialog serves all four ways
// of leaving a popup.
enum class Bound { Back, Next, Restart, Close };

// The smallest popup that can be pressed: a BaseLayer with one 100 x 100 button in the middle of
// the design area. `level` matters to Next and Restart, `showTarget` to Next alone; Back and Close
// ignore both.
class Dialog : public BaseLayer {
public:
    static Dialog* create(Bound bound, int level, bool showTarget) {
        Dialog* d = createAndInit<Dialog>();
        d->button = Button::create();
        d->button->setContentSize(Size(100, 100));
        d->button->setPosition(400, 640);
        d->button->setName("dialog_button");
        d->addChild(d->button, 1);
        // The lambda keeps a plain pointer to the dialog. That is enough because the button is the
        // dialog's own child.
        d->button->addTouchEventListener([d, bound, level, showTarget](Ref* s, TouchType t) {
            switch (bound) {
                case Bound::Back: d->back(s, t); break;
                case Bound::Next: d->next(s, t, level, showTarget); break;
                case Bound::Restart: d->restart(s, t, level); break;
                case Bound::Close: d->close(s, t); break;
            }
        });
        return d;
    }
    Button* button = nullptr;
};
}   // namespace

class BaseLayerTest : public LevelScreenTest {
protected:
    // Adds the dialog above whatever the scene holds and runs a frame before the test touches it.
    // Sounds made up to here are thrown away, so a later takeSounds() returns just what the test's
    // own touches caused.
    Dialog* open(Bound bound, int level = 0, bool showTarget = false) {
        Dialog* d = Dialog::create(bound, level, showTarget);
        scene()->addChild(d, 100);
        frames(1);
        takeSounds();
        return d;
    }
};

TEST_F(BaseLayerTest, BackdropDimsAndTheGuardSwallowsTouchesForTheScreenBelow) {
    int belowPresses = 0;
    Button* below = Button::create();
    below->setContentSize(Size(800, 1280));
    below->setPosition(400, 640);
    // Counts completed presses only; a press that is cancelled or merely begun leaves the number
    // alone.
    below->addTouchEventListener(
        [&](Ref*, Widget::TouchEventType t) { belowPresses += t == Widget::TouchEventType::Ended; });
    scene()->addChild(below, 0);

    Dialog* dialog = open(Bound::Close);
    // Children are kept in draw order, so the backdrop at z 0 comes before the button, which was
    // added at z 1.
    LayerColor* backdrop = dynamic_cast<LayerColor*>(dialog->getChildren().at(0));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getLocalZOrder(), 0);
    EXPECT_EQ(backdrop->getOpacity(), BaseLayer::BACKDROP_ALPHA);
    EXPECT_EQ(backdrop->getDisplayedColor(), Color3B::BLACK);
    EXPECT_FLOAT_EQ(backdrop->getScale(), 2.0f);

    // The point lies outside the dialog's button (350..450 x 590..690) but inside `below`, which
    // covers the whole 800 x 1280 area. Without the guard this touch would count as a press.
    touchDown(Vec2(50, 50));   // outside the dialog's button: the guard takes it
    touchUp(Vec2(50, 50));
    EXPECT_EQ(belowPresses, 0);

    // Closing takes the dialog out of the scene. The extra reference keeps it alive so that its
    // parent can still be read afterwards.
    RefPtr<Dialog> keep(dialog);
    tap(dialog->button);   // the dialog's own button still works: close
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The same screen button answers once the dialog is gone, which shows that the guard, not a
    // dead button, kept the count at 0 before.
    tap(below);
    EXPECT_EQ(belowPresses, 1);
}

TEST_F(BaseLayerTest, FeedbackOnEveryPhaseAndCancelBounces) {
    Dialog* dialog = open(Bound::Back);
    Button* b = dialog->button;

    Vec2 at = centreOf(b);
    // touchDown runs one frame itself, so the five frames further down complete six steps, 0.1 s
    // at 60 frames a second.
    touchDown(at);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/click.mp3"});
    EXPECT_EQ(b->getColor(), Color3B(250, 250, 255));
    frames(5);   // six steps of the first 0.1 s
    EXPECT_FLOAT_EQ(b->getScale(), 0.8f);
    // The pulse swings between 0.8 and 0.9 every 0.1 s for as long as the finger stays down.
    frames(6);
    EXPECT_FLOAT_EQ(b->getScale(), 0.9f);
    frames(6);
    EXPECT_FLOAT_EQ(b->getScale(), 0.8f);

    // Released away from the button: white, 1.0, then 0.85 and back to 1.0; nothing else.
    touchMove(Vec2(-300, -300));
    // Dispatched directly instead of through touchUp, which would run a frame: the colour and
    // scale set by the event itself have to be read before the bounce moves them.
    EventDispatcher::instance().dispatchTouchEnded(Vec2(-300, -300));
    EXPECT_EQ(b->getColor(), Color3B::WHITE);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    frames(6);
    EXPECT_FLOAT_EQ(b->getScale(), 0.85f);
    frames(6);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    // Far longer than the 0.3 s a leaving pulse takes, so a switch wrongly started by the
    // cancelled press would show by now.
    seconds(1);
    EXPECT_EQ(pendingSwitch(), nullptr);
    // The click of the press was taken above; a cancel adds no sound.
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(BaseLayerTest, LeavingPulseSwitchesThreeTenthsOfASecondAfterRelease) {
    Dialog* dialog = open(Bound::Back);
    Vec2 at = centreOf(dialog->button);
    touchDown(at);
    // No frame passes between the release and the next check, so the 18 steps of the pulse are
    // counted from exactly here.
    EventDispatcher::instance().dispatchTouchEnded(at);
    EXPECT_FLOAT_EQ(dialog->button->getScale(), 1.0f);
    frames(6);
    EXPECT_FLOAT_EQ(dialog->button->getScale(), 0.85f);
    frames(11);   // 17 steps: the third 0.1 s is not over
    EXPECT_EQ(pendingSwitch(), nullptr);
    // The 18th step completes 0.3 s (6 + 11 + 1 frames), and only then is the switch asked for.
    frames(1);
    MapScene* map = mapDestination();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLevel(), 0);   // the plain map
}

// A button on its way out keeps the press that started it: a second one, released on it or
// dragged off, neither delays nor cancels the switch.
TEST_F(BaseLayerTest, SecondPressChangesNothingOnceThePulseRuns) {
    for (bool slideOff : {false, true}) {
        // The switch asked for in the first round would otherwise still be pending and let the
        // second round pass on its own.
        resetWorld();
        Dialog* dialog = open(Bound::Back);
        tap(dialog->button);
        // With the frame that tap runs after the release, about nine of the pulse's 18 steps are
        // done: the second press lands in the middle of it.
        frames(8);
        if (slideOff) {
            tapAndSlideOff(dialog->button);
        } else {
            touchDown(centreOf(dialog->button));
            EventDispatcher::instance().dispatchTouchEnded(centreOf(dialog->button));
        }
        // Twelve frames finish the first pulse but not a new one of 18 steps. Had the second
        // release restarted the pulse, no switch would be pending yet.
        frames(12);
        EXPECT_NE(mapDestination(), nullptr) << (slideOff ? "slid off" : "released on it");
    }
}

TEST_F(BaseLayerTest, DestinationsOfNextAndRestart) {
    struct Case {
        Bound bound;
        int level;
        bool showTarget;
        int mapLevel;   // the level the map is asked for, 0 for the plain map
        bool mapShowTarget;
    };
    // Level 80 still opens its own dialog while 81 falls back to the plain map, which pins the
    // boundary from both sides. The Restart row passes false and expects true, because that flag
    // does not come from the caller.
    const Case cases[] = {
        {Bound::Next, 80, true, 80, true},
        {Bound::Next, 81, true, 0, false},   // past the last level: the plain map
        {Bound::Next, 12, false, 12, false},
        {Bound::Restart, 7, false, 7, true},   // restart always opens the start dialog
    };
    for (const Case& c : cases) {
        resetWorld();
        Dialog* dialog = open(c.bound, c.level, c.showTarget);
        tap(dialog->button);
        // 30 frames, well past the 18 of the leaving pulse.
        seconds(0.5f);
        MapScene* map = mapDestination();
        ASSERT_NE(map, nullptr) << c.level;
        EXPECT_EQ(map->getLevel(), c.mapLevel) << c.level;
        EXPECT_EQ(map->getShowTarget(), c.mapShowTarget) << c.level;
    }
}

TEST_F(BaseLayerTest, CloseRemovesOnReleaseWithoutDelay) {
    Dialog* dialog = open(Bound::Close);
    // Holds the dialog through its removal, so that getParent() can be asked after the release;
    // the release() below gives this reference back.
    dialog->retain();
    Vec2 at = centreOf(dialog->button);
    touchDown(at);
    // The press alone must not close: removal belongs to the release.
    EXPECT_NE(dialog->getParent(), nullptr);
    // Again without a frame, so a close that waited for an action would fail the next check.
    EventDispatcher::instance().dispatchTouchEnded(at);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
    frames(1);
}

TEST_F(BaseLayerTest, TouchUtilStylesAreImmediate) {
    Button* button = Button::create();
    button->setContentSize(Size(100, 100));
    button->setPosition(400, 640);
    // The listener reads this by reference, so one button can show both styles in turn.
    int style = 1;
    button->addTouchEventListener([&style](Ref* s, Widget::TouchEventType t) {
        if (style == 1)
            TouchUtil::TouchAction1(s, t);
        else
            TouchUtil::TouchAction2(s, t);
    });
    scene()->addChild(button);
    frames(1);
    Vec2 at = centreOf(button);

    // Events go straight to the dispatcher in this test, with no frame in between: a style that
    // worked through timed actions would not have reached its value when it is read.
    EventDispatcher::instance().dispatchTouchBegan(at);
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/click.mp3"});
    EventDispatcher::instance().dispatchTouchEnded(Vec2(-200, -200));   // cancelled
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    style = 2;
    EventDispatcher::instance().dispatchTouchBegan(at);
    EXPECT_EQ(button->getOpacity(), 200);
    // The second style only fades, from 255 to 200; scale and colour stay as they were.
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getColor(), Color3B::WHITE);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/click.mp3"});
    EventDispatcher::instance().dispatchTouchEnded(at);
    EXPECT_EQ(button->getOpacity(), 255);
    // Nothing may be left running, or the effect would not be immediate.
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
}
