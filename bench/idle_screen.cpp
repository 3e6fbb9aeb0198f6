// What a shown screen costs while nobody plays: the game in its desktop window (the SDL backend,
// as `reef` opens it), walked by the script driver to SCREEN, then the desktop frame loop
// (SdlWindow::runFrames) for SECONDS. Prints the CPU the process used, every thread, as a share
// of one core, and the frames it drew. With --every-frame the loop draws and presents every frame
// and sleeps between them, as the desktop loop did before frames that show nothing new were
// skipped: the figure to compare with. ./bench.sh runs it under a virtual display beside
// reef-redraw-bare.
//
//   reef-idle-screen map|won [SECONDS] [--every-frame]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "CpuSeconds.h"
#include "GameApp.h"
#include "RecordingHost.h"
#include "Sim.h"
#include "engine/Engine.h"
#include "engine/SdlBackend.h"

namespace {

// The screens, as docs/screens/ walks to them: the map on a first day once its reward is taken,
// the won dialog of a level the first swap wins (the fixture levels of docs/screens), its lesson
// card taken away before.
const char* scriptFor(const std::string& screen) {
    if (screen == "map")
        return "goto map\nwait 1.3\ntouch down 400 640\ntouch up 400 640\nwait 0.5\ntap Button_1\nwait 2\n";
    if (screen == "won") return "store set lesson_merge bool 1\ngoto level 41\nsettle\nswap 0 1 up\nwait 15\n";
    return nullptr;
}

}   // namespace

int main(int argc, char** argv) {
    const std::string screen = argc > 1 ? argv[1] : "";
    const char* script = scriptFor(screen);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 2;
    const bool everyFrame = argc > 3 && std::strcmp(argv[3], "--every-frame") == 0;
    if (!script || seconds <= 0) {
        std::fprintf(stderr, "usage: reef-idle-screen map|won [SECONDS] [--every-frame]\n");
        return 2;
    }
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().setSearchPaths(
        {std::string(REEF_SOURCE_DIR) + "/tests/fixtures/screens/", std::string(REEF_SOURCE_DIR) + "/resources/"});
    engine::clock::setNow(1797940800);
    engine::random::setFixedSeed(17);
    engine::sdl::installWindowFactory();
    GameApp app;
    auto* window =
        app.applicationDidFinishLaunching() ? dynamic_cast<engine::sdl::SdlWindow*>(engine::getWindow()) : nullptr;
    if (!window || !window->isOnDisplay()) {
        std::fprintf(stderr, "reef-idle-screen: no window on a display (is DISPLAY set?)\n");
        return 1;
    }
    RecordingHost host([](const std::string&) {});
    std::string out, error;
    {
        sim::LiveDriver driver(host, [](engine::LogLevel, const std::string&) {});
        if (!driver.run("wait 3\n" + std::string(script), out, error)) {
            std::fprintf(stderr, "reef-idle-screen: %s\n", error.c_str());
            return 1;
        }
    }
    engine::Director& director = engine::Director::instance();
    long frames = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const double start = cpuSeconds();
    const unsigned long drawnBefore = window->getFramesDrawn();
    if (everyFrame) {
        auto next = std::chrono::steady_clock::now();
        while (window->pollEvents() && std::chrono::steady_clock::now() < until) {
            director.step(float(director.getAnimationInterval()));
            frames += window->drawFrame(true);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(director.getAnimationInterval()));
            std::this_thread::sleep_until(next);
        }
    } else {
        window->runFrames([&] { return std::chrono::steady_clock::now() < until; });
    }
    const double used = cpuSeconds() - start;
    if (!everyFrame) frames = long(window->getFramesDrawn() - drawnBefore);
    std::printf("cpu_share %.4f frames_drawn %ld seconds %.2f\n", used / seconds, frames, seconds);
    director.reset();
    engine::setWindow(nullptr);
    engine::setLogSink(nullptr);
    return 0;
}
