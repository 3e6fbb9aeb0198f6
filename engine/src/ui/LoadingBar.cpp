/*
 * Draws a picture cut off at a percentage of the bar's width. The sprite is never added as a
 * child: the bar retains it, keeps it at the bar's size and uses it only as the source of texture
 * and quad, which draw() trims before sending it to the renderer.
 */
#include <algorithm>

#include "engine/Renderer.h"
#include "engine/UI.h"
#include "scene/SpriteQuad.h"

namespace engine {

LoadingBar* LoadingBar::create() { return createAndInit<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& image, TextureResType type, float percent) {
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(image, type);
        bar->setPercent(percent);
    }
    return bar;
}

LoadingBar::~LoadingBar() {
    if (sprite_) sprite_->release();
}

void LoadingBar::loadTexture(const std::string& image, TextureResType type) {
    if (sprite_) sprite_->release();
    sprite_ = type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
    if (!sprite_) sprite_ = Sprite::create();
    // The sprite has no parent to keep it alive, so the bar needs its own reference, given back on
    // reload and in the destructor.
    sprite_->retain();
    setContentSize(sprite_->getContentSize());
}

void LoadingBar::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (sprite_ && sprite_->getTexture()) sprite_->setContentSize(size);
}

void LoadingBar::setPercent(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

void LoadingBar::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    SpriteQuad q;
    if (!sprite_ || percent_ <= 0 || opacity == 0 || !spriteQuad(*sprite_, q)) return;
    // The shown part of the picture is cut at the bar's fraction, measured from the growing edge.
    float width = getContentSize().width;
    float cut = width * percent_ / 100.0f;
    // For a width of 200 at 25 percent, cut is 50: Left shows 0 to 50, the other direction 150 to
    // 200.
    float lo = direction_ == Direction::Left ? 0 : width - cut;
    float hi = direction_ == Direction::Left ? cut : width;
    float x0 = std::max(q.min.x, lo), x1 = std::min(q.max.x, hi);
    // Also protects the divisions below, since a quad without width always ends here.
    if (x1 <= x0) return;
    float span = q.max.x - q.min.x;
    // The same fractions cut position and texture together, so the picture is cropped and not
    // squeezed.
    float f0 = (x0 - q.min.x) / span, f1 = (x1 - q.min.x) / span;
    Vertex v[4] = {q.at(f0, 0), q.at(f1, 0), q.at(f0, 1), q.at(f1, 1)};
    finishVertices(v, 4, world, opacity, color);
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(sprite_->getTexture(), v, 4, kQuad, 6);
}

}   // namespace engine
