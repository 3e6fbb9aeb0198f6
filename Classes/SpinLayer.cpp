#include "SpinLayer.h"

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
const char* const SPIN_TIME_DEFAULT = "1969-12-31";
constexpr int PULSE_TAG = 9;
constexpr int CHILD_Z = 10;
}  // namespace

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
    bindButton(root, "Button_8", [this](Ref* s, TouchType t) { close(s, t); });
    return true;
}

void SpinLayer::pulse() {
    if (!spinButton) return;
    Action* action = RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f)));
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
    if (Node* button = dynamic_cast<Node*>(sender)) button->stopActionByTag(PULSE_TAG);
    if (type != TouchType::Ended) return;
    coins = SaveUtil::getCoinNum();
    if (isFreeSpin()) {
        log("this is free!!");
        DataUtil::recordTime(SPIN_TIME);
        initData();
        startWheel();
        return;
    }
    log("reduse gold!!");
    if (coins < PRICE) {
        ShopLayer* shop = ShopLayer::create();
        if (!shop) return;
        shop->setMapScene(mapScene);
        addChild(shop, CHILD_Z);
        pulse();
        return;
    }
    SaveUtil::addCoinNum(-PRICE);
    if (mapScene) mapScene->addCoinNum(-PRICE);
    startWheel();
}

void SpinLayer::startWheel() {
    turning = true;
    scheduleUpdate();
}

void SpinLayer::update(float) {
    if (!turning || !timeline) return;
    speed -= SLOW_DOWN;
    if (!timeline->isPlaying()) {
        const double r = double(random::lrand48()) / 2147483648.0;
        const float cut = float(2 * r + 0.5);
        speed -= cut;
        log("........random:%fd.........", cut);
        timeline->gotoFrameAndPlay(0, 7, true);
        return;
    }
    if (speed > 0) {
        timeline->setTimeSpeed(speed);
        return;
    }
    timeline->pause();
    const int frame = timeline->getCurrentFrame();
    log("currentFrame:%d,randomFrame:%d", frame, int(random::lrand48() % 999) + 1);
    stopFrame = frame;
    pulse();
    if (badge) badge->setSpriteFrame("spin_2.png");
    speed = IDLE_SPEED;
    timeline->setTimeSpeed(0.5f);
    showGoods(prizeOfFrame(frame));
    timeline->setCurrentFrame(0);
    turning = false;
    unscheduleUpdate();
}

void SpinLayer::showGoods(int code) {
    ShowGoodsLayer* goods = ShowGoodsLayer::create();
    if (!goods) return;
    goods->setPosition(0, 0);
    goods->setMapScene(mapScene);
    addChild(goods, CHILD_Z);
    goods->showGoods(code);
}
