// What the SDL window makes of SDL's events: mouse and one finger become the engine's touch in
// design units, Escape and the Android back key become KeyCode::Back, minimising and restoring
// reach the application's handlers once each, a resize moves the director's frame, and closing
// ends the loop. The window runs on SDL's offscreen driver, so no display is needed.
#include <gtest/gtest.h>

#ifdef ENGINE_HAS_SDL
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SdlBackend.h"

using namespace engine;

namespace {

class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

// Feeds made-up SDL events to a real window and records what the engine's listeners receive as
// short strings, so that a test compares phases, order and coordinates in one go.
class SdlWindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Director::instance().reset();
        Director::instance().setDesignResolution(800, 1280);
        window_ = sdl::SdlWindow::create("input", 400, 640);
        // The driver matters only while the window is created. It is unset before the checks
        // below, which may leave the function early.
        unsetenv("SDL_VIDEODRIVER");
        if (!window_) GTEST_SKIP() << "no SDL window on this machine";
        window_->retain();
        // TearDown runs even after a skip here, which is why it tests window_ before releasing it.
        if (window_->getFrameSize() != Size(400, 640)) GTEST_SKIP() << "the display cannot hold 400 x 640";

        Scene* scene = Scene::create();
        Node* target = Node::create();
        scene->addChild(target);
        Director::instance().runWithScene(scene);
        Director::instance().step(0);

        TouchListener* touches = TouchListener::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            seen_.push_back(note("began", t));
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) { seen_.push_back(note("moved", t)); };
        touches->onTouchEnded = [this](Touch* t, Event*) { seen_.push_back(note("ended", t)); };
        touches->onTouchCancelled = [this](Touch* t, Event*) { seen_.push_back(note("cancelled", t)); };
        EventDispatcher::instance().addTouchListener(touches, target);
        KeyListener* keys = KeyListener::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { seen_.push_back("pressed " + std::to_string(int(k))); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { seen_.push_back("released " + std::to_string(int(k))); };
        EventDispatcher::instance().addKeyListener(keys, target);
    }
    void TearDown() override {
        Director::instance().reset();
        // The listeners hold a pointer to this fixture, so they must be gone from the dispatcher
        // before the fixture is destroyed.
        EventDispatcher::instance().clear();
        if (window_) window_->release();
    }
    // Rounds to whole units, so small floating-point errors in the conversion from pixels do not
    // break the string comparison.
    static std::string note(const char* phase, const Touch* t) {
        return std::string(phase) + " " + std::to_string(int(std::lround(t->getLocation().x))) + "," +
               std::to_string(int(std::lround(t->getLocation().y)));
    }
    // Queues the events and lets the window handle them; what the listeners saw.
    std::vector<std::string> feed(std::vector<SDL_Event> events) {
        // Events that SDL raised by itself, for instance on creating the window, are pumped into
        // the queue and then dropped, so the window handles just the ones given here.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        seen_.clear();
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        open_ = window_->pollEvents();
        return seen_;
    }
    // Motion and button events use different members of the SDL_Event union, so the fields to fill
    // depend on the type. Each motion claims that the left button is held, so a lone motion can be
    // told from a drag only by the missing press before it.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window with y pointing down: 0.25, 0.75 is
    // 200 units across and 320 up in the 800 x 1280 design.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // A repeat other than 0 marks the events the system sends while a key is held down.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    // Needs the window's own id in the event, so unlike the other builders it cannot be static.
    // For a size change data1 and data2 are the new width and height.
    SDL_Event windowEvent(SDL_WindowEventID what, int data1 = 0, int data2 = 0) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(what);
        e.window.windowID = window_->getSdlWindowId();
        e.window.data1 = data1;
        e.window.data2 = data2;
        return e;
    }

    sdl::SdlWindow* window_ = nullptr;
    // The result of the last pollEvents() call, which turns false once the window is asked to
    // close.
    bool open_ = true;
    std::vector<std::string> seen_;
};

}   // namespace

using Seen = std::vector<std::string>;

// The frame is 400 x 640 pixels for the 800 x 1280 design: one pixel is two units, y flips.
TEST_F(SdlWindowInput, MouseIsTheFingerInDesignUnits) {
    // Pixel 10, 0 is the top edge and becomes 20, 1280; pixel 399, 639 becomes 798 and 1280 - 1278
    // = 2.
    EXPECT_EQ(
        feed({mouse(SDL_MOUSEBUTTONDOWN, 200, 320), mouse(SDL_MOUSEMOTION, 10, 0), mouse(SDL_MOUSEBUTTONUP, 399, 639)}),
        (Seen{"began 400,640", "moved 20,1280", "ended 798,2"}));
    // Motion without a pressed button, other buttons and the copies SDL makes of touches are not
    // touches.
    EXPECT_EQ(feed({mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
                    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}),
              Seen{});
}

TEST_F(SdlWindowInput, OnlyTheFirstFingerTouches) {
    // Finger 8 goes down while 7 is held, so its press, move and release all leave no trace, even
    // though they are interleaved with those of finger 7.
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f),
                    finger(SDL_FINGERMOTION, 8, 0.8f, 0.1f), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
                    finger(SDL_FINGERUP, 8, 0.8f, 0.1f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}),
              (Seen{"began 200,320", "moved 400,640", "ended 400,640"}));
    // Once it is lifted, another finger may touch.
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 8, 0, 0), finger(SDL_FINGERUP, 8, 0, 0)}),
              (Seen{"began 0,1280", "ended 0,1280"}));
}

TEST_F(SdlWindowInput, EscapeAndTheBackKeyAreBack) {
    const std::string back = std::to_string(int(KeyCode::Back));
    // Six events give four entries: the repeated Escape press and the ordinary letter key are not
    // reported.
    EXPECT_EQ(feed({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_ESCAPE),
                    key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_a)}),
              (Seen{"pressed " + back, "released " + back, "pressed " + back, "released " + back}));
}

TEST_F(SdlWindowInput, MinimiseAndRestoreCallTheApplicationOnce) {
    CountingApp app;
    // Leaves the button down on purpose, so that minimising finds a touch in progress. The second
    // minimise event must neither cancel again nor raise the count.
    feed({mouse(SDL_MOUSEBUTTONDOWN, 200, 320)});
    // Going away in the middle of a drag cancels the touch.
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED)}),
              (Seen{"cancelled 400,640"}));
    EXPECT_EQ(app.background, 1);
    EXPECT_TRUE(window_->isMinimized());
    feed({windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(window_->isMinimized());
    // A restore from a maximised window is no return from the background.
    feed({windowEvent(SDL_WINDOWEVENT_MAXIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(app.foreground, 1);
    EXPECT_EQ(app.background, 1);
}

TEST_F(SdlWindowInput, ResizeMovesTheFrameAndCloseEndsTheLoop) {
    feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 800)});
    // The larger of 1000 / 800 and 800 / 1280 sets the scale, 1.25. A height of 800 pixels then
    // shows 640 units, from 320 to 960, so a release at the top left corner is reported at 0, 960.
    EXPECT_EQ(Director::instance().getFrameSize(), Size(1000, 800));
    EXPECT_EQ(window_->getFrameSize(), Size(1000, 800));
    EXPECT_TRUE(open_);
    // 1.25 pixels a unit; the design area's top and bottom 320 units are cropped.
    EXPECT_EQ(feed({mouse(SDL_MOUSEBUTTONDOWN, 500, 400), mouse(SDL_MOUSEBUTTONUP, 0, 0)}),
              (Seen{"began 400,640", "ended 0,960"}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    feed({quit});
    EXPECT_FALSE(open_);
}
TEST_F(SdlWindowInput, AFrameThatShowsNothingNewIsNotDrawn) {
    Node* dot = LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
    Director::instance().getRunningScene()->addChild(dot);
    // drawFrame() tells whether it drew, so each pair of calls checks that a change is drawn once
    // and then not again.
    EXPECT_TRUE(window_->drawFrame()) << "the first frame";
    EXPECT_FALSE(window_->drawFrame());
    Director::instance().step(1.0f / 60);   // time passes, nothing moves
    EXPECT_FALSE(window_->drawFrame());
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on the same node and build on each other. From the hidden node
    // on, the dot is invisible, so the last two redraws must come from the window events and not
    // from the node.
    const Case cases[] = {
        {"a moved node", [&] { dot->setPosition(Vec2(100, 100)); }},
        {"a running action",
         [&] {
             dot->runAction(MoveBy::create(1, Vec2(60, 0)));
             Director::instance().step(1.0f / 60);
         }},
        {"a fade", [&] { dot->setOpacity(100); }},
        {"a hidden node", [&] { dot->setVisible(false); }},
        {"the window uncovered", [&] { feed({windowEvent(SDL_WINDOWEVENT_EXPOSED)}); }},
        {"the window resized", [&] { feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 640)}); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(window_->drawFrame()) << c.what;
        // No time is stepped between the two calls, so even the case with an action still running
        // has nothing new to show.
        EXPECT_FALSE(window_->drawFrame()) << c.what << ", then nothing new";
    }
    // Nothing has changed since the last draw, so only the argument can make this one happen.
    EXPECT_TRUE(window_->drawFrame(true)) << "asked to draw whatever it shows";
}
#endif
