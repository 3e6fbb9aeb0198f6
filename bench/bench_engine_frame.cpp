// The cost of one headless frame of an idle scene, and of drawing that scene: 500 sprites of an
// atlas frame, spread over the screen, some rotated and scaled.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"

using namespace engine;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"   // malloc/free behind new/delete is the point
#endif
// Counts heap allocations so the benchmarks can report how many a frame makes (the goal: none).
static std::atomic<long> allocations{0};
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void buildScene(int sprites) {
    Director::instance().reset();
    FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/tests/fixtures/engine"});
    SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist");
    Scene* scene = Scene::create();
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(i % 2 ? "left.png" : "trimmed.png");
        s->setPosition(float(i % 25) * 32, float(i / 25) * 64);
        if (i % 3 == 0) s->setRotation(float(i));
        if (i % 5 == 0) s->setScale(1.5f);
        scene->addChild(s, i % 7);
    }
    Director::instance().runWithScene(scene);
    Director::instance().step(1.0f / 60);   // settles the pool
}

void BM_IdleFrameStep(benchmark::State& state) {
    buildScene(int(state.range(0)));
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        Director::instance().step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(frames);
    Director::instance().reset();
}
BENCHMARK(BM_IdleFrameStep)->Arg(500);

void BM_VisitCounting(benchmark::State& state) {
    buildScene(int(state.range(0)));
    CountingRenderer renderer;
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        Director::instance().render(renderer);
        benchmark::DoNotOptimize(renderer.triangles);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(frames);
    state.counters["triangles"] = double(renderer.triangles);
    Director::instance().reset();
}
BENCHMARK(BM_VisitCounting)->Arg(500);

}   // namespace
