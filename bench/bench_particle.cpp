// Twenty live particle systems: one frame of simulation and drawing, headless.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"

namespace {

void BM_TwentyParticleSystemsFrame(benchmark::State& state) {
    using namespace engine;
    Director::instance().reset();
    FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    SpriteFrameCache::instance().addSpriteFramesWithFile("img/pic.plist");
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    for (int i = 0; i < 20; ++i) {
        ParticleSystem* p = ParticleSystem::create(i % 2 ? "plist/evengn.plist" : "plist/explosion_1.plist");
        p->setPosition(Vec2(float(40 * i), 600));
        scene->addChild(p);
    }
    Director::instance().stepFrames(60);   // warmed up: systems full of particles
    CountingRenderer renderer;
    for (auto _ : state) {
        // Keep finite effects alive so every frame measures twenty full systems.
        for (Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(child); p && !p->isActive() && p->getParticleCount() == 0)
                p->resetSystem();
        Director::instance().step(1.0f / 60);
        renderer.beginFrame(Color4B());
        Director::instance().render(renderer);
    }
    state.counters["triangles"] = double(renderer.triangles);
    Director::instance().reset();
}
BENCHMARK(BM_TwentyParticleSystemsFrame)->Unit(benchmark::kMicrosecond);

}   // namespace
