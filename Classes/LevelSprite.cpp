/*
 * Builds a map button that starts locked, can be opened once and then turns a tap into the level's
 * start dialog. init makes only the dimmed bubble; setLevelOpen replaces it, adds number and stars
 * and registers the touch listener. The dragged flag carries the verdict from the move handler to
 * the release, and a plain tap reaches openTarget once the bubble has grown back.
 */
#include "LevelSprite.h"

#include <cmath>

#include "SaveUtil.h"
#include "SoundUtil.h"
#include "TargetLayer.h"
#include "engine/Action.h"
#include "engine/Input.h"

using namespace engine;

namespace {
const char* const BUBBLE = "map_bubble.png";
const char* const STAR_EMPTY = "progross_star1.png";
const char* const STAR_EARNED = "progross_star2.png";
}   // namespace

LevelSprite* LevelSprite::createLevel(int level) { return createAndInit<LevelSprite>(level); }

bool LevelSprite::init(int value) {
    level = value;
    // Named for scripts and tests ("level_12"), which tap buttons by name.
    setName("level_" + std::to_string(level));
    Sprite* locked = Sprite::createWithSpriteFrameName(BUBBLE);
    // Dimmed and padlocked, so that a level still to be reached reads as such.
    locked->setColor(Color3B(140, 150, 170));
    Sprite* padlock = Sprite::createWithSpriteFrameName("lock.png");
    padlock->setPosition(locked->getContentSize().width / 2, locked->getContentSize().height / 2);
    padlock->setScale(0.7f);
    // As a child of the dimmed bubble, the padlock goes with it when setLevelOpen removes the
    // tagged node.
    locked->addChild(padlock);
    addChild(locked, 0, LOCKED_TAG);
    return true;
}

void LevelSprite::setLevelOpen() {
    // The pointer doubles as the opened flag, so a repeated call adds no second bubble or
    // listener.
    if (bubble) return;
    removeChildByTag(LOCKED_TAG);
    bubble = Sprite::createWithSpriteFrameName(BUBBLE);
    addChild(bubble);
    Label* number = Label::createWithBMFont("fnt/gold_font.fnt", std::to_string(level));
    number->setScale(0.9f);
    const Size& size = bubble->getContentSize();
    number->setPosition(size.width / 2 - 5, size.height / 2 + 15);
    bubble->addChild(number, 2);
    initStar(bubble);

    dragged = false;
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // getBoundingBox is in the parent's coordinates, and this node is the bubble's parent, so
        // the touch is converted to this node's space.
        if (!bubble->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) return false;
        bubble->setOpacity(PRESSED_OPACITY);
        bubble->runAction(
            Sequence::create(ScaleTo::create(0.1f, 0.85f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 0.85f)));
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        // Vertical travel counts per event, not in sum: ten moves of 4 units still leave a tap, a
        // single one of 5 makes a drag.
        if (touch->id == 0 && std::abs(touch->getDelta().y) >= DRAG_UNITS) dragged = true;
    };
    auto release = [this](bool open) {
        // Stops a press animation still running, which would otherwise compete with the scaling
        // back to 1.0.
        bubble->stopAllActions();
        if (dragged || !open) {
            bubble->setOpacity(255);
            // The press handler does not clear the flag, so without this reset one drag would
            // block later taps.
            dragged = false;
            bubble->runAction(ScaleTo::create(0.1f, 1.0f));
            return;
        }
        bubble->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), CallFunc::create([this] { openTarget(); })));
    };
    // The lambda is captured by copy because the local release is gone once setLevelOpen returns.
    listener->onTouchEnded = [release](Touch*, Event*) { release(true); };
    listener->onTouchCancelled = [release](Touch*, Event*) { release(false); };
    EventDispatcher::instance().addTouchListener(listener, this);
}

void LevelSprite::initStar(Node* parent) {
    const Vec2 positions[3] = {Vec2(10, 10), Vec2(55, 0), Vec2(100, 10)};
    const float rotations[3] = {20, 0, -20};
    const int earned = SaveUtil::getStarNum(level);
    for (int i = 0; i < 3; ++i) {
        // With two stars earned, slots 0 and 1 show the earned picture and slot 2 the empty one.
        stars[i] = Sprite::createWithSpriteFrameName(earned > i ? STAR_EARNED : STAR_EMPTY);
        stars[i]->setPosition(positions[i]);
        stars[i]->setRotation(rotations[i]);
        parent->addChild(stars[i], 3);
    }
}

// The start dialog goes on the map screen's root: the button's parent is the scroll view's
// container, then the scroll view, then the root.
void LevelSprite::openTarget() {
    Node* root = getParent();
    for (int up = 0; up < 2 && root; ++up) root = root->getParent();
    // A button with fewer than three ancestors ends here, without sound or dialog.
    if (!root) return;
    SoundUtil::playClickSound();
    if (TargetLayer* target = TargetLayer::create(level)) root->addChild(target, 1);
}
