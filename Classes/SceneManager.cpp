/*
 * Each goTo method builds its scene and hands it to go(), which alone talks to the Director, so
 * the null check and the choice between a first start and a fade hold for every switch.
 */
#include "SceneManager.h"

#include "GameScene.h"
#include "MapScene.h"
#include "MenuScene.h"
#include "engine/Director.h"
#include "engine/Platform.h"

void SceneManager::go(engine::Scene* scene) {
    if (scene == nullptr) {
        engine::logWarning("SceneManager: no scene to show, staying on the current screen");
        return;
    }
    engine::Director& director = engine::Director::instance();
    // A fade needs a running scene to start from, so the first scene is run directly.
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(scene);
    } else {
        director.replaceScene(engine::TransitionFadeTiles::create(TRANSITION_SECONDS, scene));
    }
}

void SceneManager::goToMenu() { go(MenuScene::createScene()); }

void SceneManager::goToLevel() { go(MapScene::createScene()); }

void SceneManager::goToLevel(int level, bool showTarget) { go(MapScene::createScene(level, showTarget)); }

void SceneManager::goToPlay(int level) { go(GameScene::createScene(level)); }
