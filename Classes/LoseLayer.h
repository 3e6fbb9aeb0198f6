// The dialog over the level screen when a level is lost: the goals with their final counts, a
// tick on each goal reached and a cross on each missed, and two buttons: the map, or try again
// (the map at this level with its start dialog). It gives nothing back and stores nothing; it
// takes part in the interstitial pacing shared with SuccessLayer.
//
// The board creates it at the end of a lost level, adds it to the level screen at z-order 100
// and calls setTarget at once.
#pragma once

#include <string>

#include "BaseLayer.h"
#include "QuorvexUtil.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class LoseLayer : public BaseLayer, public QuorvexUtil {
public:
    static constexpr const char* SCREEN_FILE = "csb/FailLayer.csb";
    static constexpr int Z_ORDER = 100;

    static LoseLayer* create(int level);
    bool init(int level);
    void initCandy();
    void setTarget(int* kinds, std::string* texts, bool* reached, int count);

protected:
    int level = 0;
    int targetKinds[4] = {};
    std::string goalTexts[4];
    engine::Node* rootNode = nullptr;
    engine::Sprite* goalIcons[4] = {};
    engine::Label* goalLabels[4] = {};
    engine::Sprite* goalMarks[4] = {};
};
