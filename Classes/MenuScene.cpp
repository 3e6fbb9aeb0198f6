/*
 * Builds the title screen once in init, after which it is driven by button touches and released
 * keys. Each button handler passes every touch phase to TouchUtil::TouchAction2 first and does its
 * own work only on Ended, so a press that ends in another way triggers nothing. Play goes to
 * SceneManager and the two switches go to SoundSwitch, while rating, ranking, more and the Back
 * key become events sent through addAdEvent.
 */
#include "MenuScene.h"

#include "BaseLayer.h"
#include "SaveUtil.h"
#include "SceneManager.h"
#include "ScreenUtil.h"
#include "SoundSwitch.h"
#include "SoundUtil.h"
#include "TouchUtil.h"
#include "engine/Action.h"
#include "engine/Director.h"

using namespace engine;

namespace {
// Used both when init first shows the marks and when a toggle runs later; the two must agree or a
// mark would change place after a tap.
const Vec2 OFF_MARK_POSITION(40, 10);
}

Scene* MenuScene::createScene() { return Scene::createWith(create()); }

MenuScene* MenuScene::create() { return createAndInit<MenuScene>(); }

// Fails only when the base layer fails. A screen file that does not load leaves rootNode null, yet
// the background, the music and the key listener are still set up.
bool MenuScene::init() {
    if (!Layer::init()) return false;
    const Director& director = Director::instance();
    visibleSize = director.getVisibleSize();
    visibleOrigin = director.getVisibleOrigin();

    Sprite* background = Sprite::create("bgs/bg_menu.jpg");
    background->setPosition(visibleOrigin.x + visibleSize.width * 0.5f, visibleOrigin.y + visibleSize.height * 0.5f);
    addChild(background);

    // Whole, its top at the visible top, centred across.
    const float scale = ScreenUtil::designFitScale();
    rootNode = ScreenUtil::load(SCREEN_FILE, this, 0, 0, ScreenUtil::TO_END, true);
    if (rootNode) {
        rootNode->setScale(scale);
        // The offset is what the scaled 800 by 1280 layout leaves over, halved across but given
        // whole to the bottom. With a visible area of 720 by 1280 and a scale of 0.9, the layout
        // covers 720 by 1152, so the offset is (0, 128).
        rootNode->setPosition(visibleOrigin +
                              Vec2((visibleSize.width - 800 * scale) / 2, visibleSize.height - 1280 * scale));
    }

    // One pulse takes two seconds, shrinking to 0.85 and then to 0.9. It ends at 1.0, so the next
    // round starts without a jump.
    if (Widget* play =
            BaseLayer::bindButton(rootNode, "Button_1", [this](Ref* s, TouchType t) { startCallback(s, t); }))
        play->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.85f), ScaleTo::create(0.5f, 1.0f),
                                                   ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f))));
    Widget* sound =
        BaseLayer::bindButton(rootNode, "Button_1_0_1", [this](Ref* s, TouchType t) { soundCallback(s, t); });
    Widget* music =
        BaseLayer::bindButton(rootNode, "Button_1_0_2", [this](Ref* s, TouchType t) { musicCallback(s, t); });
    BaseLayer::bindButton(rootNode, "Button_1_0_0", [this](Ref* s, TouchType t) { rateCallback(s, t); });
    BaseLayer::bindButton(rootNode, "Button_1_0", [this](Ref* s, TouchType t) { rankCallback(s, t); });
    BaseLayer::bindButton(rootNode, "Button_2", [this](Ref* s, TouchType t) { moreCallback(s, t); });
    SoundSwitch::show(sound, SoundSwitch::Kind::Sound, OFF_MARK_POSITION);
    SoundSwitch::show(music, SoundSwitch::Kind::Music, OFF_MARK_POSITION);

    SoundUtil::playMenuMusic();

    KeyListener* keys = KeyListener::create();
    keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    EventDispatcher::instance().addKeyListener(keys, this);
    return true;
}

void MenuScene::startCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type != TouchType::Ended) return;
    SceneManager::goToLevel();
}

void MenuScene::soundCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type == TouchType::Ended)
        SoundSwitch::toggle(dynamic_cast<Widget*>(sender), SoundSwitch::Kind::Sound, OFF_MARK_POSITION);
}

void MenuScene::musicCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type == TouchType::Ended)
        SoundSwitch::toggle(dynamic_cast<Widget*>(sender), SoundSwitch::Kind::Music, OFF_MARK_POSITION);
}

void MenuScene::rateCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type != TouchType::Ended) return;
    addAdEvent(USER_ACTION_RATING, "");
}

void MenuScene::rankCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type != TouchType::Ended) return;
    // Read once, so that both events carry the same level.
    const std::string level = std::to_string(SaveUtil::getLevelLock());
    addAdEvent(USER_ACTION_GOOGLE_SB_LEADER, level);
    addAdEvent(USER_ACTION_GOOGLE_JIA, level);
}

void MenuScene::moreCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type != TouchType::Ended) return;
    addAdEvent(USER_ACTION_MORE, "");
}

void MenuScene::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::Back) addAdEvent(USER_ACTION_SHOW_EXIT, "");
}
