// What starting a level and ending it cost on the main thread: building the level screen (header,
// display, frame and board) and opening the won dialog over it.
#include <benchmark/benchmark.h>

#include <string>

#include "GameScene.h"
#include "SuccessLayer.h"
#include "engine/Engine.h"

namespace {

struct LevelScreenBench {
    LevelScreenBench() {
        engine::Director::instance().reset();
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setSearchPaths(
            {std::string(REEF_SOURCE_DIR) + "/tests/fixtures/game/level", std::string(REEF_SOURCE_DIR) + "/resources"});
        engine::Store::instance().close();
        for (const char* atlas : {"img/pic.plist", "img/pic2.plist", "img/ele.plist", "img/btn.plist"})
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        engine::Director::instance().step(1.0f / 60);
    }
    ~LevelScreenBench() {
        engine::Director::instance().reset();
        engine::setLogSink(nullptr);
    }
    engine::Scene* scene;
};

// A level screen built and released, as SceneManager::goToPlay builds it.
void BM_BuildLevelScreen(benchmark::State& state) {
    LevelScreenBench b;
    for (auto _ : state) {
        engine::Scene* level = GameScene::createScene(10);
        benchmark::DoNotOptimize(level);
        engine::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BuildLevelScreen)->Unit(benchmark::kMicrosecond);

// The won dialog opened over a screen, filled with two goals, and closed.
void BM_OpenWonDialog(benchmark::State& state) {
    LevelScreenBench b;
    int kinds[4] = {1, 3, 0, 0};
    std::string texts[4] = {"5/3", "4/4", "", ""};
    for (auto _ : state) {
        SuccessLayer* dialog = SuccessLayer::create(10);
        b.scene->addChild(dialog, SuccessLayer::Z_ORDER);
        dialog->setTarget(kinds, texts, 2);
        dialog->removeFromParent();
        engine::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_OpenWonDialog)->Unit(benchmark::kMicrosecond);

}   // namespace
