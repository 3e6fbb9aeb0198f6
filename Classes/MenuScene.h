// The main menu. For now only its background: the title screen with its buttons replaces it.
#pragma once

#include "engine/Node.h"

class MenuScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MenuScene* create();
    bool init() override;
};
