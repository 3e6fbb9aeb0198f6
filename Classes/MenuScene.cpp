#include "MenuScene.h"

engine::Scene* MenuScene::createScene() {
    MenuScene* layer = create();
    if (layer == nullptr) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

MenuScene* MenuScene::create() { return engine::createAndInit<MenuScene>(); }

bool MenuScene::init() { return engine::Layer::init(); }
