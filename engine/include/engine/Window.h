// The window the game draws into. The headless backend's window has a size and nothing else.
#pragma once

#include <string>

#include "engine/Base.h"

namespace engine {

class Window : public Ref {
public:
    // A window from the installed backend (headless unless the host installed another).
    static Window* create(const std::string& title, float width = 800, float height = 1280);
    const std::string& getTitle() const { return title_; }
    Size getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(const Size& size) { frameSize_ = size; }
    virtual bool isHeadless() const { return true; }

protected:
    std::string title_;
    Size frameSize_{800, 1280};
};

// Which window factory Window::create uses; the desktop host installs the SDL one.
using WindowFactory = Window* (*)(const std::string& title, float width, float height);
void setWindowFactory(WindowFactory factory);

// The window installed in the director (null until one is set).
Window* getWindow();
void setWindow(Window* window);

}   // namespace engine
