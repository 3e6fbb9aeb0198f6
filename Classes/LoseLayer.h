// The dialog over the level screen when a level is lost: the goals with their final counts, a
// tick on each goal reached and a cross on each missed, and three buttons: five more moves for
// coins, the map, or try again (the map at this level with its start dialog). It gives nothing
// back and stores nothing but the coins a purchase spends; it takes part in the interstitial
// pacing shared with SuccessLayer.
//
// The more moves cost 900 coins the first time in an attempt at the level, 1,800 the second and
// 2,700 from the third, spent in one batch; the dialog then closes and the board plays on. Without
// the coins the button opens the shop over the dialog.
//
// The board creates it at the end of a lost level, adds it to the level screen at z-order 100
// and calls setTarget and setMatchClear at once.
#pragma once

#include <string>

#include "BaseLayer.h"
#include "GoalRows.h"
#include "QuorvexUtil.h"

namespace engine {
class Label;
class Sprite;
}   // namespace engine

class MatchClear;

class LoseLayer : public BaseLayer, public QuorvexUtil {
public:
    static constexpr const char* SCREEN_FILE = "csb/FailLayer.csb";
    static constexpr int Z_ORDER = 100;

    static LoseLayer* create(int level);
    bool init(int level);
    void initCandy();
    void setTarget(int* kinds, std::string* texts, bool* reached, int count);
    // The board that can play on; without one the dialog offers no more moves.
    void setMatchClear(MatchClear* board);
    void moreMoves(engine::Ref* sender, TouchType type);

    static constexpr int MORE_MOVES = 5;
    // The coins the more moves cost when `bought` have been bought before in the attempt.
    static int morePrice(int bought);
    // The offer's line: "So close!" only when at least half of what the goals ask was collected.
    static const char* offerHint(double collectedShare);

protected:
    int level = 0;
    engine::Node* rootNode = nullptr;
    GoalRows goals;
    engine::Sprite* goalMarks[GoalRows::MAX_GOALS] = {};   // a tick on each row, a child of its picture
    MatchClear* matchClear = nullptr;                      // borrowed: the board beneath, on the same screen
    double collectedShare = 0;                             // of all the goals ask, from the counters setTarget shows
    engine::Node* offer[2] = {};                           // the button and its price tag
};
