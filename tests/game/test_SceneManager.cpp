/*
 * Drives SceneManager and GameApp against the real Director and looks at which scene ends up
 * running. Time moves only when a test steps frames, so a switch is requested, frames are stepped,
 * and then the running scene is examined. During a fade the running scene is the transition, which
 * holds the new scene, so tests that want the destination first step past the fade. The Director,
 * the Store and the window are global, and the fixture and the launch test reset them so that
 * tests do not see each other's state.
 */
#include <gtest/gtest.h>

#include "GameApp.h"
#include "LoadingScene.h"
#include "MapScene.h"
#include "MenuScene.h"
#include "SceneManager.h"
#include "engine/Director.h"
#include "engine/Store.h"
#include "engine/Window.h"

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        engine::Store::instance().close();
    }
    void TearDown() override { director().reset(); }
    static engine::Director& director() { return engine::Director::instance(); }
    // A destination's screen is the first child of its scene. A missing or empty scene gives
    // nullptr, which dynamic_cast passes on, so a failed switch shows up as a failed expectation
    // and not as a crash.
    static engine::Node* screenOf(engine::Scene* scene) {
        return scene != nullptr && !scene->getChildren().empty() ? scene->getChildren()[0] : nullptr;
    }
};

TEST_F(SceneManagerTest, FirstSwitchIsImmediateLaterOnesFadeForHalfASecond) {
    SceneManager::goToMenu();
    engine::Scene* menu = director().getRunningScene();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(menu), nullptr);
    EXPECT_NE(dynamic_cast<MenuScene*>(screenOf(menu)), nullptr);

    SceneManager::goToLevel();
    director().stepFrames(1);
    auto* fade = dynamic_cast<engine::TransitionFadeTiles*>(director().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    engine::Scene* map = fade->getInScene();
    EXPECT_NE(dynamic_cast<MapScene*>(screenOf(map)), nullptr);
    // Still fading just before 0.5 s, done just after.
    director().stepFrames(28);
    EXPECT_TRUE(director().isInTransition());
    // At 1/60 s a frame, 28 frames are about 0.47 s and 31 about 0.52 s, so the two checks lie on
    // either side of the half second.
    director().stepFrames(3);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), map);
}

TEST_F(SceneManagerTest, EachDestination) {
    const struct {
        const char* what;
        void (*go)();
        int level;
        bool showTarget;
    } cases[] = {
        {"map", [] { SceneManager::goToLevel(); }, 0, false},
        {"map at 12 with its dialog", [] { SceneManager::goToLevel(12, true); }, 12, true},
        {"map at 80", [] { SceneManager::goToLevel(80, false); }, 80, false},
    };
    // The first switch is immediate, so an empty scene is put up first and every case below goes
    // through the fade.
    SceneManager::go(engine::Scene::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.go();
        // 40 frames are about 0.67 s, longer than the 0.5 s fade, so the running scene is the
        // destination itself and no longer the transition.
        director().stepFrames(40);
        auto* map = dynamic_cast<MapScene*>(screenOf(director().getRunningScene()));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getLevel(), c.level);
        EXPECT_EQ(map->getShowTarget(), c.showTarget);
    }
    SceneManager::goToMenu();
    director().stepFrames(40);
    EXPECT_NE(dynamic_cast<MenuScene*>(screenOf(director().getRunningScene())), nullptr);
}

TEST_F(SceneManagerTest, AScreenThatCannotBeBuiltSwitchesNothing) {
    SceneManager::goToMenu();
    engine::Scene* menu = director().getRunningScene();
    SceneManager::go(nullptr);
    SceneManager::goToPlay(0);   // there is no level 0
    SceneManager::goToPlay(999);
    // Enough frames for a fade to finish, so a switch started by one of the three calls would have
    // replaced the menu by now.
    director().stepFrames(40);
    EXPECT_EQ(director().getRunningScene(), menu);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(SceneManagerTest, LaunchAndBackground) {
    // Launching creates a window only when there is none, so any window left from before is
    // dropped first.
    engine::setWindow(nullptr);
    GameApp app;
    const auto attributes = app.getContextAttributes();
    EXPECT_EQ(attributes.red + attributes.green + attributes.blue + attributes.alpha, 32);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(engine::getWindow(), nullptr);
    EXPECT_EQ(engine::getWindow()->getTitle(), "Reef");
    EXPECT_EQ(director().getWinSize(), engine::Size(800, 1280));
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    EXPECT_NE(dynamic_cast<LoadingScene*>(screenOf(director().getRunningScene())), nullptr);

    // An existing window is kept.
    engine::Window* window = engine::getWindow();
    director().reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(engine::getWindow(), window);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    // The count is taken after the pause: stepping while in the background must not add to it, and
    // the 10 frames after the return must add exactly 10.
    const unsigned long frames = director().getTotalFrames();
    director().stepFrames(10);
    EXPECT_EQ(director().getTotalFrames(), frames);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    director().stepFrames(10);
    EXPECT_EQ(director().getTotalFrames(), frames + 10);
    // The window is global and would outlive this test.
    engine::setWindow(nullptr);
}

}   // namespace
