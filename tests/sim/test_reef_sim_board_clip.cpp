// The board shows only what is inside it: pieces waiting above the top row and falling in are
// not drawn over the display. Frames snapped every 0.05 s while columns refill keep the pause
// button exactly as the idle board shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Sim.h"
#include "engine/Engine.h"
#ifdef ENGINE_HAS_SDL
#include <SDL.h>
#include <SDL_image.h>

#include "engine/SdlBackend.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef ENGINE_HAS_SDL

// The pixels of a PNG's rectangle (top-left origin), RGBA; empty when it cannot be read.
std::vector<uint8_t> pixels(const fs::path& file, int x0, int y0, int w, int h) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    std::vector<uint8_t> out;
    for (int y = y0; y < y0 + h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row + x0 * 4, row + (x0 + w) * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}
#endif

TEST(BoardClipTest, RefillingColumnsLeaveThePauseButtonAsTheIdleFrameShowsIt) {
#ifndef ENGINE_HAS_SDL
    GTEST_SKIP() << "reef-sim was built without the rendering backend";
#else
    if (!engine::sdl::OffscreenFrame::create(8, 8)) GTEST_SKIP() << "no offscreen renderer here";
    char tmpl[] = "/tmp/reef-clip-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // A refill of the last column, under the pause button; goals the cascade cannot meet, so no
    // won show dims the display.
    std::ostringstream script;
    script << "start\ngoto level 10\nswap 5 6 right\n";
    const int frames = 40;   // 0.05 s apart, from the swap to 2 s after it
    for (int i = 0; i < frames; ++i)
        script << "wait 0.05\nsnap " << (dir / ("f" + std::to_string(i) + ".png")).string() << "\n";
    script << "settle\nprint goals\nsnap " << (dir / "idle.png").string() << "\n";
    std::istringstream in(script.str());
    std::ostringstream out, err;
    const int code = sim::run(
        {"--resources", std::string(REEF_SOURCE_DIR) + "/tests/fixtures/sim/board_clip", "--seed", "11", "run", "-"},
        in, out, err);
    ASSERT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str().find(" 1\n"), std::string::npos) << "no goal met: " << out.str();

    // The pause button, top right of the display, in the 800 x 1280 frame.
    const int x = 700, y = 85, w = 90, h = 90;
    const std::vector<uint8_t> idle = pixels(dir / "idle.png", x, y, w, h);
    ASSERT_EQ(idle.size(), size_t(w * h * 4));
    for (int i = 0; i < frames; ++i) {
        if (pixels(dir / ("f" + std::to_string(i) + ".png"), x, y, w, h) != idle) {
            ADD_FAILURE() << "frame " << i << " (" << (i + 1) * 0.05
                          << " s after the swap) draws over the pause button";
        }
    }
    fs::remove_all(dir);
#endif
}

}   // namespace
