#include "GuideLayer.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"

using engine::MoveBy;
using engine::RepeatForever;
using engine::Sequence;
using engine::Vec2;

GuideLayer* GuideLayer::create() { return engine::createAndInit<GuideLayer>(); }

bool GuideLayer::init() {
    if (!Layer::init()) return false;
    engine::Size visible = engine::Director::instance().getVisibleSize();
    handSprite = engine::Sprite::createWithSpriteFrameName("shou.png");
    handSprite->setAnchorPoint(Vec2(0, 1));
    addChild(handSprite, 5);
    boxSprite = engine::Sprite::createWithSpriteFrameName("chess_bg.png");
    boxSprite->setPosition(visible.width / 2, 10);
    auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 160));
    dim->setScale(2);
    clipNode = engine::ClippingNode::create();
    clipNode->setAlphaThreshold(0.5f);
    addChild(clipNode);
    clipNode->setStencil(boxSprite);
    clipNode->addChild(dim, 1);
    clipNode->setInverted(true);

    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [this, listener](engine::Touch* touch, engine::Event*) {
        Vec2 p = convertToNodeSpace(touch->getLocation());
        // Inside the cut-out the touch goes on to the board; anywhere else it stops here.
        listener->setSwallowTouches(!boxSprite->getBoundingBox().containsPoint(p));
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(listener, this);
    return true;
}

void GuideLayer::setBoxPosition(const Vec2& pos, int kind) {
    boxSprite->setContentSize(engine::Size(100, 200));
    auto tile = [this](float x, float y) {
        auto* t = engine::Sprite::createWithSpriteFrameName("chess_bg.png");
        t->setPosition(x, y);
        boxSprite->addChild(t);
    };
    for (int i = 0; i < 3; ++i) tile(-50 + 100.0f * i, 150);
    if (kind >= 1) tile(-150, 150);
    if (kind >= 2) tile(250, 150);
    if (kind == 2) {
        boxSprite->setRotation(-90);
        boxSprite->setPosition(pos + Vec2(50, 100));
        handSprite->setPosition(pos + Vec2(100, 100));
        handSprite->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.8f, Vec2(-120, 0)), MoveBy::create(0.5f, Vec2(120, 0)))));
    } else {
        boxSprite->setPosition(pos + Vec2(0, 50));
        handSprite->setPosition(pos + Vec2(20, 0));
        handSprite->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.8f, Vec2(0, 120)), MoveBy::create(0.5f, Vec2(0, -120)))));
    }
}

void GuideLayer::setPropPosition(const Vec2& pos, int prop) {
    boxSprite->setSpriteFrame("blue_pao.png");
    boxSprite->setScale(2.2f);
    boxSprite->setPosition(pos);
    static const Vec2 tiles[4] = {{174, 285}, {191, 308}, {164, 285}, {91, 285}};
    auto* t = engine::Sprite::createWithSpriteFrameName("chess_bg.png");
    t->setScale(1 / 2.2f);
    t->setPosition(tiles[prop < 0 || prop > 3 ? 0 : prop]);
    boxSprite->addChild(t);
    Vec2 reach = prop == 1 ? Vec2(300, 630) : prop == 3 ? Vec2(100, 550) : Vec2(250, 550);
    handSprite->setPosition(pos + Vec2(20, 0));
    handSprite->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1.2f, reach), MoveBy::create(0.3f, Vec2(0, 0) - reach))));
}
