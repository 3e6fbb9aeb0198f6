/*
 * Builds board pieces and shows the number a piece counts for. The factories end in adopt, which
 * either gives the new piece to the autorelease pool or destroys it, so a caller gets a usable
 * piece or null and must retain what it wants to keep.
 */
#include "EggSprite.h"

#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace {
EggSprite* adopt(EggSprite* egg, bool ok) {
    if (!ok) {
        // A failed piece has not been given to the pool yet, so deleting it directly releases it
        // exactly once.
        delete egg;
        return nullptr;
    }
    egg->autorelease();
    return egg;
}
}   // namespace

EggSprite* EggSprite::create() {
    auto* egg = new EggSprite();
    return adopt(egg, egg->init());
}

EggSprite* EggSprite::create(const std::string& file) {
    auto* egg = new EggSprite();
    return adopt(egg, egg->init() && egg->setTexture(file));
}

EggSprite* EggSprite::createWithSpriteFrameName(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        std::string what = "Invalid spriteFrameName: " + name;
        engine::logError("Assert failed: %s", what.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

EggSprite* EggSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* egg = new EggSprite();
    bool ok = egg->init();
    if (ok) egg->setSpriteFrame(frame);
    return adopt(egg, ok);
}

void EggSprite::setCount(int n) {
    // A piece that stays at 1 never pays for the two extra nodes.
    if (!countLabel && n == 1) {   // nothing to show: the label waits for a number
        count = n;
        return;
    }
    if (!countLabel) {
        countLabel = engine::Label::createWithBMFont("fnt/blue_font.fnt", "");
        countLabel->setScale(0.45f);
        countLabel->setPosition(70, 25);
        addChild(countLabel, 2);
        countBg = engine::Sprite::createWithSpriteFrameName("digital_bg.png");
        countBg->setPosition(70, 20);
        countBg->setVisible(false);
        addChild(countBg, 1);
    }
    // Going from 3 back to 1 empties the text "*3" and hides the background, but keeps both nodes
    // for the next number.
    if (n == 1) {
        countBg->setVisible(false);
        countLabel->setString("");
    } else {
        countLabel->setString("*" + std::to_string(n));
        countBg->setVisible(true);
    }
    count = n;
}
