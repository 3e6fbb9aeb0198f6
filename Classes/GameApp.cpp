#include "GameApp.h"

#include "LoadingScene.h"
#include "engine/Store.h"
#include "engine/Window.h"

engine::Application::ContextAttributes GameApp::getContextAttributes() const {
    ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    engine::Window* window = engine::getWindow();
    if (window == nullptr) {
        window = engine::Window::create("Reef");
        engine::setWindow(window);
    }
    if (window != nullptr) director.setFrameSize(window->getFrameSize().width, window->getFrameSize().height);
    director.setDesignResolution(800, 1280);
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(LoadingScene::createScene());
    return true;
}

// A phone may end a game in the background without notice: values a failed write kept in memory
// get their next chance to reach the disk here.
void GameApp::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::Store::instance().flush();
}

void GameApp::applicationWillEnterForeground() { engine::Director::instance().startAnimation(); }
