#include <SDL.h>

#include "SdlRenderer.h"
#include "engine/Platform.h"

namespace engine {
namespace sdl {

namespace {
void forward(void*, int category, SDL_LogPriority priority, const char* message) {
    LogLevel level = LogLevel::Debug;
    if (priority >= SDL_LOG_PRIORITY_ERROR) {
        level = LogLevel::Error;
    } else if (priority == SDL_LOG_PRIORITY_WARN) {
        level = LogLevel::Warning;
    } else if (priority == SDL_LOG_PRIORITY_INFO) {
        level = LogLevel::Info;
    }
    logAt(level, "SDL (category %d): %s", category, message);
}
}   // namespace

void routeSdlLog() {
    static bool routed = false;
    if (routed) return;
    routed = true;
    SDL_LogSetOutputFunction(forward, nullptr);
    // SDL drops what is below a category's priority before we see it: at debug, let all through.
    if (logLevel() == LogLevel::Debug) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_DEBUG);
}

}   // namespace sdl
}   // namespace engine
