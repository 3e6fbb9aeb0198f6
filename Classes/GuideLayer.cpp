/*
 * Builds a tutorial overlay from one invisible box with tile children, whose outlines decide where
 * the shade is open and where the sentence may stand. `init` makes the parts and the touch filter;
 * `setBoxPosition` or `setPropPosition` then shapes the box, starts the hand and cuts the shade
 * anew. The sentence is placed against the box as it stands at that moment, so the box has to be
 * set up before the sentence is placed. The tiles are added, never cleared, so one overlay serves
 * one lesson.
 */
#include "GuideLayer.h"

#include <algorithm>

#include "ScreenUtil.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Platform.h"

using engine::MoveBy;
using engine::Rect;
using engine::RepeatForever;
using engine::Sequence;
using engine::Vec2;

GuideLayer* GuideLayer::create() { return engine::createAndInit<GuideLayer>(); }

bool GuideLayer::init() {
    if (!Layer::init()) return false;
    engine::Size visible = engine::Director::instance().getVisibleSize();
    handSprite = engine::Sprite::createWithSpriteFrameName("shou.png");
    // The hand's upper left corner is the point that its positions below refer to.
    handSprite->setAnchorPoint(Vec2(0, 1));
    addChild(handSprite, 5);
    boxSprite = engine::Sprite::createWithSpriteFrameName("chess_bg.png");
    boxSprite->setPosition(visible.width / 2, 10);
    boxSprite->setVisible(false);
    addChild(boxSprite);
    // Twice the design area around it, so that no crop of a wide or tall screen shows an edge.
    const engine::Size design = engine::Director::instance().getWinSize();
    shade = engine::CutOutLayer::create(engine::Color4B(0, 0, 0, 160), design.width * 2, design.height * 2);
    shade->setPosition(-design.width / 2, -design.height / 2);
    addChild(shade);
    cutShade(false);

    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [this, listener](engine::Touch* touch, engine::Event*) {
        // Swallowing is decided anew for each touch. The test takes the box without asking for its
        // tiles, so a swipe should start on one of the two squares the box spans.
        Vec2 p = convertToNodeSpace(touch->getLocation());
        // Inside the cut-out the touch goes on to the board; anywhere else it stops here.
        listener->setSwallowTouches(!boxSprite->getBoundingBox().containsPoint(p));
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(listener, this);
    return true;
}

void GuideLayer::setBoxPosition(const Vec2& pos, int kind) {
    // The box spans two squares, the piece to move and its target. Tile positions count from its
    // lower left corner: with the box centred at pos + (0, 50), a tile at (50, 150) lies at pos +
    // (0, 100), the square above pos, and the tiles at -50 and 150 lie to its left and right.
    boxSprite->setContentSize(engine::Size(100, 200));
    auto tile = [this](float x, float y) {
        auto* t = engine::Sprite::createWithSpriteFrameName("chess_bg.png");
        t->setPosition(x, y);
        boxSprite->addChild(t);
    };
    for (int i = 0; i < 3; ++i) tile(-50 + 100.0f * i, 150);
    // Kind 1 adds a fourth tile on the left; kind 2 takes this one and the next, which makes five.
    if (kind >= 1) tile(-150, 150);
    if (kind >= 2) tile(250, 150);
    if (kind == 2) {
        // The quarter turn makes the row of five a column: the tiles end at pos + (0, -100) up to
        // pos + (0, 300), and the box covers the squares at pos + (0, 100) and pos + (100, 100).
        // The hand starts on the right one and sweeps left.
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
    cutShade(false);
}

void GuideLayer::setPropPosition(const Vec2& pos, int prop) {
    boxSprite->setSpriteFrame("blue_pao.png");
    boxSprite->setScale(2.2f);
    boxSprite->setPosition(pos);
    static const Vec2 tiles[4] = {{174, 285}, {191, 308}, {164, 285}, {91, 285}};
    auto* t = engine::Sprite::createWithSpriteFrameName("chess_bg.png");
    // Undoes the box's scale of 2.2, so the tile keeps the size of a board square.
    t->setScale(1 / 2.2f);
    // The position is in the box's own space and grows with its scale: 285 up becomes 627 in this
    // layer. A prop outside 0 to 3 takes the first entry.
    t->setPosition(tiles[prop < 0 || prop > 3 ? 0 : prop]);
    boxSprite->addChild(t);
    Vec2 reach = prop == 1 ? Vec2(300, 630) : prop == 3 ? Vec2(100, 550) : Vec2(250, 550);
    handSprite->setPosition(pos + Vec2(20, 0));
    // The second move is the exact reverse of the first, so the hand does not drift over the
    // repeats.
    handSprite->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(1.2f, reach), MoveBy::create(0.3f, Vec2(0, 0) - reach))));
    cutShade(true);
}

void GuideLayer::cutShade(bool roundBox) {
    // The holes of an earlier cut must go first, or the shade would stay open where the box used
    // to be.
    shade->clearHoles();
    const Vec2 offset = Vec2(0, 0) - shade->getPosition();   // this layer's space to the shade's
    const std::vector<Rect> parts = cutOutParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        const Rect hole(parts[i].getMinX() + offset.x, parts[i].getMinY() + offset.y, parts[i].size.width,
                        parts[i].size.height);
        // Part 0 is the box itself, as `cutOutParts` puts it first; the tiles after it are always
        // cut as rectangles.
        if (i == 0 && roundBox)
            shade->addRoundHole(hole);
        else
            shade->addHole(hole);
    }
}

namespace {
// Takes the extremes of all four transformed corners, because a rotation changes which corner is
// lowest or leftmost: the 100 x 200 box turned by -90 degrees gives a rectangle 200 wide and 100
// high.
Rect boundsOf(const engine::Node* node, const engine::AffineTransform& toLayer) {
    const engine::Size& size = node->getContentSize();
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    Vec2 lo = toLayer.apply(corners[0]), hi = lo;
    for (const Vec2& corner : corners) {
        Vec2 p = toLayer.apply(corner);
        lo = Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// Needs at least one rectangle; `cutOutParts` always delivers the box.
Rect unionOf(const std::vector<Rect>& rects) {
    float x0 = rects[0].getMinX(), y0 = rects[0].getMinY(), x1 = rects[0].getMaxX(), y1 = rects[0].getMaxY();
    for (const Rect& r : rects) {
        x0 = std::min(x0, r.getMinX());
        y0 = std::min(y0, r.getMinY());
        x1 = std::max(x1, r.getMaxX());
        y1 = std::max(y1, r.getMaxY());
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Shared edges still count as inside.
bool inside(const Rect& outer, const Rect& r) {
    return r.getMinX() >= outer.getMinX() && r.getMaxX() <= outer.getMaxX() && r.getMinY() >= outer.getMinY() &&
           r.getMaxY() <= outer.getMaxY();
}
}   // namespace

std::vector<Rect> GuideLayer::cutOutParts() const {
    // The stencil is laid out in the clipping node's space, which is this layer's.
    const engine::AffineTransform box = boxSprite->getNodeToParentTransform();
    // The tiles are children of the box, so their corners pass through their own transform first
    // and then through the box's, which brings in its scale and rotation.
    std::vector<Rect> parts{boundsOf(boxSprite, box)};
    for (const engine::Node* tile : boxSprite->getChildren())
        parts.push_back(boundsOf(tile, tile->getNodeToParentTransform().concat(box)));
    return parts;
}

void GuideLayer::setSentence(const std::string& text) {
    sentence = text;
    // Before the overlay is running the text is only stored, and `onEnter` places it; afterwards a
    // new text replaces the old one at once.
    if (isRunning()) placeSentence();
}

void GuideLayer::onEnter() {
    Layer::onEnter();
    if (!sentence.empty()) placeSentence();
}

void GuideLayer::placeSentence() {
    if (sentenceLabel) sentenceLabel->removeFromParent();
    if (sentenceBacking) sentenceBacking->removeFromParent();
    sentenceLabel = engine::Label::createWithBMFont("fnt/gold_font.fnt", sentence);
    if (!sentenceLabel) return;

    const Rect visible = ScreenUtil::visibleRect(this);

    // Text about a third of a board square high, narrowed when the visible width asks for it;
    // centred on the screen, which reads better than following the cut-out to an edge.
    const float pad = 14;
    const engine::Size textSize = sentenceLabel->getContentSize();
    // With a visible width of 640 the text may take 640 * 0.9 - 28 = 548 units: a text 1000 wide
    // gets scale 0.548, one 500 wide stays at the limit of 0.62. The floor of 1 keeps an empty
    // text from dividing by zero.
    const float scale = std::min(0.62f, (visible.size.width * 0.9f - 2 * pad) / std::max(textSize.width, 1.0f));
    const engine::Size backing(textSize.width * scale + 2 * pad, textSize.height * scale + pad);

    const std::vector<Rect> parts = cutOutParts();
    const Rect own = parts[0], all = unionOf(parts);
    const float gap = 12;
    // Above the box, above the whole cut-out, then below them: the first spot inside the visible
    // area that covers no part of the cut-out.
    const float tops[4] = {own.getMaxY() + gap, all.getMaxY() + gap, own.getMinY() - gap - backing.height,
                           all.getMinY() - gap - backing.height};
    Rect spot;
    bool found = false;
    for (float y : tops) {
        float x = visible.getMidX() - backing.width / 2;
        Rect r(x, y, backing.width, backing.height);
        bool clear = inside(visible, r);
        for (const Rect& part : parts) clear = clear && !part.intersectsRect(r);
        if (clear) {
            spot = r;
            found = true;
            break;
        }
    }
    if (!found) {
        engine::logWarning("GuideLayer: no room beside the cut-out for \"%s\"", sentence.c_str());
        // The sentence is shown even without a free spot: it goes 4 units below the visible top,
        // where it may cover part of the cut-out.
        spot = Rect(visible.getMidX() - backing.width / 2, visible.getMaxY() - backing.height - 4, backing.width,
                    backing.height);
    }
    sentenceBacking = engine::LayerColor::create(engine::Color4B(8, 24, 48, 215), backing.width, backing.height);
    sentenceBacking->setPosition(spot.origin);
    addChild(sentenceBacking, 3);
    sentenceLabel->setScale(scale);
    sentenceLabel->setPosition(spot.getMidX(), spot.getMidY());
    addChild(sentenceLabel, 4, "guide_sentence");
}
