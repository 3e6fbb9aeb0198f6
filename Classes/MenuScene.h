// The title screen: the menu background and "csb/MenuScene.csb" with its pulsing play button,
// the sound and music switches (an off mark "x.png" on a switch that is off), and the rating,
// leaderboard and more-games buttons, which the host carries out. The Android back key asks the
// host for its exit prompt; the game itself never quits from here.
//
// The screen file is laid out for a width of 800: it is scaled by visible width / 800 and kept
// against the top of the visible area.
#pragma once

#include "QuorvexUtil.h"
#include "SoundSwitch.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/UI.h"

class MenuScene : public engine::Layer, public QuorvexUtil {
public:
    using TouchType = engine::Widget::TouchEventType;
    static constexpr const char* SCREEN_FILE = "csb/MenuScene.csb";
    static constexpr const char* OFF_MARK = SoundSwitch::OFF_MARK;

    static engine::Scene* createScene();
    static MenuScene* create();
    bool init() override;

    void startCallback(engine::Ref* sender, TouchType type);
    void soundCallback(engine::Ref* sender, TouchType type);
    void musicCallback(engine::Ref* sender, TouchType type);
    void rateCallback(engine::Ref* sender, TouchType type);
    void rankCallback(engine::Ref* sender, TouchType type);
    void moreCallback(engine::Ref* sender, TouchType type);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // The loaded screen file's tree.
    engine::Node* getRootNode() const { return rootNode; }

private:
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    engine::Node* rootNode = nullptr;   // child
};
