// Stand-in until the level screen lands: an empty screen for levels 1 to 80.
#include "GameScene.h"

engine::Scene* GameScene::createScene(int level) {
    GameScene* layer = create(level);
    if (layer == nullptr) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create(int level) { return engine::createAndInit<GameScene>(level); }

bool GameScene::init(int levelNumber) {
    if (levelNumber < 1 || levelNumber > 80 || !engine::Layer::init()) return false;
    level = levelNumber;
    return true;
}
