// MatchClear: the match-3 board of a level.
//
// An 8 x 8 grid of squares (rows 0-7 from the bottom, columns 0-7 from the left, cell index
// row * 8 + col), one EggSprite per occupied square, and the turn machinery: touch and swap, the
// clear cascade with its markers and merge pieces, the refill and the frame-by-frame fall, the
// reshuffle, goals and moves, and the end of the level. The board lives in its own 800 x 800
// space with 100-unit squares; the level screen places and scales it.
//
// Its definitions are split by concern over MatchClear.cpp (creation, level files, start fill),
// MatchClearTouch.cpp (touch, swap, run tests), MatchClearCascade.cpp (clear passes, refill, fall,
// settle, reshuffle), MatchClearSpecial.cpp (markers and merge pieces), MatchClearGoals.cpp
// (goals, moves, end of level), MatchClearObstacles.cpp (cages, ice, sleep, repair squares),
// MatchClearProps.cpp (boosters), MatchClearHints.cpp (idle hints and the tutorial).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"

#include "EggSprite.h"

namespace engine {
class ClippingNode;
struct Touch;
class Event;
class Label;
class LoadingBar;
}   // namespace engine

class GameLayer;

// The record of one square. kind and cover travel with the piece; special and repair stay with
// the square; status is rewritten by every move.
struct BoardCell {
    int8_t kind;      // 0 empty, -1 hole, 1-6 colours, 7-9 merge chain, 10 blocker, 11-12 frozen
    int8_t special;   // 0 never held a piece, 1 none, 2 row line, 3 column line, 4 cross, 5 colour
    int8_t status;    // 1 settled, 0 cleared, 2 reserved, >= 3 marked (20..112 anchors), -1 moving,
                      // -2 touched, -3 falling
    int8_t cover;     // 0 none, 1 cage, 2 ice, -1 sleeping
    int8_t repair;    // 1 repair square
};

class MatchClear : public engine::Sprite {
public:
    // The result dialogs of a level, for the seam below.
    enum class Dialog { None, Success, Lose, Rate, Shop };

    // Null when the sprite cannot be initialised or the level cannot be played (no spawn letters:
    // the fill would have nothing to draw from). rand is the level's spawn letters ('a' = kind 1).
    static MatchClear* create(int level, const std::string& rand, int sleep);
    ~MatchClear() override;

    // ---- own virtual operations, in slot order -------------------------------------------
    virtual void initGameData(int level, const std::string& rand, int sleep);
    virtual void readMapData(int level);
    virtual void loadXMLData(int level, const std::string& file);
    virtual void loadXMLData2(int level, const std::string& file);
    virtual void initContent();
    virtual void setStatus();
    virtual void createEgg(int row, int col, int kind);
    virtual void playEggMoveSound();
    virtual void exchangeEggs(int col0, int row0, int col1, int row1);
    virtual void backExchange(int col0, int row0, int col1, int row1);
    virtual void matchEggs(engine::Node* token);
    virtual bool hasMatch(int row0, int col0, int row1, int col1);
    virtual int verticalMatch(int row0, int col0, int row1, int col1);
    virtual int verticalMatch(int row, int col, char kind);
    virtual int horizontalMatch(int row0, int col0, int row1, int col1);
    virtual int horizontalMatch(int row, int col, char kind);
    virtual bool willMatch(int col0, int row0, int col1, int row1);
    virtual bool markHorizontal(int row, int col);
    virtual bool markVertical(int row, int col);
    virtual void markToCombine(int row, int col, int group);
    virtual void addActionToCombine(int group);
    virtual bool markClear();
    virtual bool markClear(int col0, int row0, int col1, int row1);
    virtual void resetCombineArray();
    virtual bool markAndCreateEgg(int row, int col);
    virtual void approachToTarget(int row, int col);
    virtual void markLine(int row, int col, char value);
    virtual void markColor(int row, int col, char kind, char value);
    virtual void markSquare(int row, int col, char value);
    virtual void clearEggs();
    virtual void reservedToPrepare();
    virtual void createLineEgg(int row, int col, char kind, char direction);
    virtual void createColorfulEgg(int row, int col);
    virtual void createSquareEgg(int row, int col, char kind);
    virtual void resetClearStatus(engine::Node* piece);
    virtual void resetZOrder(engine::Node* piece);
    virtual void resetTouchStatus();
    virtual void fillAreaWithEggs();
    virtual bool fillEggs(int row, int col);
    virtual void eggFall(int row0, int col0, int row1, int col1);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void fallUpdate(float dt);
    virtual void autoClearEgg(float dt);
    virtual void resetAllTouchStatus();
    virtual void markEggStepByStep(float dt);
    virtual void eggFallUpdate(float dt, int row, int col);
    virtual void idleNotice();
    virtual void horizontalNotice(int row1, int col1, int row2, int col2);
    virtual void verticalNotice(int row1, int col1, int row2, int col2);
    virtual void setPropPercentage(int charge);
    virtual bool getClearPossibility();
    virtual bool isMovableEgg(int row, int col);
    virtual bool isCleanableEgg(int row, int col);
    virtual void remapEggs(float dt);
    virtual void swapEggs(int row0, int col0, int row1, int col1);

    // The per-frame update: the fall, then the idle-hint countdown.
    void update(float dt) override;
    // Leaving the screen ends a fast-forwarded bonus phase's hold on the frame steps.
    void onExit() override;

    // ---- board model (creation, level files) ----------------------------------------------
    void setRandNums();
    void setRealSize();
    void initPos();
    void resetEggNumber();
    // The square under a board-space point for a booster, -1 none.
    int getPosIndex(const engine::Vec2& p);

    // ---- swap ------------------------------------------------------------------------------
    bool isCanClear(int col0, int row0, int col1, int row1);

    // ---- markers and merge pieces --------------------------------------------------------
    void setSleepToCombine(int group);
    void createHetiEgg(int row, int col, char kind);

    // ---- obstacles ---------------------------------------------------------------------------
    void setSleep(int row, int col);
    void markHorizontalSleep(int row, int col);
    void markVerticalSleep(int row, int col);
    void setWoke(int row, int col);
    void lightEgg(int row, int col);
    void clearFrozen();
    void iceBreaking(int row, int col);
    void repairEgg();

    // ---- boosters ----------------------------------------------------------------------------
    void initPropData();
    void showSelect(int row, int col, int prop);
    void clearVector();
    bool setPropNum(int prop);
    void matchPropSelect(int row, int col, int prop);
    void updateCoin();

    // ---- goals, moves, end of level ------------------------------------------------------
    void initLevelTarget(const int* kinds);
    void setGameLayer(GameLayer* layer);
    void setMoves(int moves);
    int getIsTargetEgg(int row, int col, int mode);
    void markEggNumbers();
    void showSuccess(float dt);
    void showFailed(float dt);
    // Play goes on after a lost level's dialog: `extra` moves, and the board takes touches again
    // with its squares, goals and tally as the loss left them. Each call counts as one purchase.
    void goOnAfterLoss(int extra);
    // The moves bought so far in this attempt at the level.
    int getMovesBought() const { return movesBought; }
    void magicTime();
    void playHetunAnimation(int kind);

    // ---- tutorial ------------------------------------------------------------------------------
    void setGuideLayer();

    // ---- for the level screen, tools and tests ------------------------------------------
    // New pieces enter the board above this row: 8, or lower when the top rows are all holes
    // (the pieces then drop in through them). `isHole(row, col)` tells the board's shape; the
    // refill and the level checker both go by it.
    template <class IsHole>
    static int entryRow(IsHole isHole) {
        int row = 8;
        for (; row > 0; --row)
            for (int c = 0; c < 8; ++c)
                if (!isHole(row - 1, c)) return row;
        return row;
    }

    // The board has nothing left to do by itself: it waits for the player, or the level is over
    // and its dialog is open.
    bool isSettled() const;
    // True from the moment the level's result is decided (the won or lost show starts).
    bool isLevelOver() const { return levelOver; }
    // A hash of the whole board state (squares, numbers, moves, charge); equal runs give equal
    // hashes, so a replayed game can be checked against a known value.
    uint64_t stateHash() const;
    // Opens a dialog over the level screen (the won, lost, rating and shop dialogs) and records
    // it in openedDialogs, oldest first, for the tools and tests that follow a level.
    void openDialog(Dialog dialog);
    std::vector<Dialog> openedDialogs;

    // ---- members ---------------------------------------------------------------------------
    int selectedIndex;
    int partnerIndex;
    int propTargetIndex;
    int combineCol, combineRow, combineType;
    float dragDeltaX, dragDeltaY;
    bool touchEnabled;
    bool isFalling;
    float idleTime;
    BoardCell cells[8][8];
    EggSprite* eggs[8][8];
    engine::Vec2 positions[8][8];
    int8_t spawnCount[8];
    int8_t combineGroup[8][8];
    engine::Sprite* specialSprites[8][8];
    int eggNumbers[8][8];
    int fillRow, fillCol;
    int sleepMode;
    bool groupHasSleeper;
    int targetKinds[4];
    engine::Vec2 targetPositions[4];
    int colorValues[8];
    GameLayer* gameLayer;
    int moves;
    int level;
    std::string randLetters;
    int colorCount;
    engine::Node* propButtons[4];
    std::string propImages[4], propLockImages[4];
    bool propUnlocked[4];
    bool isDraggingProp;
    std::vector<engine::Sprite*> selectMarks;
    int selectedProp;
    engine::LoadingBar* octopusBar;
    int octopusCharge;
    bool octopusReady;
    int realRows;
    int realCols;
    engine::Node* propPriceBgs[4];
    engine::Label* propNumLabels[4];
    bool bonusStarted;
    engine::Label* coinLabel;
    float animSpeed;
    int guideStep;
    // The pieces' parent: it shows them only inside the board's squares, so pieces waiting above
    // the top row or falling in are not drawn over the display. Collected pieces leave it to fly.
    engine::ClippingNode* pieceLayer = nullptr;

protected:
    MatchClear();

private:
    bool onBoard(int row, int col) const { return row >= 0 && row < 8 && col >= 0 && col < 8; }
    // visit(r, c) for each cell holding `kind` in the run through (row, col) along (dRow, dCol),
    // the cell itself left out: first those before it, going away from it, then those after it.
    // Returns how many it visited.
    template <class Visit>
    int forRunAround(int row, int col, int kind, int dRow, int dCol, Visit visit) {
        int n = 0;
        for (int side : {-1, 1})
            for (int r = row + side * dRow, c = col + side * dCol; onBoard(r, c) && cells[r][c].kind == kind;
                 r += side * dRow, c += side * dCol, ++n)
                visit(r, c);
        return n;
    }
    // Marks the run through (row, col) along (dRow, dCol) to clear; whether it holds a sleeper.
    bool markRun(int row, int col, int dRow, int dCol);
    // visit(row, col) for each neighbour on the board (below, above, left, right) of every cell
    // being cleared (status 3 or more), the cells in row order.
    template <class Visit>
    void forNeighboursOfCleared(Visit visit) {
        static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                if (cells[r][c].status < 3) continue;
                for (const auto& d : dirs)
                    if (onBoard(r + d[0], c + d[1])) visit(r + d[0], c + d[1]);
            }
    }
    static std::string pictureName(const char* stem, int n) { return stem + std::to_string(n) + ".png"; }
    EggSprite* makeEgg(int kind);
    // The sleeping mark "zzz" on a piece.
    engine::Sprite* addSleepMark(EggSprite* egg, int kind);
    void addOctopusCharge(int amount);
    void playBoardSound(const char* file);
    void settleIdle();
    // Whether some order of the pieces on the listed squares gives a run or a possible move.
    bool reshuffleCanHelp(const int* list, int count);
    void showSecondGuideStep();
    // The ending's "Tap to skip": from the moment the goals are met with moves left until the won
    // dialog, a layer over the level screen takes every touch and hurries the rest.
    void addBonusSkip();
    void hurryBonus();
    // The parts of a won level's ending, each with its own pace (steps of the clock per frame).
    enum class EndingPart { None, Deciding, Show, Bonus };
    EndingPart endingPart() const;
    // Sets this frame's steps for the part of the ending now running; dt is one step's.
    void paceEnding(float dt);
    void setBoardSteps(int steps);
    bool goalsReached() const;
    void collectEgg(int row, int col, int order);
    void createAnchorSpecial(int row, int col, int oldStatus, int oldKind, bool& chained);
    void placeSpecialPicture(int row, int col, const char* frame, int animation);
    void addShuiliu(float x, float y, bool rotated);
    void addPieceLayer();
    void addPiece(EggSprite* egg, int z);
    // A collected piece flies to the display: out of the board's clipping, over everything else.
    void liftToFly(EggSprite* egg);
    void startClearPass();
    bool takesTouch(int row, int col) const;
    // Booster gestures; true when the event was a booster's.
    bool propTouchBegan(const engine::Vec2& p);
    bool propTouchMoved(const engine::Vec2& p);
    bool propTouchEnded();

    bool levelOver = false;
    bool resultShown = false;
    int movesBought = 0;
    bool bonusSkipOffered = false;
    bool bonusHurried = false;
    bool bonusStepsBegun = false;
    EndingPart pacedPart = EndingPart::None;
    float paceSeconds = 0;      // on the player's clock, since pacedPart began
    bool stepsRaised = false;   // this board set the director's steps per frame above 1
};
