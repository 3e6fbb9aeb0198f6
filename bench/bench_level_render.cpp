// The offscreen renderer (SDL over EGL on Mesa's CPU rasteriser, as on CI) drawing one idle frame
// of the level screen at 800 x 1280, and that frame's lower bound measured in the same run: the
// time to write 800 x 1280 x 4 bytes as many times as the frame's triangles cover the screen.
#include <benchmark/benchmark.h>

#ifdef ENGINE_HAS_SDL
#include <algorithm>
#include <cstring>
#include <vector>

#include "LevelBench.h"
#include "MatchClear.h"
#include "engine/SdlBackend.h"

namespace {

constexpr int W = 800, H = 1280;

// Adds up the screen area the triangles of a frame cover (each clipped to the screen), in
// screens: how many times the frame fills the screen.
class CoverageRenderer : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override { area = double(W) * H; }   // the clear
    void drawTriangles(engine::Texture2D*, const engine::Vertex* v, int, const int* idx, int n) override {
        for (int i = 0; i + 2 < n; i += 3) area += clippedArea(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
    }
    void beginStencil(float) override {}
    void beginClippedContent(bool) override {}
    void endClip() override {}
    void endFrame() override {}
    double screens() const { return area / (double(W) * H); }
    double area = 0;

private:
    struct P {
        double x, y;
    };
    // The triangle clipped to the screen rectangle, one edge at a time.
    static double clippedArea(const engine::Vertex& a, const engine::Vertex& b, const engine::Vertex& c) {
        std::vector<P> poly = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
        auto clip = [&poly](auto inside, auto cross) {
            std::vector<P> out;
            for (size_t i = 0; i < poly.size(); ++i) {
                const P& p = poly[i];
                const P& q = poly[(i + 1) % poly.size()];
                if (inside(p)) out.push_back(p);
                if (inside(p) != inside(q)) out.push_back(cross(p, q));
            }
            poly = out;
        };
        auto atX = [](double x) {
            return [x](const P& p, const P& q) { return P{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
        };
        auto atY = [](double y) {
            return [y](const P& p, const P& q) { return P{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
        };
        clip([](const P& p) { return p.x >= 0; }, atX(0));
        clip([](const P& p) { return p.x <= W; }, atX(W));
        clip([](const P& p) { return p.y >= 0; }, atY(0));
        clip([](const P& p) { return p.y <= H; }, atY(H));
        double twice = 0;
        for (size_t i = 0; i < poly.size(); ++i) {
            const P& p = poly[i];
            const P& q = poly[(i + 1) % poly.size()];
            twice += p.x * q.y - q.x * p.y;
        }
        return std::abs(twice) / 2;
    }
};

struct LevelRender {
    explicit LevelRender(benchmark::State& state, int level = 10) {
        engine::Director::instance().reset();
        engine::Director::instance().setDesignResolution(W, H);
        engine::Director::instance().setFrameSize(W, H);
        frame = engine::sdl::OffscreenFrame::create(W, H);
        if (!frame) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        state.SetLabel(frame->getRenderer().getDriverName());
        levelbench::setUpEngine(7);
        GameScene* screen = levelbench::runLevelScreen(level);
        if (!screen) {
            state.SkipWithError("the level cannot be built");
            frame.reset();
            return;
        }
        levelbench::stepUntilSettled(*screen->getMatchClear());
        board = screen->getMatchClear();
        CoverageRenderer coverage;
        engine::Director::instance().render(coverage);
        screens = coverage.screens();
    }
    ~LevelRender() {
        engine::Director::instance().reset();
        engine::TextureCache::instance().removeAllTextures();
        engine::setLogSink(nullptr);
    }
    std::unique_ptr<engine::sdl::OffscreenFrame> frame;
    MatchClear* board = nullptr;
    double screens = 0;
};

void drawFrames(benchmark::State& state, LevelRender& r) {
    engine::sdl::FrameRenderer& renderer = r.frame->getRenderer();
    engine::Director::instance().render(renderer);   // uploads the atlases before timing
    renderer.finish();
    for (auto _ : state) {
        engine::Director::instance().render(renderer);
        renderer.finish();
    }
    state.counters["screens_filled"] = r.screens;
}

double levelScreens = 0;   // the level frame's coverage, for the lower bound below

void BM_RenderLevelFrame(benchmark::State& state) {
    LevelRender r(state);
    if (!r.frame) return;
    levelScreens = r.screens;
    drawFrames(state, r);
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Level 1 with its first lesson over the board: the screen dimmed but for the taught swap's squares.
void BM_RenderTutorialFrame(benchmark::State& state) {
    LevelRender r(state, 1);
    if (!r.frame) return;
    if (!r.board->getChildByName("guide_layer")) {
        state.SkipWithError("level 1 shows no lesson");
        return;
    }
    drawFrames(state, r);
}
BENCHMARK(BM_RenderTutorialFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// memset of an 800 x 1280 RGBA buffer, as many whole screens as the level frame covers.
void BM_MemsetLevelFrameLowerBound(benchmark::State& state) {
    if (levelScreens <= 0) {
        LevelRender r(state);
        if (!r.frame) return;
        levelScreens = r.screens;
    }
    std::vector<uint8_t> pixels(size_t(W) * H * 4);
    const size_t bytes = size_t(double(pixels.size()) * levelScreens);
    int value = 0;
    for (auto _ : state) {
        size_t left = bytes;
        while (left > 0) {
            const size_t n = std::min(left, pixels.size());
            std::memset(pixels.data(), ++value & 0xff, n);
            left -= n;
        }
        benchmark::ClobberMemory();
    }
    state.counters["screens_filled"] = levelScreens;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemsetLevelFrameLowerBound)->Unit(benchmark::kMillisecond);

}   // namespace
#endif
