#include "TargetLayer.h"

#include <vector>

#include "DataUtil.h"
#include "GameScene.h"
#include "LevelHeader.h"
#include "LivesLayer.h"
#include "LivesUtil.h"
#include "MapScene.h"
#include "SaveUtil.h"
#include "SceneManager.h"
#include "ScreenUtil.h"
#include "engine/Action.h"
#include "engine/Platform.h"
#include "engine/Store.h"

using namespace engine;

namespace {
const char* const STARS[3] = {"star_l_6_1_0", "star_l_6", "star_l_6_1"};
const char* const PICTURES[TargetLayer::MAX_GOALS] = {"candy2_1", "candy2_1_0", "candy2_1_1", "candy2_1_2"};
const char* const COUNTERS[TargetLayer::MAX_GOALS] = {"BitmapFontLabel_1", "BitmapFontLabel_1_3", "BitmapFontLabel_1_5",
                                                      "BitmapFontLabel_1_7"};
constexpr int LIVES_Z = 100;
constexpr int HEART_Z = 10;
}   // namespace

TargetLayer* TargetLayer::create(int level) { return createAndInit<TargetLayer>(level); }

bool TargetLayer::init(int value) {
    if (!BaseLayer::init()) return false;
    level = value;
    initContent();
    loadXmlData();

    Node* root = ScreenUtil::load(SCREEN_FILE, this, 2, 0, 45, false);
    // Without its screen file the dialog could be neither played nor closed.
    if (!root) return false;
    Node* group = ScreenUtil::find(root, GROUP);
    if (Label* number = ScreenUtil::find<Label>(root, "BitmapFontLabel_8")) {
        number->setString(std::to_string(level));
        // "LEVEL 7" and "LEVEL 80" alike read as one title on the ribbon.
        Node* ribbon = group ? group->getChildByName("title_ribbon") : nullptr;
        if (ribbon) ScreenUtil::lineUp(group->getChildByName<Label>("title_text"), number, ribbon->getPositionX());
    }
    initStar(root);

    GoalRows goals;
    goals.find(root, PICTURES, COUNTERS);
    std::string counts[MAX_GOALS];
    for (int i = 0; i < MAX_GOALS; ++i) counts[i] = "*" + std::to_string(targetNumbers[i]);
    goals.show(targetKinds, counts, targetCount);
    // The counters of the empty slots read "*0", hidden with their pictures.
    for (int i = targetCount; i < MAX_GOALS; ++i) goals.setCounter(i, counts[i]);

    if (Label* text = ScreenUtil::find<Label>(root, "moves_text"))
        text->setString("in " + std::to_string(moves) + (moves == 1 ? " move" : " moves"));

    bindButton(group, "Button_1", [this](Ref* s, TouchType t) { play(s, t, level); });
    bindBackButton(group, "Button_1_1", [this](Ref* s, TouchType t) { close(s, t); });
    return true;
}

void TargetLayer::initContent() {
    for (int i = 0; i < MAX_GOALS; ++i) {
        targetKinds[i] = 1;
        targetNumbers[i] = 0;
    }
    targetCount = 0;
}

void TargetLayer::loadXmlData() {
    LevelHeader header;
    LevelHeader::read(level, header);
    moves = header.moves;
    targetCount = std::min(header.count, int(MAX_GOALS));
    for (int i = 0; i < targetCount; ++i) {
        targetKinds[i] = header.kinds[i];
        targetNumbers[i] = header.numbers[i];
    }
}

void TargetLayer::initStar(Node* root) {
    const int stars = SaveUtil::getStarNum(level);
    for (int i = 0; i < 3; ++i)
        if (Node* star = ScreenUtil::find(root, STARS[i])) star->setVisible(stars > i);
}

void TargetLayer::play(Ref* sender, TouchType type, int) {
    TouchCallBack(sender, type);
    if (type != TouchType::Ended) return;
    leave(sender, [this] { startCheck(); });
}

void TargetLayer::startCheck() {
    // A level that would be refused costs nothing: no life is taken for a screen never shown.
    if (!GameScene::isPlayable(level)) {
        logWarning("TargetLayer: level %d cannot be played, no life spent", level);
        return;
    }
    const int most = SaveUtil::getMaxLives();
    const int stored = LivesUtil::storedCount(most, -1);
    const int elapsed = LivesUtil::elapsedSeconds();
    const int available = LivesUtil::available(stored, elapsed, most);

    if (available < 1) {
        log("no no no!!");
        Node* parent = getParent();
        LivesLayer* lives = parent ? LivesLayer::create() : nullptr;
        if (!lives) return;
        // Opened from a level button the dialog sits on the map screen's tree, not on the map
        // itself: the map is the nearest ancestor that is one.
        MapScene* map = nullptr;
        for (Node* n = parent; n && !map; n = n->getParent()) map = dynamic_cast<MapScene*>(n);
        lives->setMapScene(map);
        parent->addChild(lives, LIVES_Z);
        return;
    }
    // One start per dialog: a second press while the heart flies would start the level twice.
    if (starting) return;
    starting = true;
    // The pair is rewritten as lives now, less the one spent. From a full stock the clock starts
    // now; otherwise it moves on by the whole periods counted in, keeping the part-period run.
    const int after = available - 1;
    const std::time_t checked = engine::clock::now();
    const std::time_t stamp = available == most ? checked : checked - elapsed % LivesUtil::LIFE_SECONDS;
    Sprite* heart = Sprite::createWithSpriteFrameName("heart.png");
    heart->setScale(0.72f);
    heart->setPosition(317, 1044);
    addChild(heart, HEART_Z);
    const int startLevel = level;
    heart->runAction(Sequence::create(MoveTo::create(0.4f, Vec2(330, 385)), DelayTime::create(0.3f),
                                      CallFunc::create([startLevel, after, stamp] {
                                          SceneManager::goToPlay(startLevel);
                                          Store::Batch spend;
                                          Store::instance().setIntegerForKey("LifeCount", after);
                                          DataUtil::recordLifeTime(stamp);
                                      })));
}
