// What the level map costs on the main thread: building it (80 level buttons, the crab, the
// header and the lives and coin state) as SceneManager::goToLevel builds it, and one frame of
// the built map (the scroll view, the timers and the rocking crab).
#include <benchmark/benchmark.h>

#include <string>

#include "MapScene.h"
#include "engine/Engine.h"

namespace {

struct MapBench {
    MapBench() {
        engine::Director::instance().reset();
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
        engine::Store::instance().close();
        engine::Store::instance().setStringForKey("reward_time", "2999-1-1");   // no daily dialog
        engine::Store::instance().setIntegerForKey("lock_num", 40);
        for (const char* atlas : {"img/pic.plist", "img/pic2.plist", "img/ele.plist", "img/btn.plist"})
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        engine::Director::instance().step(1.0f / 60);
    }
    ~MapBench() {
        engine::Director::instance().reset();
        engine::setLogSink(nullptr);
    }
    engine::Scene* scene;
};

void BM_BuildMap(benchmark::State& state) {
    MapBench b;
    for (auto _ : state) {
        engine::Scene* map = MapScene::createScene(41, true);
        benchmark::DoNotOptimize(map);
        engine::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BuildMap)->Unit(benchmark::kMicrosecond);

void BM_MapFrame(benchmark::State& state) {
    MapBench b;
    b.scene->addChild(MapScene::create());
    for (auto _ : state) engine::Director::instance().step(1.0f / 60);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

}   // namespace
