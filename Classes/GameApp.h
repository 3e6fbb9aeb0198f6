// The application object the host creates once and calls at launch and when the app goes to
// the background or returns. The launch sets up the window (800 x 1280 design resolution, fill
// and crop, 60 frames a second) and runs the loading screen; going away only stops the frame
// loop, so timers and actions freeze until the app returns.
#pragma once

#include "engine/Director.h"

class GameApp : public engine::Application {
public:
    GameApp() = default;
    ~GameApp() override = default;

    ContextAttributes getContextAttributes() const override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
