// The launch as a player sees it, headless: the loading screen preloads the sounds, the four
// atlases and the three animations of the committed resources and hands over to the main menu.
// Reports the frames it took (virtual time) beside the CPU time.
#include <benchmark/benchmark.h>

#include "GameApp.h"
#include "MenuScene.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

void BM_LaunchToMenu(benchmark::State& state) {
    engine::setLogSink([](const std::string&) {});
    engine::Director& director = engine::Director::instance();
    long frames = 0;
    for (auto _ : state) {
        director.reset();
        engine::Store::instance().close();
        engine::Audio::instance().reset();
        GameApp app;
        app.applicationDidFinishLaunching();
        long n = 0;
        auto menuShown = [&] {
            engine::Scene* running = director.getRunningScene();
            return running != nullptr && !director.isInTransition() && !running->getChildren().empty() &&
                   dynamic_cast<MenuScene*>(running->getChildren()[0]) != nullptr;
        };
        while (!menuShown() && n < 7200) {
            engine::ArmatureDataManager::instance().waitForLoader();
            director.stepFrames(1);
            ++n;
        }
        frames = n;
    }
    director.reset();
    engine::setLogSink(nullptr);
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_LaunchToMenu)->Unit(benchmark::kMillisecond);

}   // namespace
