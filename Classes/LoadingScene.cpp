/*
 * Loads sounds, pictures and animations behind a progress bar, then moves on to the menu. init()
 * builds the bar, preloads the sounds and requests the atlases; each later completion goes through
 * advance(), the fourth one starts the animations and the seventh schedules the exit. The counter
 * loadedCount alone drives these steps, so the lengths of the lists must agree with ATLASES and
 * GROUPS.
 */
#include "LoadingScene.h"

#include "SceneManager.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace {

const char* const kMusic[] = {"sound/menu.mp3", "sound/game.mp3"};

const char* const kEffects[] = {
    "sound/failed.mp3",  "sound/power.mp3", "sound/rewardcoin.mp3", "sound/ice.mp3",   "sound/line.mp3",
    "sound/success.mp3", "sound/color.mp3", "sound/square.mp3",     "sound/click.mp3", "sound/star.mp3",
    "sound/pop.mp3",     "sound/du.mp3",    "sound/rewardprop.mp3", "sound/gray.mp3",  "sound/fly.mp3",
};

const char* const kAtlases[][2] = {
    {"img/pic.png", "img/pic.plist"},
    {"img/pic2.png", "img/pic2.plist"},
    {"img/ele.png", "img/ele.plist"},
    {"img/btn.png", "img/btn.plist"},
};

// Removing one entry without lowering GROUPS would stop the count at 6, and loadingDone() would
// never be scheduled.
const char* const kArmatures[] = {
    "ani/jiantou/jiantou.ExportJson",
    "ani/shuiliu/shuiliu.ExportJson",
    "ani/dahetun/dahetun.ExportJson",
};

}   // namespace

engine::Scene* LoadingScene::createScene() { return engine::Scene::createWith(create()); }

LoadingScene* LoadingScene::create() { return engine::createAndInit<LoadingScene>(); }

// Callbacks hold their own copy of the shared pointer, so the flag outlives the screen and tells
// them not to use `this`.
LoadingScene::~LoadingScene() { *alive_ = false; }

bool LoadingScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size size = engine::Director::instance().getWinSize();
    const float w = size.width, h = size.height;

    engine::Sprite* background = engine::Sprite::create("bgs/bg_menu.jpg");
    background->setPosition(w / 2, h / 2);
    addChild(background);

    engine::Sprite* text = engine::Sprite::create("loading/loading_txt.png");
    text->setPosition(w / 2, h / 2 + 100);
    addChild(text);

    engine::Sprite* barBackground = engine::Sprite::create("loading/loading_prog_bg.png");
    barBackground->setPosition(w / 2, h / 2);
    addChild(barBackground, 3);

    // advance() uses the bar unchecked, so it must exist before the atlas requests below.
    progressBar = engine::ProgressTimer::create(engine::Sprite::create("loading/loading_prog_bar.png"));
    progressBar->setType(engine::ProgressTimer::Type::Bar);
    progressBar->setPosition(w / 2, h / 2);
    // With the midpoint at the left edge and change along x only, the bar grows from left to
    // right.
    progressBar->setMidpoint(engine::Vec2(0, 0.5f));
    progressBar->setBarChangeRate(engine::Vec2(1, 0));
    progressBar->setPercentage(0);
    addChild(progressBar, 3);

    engine::Audio& audio = engine::Audio::instance();
    for (const char* music : kMusic) audio.preloadBackgroundMusic(music);
    for (const char* effect : kEffects) audio.preloadEffect(effect);

    for (const auto& atlas : kAtlases) {
        const std::string plist = atlas[1];
        std::shared_ptr<bool> alive = alive_;
        engine::TextureCache::instance().addImageAsync(atlas[0], [this, alive, plist](engine::Texture2D* texture) {
            if (*alive) loadingCallBack(texture, plist);
        });
    }
    return true;
}

void LoadingScene::advance() {
    ++loadedCount;
    // The cast keeps the fraction: 4 of 7 shows about 57 percent, where integer division would
    // show 0 until the end.
    progressBar->setPercentage(float(loadedCount) / GROUPS * 100);
}

void LoadingScene::loadingCallBack(engine::Texture2D* texture, const std::string& plist) {
    if (texture != nullptr) engine::SpriteFrameCache::instance().addSpriteFramesWithFile(plist, texture);
    advance();
    // Passed once, at the fourth atlas, so the animations are requested a single time and after
    // every atlas has answered.
    if (loadedCount != ATLASES) return;
    for (const char* armature : kArmatures) {
        std::shared_ptr<bool> alive = alive_;
        engine::ArmatureDataManager::instance().addArmatureFileInfoAsync(armature, [this, alive](float percent) {
            if (*alive) dataLoaded(percent);
        });
    }
}

void LoadingScene::dataLoaded(float /*percent*/) {
    advance();
    if (loadedCount == GROUPS) scheduleOnce([this](float dt) { loadingDone(dt); }, LEAVE_DELAY, "loadingDone");
}

void LoadingScene::loadingDone(float /*dt*/) {
    SceneManager::goToMenu();
    addAdEvent(USER_ACTION_SHOW_FULL, "");
}
