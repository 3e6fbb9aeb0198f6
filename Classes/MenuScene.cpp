#include "MenuScene.h"

#include "engine/Director.h"

engine::Scene* MenuScene::createScene() {
    MenuScene* layer = create();
    if (layer == nullptr) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

MenuScene* MenuScene::create() { return engine::createAndInit<MenuScene>(); }

bool MenuScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Director& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    engine::Sprite* background = engine::Sprite::create("bgs/bg_menu.jpg");
    background->setPosition(origin.x + size.width * 0.5f, origin.y + size.height * 0.5f);
    addChild(background);
    return true;
}
