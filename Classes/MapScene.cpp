#include "MapScene.h"

namespace {
engine::Scene* wrap(MapScene* layer) {
    if (layer == nullptr) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
}  // namespace

engine::Scene* MapScene::createScene() { return wrap(create()); }

engine::Scene* MapScene::createScene(int level, bool showTarget) { return wrap(create(level, showTarget)); }

MapScene* MapScene::create() { return engine::createAndInit<MapScene>(); }

MapScene* MapScene::create(int level, bool showTarget) {
    return engine::createAndInit<MapScene>(level, showTarget);
}

bool MapScene::init() { return engine::Layer::init(); }

bool MapScene::init(int level, bool showTarget) {
    if (!engine::Layer::init()) return false;
    level_ = level;
    showTarget_ = showTarget;
    return true;
}
