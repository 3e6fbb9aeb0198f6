// The SDL backend's offscreen renderer: the time of one 800 x 1280 frame of 200 rotated, blended
// sprites, of the tile fade between two such scenes, of one full-screen colour layer and of a
// snapshot written to PNG; and the memory of the process with the game's four atlases loaded and
// uploaded.
#include <benchmark/benchmark.h>

#ifdef ENGINE_HAS_SDL
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/SdlBackend.h"

using namespace engine;

namespace {

// Puts the shared director back to a known state and makes the 800 x 1280 frame the benchmark
// draws into; the caller owns it. With no renderer it marks the run as skipped and returns null,
// so each benchmark must return at once on null. The label names the driver, since times from
// different drivers do not compare.
std::unique_ptr<sdl::OffscreenFrame> startFrame(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    director.setDesignResolution(800, 1280);
    director.setFrameSize(800, 1280);
    auto frame = sdl::OffscreenFrame::create(800, 1280);
    if (!frame) {
        state.SkipWithError("no offscreen renderer");
        return nullptr;
    }
    state.SetLabel(frame->getRenderer().getDriverName());
    return frame;
}

// The step of zero seconds gives the director a turn with the new scene without moving time on.
// Sprites are added to the returned scene afterwards.
Scene* runScene() {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    Director::instance().step(0);
    return scene;
}

// No step is taken between renders, so each iteration draws the same moment again. finish()
// belongs inside the loop: without it the time could cover the queueing of the draw calls and not
// the drawing.
void timeFrames(benchmark::State& state, sdl::OffscreenFrame& frame) {
    Director::instance().render(frame.getRenderer());   // uploads pictures before timing
    frame.getRenderer().finish();
    for (auto _ : state) {
        Director::instance().render(frame.getRenderer());
        frame.getRenderer().finish();
    }
}

// A 100 x 100 picture with soft alpha, written once.
std::string blendedPicture() {
    // The name is fixed, so a later benchmark writes the same pixels over the same file.
    std::string path = (std::filesystem::temp_directory_path() / "reef-bench-sprite.png").string();
    sdl::Image image;
    image.width = image.height = 100;
    image.rgba.resize(100 * 100 * 4);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Rows follow each other with four bytes a pixel: x = 3, y = 2 starts at byte (2 * 100
            // + 3) * 4 = 812.
            uint8_t* p = &image.rgba[size_t(y * 100 + x) * 4];
            p[0] = uint8_t(x * 2);
            p[1] = uint8_t(y * 2);
            p[2] = 200;
            // Alpha runs from 55 in the first corner to 55 + 99 + 99 = 253 in the opposite one, so
            // each pixel is partly transparent and has to be blended.
            p[3] = uint8_t(55 + (x + y));
        }
    }
    sdl::savePng(image, path);
    return path;
}

void BM_RenderFrame_200Sprites(benchmark::State& state) {
    auto frame = startFrame(state);
    if (!frame) return;
    Scene* scene = runScene();
    const std::string picture = blendedPicture();
    // A fixed seed lays the sprites out alike in each run, which keeps the times comparable.
    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped before the remainder is taken.
        return int((seed >> 8) % unsigned(range));
    };
    for (int i = 0; i < 200; ++i) {
        Sprite* sprite = Sprite::create(picture);
        sprite->setPosition(float(next(800)), float(next(1280)));
        sprite->setRotation(float(next(360)));
        // Opacity lies between 128 and 255, on top of the picture's own alpha.
        sprite->setOpacity(uint8_t(128 + next(128)));
        scene->addChild(sprite);
    }
    timeFrames(state, *frame);
    // The scene goes before the textures its sprites draw with; the frame, a local, is destroyed
    // after both.
    Director::instance().reset();
    TextureCache::instance().removeAllTextures();
}
BENCHMARK(BM_RenderFrame_200Sprites)->Unit(benchmark::kMillisecond);

// Halfway through the 0.5 s tile fade between two such scenes: the outgoing one is drawn once
// per opacity step through a mask.
void BM_RenderFrame_TileFadeOf200Sprites(benchmark::State& state) {
    auto frame = startFrame(state);
    if (!frame) return;
    const std::string picture = blendedPicture();
    // The seed is taken by value, so each call starts its own sequence: seeds 1 and 2 give the two
    // scenes different layouts. One step of the generator supplies both the position and the angle
    // of a sprite.
    auto fill = [&picture](Scene* scene, unsigned seed) {
        for (int i = 0; i < 200; ++i) {
            seed = seed * 1103515245u + 12345u;
            Sprite* sprite = Sprite::create(picture);
            sprite->setPosition(float((seed >> 8) % 800u), float((seed >> 4) % 1280u));
            sprite->setRotation(float(seed % 360u));
            scene->addChild(sprite);
        }
    };
    // The outgoing scene must be running before replaceScene, or the transition would have nothing
    // to fade from.
    fill(runScene(), 1);
    Scene* next = Scene::create();
    fill(next, 2);
    Director::instance().replaceScene(TransitionFadeTiles::create(0.5f, next));
    // 15 steps of 1/60 s make 0.25 s of the 0.5 s. The fade then stays there, because timeFrames
    // takes no steps.
    for (int i = 0; i < 15; ++i) Director::instance().step(1.0f / 60.0f);
    timeFrames(state, *frame);
    Director::instance().reset();
    TextureCache::instance().removeAllTextures();
}
BENCHMARK(BM_RenderFrame_TileFadeOf200Sprites)->Unit(benchmark::kMillisecond);

// What reef-sim's `snap` costs: the frame drawn, read back and written as PNG.
void BM_Snapshot_200Sprites(benchmark::State& state) {
    auto frame = startFrame(state);
    if (!frame) return;
    Scene* scene = runScene();
    const std::string picture = blendedPicture();
    for (int i = 0; i < 200; ++i) {
        Sprite* sprite = Sprite::create(picture);
        // Multiples wrapped at the frame's size scatter the sprites without a generator: i = 22
        // gives x = 814 % 800 = 14.
        sprite->setPosition(float((i * 37) % 800), float((i * 91) % 1280));
        sprite->setRotation(float(i * 17 % 360));
        scene->addChild(sprite);
    }
    const std::string path = (std::filesystem::temp_directory_path() / "reef-bench-snap.png").string();
    // Each iteration overwrites the same file, which is removed after the loop. Nothing is drawn
    // beforehand, so the first iteration also bears the cost of the first draw.
    for (auto _ : state) benchmark::DoNotOptimize(frame->snapshot(path));
    std::filesystem::remove(path);
    Director::instance().reset();
    TextureCache::instance().removeAllTextures();
}
BENCHMARK(BM_Snapshot_200Sprites)->Unit(benchmark::kMillisecond);

void BM_RenderFrame_FullScreenColourLayer(benchmark::State& state) {
    auto frame = startFrame(state);
    if (!frame) return;
    // Black at 160 of 255 still lets the background through, so the whole screen is blended and
    // not just filled.
    runScene()->addChild(LayerColor::create(Color4B(0, 0, 0, 160)));
    timeFrames(state, *frame);
    Director::instance().reset();
}
BENCHMARK(BM_RenderFrame_FullScreenColourLayer)->Unit(benchmark::kMillisecond);

// VmHWM (peak) or VmRSS (now) of this process, in MiB.
double processMemoryMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // `field` carries its colon, as in "VmRSS:", and the number after it is in KiB: 2048 there
        // returns 2. With no such file or field the result is 0.
        if (line.compare(0, std::strlen(field), field) == 0) {
            return std::atof(line.c_str() + std::strlen(field) + 1) / 1024.0;
        }
    }
    return 0;
}

void BM_Memory_FourAtlasesUploaded(benchmark::State& state) {
    auto frame = startFrame(state);
    if (!frame) return;
    FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    Scene* scene = runScene();
    int loaded = 0;
    for (const char* atlas : {"img/pic.png", "img/pic2.png", "img/ele.png", "img/btn.png"}) {
        Texture2D* texture = TextureCache::instance().addImage(atlas);
        if (!texture) continue;
        ++loaded;
        scene->addChild(Sprite::createWithTexture(texture));   // drawn once: uploaded
    }
    // The loop passes over an atlas that does not load, so the count decides whether the figures
    // would describe all four.
    if (loaded < 4) {
        state.SkipWithError("the four atlases are not all in resources/img");
        return;
    }
    for (auto _ : state) {
        Director::instance().render(frame->getRenderer());
        frame->getRenderer().finish();
    }
    state.counters["atlases_decoded_MiB"] = double(TextureCache::instance().getDecodedBytes()) / (1024.0 * 1024.0);
    // The counters are read while the scene and its textures are still held; after the clean-up
    // below they would miss what is being measured.
    state.counters["rss_MiB"] = processMemoryMiB("VmRSS:");
    state.counters["peak_rss_MiB"] = processMemoryMiB("VmHWM:");
    Director::instance().reset();
    TextureCache::instance().removeAllTextures();
}
// Three iterations are enough because the result is the memory counters, which more frames of the
// same scene would not make more exact.
BENCHMARK(BM_Memory_FourAtlasesUploaded)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace
#endif
