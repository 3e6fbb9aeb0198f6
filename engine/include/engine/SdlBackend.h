// The SDL backend: a desktop window, frames rendered without a display, and SDL_mixer audio.
// Declared only when the engine was built with SDL2 (ENGINE_HAS_SDL); the game never includes
// this header, the desktop program, reef-sim's `snap`, the render tests and benchmarks do.
//
// Frames are drawn by SDL's accelerated renderer (OpenGL or OpenGL ES 2; Mesa's llvmpipe without
// a GPU). Without a display, frames go through SDL's "offscreen" video driver (EGL on Mesa's CPU
// rasteriser) with the same renderer; SDL's software renderer is only the last fallback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Base.h"
#include "engine/Renderer.h"
#include "engine/Window.h"

namespace engine {
namespace sdl {

// An RGBA picture, rows from the top, 4 bytes a pixel, not premultiplied.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
    // (x, y) in pixels from the top-left corner; transparent black outside the picture.
    Color4B at(int x, int y) const;
};

// Writes `image` as PNG; false (and one log line) when it cannot.
bool savePng(const Image& image, const std::string& path);

// A Renderer over an SDL renderer, plus what the owners of a frame need.
class FrameRenderer : public Renderer {
public:
    // The SDL render driver in use ("opengles2", "opengl", "software").
    virtual std::string getDriverName() const = 0;
    // Output size in pixels.
    virtual int getOutputWidth() const = 0;
    virtual int getOutputHeight() const = 0;
    // The pixels drawn since the last beginFrame (call after endFrame, before a present).
    virtual Image readPixels() = 0;
    // Waits until everything asked so far is drawn (benchmarks time whole frames with it).
    virtual void finish() = 0;
};

// Makes Window::create open SDL windows; the desktop program calls it before launching the game.
void installWindowFactory();

// A resizable desktop window showing the running scene. The 800 x 1280 design area fills it and
// the overflow is cropped (Director::setFrameSize follows every resize). Mouse and touch become
// the engine's single touch in design units; Escape and the Android back key become
// KeyCode::Back; minimising and restoring call the application's background and foreground
// handlers.
class SdlWindow : public Window {
public:
    // Null (and one log line) when SDL cannot open a window or a renderer.
    static SdlWindow* create(const std::string& title, float width, float height);
    ~SdlWindow() override;
    bool isHeadless() const override { return false; }
    void setFrameSize(const Size& size) override;   // resizes the window
    // Handles the pending events; false once the player closed the window.
    bool pollEvents();
    // Draws the running scene and shows it, unless it would show what the window shows already
    // (Director::frameSignature) and nothing covered the window meanwhile, or `always`. Nothing
    // while minimised. True when the frame was drawn.
    bool drawFrame(bool always = false);
    unsigned long getFramesDrawn() const { return framesDrawn_; }
    bool isMinimized() const { return minimized_; }
    // SDL's id of the window (its events carry it).
    uint32_t getSdlWindowId() const;
    // False when SDL fell back to a video driver that shows nothing ("offscreen", "dummy")
    // without being asked to through SDL_VIDEODRIVER: there is no display to show the window on.
    bool isOnDisplay() const;
    FrameRenderer& getRenderer() { return *renderer_; }
    // Milliseconds to wait for an event while nothing needs drawing (minimised).
    void waitEvent(int milliseconds);
    // The desktop's frame loop, until the window is closed or `keepGoing` says no: events are
    // handled as they come, frames stepped at the director's animation interval by the time that
    // passed and drawn when they show something new; the loop sleeps until the next event or frame.
    void runFrames(const std::function<bool()>& keepGoing);

private:
    SdlWindow() = default;
    void handleWindowEvent(const void* event);
    void handleMouseEvent(const void* event);
    void handleFingerEvent(const void* event);
    void handleKeyEvent(const void* event);
    Vec2 designPoint(float x, float y) const;   // a window pixel in design units
    void enterBackground();
    void enterForeground();
    void* window_ = nullptr;   // SDL_Window
    std::unique_ptr<FrameRenderer> renderer_;
    bool minimized_ = false;
    bool inBackground_ = false;
    bool mouseDown_ = false;
    long long finger_ = -1;           // the finger that owns the touch, -1 for none
    Vec2 lastTouch_;                  // design units
    std::optional<uint64_t> shown_;   // the signature of the frame on the window
    bool exposed_ = false;            // the window must be drawn again whatever it shows
    unsigned long framesDrawn_ = 0;
};

// Renders frames without showing them: on SDL's offscreen video driver when no video driver is
// running yet (no display needed), else in a hidden window of the running driver.
class OffscreenFrame {
public:
    // Null (and one log line) when no renderer can be had.
    static std::unique_ptr<OffscreenFrame> create(int width = 800, int height = 1280);
    ~OffscreenFrame();
    FrameRenderer& getRenderer() { return *renderer_; }
    // Draws the running scene (Director::render) at this frame's size and returns its pixels.
    Image renderScene();
    // renderScene() written to `path` as PNG; false (and one log line) on failure.
    bool snapshot(const std::string& path);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    OffscreenFrame() = default;
    void* window_ = nullptr;   // SDL_Window
    std::unique_ptr<FrameRenderer> renderer_;
    int width_ = 0, height_ = 0;
};

// SDL_mixer music and effects; null (and one log line) when no audio device opens.
std::unique_ptr<AudioBackend> createAudioBackend();

}   // namespace sdl
}   // namespace engine
