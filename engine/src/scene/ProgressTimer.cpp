/*
 * Draws part of a sprite's picture, as a bar or as a pie-shaped sweep, to show a percentage from 0
 * to 100. The timer holds its own reference to the sprite and reads its texture, colour and
 * opacity at each draw. spriteQuad supplies the picture's rectangle, the shape is worked out in
 * fractions of it with y up, and finishVertices takes the result to world space before the
 * renderer gets it.
 */
#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "scene/SpriteQuad.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (sprite) {
        sprite->retain();
        p->sprite_ = sprite;
        p->setContentSize(sprite->getContentSize());
    }
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

void ProgressTimer::setPercentage(float percent) {
    // NaN is caught first because std::clamp would hand it through unchanged.
    percentage_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

namespace {

// Clockwise angle from 12 o'clock of `d`, in [0, 2 pi).
float clockAngle(Vec2 d) {
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + 2 * float(M_PI) : a;
}

// Where the ray from `c` along `dir` leaves the unit square (c inside it).
Vec2 exitPoint(Vec2 c, Vec2 dir) {
    // Each wall ahead gives a distance and the smallest wins. From (0.5, 0.5) along (1, 0.5) the
    // distances are 0.5 and 1, which gives (1, 0.75).
    float t = 1e9f;
    if (dir.x > 1e-7f) t = std::min(t, (1 - c.x) / dir.x);
    if (dir.x < -1e-7f) t = std::min(t, -c.x / dir.x);
    if (dir.y > 1e-7f) t = std::min(t, (1 - c.y) / dir.y);
    if (dir.y < -1e-7f) t = std::min(t, -c.y / dir.y);
    return Vec2(c.x + dir.x * t, c.y + dir.y * t);
}

}   // namespace

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    SpriteQuad q;
    if (!sprite_ || percentage_ <= 0 || opacity == 0 || !spriteQuad(*sprite_, q)) return;
    const float alpha = percentage_ / 100.0f;
    const Color3B& sc = sprite_->getColor();
    Color3B tint(uint8_t(unsigned(color.r) * sc.r / 255), uint8_t(unsigned(color.g) * sc.g / 255),
                 uint8_t(unsigned(color.b) * sc.b / 255));
    uint8_t op = uint8_t(unsigned(opacity) * sprite_->getOpacity() / 255);
    // The sprite's quad may not fill the timer's box when sizes differ; map the box onto it.
    if (type_ == Type::Bar) {
        // At 25 % with midpoint (0, 0.5) and change rate (1, 0), half is (0.125, 0.5): x runs from
        // -0.125 to 0.125 and slides to 0..0.25, while y stays 0..1. A rate of 0 keeps the full
        // span on that axis.
        Vec2 half((1 - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
                  (1 - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f);
        Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
        // A span that passes an edge slides back inside, keeping its length.
        auto slideInside = [](float& from, float& to) {
            if (from < 0) {
                to -= from;
                from = 0;
            }
            if (to > 1) {
                from -= to - 1;
                to = 1;
            }
        };
        slideInside(lo.x, hi.x);
        slideInside(lo.y, hi.y);
        Vertex v[4] = {q.at(lo.x, lo.y), q.at(hi.x, lo.y), q.at(lo.x, hi.y), q.at(hi.x, hi.y)};
        finishVertices(v, 4, world, op, tint);
        static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
        renderer.drawTriangles(sprite_->getTexture(), v, 4, kQuad, 6);
        return;
    }
    // Radial: a fan around the midpoint from 12 o'clock through the corners passed so far.
    const Vec2 c(std::clamp(midpoint_.x, 0.0f, 1.0f), std::clamp(midpoint_.y, 0.0f, 1.0f));
    const float sweep = alpha * 2 * float(M_PI);
    const float mirror = reverse_ ? -1.0f : 1.0f;   // counter-clockwise: angles mirrored in x
    struct Corner {
        float angle;
        Vec2 p;
    };
    Corner corners[4];
    const Vec2 cornerPts[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 d = cornerPts[i] - c;
        corners[i] = {clockAngle(Vec2(mirror * d.x, d.y)), cornerPts[i]};
    }
    std::sort(corners, corners + 4, [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    // Seven is the most needed: centre, top start, four corners and end point. That makes at most
    // five triangles, hence the 15 indices below.
    Vec2 pts[7];
    int n = 0;
    pts[n++] = c;
    pts[n++] = Vec2(c.x, 1);
    // A corner straight above the midpoint has angle 0 and is left out, as it equals the start
    // point. Clockwise from the centre at 50 %, (1, 1) and (1, 0) are passed and the fan ends at
    // (0.5, 0).
    for (const Corner& k : corners)
        if (k.angle > 0 && k.angle < sweep) pts[n++] = k.p;
    // A full sweep closes on the exact start point instead of one taken from a rounded sine and
    // cosine.
    pts[n++] = alpha >= 1 ? Vec2(c.x, 1) : exitPoint(c, Vec2(mirror * std::sin(sweep), std::cos(sweep)));
    Vertex v[7];
    for (int i = 0; i < n; ++i) v[i] = q.at(pts[i].x, pts[i].y);
    finishVertices(v, n, world, op, tint);
    int idx[15];
    int m = 0;
    for (int i = 1; i + 1 < n; ++i) {
        idx[m++] = 0;
        idx[m++] = i;
        idx[m++] = i + 1;
    }
    renderer.drawTriangles(sprite_->getTexture(), v, n, idx, m);
}

}   // namespace engine
