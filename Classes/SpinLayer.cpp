/*
 * Runs the lucky wheel from press to prize. spin checks the price, startWheel draws the slow-down,
 * computes the stop frame and settles price and prize in the store, and update then slows the
 * timeline each frame until stop shows the prize. Because the result is fixed at the press,
 * stopFrameOf must replay exactly what update does: a change to the slowing in one needs the same
 * change in the other.
 */
#include "SpinLayer.h"

#include <algorithm>
#include <vector>

#include "DataUtil.h"
#include "MapScene.h"
#include "SaveUtil.h"
#include "ScreenUtil.h"
#include "ShopLayer.h"
#include "ShowGoodsLayer.h"
#include "engine/Action.h"
#include "engine/Platform.h"
#include "engine/ScreenFile.h"
#include "engine/Store.h"

using namespace engine;

namespace {
const char* const SPIN_TIME = "spin_time";
// Used when no spin is recorded yet; a day so long past makes the first spin free.
const char* const SPIN_TIME_DEFAULT = "1969-12-31";
constexpr int PULSE_TAG = 9;
constexpr int CHILD_Z = 10;
// Well under one frame a step, so the crawl can't jump over the target frame.
constexpr float CRAWL_SPEED = 0.25f;
}   // namespace

Scene* SpinLayer::createScene() { return Scene::createWith(create()); }

SpinLayer* SpinLayer::create() { return createAndInit<SpinLayer>(); }

bool SpinLayer::init() {
    if (!BaseLayer::init()) return false;
    mapScene = nullptr;
    random::seedFromTime();
    speed = IDLE_SPEED;

    Node* root = ScreenUtil::loadStill(SCREEN_FILE, this, 0);
    if (!root) return false;
    timeline = ScreenFile::loadTimeline(SCREEN_FILE);
    if (!timeline) return false;
    root->runAction(timeline);

    coins = SaveUtil::getCoinNum();
    initData();
    badge = ScreenUtil::find<Sprite>(root, "spin_2_1");
    if (badge) {
        if (isFreeSpin()) badge->setSpriteFrame("spin_3.png");
        badge->runAction(RepeatForever::create(
            Sequence::create(FadeOut::create(1.0f), FadeIn::create(1.0f), DelayTime::create(1.5f))));
    }
    spinButton = bindButton(root, "Button_9", [this](Ref* s, TouchType t) { spin(s, t); });
    pulse();
    bindBackButton(root, "Button_8", [this](Ref* s, TouchType t) { close(s, t); });
    return true;
}

void SpinLayer::pulse() {
    if (!spinButton) return;
    Action* action = RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f)));
    // The tag lets spin stop this action alone when the button is touched.
    action->setTag(PULSE_TAG);
    spinButton->runAction(action);
}

void SpinLayer::initData() {
    const std::vector<int> fields = DataUtil::readStoredDate(SPIN_TIME, SPIN_TIME_DEFAULT);
    year = fields[0];
    month = fields[1];
    day = fields[2];
}

bool SpinLayer::isFreeSpin() const { return DataUtil::diffCountData(year, month, day, false) > 0; }

void SpinLayer::spin(Ref* sender, TouchType type) {
    if (turning) return;
    // Happens at the first touch phase, before the press is complete; the shop branch below and
    // stop start the pulse again.
    if (Node* button = dynamic_cast<Node*>(sender)) button->stopActionByTag(PULSE_TAG);
    if (type != TouchType::Ended) return;
    // Read afresh, since a purchase in the shop may have changed the amount since the layer
    // opened.
    coins = SaveUtil::getCoinNum();
    const bool free = isFreeSpin();
    if (!free) {
        log("reduse gold!!");
        if (coins < PRICE) {
            ShopLayer* shop = ShopLayer::create();
            if (!shop) return;
            shop->setMapScene(mapScene);
            addChild(shop, CHILD_Z);
            pulse();
            return;
        }
    } else {
        log("this is free!!");
    }
    startWheel(free);
}

int SpinLayer::stopFrameOf(float cutDrawn, float timeSpeedBefore) {
    // The frame loop of update() and the timeline's step, replayed: each frame the timeline first
    // steps at the speed the last update set, then update slows the wheel.
    const double step = double(float(1.0 / 60)) * 60.0;
    double position = 0;
    float timeSpeed = timeSpeedBefore;
    // Speed after the turn's first update, which takes off one slow-down and the cut: with a cut
    // of 1.5 that is 5 - 0.02 - 1.5 = 3.48.
    float s = IDLE_SPEED - SLOW_DOWN - cutDrawn;
    for (int n = 0; n < 100000; ++n) {
        position += step * double(timeSpeed);
        while (position >= 8 - 1e-4) position -= 8;
        position = std::max(position, 0.0);
        s -= SLOW_DOWN;
        // Checked after the position has moved, as in update, where the timeline has already
        // stepped when the speed runs out.
        if (s <= 0) break;
        timeSpeed = s;
    }
    // A position between two frames counts as the lower one: 3.7 is frame 3.
    return int(position);
}

void SpinLayer::startWheel(bool free) {
    // Comes before any payment, so nothing is taken when there is no wheel to turn.
    if (!timeline) return;
    const double r = double(random::lrand48()) / 2147483648.0;
    // The draw r lies in 0 to 1, so the cut lies between 0.5 and 2.5; r = 0.5 gives 1.5.
    cut = float(2 * r + 0.5);
    targetFrame = stopFrameOf(cut, timeline->getTimeSpeed());
    {
        Store::Batch paid;
        if (free) {
            DataUtil::recordTime(SPIN_TIME);
        } else {
            SaveUtil::addCoinNum(-PRICE);
        }
        // Frame 3, for example, gives code 8 - 3 = 5, which is coins of tier 1: 1600.
        ShowGoodsLayer::creditReward(prizeOfFrame(targetFrame));
    }
    // Reloads the date just recorded, so that isFreeSpin answers no for the rest of the day.
    if (free) initData();
    // Only the price reaches the map's counter now; a coin prize follows when showPrize runs at
    // the stop.
    if (!free && mapScene) mapScene->addCoinNum(-PRICE);
    turning = true;
    crawling = false;
    scheduleUpdate();
}

void SpinLayer::update(float) {
    if (!turning || !timeline) return;
    if (crawling) {
        if (timeline->getCurrentFrame() == targetFrame) stop(targetFrame);
        return;
    }
    speed -= SLOW_DOWN;
    // True only on a turn's first update: the cut is taken off once and the frames start looping.
    // The new speed isn't set until the next update, which is why stopFrameOf plays its first step
    // at the old one.
    if (!timeline->isPlaying()) {
        speed -= cut;
        log("........random:%fd.........", cut);
        timeline->gotoFrameAndPlay(0, 7, true);
        return;
    }
    if (speed > 0) {
        timeline->setTimeSpeed(speed);
        return;
    }
    // Uneven frames may bring the wheel short of (or past) the frame its press decided: it
    // creeps on to it.
    if (timeline->getCurrentFrame() != targetFrame) {
        crawling = true;
        timeline->setTimeSpeed(CRAWL_SPEED);
        return;
    }
    stop(targetFrame);
}

void SpinLayer::stop(int frame) {
    timeline->pause();
    log("currentFrame:%d,randomFrame:%d", frame, int(random::lrand48() % 999) + 1);
    stopFrame = frame;
    targetFrame = -1;
    crawling = false;
    pulse();
    if (badge) badge->setSpriteFrame("spin_2.png");
    // Restores the starting speed that stopFrameOf counts from; the timeline speed set next is the
    // one the following turn's first step plays at.
    speed = IDLE_SPEED;
    timeline->setTimeSpeed(0.5f);
    // Passes false because startWheel has credited this prize; true would pay it twice.
    showPrize(prizeOfFrame(frame), false);
    timeline->setCurrentFrame(0);
    turning = false;
    unscheduleUpdate();
}

// The prize of a turn left unseen is credited already; a coin prize still reaches the map's
// counter.
void SpinLayer::onExit() {
    // turning is cleared only in stop, so here it means the prize was never shown.
    if (turning && mapScene) mapScene->addCoinNum(0);
    BaseLayer::onExit();
}

void SpinLayer::showGoods(int code) { showPrize(code, true); }

void SpinLayer::showPrize(int code, bool credit) {
    ShowGoodsLayer* goods = ShowGoodsLayer::create();
    if (!goods) return;
    goods->setPosition(0, 0);
    goods->setMapScene(mapScene);
    addChild(goods, CHILD_Z);
    if (credit)
        goods->showGoods(code);
    else
        goods->showCredited(code);
}
