// The level map. A plain screen for now that remembers which level it was asked to show: the
// scrolling map of levels replaces it.
#pragma once

#include "engine/Node.h"

class MapScene : public engine::Layer {
public:
    // The map at its default position.
    static engine::Scene* createScene();
    // The map scrolled to `level`, opening its start dialog when `showTarget` is true.
    static engine::Scene* createScene(int level, bool showTarget);
    static MapScene* create();
    static MapScene* create(int level, bool showTarget);
    bool init() override;
    bool init(int level, bool showTarget);

    int getLevel() const { return level_; }
    bool getShowTarget() const { return showTarget_; }

private:
    int level_ = 0;
    bool showTarget_ = false;
};
