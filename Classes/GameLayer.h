// The heads-up display of a level: up to four goals (picture, "collected/required" counter, a
// tick once reached), the moves left, the level number, a three-star progress bar and the pause
// button. It also keeps the authoritative tally of what was collected: the board reports every
// collected piece (setNum at once, changeNum when the piece's flight lands), asks whether all
// goals are met and how many stars were earned, and the result dialogs take their goal texts
// from it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/UI.h"

namespace engine {
class Label;
class LoadingBar;
class Sprite;
}   // namespace engine

class GameLayer : public engine::Layer {
public:
    static constexpr const char* SCREEN_FILE = "csb/GameLayer.csb";
    // z-order of the pause dialog on the level screen.
    static constexpr int PAUSE_Z = 10;

    static GameLayer* create();
    bool init() override;
    void initData();

    // Called by the level screen in this order, with the goals of the level's header.
    void setTargetTypes(int* kinds, int count);
    void setTargetNumbers(int* numbers, int count);
    void setLevel(int level);
    void setMoves(int moves);

    // A goal piece of `slot` counting `amount` was cleared: the tally changes, the screen not.
    void setNum(int amount, int slot);
    // Its flight reached the goal picture: counter, tick, bar and stars follow the tally.
    void changeNum(int slot);

    bool getIsSuccess() const;
    bool* getSuccessArray() { return goalDone; }
    // Rewrites the counter texts "collected/required" of the slots in use and returns all four.
    std::string* getTargetStr();
    int getIndex() const { return targetCount; }
    int getStarNum() const { return starCount; }
    // The stars the tally has earned, pieces still flying to the display included: what the bar
    // shows once every flight has landed.
    int getEarnedStars() const;

    // The pause button's handler: opens the pause dialog on release over the button.
    void pause(engine::Ref* sender, engine::Widget::TouchEventType type);
    // The pause dialog over the level screen.
    void openPause();

    // Read by tests and tools.
    int getLevel() const { return level; }
    int getMovesLeft() const { return movesLeft; }
    int64_t getRequiredTotal() const { return requiredTotal; }
    int64_t getCollectedTotal() const { return collectedTotal; }
    int getCollected(int slot) const { return collectedCounts[slot]; }
    int getRequired(int slot) const { return requiredCounts[slot]; }
    int getTargetKind(int slot) const { return targetKinds[slot]; }

protected:
    int level = 0;
    int requiredCounts[4] = {};
    int targetKinds[4] = {};
    int collectedCounts[4] = {};
    int movesLeft = 0;
    int targetCount = 0;
    // Sums over the slots, wide enough for any four goal numbers.
    int64_t requiredTotal = 0;
    int64_t collectedTotal = 0;
    engine::Node* rootNode = nullptr;
    engine::Sprite* goalIcons[4] = {};
    engine::Node* goalTicks[4] = {};
    engine::Label* goalLabels[4] = {};
    engine::Label* movesLabel = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::LoadingBar* starBar = nullptr;
    bool goalDone[4] = {};
    std::string goalTexts[4];
    engine::Sprite* starMarks[3] = {};
    int starCount = 0;
};
