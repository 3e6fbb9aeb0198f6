// The window is made with the colour, depth and stencil sizes the application asks for
// (Application::getContextAttributes). The window runs on SDL's offscreen driver.
#include <gtest/gtest.h>

#ifdef ENGINE_HAS_SDL
#include <SDL.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/SdlBackend.h"

using namespace engine;

namespace {

class AskingApp : public Application {
public:
    ContextAttributes getContextAttributes() const override {
        ContextAttributes wanted;
        wanted.depth = 24;
        wanted.stencil = 8;
        return wanted;
    }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(SdlWindowContext, TheWindowHasTheDepthAndStencilTheApplicationAsksFor) {
    // The application is not passed to create(), so it has to exist before the window is made.
    AskingApp app;
    Director::instance().reset();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    sdl::SdlWindow* window = sdl::SdlWindow::create("context", 400, 640);
    // Unset before any return, so the driver choice does not leak into later tests of the same
    // process.
    unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no SDL window on this machine";
    window->retain();
    // rfind with position 0 tests for a prefix, so names such as opengles2 pass too. GTEST_SKIP
    // returns, hence the release before it.
    if (window->getRenderer().getDriverName().rfind("opengl", 0) != 0) {
        window->release();
        GTEST_SKIP() << "the window's renderer has no GL context";
    }
    int depth = -1, stencil = -1;
    EXPECT_EQ(SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth), 0) << SDL_GetError();
    EXPECT_EQ(SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil), 0) << SDL_GetError();
    // SDL treats the requested sizes as minimums, so a larger buffer is fine. The initial -1 fails
    // if a query writes nothing.
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    window->release();
    Director::instance().reset();
}

}   // namespace
#endif
