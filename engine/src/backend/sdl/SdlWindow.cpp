#include <algorithm>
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
}  // namespace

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
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          int(width), int(height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    frameSize_ = Size(float(w), float(h));
    Director::instance().setFrameSize(frameSize_.width, frameSize_.height);
}

void SdlWindow::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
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
        break;
    default:
        break;
    }
}

bool SdlWindow::pollEvents() {
    EventDispatcher& input = EventDispatcher::instance();
    Director& director = Director::instance();
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window_));
    auto design = [&](float x, float y) { return director.convertFramePointToDesign(Vec2(x, y)); };
    auto fingerPoint = [&](const SDL_TouchFingerEvent& f) {
        return design(f.x * frameSize_.width, f.y * frameSize_.height);
    };
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == id) handleWindowEvent(&event.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        // Touch screens also produce mouse events (which == SDL_TOUCH_MOUSEID): the finger
        // events carry those touches, so the copies are dropped.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                mouseDown_ || finger_ >= 0)
                break;
            mouseDown_ = true;
            lastTouch_ = design(float(event.button.x), float(event.button.y));
            input.dispatchTouchBegan(lastTouch_);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            lastTouch_ = design(float(event.motion.x), float(event.motion.y));
            input.dispatchTouchMoved(lastTouch_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            lastTouch_ = design(float(event.button.x), float(event.button.y));
            input.dispatchTouchEnded(lastTouch_);
            break;
        case SDL_FINGERDOWN:
            if (finger_ >= 0 || mouseDown_) break;   // one finger at a time
            finger_ = event.tfinger.fingerId;
            lastTouch_ = fingerPoint(event.tfinger);
            input.dispatchTouchBegan(lastTouch_);
            break;
        case SDL_FINGERMOTION:
            if (event.tfinger.fingerId != finger_) break;
            lastTouch_ = fingerPoint(event.tfinger);
            input.dispatchTouchMoved(lastTouch_);
            break;
        case SDL_FINGERUP:
            if (event.tfinger.fingerId != finger_) break;
            finger_ = -1;
            lastTouch_ = fingerPoint(event.tfinger);
            input.dispatchTouchEnded(lastTouch_);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat != 0) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                if (event.type == SDL_KEYDOWN) {
                    input.dispatchKeyPressed(KeyCode::Back);
                } else {
                    input.dispatchKeyReleased(KeyCode::Back);
                }
            }
            break;
        default:
            break;
        }
    }
    return open;
}

void SdlWindow::drawFrame() {
    if (minimized_) return;
    Director::instance().render(*renderer_);
    SDL_RenderPresent(static_cast<SdlRenderer&>(*renderer_).sdl());
}

bool SdlWindow::isOnDisplay() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strstr(asked, driver) != nullptr;
}

uint32_t SdlWindow::getSdlWindowId() const {
    return SDL_GetWindowID(static_cast<SDL_Window*>(window_));
}

void SdlWindow::waitEvent(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

}  // namespace sdl
}  // namespace engine
