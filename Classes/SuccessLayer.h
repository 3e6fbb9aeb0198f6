// The dialog over the level screen when a level is won. It shows the level's stored best stars
// with a short animation, pays 50 coins plus 50 per star of that best, gives back the life that
// starting the level cost, shows the goals with their final counts, and offers: the map at the
// next level, the next level's start dialog, replay, share. It paces the interstitial
// advertisement together with LoseLayer (StringUtil::_playCount).
//
// The board creates it at the end of a won level, adds it to the level screen at z-order 100 and
// calls setTarget at once.
#pragma once

#include <string>

#include "BaseLayer.h"
#include "GoalRows.h"
#include "QuorvexUtil.h"

namespace engine {
class Label;
class Sprite;
}   // namespace engine

class SuccessLayer : public BaseLayer, public QuorvexUtil {
public:
    static constexpr const char* SCREEN_FILE = "csb/SuccessLayer.csb";
    static constexpr int Z_ORDER = 100;

    static SuccessLayer* create(int level);
    bool init(int level);
    void initStar();
    void initCandy();
    void setTarget(int* kinds, std::string* texts, int count);

    void restart(engine::Ref* sender, TouchType type);
    void share(engine::Ref* sender, TouchType type);

    int getCoinReward() const { return coinReward; }

protected:
    int level = 0;
    engine::Node* rootNode = nullptr;
    GoalRows goals;
    int coinReward = 0;
};
