// `snap FILE`: the current frame, 1280 pixels high in the window's shape (800 x 1280 by default), drawn by the SDL
// backend's offscreen renderer (no display needed) and written to FILE as PNG. Missing folders of FILE are created.
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "SimCommands.h"
#include "engine/Director.h"
// The browser's page has one canvas and no offscreen driver: a screenshot of the page shows the frame.
#if defined(ENGINE_HAS_SDL) && !defined(__EMSCRIPTEN__)
#define SIM_SNAP 1
#include "engine/SdlBackend.h"
#endif

namespace {

#ifdef SIM_SNAP
// One offscreen frame for the session: the renderer and its uploaded pictures are reused by
// every snap of a script.
std::unique_ptr<engine::sdl::OffscreenFrame>& sessionFrame() {
    static std::unique_ptr<engine::sdl::OffscreenFrame> frame;
    return frame;
}

const sim::SessionHooks snapSession([](sim::Context&) {}, [](sim::Context&) { sessionFrame().reset(); });
#endif

const sim::Command snapCommand("snap", [](sim::Context& sim, const sim::Args& args) {
    if (args.size() < 2) sim.fail("usage: snap FILE");   // FILE is the rest of the line
#ifdef SIM_SNAP
    auto& frame = sessionFrame();
    const engine::Size window = engine::Director::instance().getFrameSize();
    const int width = int(std::lround(1280 * window.width / window.height));
    if (frame && frame->getWidth() != width) frame.reset();
    if (!frame) frame = engine::sdl::OffscreenFrame::create(width, 1280);
    if (!frame) sim.fail("snap: no renderer could be started");
    const std::filesystem::path file = args.rest(1);
    if (file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
    }
    if (!frame->snapshot(file.string())) sim.fail("snap: cannot write " + file.string());
#elif defined(__EMSCRIPTEN__)
    sim.fail("snap: not in the browser (a screenshot of the page shows the frame)");
#else
    sim.fail("snap: this reef-sim was built without the rendering backend (SDL2)");
#endif
});

}   // namespace
