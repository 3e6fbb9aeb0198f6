// The Renderer over one SDL_Renderer: textured triangles through SDL_RenderGeometry, and the
// clipping stencil emulated with render targets and custom blend modes (SDL's renderer has no
// stencil buffer).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/SdlBackend.h"

namespace engine {
namespace sdl {

struct TextureRecord;

// Starts SDL's video subsystem once: with `preferOffscreen`, on the "offscreen" driver unless
// another driver already runs. False (and one log line) when no driver starts.
bool initVideo(bool preferOffscreen);
// SDL's own log lines (its categories and priorities) go through the engine's log, at its levels.
void routeSdlLog();
void quitVideo();

class SdlRenderer final : public FrameRenderer {
public:
    // Takes ownership of `renderer`.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // The accelerated renderer of `window`, else SDL's software one; null (and a log line) if none.
    static std::unique_ptr<SdlRenderer> createFor(SDL_Window* window);
    ~SdlRenderer() override;

    // Null: draw to the window. A target texture: frames are drawn into it (offscreen frames).
    void setBaseTarget(SDL_Texture* target);
    SDL_Texture* getBaseTarget() const { return base_; }
    SDL_Renderer* sdl() const { return renderer_; }

    void beginFrame(const Color4B& clearColor) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void beginStencil(float alphaThreshold) override;
    void beginClippedContent(bool inverted) override;
    void endClip() override;
    void endFrame() override;
    void setAdditiveBlending(bool on) override { additive_ = on; }
    bool keepsPictures() const override { return customBlend_; }
    bool showKeptPicture(const void* key, uint64_t signature) override;
    void beginKeptPicture(const void* key, uint64_t signature) override;
    void endKeptPicture() override;

    std::string getDriverName() const override;
    int getOutputWidth() const override { return width_; }
    int getOutputHeight() const override { return height_; }
    Image readPixels() override;
    void finish() override;

    // TextureRecord bookkeeping: the record's texture is destroyed and forgotten.
    void forget(TextureRecord* record);

private:
    enum class Phase { Stencil, Content };
    struct Clip {
        SDL_Texture* mask = nullptr;      // alpha 255 where the stencil counts, else 0
        SDL_Texture* content = nullptr;   // the clipped children, premultiplied
        float threshold = 1;
        bool inverted = false;
        Phase phase = Phase::Stencil;
        std::vector<uint8_t> cpuMask;   // the mask, when the renderer has no custom blending
        // While every stencil draw is a solid axis-aligned rectangle, they are kept here and the
        // mask texture is not made.
        bool onlyRects = true;
        std::vector<SDL_Rect> rects;
        SDL_Rect bounds{0, 0, 0, 0};   // of the rectangles: the content is drawn only there
        // One rectangle, not inverted: the content goes straight to the target beneath, cut to
        // `bounds` by SDL's clip rectangle, with no layer of its own to fill and copy out.
        bool direct = false;
    };

    void updateOutputSize();
    SDL_Texture* textureFor(Texture2D* texture);
    SDL_Texture* acquireTarget();
    void releaseTarget(SDL_Texture* target);
    void dropTargets();
    SDL_Texture* currentTarget() const;
    // The rectangle draws must keep to under the innermost clip, or null when none.
    const SDL_Rect* activeScissor() const;
    void useTarget(SDL_Texture* target, const SDL_Rect* clipRect = nullptr);
    void toSdlVertices(const Vertex* vertices, int count, bool solid);
    void drawStencil(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    void unwindClips();
    bool pixelBox(SDL_Rect& box) const;
    bool ensureMask(Clip& clip);
    bool appendRects(const int* indices, int indexCount,
                     std::vector<SDL_Rect>& out) const;   // of sdlVertices_, clamped to the output; false if empty
    void composeOnCpu(const Clip& clip);
    void clearIfPending();
    // A picture kept across frames: output-sized, premultiplied, opaque when its first draw
    // covered the whole output opaquely (the screen's background).
    struct Kept {
        SDL_Texture* texture = nullptr;
        uint64_t signature = 0;
        bool opaque = false;
        bool shown = false;           // in this frame: the others are dropped at its end
        SDL_Rect cut{0, 0, -1, -1};   // the rectangle of the clip it was drawn under, if any
    };
    bool onlyRectangleClips() const;
    void showKept(const Kept& kept);
    void dropKept();
    bool coversOutputOpaquely(bool opaque, const int* indices, int indexCount) const;

    SDL_Renderer* renderer_;
    SDL_Texture* base_ = nullptr;
    int width_ = 0, height_ = 0;
    uint32_t targetFormat_ = SDL_PIXELFORMAT_ARGB8888;
    // The largest picture the renderer takes; a larger one is refused from its header size,
    // before it is decoded (a 32768-square picture would take 4 GB).
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 origin_;
    bool customBlend_ = false;
    bool additive_ = false;
    bool clearPending_ = false;   // the frame's clear, not drawn yet
    std::unordered_map<const void*, Kept> kept_;
    Kept* keeping_ = nullptr;   // the kept picture being drawn
    bool keepingFirstDraw_ = false;
    int keptDepth_ = 0;      // begins inside a picture being drawn or a clip draw as they are
    size_t keptClips_ = 0;   // the clips open when the picture being drawn began
    Color4B clear_;
    std::vector<Clip> clips_;
    std::vector<SDL_Texture*> freeTargets_;   // output-sized, reused across clips and frames
    std::vector<SDL_Texture*> allTargets_;
    SDL_Texture* scratch_ = nullptr;    // one stencil draw before its threshold
    SDL_Texture* cpuLayer_ = nullptr;   // masked content on its way back (no custom blending)
    std::vector<SDL_Vertex> sdlVertices_;
    std::unordered_set<TextureRecord*> records_;
};

}   // namespace sdl
}   // namespace engine
