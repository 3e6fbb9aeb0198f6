#include "DailyLayer.h"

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
}  // namespace

DailyLayer* DailyLayer::create() { return createAndInit<DailyLayer>(); }

bool DailyLayer::init() {
    if (!BaseLayer::init()) return false;
    Node* root = ScreenUtil::load(SCREEN_FILE, this, 0, 0, 45, false);
    if (!root) return false;
    Node* group = ScreenUtil::find(root, GROUP);
    if (!group) return false;
    bindButton(group, "Button_1", [this](Ref* s, TouchType t) { close(s, t); });

    box = ScreenUtil::loadStill(BOX_FILE, group, 10);
    if (box) {
        box->setAnchorPoint(Vec2(0.5f, 0));
        box->setOpacity(0);
    }
    for (int i = 0; i < DAYS; ++i) cells[i] = group->getChildByTag(FIRST_TAG + i);

    dayIndex = Store::instance().getIntegerForKey("record_id", 0);
    // Anything outside the calendar (27 after the last day, or a damaged value) starts it over.
    if (dayIndex < 0 || dayIndex >= DAYS) dayIndex = 0;

    crab = ScreenUtil::find(group, "daily_crab_31_0");
    Node* standing = cells[dayIndex == 0 ? 0 : dayIndex - 1];
    if (crab && standing) crab->setPosition(standing->getPosition() + Vec2(0, CRAB_RAISE));
    for (int i = 0; i < dayIndex; ++i) markReceived(cells[i]);

    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, group](Touch* touch, Event*) {
        const Vec2 at = group->convertTouchToNodeSpace(touch);
        for (int i = 0; i < DAYS; ++i) {
            if (!cells[i] || !box || !cells[i]->getBoundingBox().containsPoint(at)) continue;
            seeReward(i);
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
    goods->showGoods(code);
}

void DailyLayer::getReword(MapScene* map) {
    const int day = dayIndex;
    Store::instance().setIntegerForKey("record_id", day + 1);
    if (day == 0 || !crab || !cells[day]) {
        showReward(map, day);
        return;
    }
    Node* cell = cells[day];
    pendingCode = day;
    pendingMap = map;
    crab->runAction(Sequence::create(MoveTo::create(0.5f, cell->getPosition() + Vec2(0, CRAB_RAISE)),
                                     CallFunc::create([this, map, cell, day] {
                                         pendingCode = -1;
                                         markReceived(cell);
                                         showReward(map, day);
                                     })));
}

// The day is counted as given the moment the grant starts: a dialog closed (or a map left)
// during the crab's walk still credits it, unseen.
void DailyLayer::onExit() {
    if (pendingCode >= 0) {
        const int code = pendingCode;
        pendingCode = -1;
        if (ShowGoodsLayer* goods = ShowGoodsLayer::create()) {
            goods->setMapScene(pendingMap);
            goods->recordEffectNum(code);
        }
    }
    BaseLayer::onExit();
}
