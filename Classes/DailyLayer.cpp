/*
 * Shows the reward calendar and, when asked, grants the current day. init reads the stored index
 * once into dayIndex, and the stars, the crab's place and getReword all work from that copy, so
 * init must have succeeded before a grant. getReword credits first and animates afterwards, which
 * means an interrupted walk loses only the display. While the crab walks, walking and walkingMap
 * tell onExit that the map has yet to be updated.
 */
#include "DailyLayer.h"

#include "MapScene.h"
#include "ScreenUtil.h"
#include "ShowGoodsLayer.h"
#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/Store.h"

using namespace engine;

namespace {
const char* const GROUP = "bg_daily_3";
const char* const RECEIVED_NAME = "received";
const char* const BOX_PICTURES[5] = {"coin.png", "prop_harpoon.png", "prop_tornado.png", "prop_potion.png",
                                     "prop_bomb.png"};
constexpr int REWARD_Z = 10;
}   // namespace

DailyLayer* DailyLayer::create() { return createAndInit<DailyLayer>(); }

bool DailyLayer::init() {
    if (!BaseLayer::init()) return false;
    Node* root = ScreenUtil::load(SCREEN_FILE, this, 0, 0, 45, false);
    if (!root) return false;
    Node* group = ScreenUtil::find(root, GROUP);
    if (!group) return false;
    bindBackButton(group, "Button_1", [this](Ref* s, TouchType t) { close(s, t); });

    box = ScreenUtil::loadStill(BOX_FILE, group, 10);
    if (box) {
        // Anchored at its bottom centre, the box stands on the position of the touched cell
        // instead of covering it evenly.
        box->setAnchorPoint(Vec2(0.5f, 0));
        box->setOpacity(0);
    }
    // The cells carry consecutive tags, 103 for day 0 up to 129 for day 26. A tag absent from the
    // screen leaves a null entry, which the later uses test for.
    for (int i = 0; i < DAYS; ++i) cells[i] = group->getChildByTag(FIRST_TAG + i);

    dayIndex = Store::instance().getIntegerForKey("record_id", 0);
    // Anything outside the calendar (27 after the last day, or a damaged value) starts it over.
    if (dayIndex < 0 || dayIndex >= DAYS) dayIndex = 0;

    crab = ScreenUtil::find(group, "daily_crab_31_0");
    // The crab waits on the last day received: index 5 puts it on cell 4. With index 0 nothing is
    // received yet and it stands on cell 0.
    Node* standing = cells[dayIndex == 0 ? 0 : dayIndex - 1];
    if (crab && standing) crab->setPosition(standing->getPosition() + Vec2(0, CRAB_RAISE));
    for (int i = 0; i < dayIndex; ++i) markReceived(cells[i]);

    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, group](Touch* touch, Event*) {
        // A cell's bounding box is in the coordinates of its parent, the group, so the touch is
        // converted to that space before the test.
        const Vec2 at = group->convertTouchToNodeSpace(touch);
        for (int i = 0; i < DAYS; ++i) {
            if (!cells[i] || !box || !cells[i]->getBoundingBox().containsPoint(at)) continue;
            seeReward(i);
            // A fade-out from the previous touch may still be running and would work against the
            // new fade-in.
            box->stopAllActions();
            box->runAction(Sequence::create(MoveTo::create(0.05f, cells[i]->getPosition()), FadeIn::create(0.25f)));
        }
        return true;
    };
    listener->onTouchEnded = [this](Touch*, Event*) {
        if (box) box->runAction(FadeOut::create(0.3f));
    };
    EventDispatcher::instance().addTouchListener(listener, this);
    return true;
}

bool DailyLayer::isReceived(const Node* cell) { return cell && cell->getChildByName(RECEIVED_NAME); }

void DailyLayer::markReceived(Node* cell) {
    if (!cell || isReceived(cell)) return;
    Sprite* star = Sprite::createWithSpriteFrameName(RECEIVED);
    star->setPosition(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
    cell->addChild(star, 5, RECEIVED_NAME);
}

void DailyLayer::seeReward(int day) {
    if (!box || day < 0) return;
    // The pictures repeat every five days: day 7 gives index 2, the tornado, and day 10 gives
    // index 0, the coin.
    if (Sprite* picture = ScreenUtil::find<Sprite>(box, "prop_bomb_3")) picture->setSpriteFrame(BOX_PICTURES[day % 5]);
    if (Label* label = ScreenUtil::find<Label>(box, "BitmapFontLabel_1"))
        label->setString("*" + std::to_string(ShowGoodsLayer::rewardAmount(day)));
}

void DailyLayer::showReward(MapScene* map, int code) {
    ShowGoodsLayer* goods = ShowGoodsLayer::create();
    if (!goods) return;
    goods->setPosition(0, 0);
    goods->setMapScene(map);
    addChild(goods, REWARD_Z);
    goods->showCredited(code);
}

void DailyLayer::getReword(MapScene* map) {
    const int day = dayIndex;
    {
        // The calendar's step and the day's reward land together; the crab and the display only
        // show them.
        Store::Batch grant;
        // On the last day, index 26, this stores 27, which the range check in init turns back into
        // 0.
        Store::instance().setIntegerForKey("record_id", day + 1);
        ShowGoodsLayer::creditReward(day);
    }
    // On day 0 the crab already stands on the cell, so there is no walk to wait for; without a
    // crab or a cell the reward is likewise shown at once.
    if (day == 0 || !crab || !cells[day]) {
        showReward(map, day);
        return;
    }
    Node* cell = cells[day];
    walking = true;
    walkingMap = map;
    crab->runAction(Sequence::create(MoveTo::create(0.5f, cell->getPosition() + Vec2(0, CRAB_RAISE)),
                                     CallFunc::create([this, map, cell, day] {
                                         // Cleared before the reward is shown, so an exit from
                                         // here on no longer counts as an interrupted walk.
                                         walking = false;
                                         markReceived(cell);
                                         showReward(map, day);
                                     })));
}

// Closed (or the map left) during the crab's walk: the reward is credited already, unseen; a
// coin reward still reaches the map's counter.
void DailyLayer::onExit() {
    if (walking && walkingMap) walkingMap->addCoinNum(0);
    walking = false;
    BaseLayer::onExit();
}
