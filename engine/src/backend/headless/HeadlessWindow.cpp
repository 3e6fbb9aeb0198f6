/*
 * Creates windows through an installed factory, or a plain one that only stores its title and
 * size, and holds the current window. A window from create is autoreleased, so setWindow retains
 * the one it keeps.
 */
#include "engine/Director.h"
#include "engine/Window.h"

namespace engine {

namespace {

class HeadlessWindow : public Window {
public:
    HeadlessWindow(const std::string& title, float width, float height) {
        title_ = title;
        frameSize_ = Size(width, height);
    }
};

WindowFactory installedFactory = nullptr;
Window* currentWindow = nullptr;

}   // namespace

Window* Window::create(const std::string& title, float width, float height) {
    Window* w = installedFactory ? installedFactory(title, width, height) : new HeadlessWindow(title, width, height);
    if (w) w->autorelease();
    return w;
}

void setWindowFactory(WindowFactory factory) { installedFactory = factory; }

Window* getWindow() { return currentWindow; }

void setWindow(Window* window) {
    if (window == currentWindow) return;
    // Retained before the old window is released, as that release may drop the new one's last
    // other reference.
    if (window) window->retain();
    if (currentWindow) currentWindow->release();
    currentWindow = window;
    if (window) {
        Size s = window->getFrameSize();
        Director::instance().setFrameSize(s.width, s.height);
    }
}

}   // namespace engine
