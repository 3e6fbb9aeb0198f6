// The floor of a shown window: a bare SDL program that redraws its whole window at 60 Hz (a clear
// and one window-sized picture each frame, then the present) for SECONDS, as any frame loop that
// draws every frame does. Prints the CPU it used, every thread, as a share of one core.
// ./bench.sh runs it beside reef-idle-screen under a virtual display.
//
//   reef-redraw-bare [SECONDS] [WIDTH HEIGHT]        2 s, 800 x 1280 by default
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CpuSeconds.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2;
    const int width = argc > 3 ? std::atoi(argv[2]) : 800, height = argc > 3 ? std::atoi(argv[3]) : 1280;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "reef-redraw-bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* picture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height)
                 : nullptr;
    if (!picture) {
        std::fprintf(stderr, "reef-redraw-bare: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<Uint32> pixels(size_t(width) * size_t(height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | Uint32(i * 2654435761u >> 8);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), width * 4);
    const double start = cpuSeconds();
    const Uint64 began = SDL_GetTicks64();
    Uint64 next = began;
    long frames = 0;
    while (SDL_GetTicks64() - began < Uint64(seconds * 1000)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++frames;
        next += 1000 / 60;
        const Uint64 now = SDL_GetTicks64();
        if (next > now) SDL_Delay(Uint32(next - now));
    }
    const double wall = double(SDL_GetTicks64() - began) / 1000;
    std::printf("cpu_share %.4f frames_drawn %ld seconds %.2f\n", (cpuSeconds() - start) / wall, frames, wall);
    SDL_Quit();
    return 0;
}
