/*
 * Objects here are counted by hand: retain adds a reference, release drops one and deletes the
 * object at zero, and autorelease leaves a release to the shared pool's next drain. The colours
 * and transforms are plain values outside that counting.
 */
#include <cassert>

#include "engine/Base.h"

namespace engine {

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const AffineTransform AffineTransform::IDENTITY{};

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a released object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release of a released object");
    if (--refCount_ == 0) delete this;
}

// Adds no reference: the pool takes over one the caller holds, so autoreleasing twice costs two
// releases.
Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool* pool = new AutoreleasePool();   // outlives every static
    return *pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // Destructors may autorelease more objects; those go in the next round of the same drain.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Emptying the list first keeps the loop's iterators valid when a destructor autoreleases.
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
        if (objects_.empty()) {
            batch.clear();
            objects_.swap(batch);   // keep the capacity for the next frame
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* o : objects_)
        if (o == object) return true;
    return false;
}

// Applies this transform first, then p: a move of tx 1 under a scale of 2 gives tx 2.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
    AffineTransform r;
    r.a = p.a * a + p.c * b;
    r.b = p.b * a + p.d * b;
    r.c = p.a * c + p.c * d;
    r.d = p.b * c + p.d * d;
    r.tx = p.a * tx + p.c * ty + p.tx;
    r.ty = p.b * tx + p.d * ty + p.ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0) return AffineTransform{0, 0, 0, 0, 0, 0};   // a zero scale has no inverse
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The move is undone after the scale: a = d = 2 with tx 6 gives -12 / 4 = -3.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

}   // namespace engine
