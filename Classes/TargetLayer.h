// The level start dialog over the map: the level number, the best stars so far, the level's
// goals (each picture as the piece looks on the board) and the moves to reach them, with play
// and close. Play is where a life is spent: with no life available it opens
// the lives dialog instead; otherwise a heart flies down to the button and the level starts.
//
// Lives available now = "LifeCount" (default -1) + whole 600 s periods since "LifeTime", at most
// "max_lives" (LivesUtil). The start stores them less one, with the pair in one batch: taken from
// a full stock the clock starts at the check; otherwise it moves on by the periods counted in.
#pragma once

#include "BaseLayer.h"
#include "GoalRows.h"

class TargetLayer : public BaseLayer {
public:
    static constexpr const char* SCREEN_FILE = "csb/TargetLayer.csb";
    static constexpr const char* GROUP = "bg_frame1_1";
    static constexpr int MAX_GOALS = GoalRows::MAX_GOALS;

    static TargetLayer* create(int level);
    bool init(int level);
    void initContent();
    void loadXmlData();
    void initStar(engine::Node* root);
    void play(engine::Ref* sender, TouchType type, int level);

    int getLevel() const { return level; }
    int getTargetCount() const { return targetCount; }
    int getTargetKind(int i) const { return i >= 0 && i < MAX_GOALS ? targetKinds[i] : 0; }
    int getTargetNumber(int i) const { return i >= 0 && i < MAX_GOALS ? targetNumbers[i] : 0; }
    int getMoves() const { return moves; }

private:
    using BaseLayer::init;
    void startCheck();

    int level = 0;
    int targetKinds[MAX_GOALS] = {};
    int targetNumbers[MAX_GOALS] = {};
    int targetCount = 0;
    int moves = 0;
    bool starting = false;
};
