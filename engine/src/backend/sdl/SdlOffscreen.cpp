/*
 * Renders the Director's scene without a visible window and hands it back as an image or a PNG
 * file. A frame owns a hidden window, a renderer on it and a target texture of the requested size,
 * and it holds one use of SDL video for as long as it has its window.
 */
#include "backend/sdl/SdlRenderer.h"
#include "engine/Director.h"
#include "engine/Platform.h"

namespace engine {
namespace sdl {

std::unique_ptr<OffscreenFrame> OffscreenFrame::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        logError("render: no offscreen frame of %dx%d", width, height);
        return nullptr;
    }
    if (!initVideo(true)) return nullptr;
    std::unique_ptr<OffscreenFrame> frame(new OffscreenFrame);
    // The frame is drawn into a target texture: a hidden window's own pixels are not kept by
    // every driver, a texture's are. The window only carries the renderer.
    auto* window = SDL_CreateWindow("offscreen", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) {
        logError("render: cannot make an offscreen window: %s", SDL_GetError());
        // No window is stored yet, so the destructor would not give this use of video back.
        quitVideo();
        return nullptr;
    }
    frame->window_ = window;
    auto renderer = SdlRenderer::createFor(window);
    if (!renderer) return nullptr;   // the destructor closes the window
    SDL_Texture* target =
        SDL_CreateTexture(renderer->sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        logError("render: cannot make a %dx%d frame: %s", width, height, SDL_GetError());
        // The local renderer is destroyed before the frame, so it goes while its window still
        // exists.
        return nullptr;
    }
    // The output size now comes from the texture, not from the 64x64 window.
    renderer->setBaseTarget(target);
    frame->renderer_ = std::move(renderer);
    frame->width_ = width;
    frame->height_ = height;
    return frame;
}

OffscreenFrame::~OffscreenFrame() {
    if (renderer_) {
        auto& renderer = static_cast<SdlRenderer&>(*renderer_);
        SDL_Texture* target = renderer.getBaseTarget();
        // Teardown order matters: detach the texture, destroy it while its renderer lives, then
        // the renderer, then the window.
        renderer.setBaseTarget(nullptr);
        if (target) SDL_DestroyTexture(target);
        renderer_.reset();
    }
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        quitVideo();
    }
}

Image OffscreenFrame::renderScene() {
    Director::instance().render(*renderer_);
    return renderer_->readPixels();
}

bool OffscreenFrame::snapshot(const std::string& path) {
    Image image = renderScene();
    return !image.empty() && savePng(image, path);
}

}   // namespace sdl
}   // namespace engine
