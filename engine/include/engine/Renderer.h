// What a backend draws with. The scene graph turns nodes into textured triangles in design units
// (world space, y up); the backend maps design units to its pixels.
#pragma once

#include <cstdint>

#include "engine/Base.h"

namespace engine {

class Texture2D;

struct Vertex {
    float x = 0, y = 0;                           // design units, world space
    float u = 0, v = 0;                           // texture coordinates 0..1, v down from the texture's top
    uint8_t r = 255, g = 255, b = 255, a = 255;   // tint and opacity, not premultiplied
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Color4B& clearColor) = 0;
    // `texture` null draws untextured (solid colour) triangles. Alpha blending.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // Clipping: draws between beginStencil and beginClippedContent make the mask (only pixels
    // whose alpha exceeds `alphaThreshold` count; a threshold of 1 or more tests no alpha, so
    // everything the stencil covers counts); draws until endClip show only inside the mask, or
    // only outside it when inverted.
    virtual void beginStencil(float alphaThreshold) = 0;
    virtual void beginClippedContent(bool inverted) = 0;
    virtual void endClip() = 0;
    virtual void endFrame() = 0;
    // While on, draws add their colour (times their alpha) to what is beneath instead of covering
    // it: the glow of additive particle emitters. Backends without it blend as usual.
    virtual void setAdditiveBlending(bool on) { (void)on; }
    // Pictures kept across frames (Node::setKeptInPicture). A renderer that keeps none (the
    // default) has the kept nodes drawn as they are.
    virtual bool keepsPictures() const { return false; }
    // Shows the picture kept under `key` when it was drawn with this signature; false when it
    // has none such (then the caller draws it anew between the two calls below).
    virtual bool showKeptPicture(const void* key, uint64_t signature) {
        (void)key, (void)signature;
        return false;
    }
    virtual void beginKeptPicture(const void* key, uint64_t signature) { (void)key, (void)signature; }
    virtual void endKeptPicture() {}
};

// Draws nothing; counts what it was asked to draw (tests and benchmarks read the counts).
class CountingRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override { triangles = drawCalls = 0; }
    void drawTriangles(Texture2D*, const Vertex*, int, const int*, int indexCount) override {
        triangles += indexCount / 3;
        ++drawCalls;
    }
    void beginStencil(float) override {}
    void beginClippedContent(bool) override {}
    void endClip() override {}
    void endFrame() override {}
    long triangles = 0;
    long drawCalls = 0;
};

// Draws nothing; sums up everything it is asked to draw (clear colour, pictures, triangles,
// clips, blending) in one number, so that two frames with the same signature show the same
// pixels: a window skips drawing a frame that would show nothing new.
class SignatureRenderer : public Renderer {
public:
    void beginFrame(const Color4B& clearColor) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void beginStencil(float alphaThreshold) override;
    void beginClippedContent(bool inverted) override;
    void endClip() override;
    void endFrame() override {}
    void setAdditiveBlending(bool on) override;
    uint64_t signature() const { return hash_; }

private:
    void mix(const void* data, size_t bytes);
    uint64_t hash_ = 0;
};

}   // namespace engine
