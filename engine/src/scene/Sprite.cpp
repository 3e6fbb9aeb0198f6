/*
 * Keeps a sprite's picture, which is a whole texture or a frame within one, and turns it into a
 * textured quad for drawing. The setters swap the held references, the picture name and the
 * content size together, so these stay in step. At draw time spriteQuad works out the rectangle
 * from that state, and finishVertices places, tints and fades its corners.
 */
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "scene/SpriteQuad.h"

namespace engine {

Sprite* Sprite::create() { return createAndInit<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    Sprite* s = create();
    s->setTexture(filename);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* s = create();
    s->setSpriteFrame(frameName);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (frame_) frame_->release();
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* t = TextureCache::instance().addImage(filename);   // logs when missing
    if (!t) return false;
    setTexture(t);
    // Set after the call above, which clears the name.
    pictureName_ = filename;
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // The new texture is retained before the old references go, since it may be the same texture
    // or one that only the old frame keeps alive.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    if (frame_) frame_->release();
    texture_ = texture;
    frame_ = nullptr;
    pictureName_.clear();
    setContentSize(texture ? texture->getContentSize() : Size());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!f) {
        logWarning("Sprite: no sprite frame named %s", frameName.c_str());
        return false;
    }
    setSpriteFrame(f);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame) frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    Texture2D* t = frame ? frame->getTexture() : nullptr;
    if (t) t->retain();
    if (texture_) texture_->release();
    texture_ = t;
    pictureName_ = frame ? frame->getName() : "";
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

bool spriteQuad(const Sprite& sprite, SpriteQuad& q) {
    Texture2D* t = sprite.getTexture();
    // Sizes of zero are refused here because the texture coordinates below are divided by them.
    if (!t || t->getPixelsWide() <= 0 || t->getPixelsHigh() <= 0) return false;
    Rect r(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()));
    Vec2 offset;
    Size original = r.size;
    if (SpriteFrame* f = sprite.getSpriteFrame()) {
        r = f->getRect();
        offset = f->getOffset();
        original = f->getOriginalSize();
    }
    const Size& content = sprite.getContentSize();
    // A trimmed frame sits centred in its untrimmed size, moved by its offset; the whole lot is
    // stretched when the content size differs from the untrimmed size.
    float kx = original.width > 0 ? content.width / original.width : 1;
    float ky = original.height > 0 ? content.height / original.height : 1;
    // With an untrimmed width of 100, a trimmed width of 60 and an offset of 5, x0 is 20 + 5 = 25.
    // Flipped, it becomes 100 - (25 + 60) = 15. At a content width of 200, kx is 2 and the
    // unflipped quad spans 50 to 170.
    float x0 = (original.width - r.size.width) * 0.5f + offset.x;
    float y0 = (original.height - r.size.height) * 0.5f + offset.y;
    if (sprite.isFlippedX()) x0 = original.width - (x0 + r.size.width);
    if (sprite.isFlippedY()) y0 = original.height - (y0 + r.size.height);
    q.min = Vec2(x0 * kx, y0 * ky);
    q.max = Vec2((x0 + r.size.width) * kx, (y0 + r.size.height) * ky);
    float tw = float(t->getPixelsWide()), th = float(t->getPixelsHigh());
    q.u0 = r.getMinX() / tw;
    q.u1 = r.getMaxX() / tw;
    q.v0 = r.getMaxY() / th;   // the bottom edge of the rectangle: v grows downward
    q.v1 = r.getMinY() / th;
    // Flipping swaps only the texture coordinates and leaves min below max, so a fraction passed
    // to at() still counts from the left and the bottom.
    if (sprite.isFlippedX()) std::swap(q.u0, q.u1);
    if (sprite.isFlippedY()) std::swap(q.v0, q.v1);
    return true;
}

void finishVertices(Vertex* v, int count, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    for (int i = 0; i < count; ++i) {
        // Positions are overwritten in place, so running this twice on the same vertices would
        // apply the transform twice. The texture coordinates stay as at() set them.
        Vec2 p = world.apply(Vec2(v[i].x, v[i].y));
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].r = color.r;
        v[i].g = color.g;
        v[i].b = color.b;
        v[i].a = opacity;
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    SpriteQuad q;
    if (opacity == 0 || !spriteQuad(*this, q)) return;
    // Corners go bottom left, bottom right, top left, top right; the two triangles share the
    // diagonal from 1 to 2.
    Vertex v[4] = {q.at(0, 0), q.at(1, 0), q.at(0, 1), q.at(1, 1)};
    finishVertices(v, 4, world, opacity, color);
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(texture_, v, 4, kQuad, 6);
}

}   // namespace engine
