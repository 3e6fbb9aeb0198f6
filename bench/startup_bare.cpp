// The floor of start-up: a bare SDL program that starts the renderer the game draws with (SDL's
// offscreen video driver, the accelerated renderer into an 800 x 1280 target texture) and draws
// one frame. ./bench.sh times it beside reef-startup-menu.
#include <SDL.h>

#include <cstdio>

int main() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "reef-startup-bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("offscreen", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_Texture* target = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                       SDL_TEXTUREACCESS_TARGET, 800, 1280)
                                   : nullptr;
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
    std::fflush(stdout);
    return 0;
}
