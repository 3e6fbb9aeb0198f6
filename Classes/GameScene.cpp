#include "GameScene.h"

#include "GameFrame.h"
#include "GameLayer.h"
#include "LessonLayer.h"
#include "LevelFileUtil.h"
#include "LevelHeader.h"
#include "MatchClear.h"
#include "ScreenUtil.h"
#include "SoundUtil.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Platform.h"

using namespace engine;

Scene* GameScene::createScene(int level) { return Scene::createWith(create(level)); }

GameScene* GameScene::create(int level) { return createAndInit<GameScene>(level); }

namespace {
// Some square must be able to hold a piece that matches (kinds 1 to 9): one the map places, or a
// random one from the spawn letters, which the header check makes sure can give one.
std::string boardProblem(int level) {
    // Entries start at 0, which the test below accepts, so a square that no row sets counts as one
    // that can hold a matching piece.
    int kinds[8][8] = {};
    LevelFileUtil::forEachRow(
        level, "mapdata.xml",
        [&kinds](int r, const char* chars, bool) {
            for (int c = 0; c < 8; ++c) kinds[r][c] = LevelFileUtil::mapKind(chars[c], kinds[r][c]);
        },
        true);
    for (const auto& row : kinds)
        for (int kind : row)
            if (kind >= 0 && kind <= 9) return "";
    return "the board in mapdata.xml holds only blockers, frozen pieces and holes";
}

std::string refusalOf(int level, LevelHeader& header) {
    std::string problem = LevelHeader::load(level, header);
    return problem.empty() ? boardProblem(level) : problem + " in " + LevelHeader::FILE_NAME;
}
}   // namespace

bool GameScene::isPlayable(int level) { return refusal(level).empty(); }

// Runs the full check on a throwaway header and changes no scene, so it can be asked before a
// level is opened.
std::string GameScene::refusal(int level) {
    LevelHeader header;
    return refusalOf(level, header);
}

float GameScene::boardScale() { return 0.88f * ScreenUtil::designFitScale(); }

bool GameScene::init(int value) {
    if (!Layer::init()) return false;
    level = value;
    visibleSize = Director::instance().getVisibleSize();
    visibleOrigin = Director::instance().getVisibleOrigin();
    initData();
    // A level that cannot be played is refused before anything changes: the music, the store
    // (the tutorial's free boosters) and the running scene stay as they were.
    if (!loadXmlData()) return false;

    // The level is laid out for the design's shape: on a screen wider than that shape, a column of
    // it that fits the visible height.
    const float width = 800 * ScreenUtil::designFitScale();
    const Vec2 centre = visibleOrigin + Vec2(0.5f * visibleSize.width, 0.52f * visibleSize.height);

    Sprite* background = Sprite::create("bgs/bg_menu.jpg");
    background->setPosition(visibleOrigin + Vec2(visibleSize.width / 2, visibleSize.height / 2));
    addChild(background);

    gameLayer = GameLayer::create();
    if (!gameLayer) return false;
    addChild(gameLayer);
    gameLayer->setTargetTypes(targetTypes, targetCount);
    gameLayer->setTargetNumbers(targetNumbers, targetCount);
    gameLayer->setLevel(level);
    gameLayer->setScale(width / 800);

    gameFrame = GameFrame::create(level);
    if (gameFrame) {
        gameFrame->setPosition(centre);
        gameFrame->setScale(0.88f * width / 1024);
        addChild(gameFrame);
    }

    // What lies under the board changes only now and then (a move, a goal counted): one picture.
    for (Node* still : {static_cast<Node*>(background), static_cast<Node*>(gameLayer), static_cast<Node*>(gameFrame)})
        if (still) still->setKeptInPicture(true);

    matchClear = MatchClear::create(level, randLetters, sleepMode);
    if (!matchClear) {
        logWarning("GameScene: level %d refused: its board cannot be built", level);
        return false;
    }
    addChild(matchClear, 1);
    matchClear->setScale(boardScale());
    matchClear->setPosition(centre);
    matchClear->initLevelTarget(targetTypes);
    matchClear->setGameLayer(gameLayer);
    matchClear->setMoves(moves);

    SoundUtil::playGameMusic();

    TouchListener* listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    // A touch the system takes away ends like a release, so the board never keeps a piece held.
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    EventDispatcher::instance().addTouchListener(listener, this);

    // The dialogs over the level take the back key first; what reaches the screen pauses it.
    KeyListener* keys = KeyListener::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::Back) onBackKey();
    };
    EventDispatcher::instance().addKeyListener(keys, this);

    if (LessonLayer* card = LessonLayer::createFor(level)) {
        addChild(card, LessonLayer::Z_ORDER);
        // One thing to read at a time: a tutorial's hand and sentence wait under the card.
        if (Node* guide = matchClear ? matchClear->getChildByName("guide_layer") : nullptr) {
            guide->setVisible(false);
            MatchClear* board = matchClear;
            card->setWhenGone([board] {
                if (Node* waiting = board->getChildByName("guide_layer")) waiting->setVisible(true);
            });
        }
    }
    return true;
}

void GameScene::onBackKey() {
    // While a lesson shows, the player is asked for one move and nothing else; once the result is
    // decided the ending runs on to its dialog, which a pause could only leave with nothing stored.
    if (!matchClear || !gameLayer || matchClear->getChildByName("guide_layer") || matchClear->isLevelOver()) return;
    gameLayer->openPause();
}

void GameScene::initData() {
    for (int i = 0; i < 4; ++i) {
        targetTypes[i] = 0;
        targetNumbers[i] = 0;
    }
}

bool GameScene::loadXmlData() {
    LevelHeader header;
    std::string problem = refusalOf(level, header);
    if (!problem.empty()) {
        logWarning("GameScene: level %d refused: %s", level, problem.c_str());
        return false;
    }
    moves = header.moves;
    randLetters = header.rand;
    sleepMode = header.sleep;
    targetCount = header.count;
    for (int i = 0; i < 4; ++i) {
        targetTypes[i] = i < header.count ? header.kinds[i] : 0;
        targetNumbers[i] = i < header.count ? header.numbers[i] : 0;
    }
    return true;
}

// Returns true whatever the board makes of the touch; its own result is not consulted.
bool GameScene::onTouchBegan(Touch* touch, Event* event) {
    if (matchClear) matchClear->onTouchBegan(touch, event);
    return true;
}

void GameScene::onTouchMoved(Touch* touch, Event* event) {
    if (matchClear) matchClear->onTouchMoved(touch, event);
}

void GameScene::onTouchEnded(Touch* touch, Event* event) {
    if (matchClear) matchClear->onTouchEnded(touch, event);
}
