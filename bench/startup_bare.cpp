// The floor of start-up: a bare SDL program that starts the renderer the game draws with (SDL's
// offscreen video driver, the accelerated renderer into an 800 x 1280 target texture) and draws
// one frame. ./bench.sh times it beside reef-startup-menu.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A field of /proc/self/status in KiB (0 when absent).
long statusKiB(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long value = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, n) == 0) value = std::atol(line + n);
    std::fclose(status);
    return value;
}

}   // namespace

int main() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "reef-startup-bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("offscreen", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_Texture* target =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 800, 1280) : nullptr;
    if (!target) {
        std::fprintf(stderr, "reef-startup-bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect rect{100, 100, 600, 1080};
    SDL_SetRenderDrawColor(renderer, 40, 120, 200, 255);
    SDL_RenderFillRect(renderer, &rect);
    Uint32 pixel = 0;
    SDL_Rect one{400, 640, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);   // waits for the frame
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::printf("renderer %s pixel %08x\n", info.name, pixel);
    // The renderer's own memory: what any process drawing through it starts from.
    std::printf("peak_rss_kib %ld\nrss_anon_kib %ld\nrss_file_kib %ld\n", statusKiB("VmHWM:"), statusKiB("RssAnon:"),
                statusKiB("RssFile:"));
    std::fflush(stdout);
    return 0;
}
