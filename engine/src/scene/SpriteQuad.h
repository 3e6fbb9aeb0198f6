// The textured rectangle a sprite shows, in the sprite's own space: shared by Sprite and
// ProgressTimer so that a bar or a sweep covers exactly the sprite's picture.
#pragma once

#include "engine/Base.h"
#include "engine/Renderer.h"

namespace engine {

class Sprite;

struct SpriteQuad {
    Vec2 min, max;          // node space
    float u0 = 0, v0 = 0;   // texture coordinates at `min` (v down: v0 is the bottom edge's v)
    float u1 = 1, v1 = 1;   // at `max`
    // Position and texture coordinates at a fraction (fx, fy) of the quad, y up.
    Vertex at(float fx, float fy) const {
        Vertex v;
        v.x = min.x + (max.x - min.x) * fx;
        v.y = min.y + (max.y - min.y) * fy;
        v.u = u0 + (u1 - u0) * fx;
        v.v = v0 + (v1 - v0) * fy;
        return v;
    }
};

// False when the sprite has no picture.
bool spriteQuad(const Sprite& sprite, SpriteQuad& quad);

// Moves node-space vertices to world space and paints them.
void finishVertices(Vertex* v, int count, const AffineTransform& world, uint8_t opacity, const Color3B& color);

}   // namespace engine
