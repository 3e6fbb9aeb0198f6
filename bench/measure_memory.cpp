// Peak resident memory of a process that plays a level as the desktop game does: what the loading
// screen loads, then the level played to its end by the bot's greedy player with every frame
// drawn by the offscreen renderer at 800 x 1280 (or headless, as the bot and CI run); then the
// decoded size of every texture.
//
//   reef-measure-memory [LEVEL] [--headless]     prints "key value" lines
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "Bot.h"
#include "engine/Engine.h"
#ifdef ENGINE_HAS_SDL
#include "engine/SdlBackend.h"
#endif

namespace {

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    int level = 10;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else
            level = std::atoi(argv[i]);
    }
    engine::Director& director = engine::Director::instance();
    director.setDesignResolution(800, 1280);
    director.setFrameSize(800, 1280);
    std::string driver = "none";
#ifdef ENGINE_HAS_SDL
    std::unique_ptr<engine::sdl::OffscreenFrame> frame;
    if (!headless) {
        frame = engine::sdl::OffscreenFrame::create(800, 1280);
        if (!frame) {
            std::fprintf(stderr, "reef-measure-memory: no offscreen renderer\n");
            return 1;
        }
        driver = frame->getRenderer().getDriverName();
        // Every frame drawn and finished, as a window's present finishes it.
        director.addFrameService([&frame] {
            engine::Director::instance().render(frame->getRenderer());
            frame->getRenderer().finish();
        });
    }
#endif
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    bot::preload();
    const bot::GameResult result = bot::playGame(level, bot::Policy::Greedy, 1);
    std::printf("renderer %s\nlevel %d\nwon %d\nstuck %d\n", driver.c_str(), level, int(result.won), int(result.stuck));
    size_t total = 0;
    for (engine::Texture2D* t : engine::TextureCache::instance().getAllTextures()) {
        const size_t bytes = size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;
        total += bytes;
        std::printf("texture %s %dx%d %zu\n", t->getPath().c_str(), t->getPixelsWide(), t->getPixelsHigh(), bytes);
    }
    std::printf("textures_decoded_bytes %zu\n", total);
    std::printf("peak_rss_kib %ld\n", statusKiB("VmHWM:"));
    // Of the resident memory now: the process's own (heap, stacks) and mapped files (libraries).
    std::printf("rss_anon_kib %ld\nrss_file_kib %ld\n", statusKiB("RssAnon:"), statusKiB("RssFile:"));
    std::fflush(stdout);
    std::_Exit(result.played && !result.stuck ? 0 : 1);   // the frame service outlives main's locals
}
