// One frame of the level screen, headless (step and draw into a counting renderer): idle; the
// frame in which a colour marker fires on a full board; the frames of the fall and refill that
// follow; and with twenty particle effects alive over it.
#include <benchmark/benchmark.h>

#include "BenchIterations.h"
#include "GameLayer.h"
#include "LevelBench.h"

namespace {

constexpr int LEVEL = 10;

struct LevelFrame {
    LevelFrame() {
        levelbench::setUpEngine(7);
        start();
    }
    // A fresh level screen whose moves do not run out.
    void start() {
        screen = levelbench::runLevelScreen(LEVEL);
        board = screen->getMatchClear();
        board->setMoves(1000000);
        // Goals out of reach: the display counts every collected piece but the level never ends.
        GameLayer* display = screen->getGameLayer();
        int required[4];
        for (int i = 0; i < 4; ++i) required[i] = 1000000;
        display->setTargetNumbers(required, display->getIndex());
        levelbench::stepUntilSettled(*board);
    }
    ~LevelFrame() {
        engine::Director::instance().reset();
        engine::setLogSink(nullptr);
    }
    void frame() {
        levelbench::stepFrame();
        renderer.beginFrame(engine::Color4B());
        engine::Director::instance().render(renderer);
    }
    GameScene* screen;
    MatchClear* board;
    engine::CountingRenderer renderer;
};

void BM_LevelFrame_Idle(benchmark::State& state) {
    LevelFrame f;
    for (auto _ : state) f.frame();
    state.counters["triangles"] = double(f.renderer.triangles);
}
BENCHMARK(BM_LevelFrame_Idle)->Unit(benchmark::kMicrosecond)->Apply(benchiterations::fromEnvironment);

// The marker's two clear passes and the rest of that frame (callgrind counts this function).
__attribute__((noinline)) void colourMarkerFrame(LevelFrame& f) {
    levelbench::fireHeaviestCascade(*f.board);
    f.frame();
}

void BM_LevelFrame_ColourMarkerFires(benchmark::State& state) {
    LevelFrame f;
    for (auto _ : state) {
        state.PauseTiming();
        levelbench::stepUntilSettled(*f.board);
        levelbench::armHeaviestCascade(*f.board);
        state.ResumeTiming();
        colourMarkerFrame(f);
    }
}
BENCHMARK(BM_LevelFrame_ColourMarkerFires)->Unit(benchmark::kMicrosecond)->Apply(benchiterations::fromEnvironment);

// Every frame from the marker's passes until the board waits again (falls, refill, chained runs).
void BM_LevelFrame_CascadeRefill(benchmark::State& state) {
    LevelFrame f;
    long frames = 0, cascades = 0;
    for (auto _ : state) {
        if (f.board->isSettled()) {
            state.PauseTiming();
            levelbench::armHeaviestCascade(*f.board);
            levelbench::fireHeaviestCascade(*f.board);
            ++cascades;
            state.ResumeTiming();
        }
        f.frame();
        ++frames;
    }
    state.counters["frames/cascade"] = cascades ? double(frames) / double(cascades) : 0;
}
BENCHMARK(BM_LevelFrame_CascadeRefill)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame_TwentyParticles(benchmark::State& state) {
    LevelFrame f;
    std::vector<engine::ParticleSystem*> effects;
    for (int i = 0; i < 20; ++i) {
        auto* p = engine::ParticleSystem::create(i % 2 ? "plist/evengn.plist" : "plist/explosion_1.plist");
        p->setPosition(engine::Vec2(float(40 * i), 600));
        f.screen->addChild(p, 100);
        effects.push_back(p);
    }
    engine::Director::instance().stepFrames(60);   // warmed up: full of particles
    for (auto _ : state) {
        for (auto* p : effects)
            if (!p->isActive() && p->getParticleCount() == 0) p->resetSystem();
        f.frame();
    }
    state.counters["triangles"] = double(f.renderer.triangles);
}
BENCHMARK(BM_LevelFrame_TwentyParticles)->Unit(benchmark::kMicrosecond);

// A whole turn on the level screen: the greedy player's swap until the board waits again.
void BM_LevelTurn_SwapToIdle(benchmark::State& state) {
    LevelFrame f;
    long frames = 0;
    for (auto _ : state) {
        levelbench::Swap s{};
        if (f.board->isLevelOver()) {   // the goals were met: play on in a new screen
            state.PauseTiming();
            f.start();
            state.ResumeTiming();
            continue;
        }
        if (!levelbench::greedySwap(*f.board, s)) {
            state.PauseTiming();
            for (int i = 0; i < 60; ++i) levelbench::stepFrame();
            state.ResumeTiming();
            continue;
        }
        f.board->touchEnabled = false;
        f.board->exchangeEggs(s.col, s.row, s.col2, s.row2);
        levelbench::stepFrame();
        frames += 1 + levelbench::stepUntilSettled(*f.board);
    }
    state.counters["frames/turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelTurn_SwapToIdle)->Unit(benchmark::kMicrosecond);

}   // namespace
