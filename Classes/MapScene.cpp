/*
 * Shows the scrolling level map with its header of lives and coins, and opens the dialogs reached
 * from it. build() loads the screen, settles which levels are open, places the buttons and the
 * crab, then starts the header, the delayed daily check and either the unlock animation or a
 * requested start dialog. The header works on copies: lives run from the stored count and stamp on
 * a one-second tick, and coins glide towards the stored balance. LivesLayer gets a pointer to this
 * map and calls setLivesFull() and addCoinNum() after taking the coins.
 */
#include "MapScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BaseLayer.h"
#include "DailyLayer.h"
#include "DataUtil.h"
#include "LevelSprite.h"
#include "LivesLayer.h"
#include "LivesUtil.h"
#include "SaveUtil.h"
#include "SceneManager.h"
#include "ScreenUtil.h"
#include "ShopLayer.h"
#include "SpinLayer.h"
#include "StringUtil.h"
#include "TargetLayer.h"
#include "TouchUtil.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Store.h"

using namespace engine;

namespace {
const char* const LEVEL_POS = "LevelPos";
const char* const LIFE_COUNT = "LifeCount";
const char* const REWARD_TIME = "reward_time";
// The timer's text while no life is on its way.
const char* const LIVES_FULL_TEXT = "Full";
const char* const REWARD_TIME_DEFAULT = "1969-1-1";
// Lower than DIALOG_Z, which the header strip and the other dialogs use, so a start dialog opened
// by the map lies beneath them.
constexpr int TARGET_Z_ASKED = 2;
constexpr int DIALOG_Z = 10;

}   // namespace

engine::Scene* MapScene::createScene() { return engine::Scene::createWith(create()); }

engine::Scene* MapScene::createScene(int level, bool showTarget) {
    return engine::Scene::createWith(create(level, showTarget));
}

MapScene* MapScene::create() { return createAndInit<MapScene>(); }

MapScene* MapScene::create(int level, bool showTarget) { return createAndInit<MapScene>(level, showTarget); }

MapScene::~MapScene() {
    // Stored as the distance from the top end, which build() divides by the range to restore: with
    // a range of 2000 and the container at -500, 1500 is stored and comes back as 75 percent.
    if (scrollView)
        Store::instance().setFloatForKey(LEVEL_POS, scrollView->getInnerContainerPosition().y + scrollRange());
}

// Level 0 means that no level was asked for.
bool MapScene::init() { return build(0, false); }

bool MapScene::init(int level, bool showTarget) { return build(level, showTarget); }

bool MapScene::build(int level, bool showTarget) {
    if (!Layer::init()) return false;
    level_ = level;
    showTarget_ = showTarget;
    const Director& director = Director::instance();
    visibleSize = director.getVisibleSize();
    visibleOrigin = director.getVisibleOrigin();

    rootNode = ScreenUtil::load(SCREEN_FILE, this, 0, 0, ScreenUtil::TO_END, true);
    if (rootNode) {
        const float scale = ScreenUtil::widthFitScale();
        rootNode->setScale(scale);
        rootNode->setPosition(visibleOrigin + Vec2((visibleSize.width - 800 * scale) / 2, 0));
        scrollView = ScreenUtil::find<ScrollView>(rootNode, "ScrollView_1");
        // Must run before scrollRange() is used, because the range depends on the view's height.
        fitVisibleHeight();
    }
    // Level 1 is always playable, whatever a damaged store says.
    lockLevel = std::max(1, SaveUtil::getLevelLock());
    const int shown = std::max(1, SaveUtil::getShownLock());
    // Asked for a level above the unlocked ones, the map unlocks it itself.
    if (level > lockLevel && level <= LEVELS) {
        SaveUtil::setLevelLock(level);
        lockLevel = level;
    }
    const int top = std::min(lockLevel, LEVELS);
    // The newest unlock is shown opening once, by the first map that opens after it: a plain one
    // or the one asked for that level. A map asked for another level shows it open at once.
    const int revealed = shown < top && (level == 0 || level == top) ? top : 0;
    // Stored even when no animation follows, and before one has run, so leaving the map early does
    // not make it play again.
    if (SaveUtil::getShownLock() != top) SaveUtil::setShownLock(top);

    if (scrollView) {
        for (int n = 1; n <= LEVELS; ++n) {
            // Levels at the same place on different pages share a marker; hidden, it still
            // supplies their position.
            if (Node* m = marker(n)) m->setVisible(false);
            LevelSprite* button = LevelSprite::createLevel(n);
            if (!button) continue;
            levels[n - 1] = button;
            button->setPosition(levelPosition(n));
            scrollView->addChild(button, 2);
            // The level about to be revealed stays closed here; reveal() opens it when the crab
            // arrives.
            if (n <= top && n != revealed) button->setLevelOpen();
        }
        const float saved = Store::instance().getFloatForKey(LEVEL_POS, -1.0f);
        // -1 stands for no stored position. A NaN or infinite value is treated the same way, since
        // no percentage can be made from it.
        if (saved == -1.0f || !std::isfinite(saved))
            scrollView->jumpToBottom();
        else
            scrollView->jumpToPercentVertical(saved / scrollRange() * 100.0f);

        crab = Sprite::createWithSpriteFrameName("daily_crab.png");
        crab->setScale(0.8f);
        crab->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(0.4f, Vec3(20, 20, 20)), RotateBy::create(0.4f, Vec3(-20, -20, -20)))));
        scrollView->addChild(crab, 4);
        // The crab starts at the level before the one it will move to, or at the highest open
        // level when nothing is revealed.
        crab->setPosition(levelPosition(revealed ? std::max(1, revealed - 1) : top) + Vec2(0, CRAB_RAISE));
        // The map and its level buttons under the crab stay as they are until scrolled: one picture.
        for (Node* child : scrollView->getInnerContainer()->getChildren())
            if (child != crab) child->setKeptInPicture(true);
    }

    BaseLayer::bindButton(rootNode, "Button_1", [this](Ref* s, TouchType t) { backCallback(s, t); });
    BaseLayer::bindButton(rootNode, "Button_5", [this](Ref* s, TouchType t) { dailyCallback(s, t); });
    BaseLayer::bindButton(rootNode, "Button_6", [this](Ref* s, TouchType t) { spinCallback(s, t); });
    KeyListener* keys = KeyListener::create();
    keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    EventDispatcher::instance().addKeyListener(keys, this);

    initMapLayer();
    // Scheduled before showLater(), which cancels it by name for a level beyond the map.
    scheduleOnce([this](float) { checkDaily(); }, DAILY_DELAY, "dailyCheck");
    if (revealed)
        reveal(revealed, level == 0 || showTarget);
    else if (level != 0)
        showLater(level, showTarget);
    return true;
}

// The map is scaled to the visible width (a column of it on a landscape screen); a screen of another shape than the
// design's would show the map ending below the top (a taller one) or cut its top and bottom off (a wider one). The
// scroll view takes the visible height instead, and the buttons of the upper half keep their
// distance from the top.
void MapScene::fitVisibleHeight() {
    const Size designed = rootNode->getContentSize();
    // The missing height in the design's units: 1440 visible at scale 0.9 is 1600, so a design
    // 1280 high gains 320. On a wider screen the value is negative and the view shrinks.
    const float extra = visibleSize.height / rootNode->getScale() - designed.height;
    if (std::fabs(extra) < 0.5f) return;
    rootNode->setContentSize(Size(designed.width, designed.height + extra));
    for (Node* child : rootNode->getChildren()) {
        if (child != scrollView && child->getPositionY() > designed.height / 2)
            child->setPositionY(child->getPositionY() + extra);
    }
    if (scrollView) {
        const Size view = scrollView->getContentSize();
        scrollView->setContentSize(Size(view.width, view.height + extra));
    }
}

float MapScene::scrollRange() const {
    if (!scrollView) return SCROLL_RANGE;
    // At least 1, because callers divide by it, even when the content fits the view.
    return std::max(1.0f, scrollView->getInnerContainerSize().height - scrollView->getContentSize().height);
}

Node* MapScene::marker(int level) const {
    if (!scrollView || level < 1 || level > LEVELS) return nullptr;
    // Marker tags cover one page, so the level is reduced to its place in the page: level
    // PAGE_LEVELS + 1 takes the marker of level 1.
    return scrollView->getInnerContainer()->getChildByTag((level - 1) % PAGE_LEVELS + FIRST_MARKER);
}

Vec2 MapScene::levelPosition(int level) const {
    Node* m = marker(level);
    if (!m) return Vec2();
    // The integer division gives the page, and each page lies PAGE_HEIGHT above the one before:
    // level PAGE_LEVELS is still on page 0, the next level on page 1.
    return Vec2(m->getPositionX(), m->getPositionY() + float((level - 1) / PAGE_LEVELS) * PAGE_HEIGHT);
}

LevelSprite* MapScene::getLevelSprite(int level) const {
    return level >= 1 && level <= LEVELS ? levels[level - 1] : nullptr;
}

void MapScene::reveal(int level, bool showTarget) {
    if (!scrollView || !crab) return;
    const Vec2 target = levelPosition(level);
    const float range = scrollRange();
    float v = range;
    // Puts the target at the height level 3 has when the map is at its bottom. With a range of
    // 3000, the target at 1200 and level 3 at 300, v is 2100, or 70 percent. Levels up to 3 keep
    // the full range, which is the bottom itself.
    if (level > 3) v = range - target.y + levelPosition(3).y;
    if (v < 0) v = 0;
    scrollView->jumpToPercentVertical(v / range * 100.0f);
    // The crab waits 0.3 s and moves for 0.6 s; the button opens at 0.9 s and the dialog follows
    // at 1.0 s.
    crab->runAction(Sequence::create({DelayTime::create(0.3f), MoveTo::create(0.6f, target + Vec2(0, CRAB_RAISE)),
                                      CallFunc::create([this, level] {
                                          if (LevelSprite* button = getLevelSprite(level)) button->setLevelOpen();
                                      }),
                                      DelayTime::create(0.1f), CallFunc::create([this, level, showTarget] {
                                          if (showTarget) openTarget(level, TARGET_Z_ASKED);
                                      })}));
}

void MapScene::showLater(int level, bool showTarget) {
    // A level past the map's (an edited or shared level) has no button: only its start dialog
    // opens, after the same pause, and the map is its backdrop (no daily reward over it).
    if (level > LEVELS && showTarget) {
        unschedule("dailyCheck");
        scheduleOnce([this, level](float) { openTarget(level, TARGET_Z_ASKED); }, 0.5f, "openTarget");
        return;
    }
    if (level < 1 || level > LEVELS || !crab) return;
    crab->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, level, showTarget] {
                                         if (showTarget) openTarget(level, TARGET_Z_ASKED);
                                     })));
}

void MapScene::openTarget(int level, int z) {
    if (TargetLayer* target = TargetLayer::create(level)) addChild(target, z);
}

void MapScene::checkDaily() {
    const std::vector<int> date = DataUtil::readStoredDate(REWARD_TIME, REWARD_TIME_DEFAULT);
    if (DataUtil::diffCountData(date[0], date[1], date[2], false) <= 0) return;
    // Nothing is recorded until the dialog exists: if its creation fails, the reward stays due for
    // the next map.
    DailyLayer* daily = DailyLayer::create();
    if (!daily) return;
    addChild(daily, DIALOG_Z);
    // The day is taken and its reward credited in one batch: a kill never gives one without the other.
    Store::Batch grant;
    daily->getReword(this);
    DataUtil::recordTime(REWARD_TIME);
}

// --- header ----------------------------------------------------------------------------------

void MapScene::initMapLayer() {
    const float scale = ScreenUtil::widthFitScale();
    headerNode = ScreenUtil::load(HEADER_FILE, this, DIALOG_Z, 0, ScreenUtil::TO_END, false);
    if (headerNode) {
        headerNode->setScale(scale);
        // Its top at the visible top.
        headerNode->setPosition(visibleOrigin + Vec2((visibleSize.width - 800 * scale) / 2,
                                                     visibleSize.height - headerNode->getContentSize().height * scale));
        swallowHeaderTouches();
    }
    // initLivesData() reads maxLives, so it has to be set first. Without a header the labels are
    // null, yet lives and coins are still counted.
    maxLives = SaveUtil::getMaxLives();
    initLivesData();
    initCoinData();
    Node* livesBox = headerNode ? headerNode->findChildByName("box_1_0") : nullptr;
    Node* coinBox = headerNode ? headerNode->findChildByName("box_1") : nullptr;
    BaseLayer::bindButton(livesBox, "Button_4", [this](Ref* s, TouchType t) { livesCallback(s, t); });
    BaseLayer::bindButton(coinBox, "Button_2", [this](Ref* s, TouchType t) { shopCallback(s, t); });
}

// The strip lies over the scrolling map; a tap on its background must not reach the level
// button under it. Tied to the strip's picture, so the header's own buttons, drawn above it,
// still come first.
void MapScene::swallowHeaderTouches() {
    Node* strip = headerNode->findChildByName("map_header");
    if (!strip) return;
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [strip](Touch* touch, Event*) {
        // The bounding box is in the parent's coordinates, so the touch is converted to the same
        // space. Returning true claims the touch, and swallowing then keeps it from listeners
        // below.
        return strip->getBoundingBox().containsPoint(strip->getParent()->convertTouchToNodeSpace(touch));
    };
    listener->onTouchEnded = [](Touch*, Event*) {};
    EventDispatcher::instance().addTouchListener(listener, strip);
}

void MapScene::initCoinData() {
    targetCoins = shownCoins = SaveUtil::getCoinNum();
    coinStep = 0;
    Node* box = headerNode ? headerNode->findChildByName("box_1") : nullptr;
    coinLabel = box ? ScreenUtil::find<Label>(box, "BitmapFontLabel_1") : nullptr;
    if (coinLabel) coinLabel->setString(std::to_string(targetCoins));
    schedule([this](float dt) { updateCoin(dt); }, COIN_TICK, "updateCoin");
}

// The argument is ignored: the balance is read from the store, so callers must have changed that
// first. A difference smaller than COIN_TICKS gives step 0, which updateCoin() turns into one
// jump.
void MapScene::addCoinNum(int) {
    targetCoins = SaveUtil::getCoinNum();
    coinStep = (targetCoins - shownCoins) / COIN_TICKS;
}

void MapScene::updateCoin(float) {
    if (shownCoins == targetCoins) return;
    // A last stretch shorter than a step lands exactly: 7 coins away at step 3, the distance goes
    // to 4, to 1, then to 0, without overshooting.
    if (coinStep == 0 || std::abs(targetCoins - shownCoins) < std::abs(coinStep))
        shownCoins = targetCoins;
    else
        shownCoins += coinStep;
    if (coinLabel) coinLabel->setString(std::to_string(shownCoins));
}

// --- lives -----------------------------------------------------------------------------------

void MapScene::showLives() {
    if (livesLabel) livesLabel->setString(std::to_string(lives));
}

void MapScene::showTime() {
    // The tick that brings a life due "now" counts down past zero; the timer never shows that.
    if (timeLabel) timeLabel->setString(StringUtil::timeToStr(std::max(livesSeconds, 0)));
}

void MapScene::initLivesData() {
    Node* box = headerNode ? headerNode->findChildByName("box_1_0") : nullptr;
    livesLabel = box ? ScreenUtil::find<Label>(box, "BitmapFontLabel_3") : nullptr;
    timeLabel = box ? ScreenUtil::find<Label>(box, "BitmapFontLabel_2") : nullptr;
    const int most = maxLives;
    lives = most;
    showLives();

    Store& store = Store::instance();
    lives = LivesUtil::storedCount(most, most);
    if (lives == most) store.setIntegerForKey(LIFE_COUNT, most);
    const int elapsed = LivesUtil::elapsedSeconds();

    // Seconds until all lives are back, less one, so that the remainder stays below a full
    // interval. With 600 seconds a life, 3 lives of 5 and 700 seconds gone, 1200 - 700 - 1 = 499:
    // one life is added and the next is 499 seconds away. Without the 1, a fresh stamp would give
    // 1200 and a remainder of 0, bringing a life at the next tick.
    long long left = (static_cast<long long>(most) - lives) * LIFE_SECONDS - elapsed - 1;
    if (left < 0) {
        left = 0;
        lives = most;
        showLives();
        store.setIntegerForKey(LIFE_COUNT, most);
        DataUtil::recordLifeTime();
    }
    if (lives == most) {
        livesFull = true;
        livesSeconds = 0;
        if (timeLabel) timeLabel->setString(LIVES_FULL_TEXT);
        return;
    }
    schedule([this](float dt) { updateTime(dt); }, 1.0f, "updateTime");
    // Only the count in memory is raised. Storing it against the old stamp would count the same
    // seconds twice at the next read.
    lives += elapsed / LIFE_SECONDS;
    showLives();
    livesSeconds = int(left % LIFE_SECONDS);
    showTime();
    livesFull = false;
}

void MapScene::updateTime(float) {
    // setLivesFull() leaves this tick scheduled; the flag keeps it from counting on past the
    // maximum.
    if (livesFull) return;
    --livesSeconds;
    showTime();
    if (livesSeconds > 0) return;
    ++lives;
    if (lives >= maxLives) {
        unschedule("updateTime");
        lives = maxLives;
        livesSeconds = 0;
        livesFull = true;
        showLives();
        if (timeLabel) timeLabel->setString(LIVES_FULL_TEXT);
        Store::instance().setIntegerForKey(LIFE_COUNT, maxLives);
        DataUtil::recordLifeTime();
        return;
    }
    // Below the maximum nothing is stored, as the old count and stamp still yield this life when
    // read again.
    livesSeconds = LIFE_SECONDS;
    showLives();
}

// Rereads the maximum, since an upgrade may just have raised it. It writes the count but not the
// stamp; LivesLayer::purchase() records that itself, in the same batch.
void MapScene::setLivesFull() {
    maxLives = SaveUtil::getMaxLives();
    lives = maxLives;
    livesSeconds = 0;
    showLives();
    if (timeLabel) timeLabel->setString(LIVES_FULL_TEXT);
    livesFull = true;
    Store::instance().setIntegerForKey(LIFE_COUNT, maxLives);
}

// --- buttons ---------------------------------------------------------------------------------

void MapScene::backCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction1(sender, type);
    if (type != TouchType::Ended) return;
    // The scroll position is stored by the destructor and not here, so leaving by the back key
    // keeps it too.
    SceneManager::goToMenu();
}

void MapScene::dailyCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction2(sender, type);
    if (type != TouchType::Ended) return;
    if (DailyLayer* daily = DailyLayer::create()) {
        addChild(daily, DIALOG_Z);
    }
}

void MapScene::spinCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction1(sender, type);
    if (type != TouchType::Ended) return;
    if (SpinLayer* spin = SpinLayer::create()) {
        spin->setMapScene(this);
        addChild(spin, DIALOG_Z);
    }
}

void MapScene::shopCallback(Ref* sender, TouchType type) {
    TouchUtil::TouchAction1(sender, type);
    if (type != TouchType::Ended) return;
    if (ShopLayer* shop = ShopLayer::create()) {
        shop->setMapScene(this);
        addChild(shop, DIALOG_Z);
    }
}

void MapScene::livesCallback(Ref* sender, TouchType type) {
    // The lives may fill up during a press: a release restores both looks.
    if (type != TouchType::Began) {
        // Ended is passed on as Canceled to both effects, because the press may have started
        // either one.
        TouchUtil::TouchAction1(sender, type == TouchType::Moved ? type : TouchType::Canceled);
        TouchUtil::TouchAction2(sender, type == TouchType::Moved ? type : TouchType::Canceled);
    } else if (lives >= maxLives) {
        TouchUtil::TouchAction2(sender, type);
    } else {
        TouchUtil::TouchAction1(sender, type);
    }
    // Checked again at the release: if the lives filled up during the press, no dialog opens.
    if (type != TouchType::Ended || lives >= maxLives) return;
    if (LivesLayer* dialog = LivesLayer::create()) {
        dialog->setMapScene(this);
        addChild(dialog, DIALOG_Z);
    }
}

void MapScene::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::Back) SceneManager::goToMenu();
}
