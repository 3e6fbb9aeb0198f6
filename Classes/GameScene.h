// The level screen: reads the level's header from "target.xml", builds the background, the
// heads-up display (GameLayer), the board frame (GameFrame) and the board (MatchClear), hands
// the header's values to them and forwards every touch to the board. The first level that brings
// something new opens with its lesson card (LessonLayer).
//
// A level whose header is missing or broken, or whose board cannot be built, is refused:
// create() and createScene() return null after one log line, and the caller keeps the player
// where they are (SceneManager::goToPlay switches nothing on null).
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {
class Event;
struct Touch;
}   // namespace engine

class GameFrame;
class GameLayer;
class MatchClear;

class GameScene : public engine::Layer {
public:
    // The scene holding a new GameScene for `level`, or null when the level cannot be built.
    static engine::Scene* createScene(int level);
    static GameScene* create(int level);
    // Whether `level` can be played, without the refusal's log line: the start dialog asks this
    // before it spends a life on a level that would be refused.
    static bool isPlayable(int level);
    // Why `level` cannot be played ("" when it can): a header that cannot build a level, or a
    // board on which no piece could ever match (only blockers, frozen pieces and holes), which
    // would never end. The level checker reports the same.
    static std::string refusal(int level);
    // The board's scale on the current screen: its 800 x 800 units (100 a square) in design units.
    static float boardScale();
    bool init(int level);
    void initData();
    // Reads "target.xml" for `level`; false (with one log line) when there is no usable entry.
    bool loadXmlData();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // The phone's back key with no dialog open: the pause dialog, except during a lesson or the
    // ending of a level, when it does nothing.
    void onBackKey();

    int getLevel() const { return level; }
    MatchClear* getMatchClear() const { return matchClear; }
    GameLayer* getGameLayer() const { return gameLayer; }
    GameFrame* getGameFrame() const { return gameFrame; }
    int getMoves() const { return moves; }
    const std::string& getRandLetters() const { return randLetters; }
    int getSleepMode() const { return sleepMode; }
    int getTargetCount() const { return targetCount; }
    const int* getTargetTypes() const { return targetTypes; }
    const int* getTargetNumbers() const { return targetNumbers; }

protected:
    int level = 0;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    MatchClear* matchClear = nullptr;
    GameLayer* gameLayer = nullptr;
    int targetTypes[4] = {};
    int targetNumbers[4] = {};
    int moves = 0;
    std::string randLetters;
    int sleepMode = 0;
    int targetCount = 0;
    GameFrame* gameFrame = nullptr;   // borrowed, for tests and tools
};
