#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "backend/sdl/SdlRenderer.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Platform.h"

namespace engine {
namespace sdl {

void installWindowFactory() {
    // A factory hands over a reference of its own (Window::create autoreleases it).
    setWindowFactory([](const std::string& title, float width, float height) -> Window* {
        SdlWindow* window = SdlWindow::create(title, width, height);
        if (window) window->retain();
        return window;
    });
}

namespace {
// The pixel format the game asks for (its Application's context attributes): SDL's GL renderer
// makes the window's context with what is set here when the window is made.
void requestContextAttributes() {
    Application::ContextAttributes wanted;
    if (Application* app = Application::getInstance()) wanted = app->getContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, wanted.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, wanted.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, wanted.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, wanted.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, wanted.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, wanted.stencil);
}
}   // namespace

SdlWindow* SdlWindow::create(const std::string& title, float width, float height) {
    if (width < 1 || height < 1) {
        width = 800;
        height = 1280;
    }
    if (!initVideo(false)) return nullptr;
    // The design size rarely fits a desktop screen: shrink to the usable area, keeping the shape.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        float fit = std::min({1.0f, 0.92f * float(usable.w) / width, 0.92f * float(usable.h) / height});
        width *= fit;
        height *= fit;
    }
    requestContextAttributes();
    // High-DPI: the renderer draws at the screen's pixels (it scales the design area to its output),
    // so text and pieces stay sharp on a phone's screen; touches stay in window units.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(width),
                                          int(height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        logError("render: cannot open a window: %s", SDL_GetError());
        quitVideo();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 160, 256);
    auto* result = new SdlWindow;
    result->window_ = window;
    result->title_ = title;
    result->renderer_ = SdlRenderer::createFor(window);
    if (!result->renderer_) {
        delete result;
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    result->frameSize_ = Size(float(w), float(h));
    Director::instance().setFrameSize(float(w), float(h));
    log("render: window %dx%d, %s renderer", w, h, result->renderer_->getDriverName().c_str());
    result->autorelease();
    return result;
}

SdlWindow::~SdlWindow() {
    // The renderer draws to this window, so it must be gone before the window is destroyed.
    renderer_.reset();
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        quitVideo();
    }
}

void SdlWindow::setFrameSize(const Size& size) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), int(size.width), int(size.height));
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    // The size SDL reports is stored, not the one requested: a request below the 160 by 256
    // minimum, for instance, is raised to it.
    frameSize_ = Size(float(w), float(h));
    Director::instance().setFrameSize(frameSize_.width, frameSize_.height);
}

void SdlWindow::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    // A touch still held is cancelled, since its release may not arrive while the game is away.
    // The state is cleared first, so a late release is ignored by pollEvents and doesn't end the
    // touch a second time.
    if (mouseDown_ || finger_ >= 0) {
        mouseDown_ = false;
        finger_ = -1;
        EventDispatcher::instance().dispatchTouchCancelled(lastTouch_);
    }
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void SdlWindow::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void SdlWindow::handleWindowEvent(const void* data) {
    const auto& event = *static_cast<const SDL_WindowEvent*>(data);
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            frameSize_ = Size(float(event.data1), float(event.data2));
            Director::instance().setFrameSize(frameSize_.width, frameSize_.height);
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:   // what the window showed may be gone: draw it again
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:   // a browser tab put away
            minimized_ = true;
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (minimized_) {
                minimized_ = false;
                enterForeground();
            }
            exposed_ = true;
            break;
        default: break;
    }
}

Vec2 SdlWindow::designPoint(float x, float y) const {
    return Director::instance().convertFramePointToDesign(Vec2(x, y));
}

// Touch screens also produce mouse events (which == SDL_TOUCH_MOUSEID): the finger events carry
// those touches, so the copies are dropped. Only the left button touches.
void SdlWindow::handleMouseEvent(const void* data) {
    const auto& event = *static_cast<const SDL_Event*>(data);
    EventDispatcher& input = EventDispatcher::instance();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || mouseDown_ ||
                finger_ >= 0)
                return;
            mouseDown_ = true;
            lastTouch_ = designPoint(float(event.button.x), float(event.button.y));
            input.dispatchTouchBegan(lastTouch_);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            lastTouch_ = designPoint(float(event.motion.x), float(event.motion.y));
            input.dispatchTouchMoved(lastTouch_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                return;
            mouseDown_ = false;
            lastTouch_ = designPoint(float(event.button.x), float(event.button.y));
            input.dispatchTouchEnded(lastTouch_);
            break;
        default: break;
    }
}

// One finger at a time owns the touch; the others are ignored until it is lifted.
void SdlWindow::handleFingerEvent(const void* data) {
    const auto& event = *static_cast<const SDL_TouchFingerEvent*>(data);
    EventDispatcher& input = EventDispatcher::instance();
    const Vec2 at = designPoint(event.x * frameSize_.width, event.y * frameSize_.height);
    switch (event.type) {
        case SDL_FINGERDOWN:
            if (finger_ >= 0 || mouseDown_) return;
            finger_ = event.fingerId;
            lastTouch_ = at;
            input.dispatchTouchBegan(lastTouch_);
            break;
        case SDL_FINGERMOTION:
            if (event.fingerId != finger_) return;
            lastTouch_ = at;
            input.dispatchTouchMoved(lastTouch_);
            break;
        case SDL_FINGERUP:
            if (event.fingerId != finger_) return;
            finger_ = -1;
            lastTouch_ = at;
            input.dispatchTouchEnded(lastTouch_);
            break;
        default: break;
    }
}

// Escape and the Android back key are the back key; a held key's repeats are not presses.
void SdlWindow::handleKeyEvent(const void* data) {
    const auto& event = *static_cast<const SDL_KeyboardEvent*>(data);
    if (event.repeat != 0 || (event.keysym.sym != SDLK_ESCAPE && event.keysym.sym != SDLK_AC_BACK)) return;
    if (event.type == SDL_KEYDOWN)
        EventDispatcher::instance().dispatchKeyPressed(KeyCode::Back);
    else
        EventDispatcher::instance().dispatchKeyReleased(KeyCode::Back);
}

bool SdlWindow::pollEvents() {
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window_));
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID == id) handleWindowEvent(&event.window);
                break;
            case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
            case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONUP: handleMouseEvent(&event); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: handleFingerEvent(&event.tfinger); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: handleKeyEvent(&event.key); break;
            default: break;
        }
    }
    return open;
}

bool SdlWindow::drawFrame(bool always) {
    if (minimized_) return false;
    Director& director = Director::instance();
    const uint64_t signature = director.frameSignature();
    if (!always && !exposed_ && shown_ && *shown_ == signature) return false;
    director.render(*renderer_);
    SDL_RenderPresent(static_cast<SdlRenderer&>(*renderer_).sdl());
    shown_ = signature;
    exposed_ = false;
    ++framesDrawn_;
    return true;
}

bool SdlWindow::isOnDisplay() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    // The offscreen and dummy drivers show nothing, so they count only when SDL_VIDEODRIVER names
    // them. The search is for a substring because the variable may list several drivers:
    // "offscreen,dummy" matches either, while an unset variable gives false.
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strstr(asked, driver) != nullptr;
}

uint32_t SdlWindow::getSdlWindowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(window_)); }

void SdlWindow::runFrames(const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    Director& director = Director::instance();
    auto last = Clock::now();
    auto next = last;
    // Input is handled as it comes; frames are stepped at the animation interval and drawn only
    // when they show something new. Between them the loop sleeps until the next event or frame.
    while (pollEvents() && keepGoing()) {
        if (isMinimized()) {
            waitEvent(100);   // the frame loop is stopped; nothing to draw
            last = next = Clock::now();
            continue;
        }
        auto now = Clock::now();
        if (now < next) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
            waitEvent(int(std::max<long long>(wait, 1)));
            continue;
        }
        // A stall (a dragged window, a slow frame) is not replayed as one huge step.
        const double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
        last = now;
        director.step(float(dt));
        drawFrame();
        next +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(director.getAnimationInterval()));
        now = Clock::now();
        if (next < now) next = now;
    }
}

void SdlWindow::waitEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

}   // namespace sdl
}   // namespace engine
