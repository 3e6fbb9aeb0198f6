// Start-up as the player waits for it: from process start to the first frame of the main menu
// with every resource loaded, drawn by the offscreen renderer at 800 x 1280. Frames run on the
// virtual clock, so the loading screen's deliberate half second costs nothing; what remains is
// starting the renderer, the preloading and the menu's first frame. ./bench.sh times it beside
// reef-startup-bare.
#include <cstdio>

#include "GameApp.h"
#include "MenuScene.h"
#include "engine/Engine.h"
#include "engine/SdlBackend.h"

int main() {
    engine::setLogSink([](const std::string&) {});
    engine::Director& director = engine::Director::instance();
    director.setDesignResolution(800, 1280);
    director.setFrameSize(800, 1280);
    auto frame = engine::sdl::OffscreenFrame::create(800, 1280);
    if (!frame) {
        std::fprintf(stderr, "reef-startup-menu: no offscreen renderer\n");
        return 1;
    }
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    GameApp app;
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "reef-startup-menu: the game did not start\n");
        return 1;
    }
    auto menuShown = [&] {
        engine::Scene* running = director.getRunningScene();
        return running != nullptr && !director.isInTransition() && !running->getChildren().empty() &&
               dynamic_cast<MenuScene*>(running->getChildren()[0]) != nullptr;
    };
    int frames = 0;
    while (!menuShown() && frames < 7200) {
        engine::ArmatureDataManager::instance().waitForLoader();
        director.stepFrames(1);
        ++frames;
    }
    if (!menuShown()) {
        std::fprintf(stderr, "reef-startup-menu: no menu after %d frames\n", frames);
        return 1;
    }
    director.render(frame->getRenderer());
    frame->getRenderer().finish();
    std::printf("renderer %s frames %d textures_decoded_bytes %zu\n", frame->getRenderer().getDriverName().c_str(),
                frames, engine::TextureCache::instance().getDecodedBytes());
    std::fflush(stdout);
    return 0;
}
