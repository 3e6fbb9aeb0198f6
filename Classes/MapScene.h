// The level map: the hub between the main menu and the levels. 80 level buttons on a vertical
// scroll view of four identical pages of 20 (the screen file's markers tagged 41-60 place the
// levels of one page; page p adds p * 3840 in y), the crab on the highest unlocked level, a header
// with the coin counter and the lives with their regeneration timer, and the buttons of the daily
// reward, the lucky wheel, the shop and the lives dialog.
//
// Built plain, it restores the scroll position saved when the last map was left ("LevelPos").
// Built for a level (init(int, bool)), it can open its start dialog, and unlocks the level when
// it is above the unlocked ones. The newest unlock (a won level stores it at once) is shown
// opening by the first map after it, plain (with the level's start dialog) or built for that
// level: scroll, crab walk, open. "lock_shown" keeps the level the map last showed unlocked.
// One second after opening it grants the daily reward on the first map of a calendar day.
//
// Lives: "LifeCount" lives at the moment "LifeTime"; one more for each whole 600 s since, up to
// "max_lives". The map shows the lives now and counts down to the next one every second.
#pragma once

#include <string>

#include "SaveUtil.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/UI.h"

namespace engine {
class Label;
class ScrollView;
class Sprite;
}   // namespace engine

class LevelSprite;

class MapScene : public engine::Layer {
public:
    using TouchType = engine::Widget::TouchEventType;
    static constexpr const char* SCREEN_FILE = "csb/MapScene.csb";
    static constexpr const char* HEADER_FILE = "csb/MapLayer.csb";
    static constexpr int LEVELS = SaveUtil::LAST_LEVEL;
    static constexpr int PAGE_LEVELS = 20;
    static constexpr int FIRST_MARKER = 41;
    static constexpr float PAGE_HEIGHT = 3840.0f;
    static constexpr float SCROLL_RANGE = 14720.0f;
    static constexpr float CRAB_RAISE = 100.0f;
    static constexpr int LIFE_SECONDS = 600;
    static constexpr float DAILY_DELAY = 1.0f;
    static constexpr float COIN_TICK = 0.05f;
    static constexpr int COIN_TICKS = 20;

    // The map at its default position.
    static engine::Scene* createScene();
    // The map scrolled to `level`, opening its start dialog when `showTarget` is true.
    static engine::Scene* createScene(int level, bool showTarget);
    static MapScene* create();
    static MapScene* create(int level, bool showTarget);
    ~MapScene() override;
    bool init() override;
    bool init(int level, bool showTarget);

    void initMapLayer();
    void swallowHeaderTouches();
    void initCoinData();
    void initLivesData();
    void updateTime(float dt);
    void setLivesFull();
    void updateCoin(float dt);
    // The stored coins changed: the counter counts to them in 20 ticks. The argument is unused.
    void addCoinNum(int amount);

    void backCallback(engine::Ref* sender, TouchType type);
    void dailyCallback(engine::Ref* sender, TouchType type);
    void spinCallback(engine::Ref* sender, TouchType type);
    void shopCallback(engine::Ref* sender, TouchType type);
    void livesCallback(engine::Ref* sender, TouchType type);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // Where level 1-80 stands in the scroll view's container.
    engine::Vec2 levelPosition(int level) const;

    // --- what the map shows (tests and tools) -------------------------------------------------
    int getLevel() const { return level_; }   // the level asked for, 0 for a plain map
    bool getShowTarget() const { return showTarget_; }
    engine::Node* getRootNode() const { return rootNode; }
    engine::Node* getHeaderNode() const { return headerNode; }
    engine::ScrollView* getScrollView() const { return scrollView; }
    engine::Sprite* getCrab() const { return crab; }
    LevelSprite* getLevelSprite(int level) const;
    int getLockLevel() const { return lockLevel; }
    int getLives() const { return lives; }
    int getLivesSeconds() const { return livesSeconds; }
    bool isLivesFull() const { return livesFull; }
    int getMaxLives() const { return maxLives; }
    int getShownCoins() const { return shownCoins; }
    int getTargetCoins() const { return targetCoins; }

private:
    using engine::Layer::init;
    bool build(int level, bool showTarget);
    // The scroll to `level`, the crab's walk to it, its button opened, then its start dialog.
    void reveal(int level, bool showTarget);
    // The start dialog of an unlocked level, after the crab's pause.
    void showLater(int level, bool showTarget);
    void openTarget(int level, int z);
    void checkDaily();
    engine::Node* marker(int level) const;
    void fitVisibleHeight();
    float scrollRange() const;   // how far the map scrolls (SCROLL_RANGE at the design's shape)
    void showLives();
    void showTime();

    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    engine::Node* rootNode = nullptr;   // children, owned by the scene graph
    engine::Node* headerNode = nullptr;
    engine::Sprite* crab = nullptr;
    engine::ScrollView* scrollView = nullptr;
    int lockLevel = 1;
    LevelSprite* levels[LEVELS] = {};
    int lives = 0;
    int livesSeconds = 0;
    engine::Label* livesLabel = nullptr;
    engine::Label* timeLabel = nullptr;
    engine::Label* coinLabel = nullptr;
    int targetCoins = 0;
    int shownCoins = 0;
    int coinStep = 0;
    bool livesFull = false;
    int maxLives = 5;

    int level_ = 0;
    bool showTarget_ = false;
};
