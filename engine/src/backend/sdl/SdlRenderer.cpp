#include "backend/sdl/SdlRenderer.h"

#include <SDL_image.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {
namespace sdl {

// What a Texture2D holds for this backend (Texture2D::rendererData).
struct TextureRecord {
    SdlRenderer* owner = nullptr;
    SDL_Texture* texture = nullptr;
    bool failed = false;
    bool opaque = false;   // the picture has no alpha channel (a JPEG background)
};

namespace {

// Installed as the texture's releaseRendererData. A living owner destroys the SDL texture and
// drops the record from its set; with no owner the SDL texture is already gone and just the record
// is freed.
void releaseRecord(void* data) {
    auto* record = static_cast<TextureRecord*>(data);
    if (record->owner) record->owner->forget(record);
    delete record;
}

SDL_BlendMode compose(SDL_BlendFactor src, SDL_BlendFactor dst, SDL_BlendOperation op) {
    return SDL_ComposeCustomBlendMode(src, dst, op, src, dst, op);
}

// The blend modes of the clipping emulation.
const SDL_BlendMode kPremultipliedOver =
    compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
const SDL_BlendMode kSubtractFromTarget =   // dst - src
    compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT);
const SDL_BlendMode kDoubleTarget =   // dst + dst (src is white)
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
const SDL_BlendMode kAddSaturating = compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
const SDL_BlendMode kKeepInsideMask = compose(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
const SDL_BlendMode kKeepOutsideMask =
    compose(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

// Successful initVideo calls not yet matched by quitVideo. SDL_image starts with the first and
// stops with the last.
int g_videoUsers = 0;

// SDL unloads the GL driver with its last window; Mesa's driver keeps allocations in its own
// globals, which then look leaked to LeakSanitizer, and the next frame pays for reloading it.
// So the graphics libraries, once loaded, stay loaded for the life of the process.
// (The browser has no libraries to unload: WebGL is the page's.)
void pinGraphicsLibraries() {
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            // The match is on the file name alone, since a directory called dri would otherwise
            // pull in each library below it.
            const char* base = std::strrchr(name, '/');
            base = base ? base + 1 : name;
            for (const char* part : {"EGL", "GL", "gbm", "dri", "LLVM", "gallium", "glapi", "drm"}) {
                if (std::strstr(base, part)) {
                    // RTLD_NOLOAD gives a handle just for a library already in memory, and
                    // RTLD_NODELETE marks it as permanent. That mark outlasts the dlclose, which
                    // gives back the reference taken here.
                    if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
                    break;
                }
            }
            return 0;
        },
        nullptr);
#endif
}

}   // namespace

bool initVideo(bool preferOffscreen) {
    routeSdlLog();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;   // one more reference
    } else {
        bool started = false;
        if (preferOffscreen) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            if (!started) {
                logWarning("render: SDL's offscreen video driver did not start (%s); trying the others",
                           SDL_GetError());
            }
        }
        if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            logError("render: no SDL video driver starts: %s", SDL_GetError());
            return false;
        }
    }
    if (g_videoUsers++ == 0) IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createFor(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        logWarning("render: no accelerated renderer (%s); using SDL's software renderer", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer) {
        logError("render: no SDL renderer: %s", SDL_GetError());
        return nullptr;
    }
    pinGraphicsLibraries();
    return std::make_unique<SdlRenderer>(renderer);
}

void quitVideo() {
    // A call without a matching initVideo changes nothing, so it cannot take away a reference held
    // by other SDL users.
    if (g_videoUsers <= 0) return;
    if (--g_videoUsers == 0) IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // SDL's software renderer names no limit: it gets the size GL renderers commonly take.
    constexpr int kUnnamedLimit = 16384;
    maxTextureWidth_ = maxTextureHeight_ = kUnnamedLimit;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        if (info.max_texture_width > 0) maxTextureWidth_ = info.max_texture_width;
        if (info.max_texture_height > 0) maxTextureHeight_ = info.max_texture_height;
        // Layers start out transparent, so they need a format with an alpha channel; the first one
        // the renderer lists is taken.
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[i])) {
                targetFormat_ = info.texture_formats[i];
                break;
            }
        }
    }
    // SDL refuses a custom blend mode the driver cannot do, so setting each one serves as a probe.
    // If one fails, clipping goes through cpuMask and composeOnCpu instead.
    customBlend_ = SDL_SetRenderDrawBlendMode(renderer_, kSubtractFromTarget) == 0 &&
                   SDL_SetRenderDrawBlendMode(renderer_, kDoubleTarget) == 0 &&
                   SDL_SetRenderDrawBlendMode(renderer_, kAddSaturating) == 0 &&
                   SDL_SetRenderDrawBlendMode(renderer_, kKeepOutsideMask) == 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    updateOutputSize();
}

// Records belong to their Texture2D objects and may outlive this renderer. Clearing texture and
// owner keeps a later releaseRecord from calling into a destroyed renderer. The textures and
// targets go before the SDL renderer that made them.
SdlRenderer::~SdlRenderer() {
    unwindClips();
    for (TextureRecord* record : records_) {
        SDL_DestroyTexture(record->texture);
        record->texture = nullptr;
        record->owner = nullptr;
    }
    records_.clear();
    dropTargets();
    SDL_DestroyRenderer(renderer_);
}

// The renderer does not own the target; null selects the window again. Call it with no clip open,
// as a change of size destroys the pooled targets that an open clip would still point to.
void SdlRenderer::setBaseTarget(SDL_Texture* target) {
    base_ = target;
    useTarget(base_);
    updateOutputSize();
}

std::string SdlRenderer::getDriverName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

void SdlRenderer::updateOutputSize() {
    int w = 0, h = 0;
    if (base_) {
        SDL_QueryTexture(base_, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    // Pooled targets have exactly the output's size, so after a resize none of them fits and new
    // ones are made on demand.
    if (w != width_ || h != height_) {
        dropTargets();
        width_ = w;
        height_ = h;
    }
}

void SdlRenderer::beginFrame(const Color4B& clearColor) {
    unwindClips();
    keeping_ = nullptr;
    keptDepth_ = 0;
    additive_ = false;
    updateOutputSize();
    Director& director = Director::instance();
    Size frame = director.getFrameSize();
    float scale = director.getContentScale();
    if (frame.width <= 0 || frame.height <= 0 || scale <= 0) {
        frame = Size(float(width_), float(height_));
        scale = 1;
    }
    scaleX_ = scale * float(width_) / frame.width;
    scaleY_ = scale * float(height_) / frame.height;
    origin_ = director.getVisibleOrigin();
    useTarget(base_);
    // The clear waits for the first draw: an opaque picture over the whole output hides it.
    clear_ = clearColor;
    clearPending_ = true;
}

void SdlRenderer::clearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_Texture* target = currentTarget();
    useTarget(base_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
    useTarget(target);
}

// Whether sdlVertices_ draw every pixel of the output opaquely: an opaque picture at full opacity,
// unclipped, whose triangles make one axis-aligned rectangle over the whole output.
bool SdlRenderer::coversOutputOpaquely(bool opaque, const int* indices, int indexCount) const {
    if (!opaque || additive_ || !onlyRectangleClips()) return false;
    const SDL_Rect* cut = activeScissor();
    if (cut && (cut->x > 0 || cut->y > 0 || cut->x + cut->w < width_ || cut->y + cut->h < height_)) return false;
    for (const SDL_Vertex& v : sdlVertices_)
        if (v.color.a != 255) return false;
    std::vector<SDL_Rect> rects;
    if (!appendRects(indices, indexCount, rects) || rects.size() != 1) return false;
    return rects[0].x == 0 && rects[0].y == 0 && rects[0].w == width_ && rects[0].h == height_;
}

void SdlRenderer::endFrame() {
    if (keeping_ || keptDepth_ > 0) {   // a picture begun and never ended: not kept
        keptDepth_ = 0;
        endKeptPicture();
    }
    clearIfPending();
    unwindClips();
    // Pictures of nodes no longer shown go.
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (!it->second.shown) {
            SDL_DestroyTexture(it->second.texture);
            it = kept_.erase(it);
        } else {
            it->second.shown = false;
            ++it;
        }
    }
    useTarget(base_);
    SDL_RenderFlush(renderer_);
}

// Fills sdlVertices_, which appendRects, pixelBox and the draw calls then read, so it has to run
// before them. With solid set, vertices turn opaque white and their own colours are ignored, as a
// mask needs.
void SdlRenderer::toSdlVertices(const Vertex* vertices, int count, bool solid) {
    sdlVertices_.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& out = sdlVertices_[size_t(i)];
        out.position.x = (v.x - origin_.x) * scaleX_;
        // World y grows upwards and SDL's downwards. With an output 960 high, a scale of 2 and an
        // origin of 0, y = 100 lands at 960 - 200 = 760.
        out.position.y = float(height_) - (v.y - origin_.y) * scaleY_;
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        if (solid) {
            out.color = SDL_Color{255, 255, 255, 255};
        } else {
            out.color = SDL_Color{v.r, v.g, v.b, v.a};
        }
    }
}

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    auto* record = static_cast<TextureRecord*>(texture->rendererData);
    if (record && texture->releaseRendererData != &releaseRecord) return nullptr;   // not ours
    if (!record) {
        record = new TextureRecord;
        texture->rendererData = record;
        texture->releaseRendererData = &releaseRecord;
    }
    if (record->owner != this) {
        if (record->owner) record->owner->forget(record);
        record->owner = this;
        record->failed = false;
        records_.insert(record);
    }
    if (record->failed) return nullptr;
    if (!record->texture) {
        if (texture->getPixelsWide() > maxTextureWidth_ || texture->getPixelsHigh() > maxTextureHeight_) {
            record->failed = true;
            logWarning("render: picture %s is %d x %d, larger than the renderer takes (%d x %d); not drawn",
                       texture->getPath().c_str(), texture->getPixelsWide(), texture->getPixelsHigh(), maxTextureWidth_,
                       maxTextureHeight_);
            return nullptr;
        }
        SDL_Surface* surface = IMG_Load(texture->getPath().c_str());
        record->texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
        if (!record->texture) {
            record->failed = true;
            logWarning("render: cannot load picture %s: %s", texture->getPath().c_str(),
                       surface ? SDL_GetError() : IMG_GetError());
            if (surface) SDL_FreeSurface(surface);
            return nullptr;
        }
        Uint32 key = 0;
        record->opaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && surface->format->palette == nullptr &&
                         SDL_GetColorKey(surface, &key) != 0;
        SDL_FreeSurface(surface);
        // Pictures without an alpha channel (backgrounds) must still fade with their node.
        SDL_SetTextureBlendMode(record->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(record->texture, SDL_ScaleModeLinear);
    }
    return record->texture;
}

void SdlRenderer::forget(TextureRecord* record) {
    // The record itself stays, since its Texture2D still points to it; without an owner it can be
    // taken up again by textureFor.
    SDL_DestroyTexture(record->texture);
    record->texture = nullptr;
    record->owner = nullptr;
    records_.erase(record);
}

// Every switch of target goes through here: SDL keeps one clip rectangle, which must not leak
// from one target to the next.
void SdlRenderer::useTarget(SDL_Texture* target, const SDL_Rect* clipRect) {
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipRect);
}

SDL_Texture* SdlRenderer::currentTarget() const {
    for (auto it = clips_.rbegin(); it != clips_.rend(); ++it) {
        if (it->phase == Phase::Content && it->content) return it->content;
    }
    return keeping_ ? keeping_->texture : base_;
}

bool SdlRenderer::onlyRectangleClips() const {
    for (const Clip& clip : clips_)
        if (!clip.direct || clip.phase != Phase::Content) return false;
    return true;
}

bool SdlRenderer::showKeptPicture(const void* key, uint64_t signature) {
    if (keeping_ || !onlyRectangleClips()) return false;
    auto it = kept_.find(key);
    if (it == kept_.end() || !it->second.texture || it->second.signature != signature) return false;
    // Drawn under another clip's rectangle, it holds only what showed through that one.
    const SDL_Rect* cut = activeScissor();
    const SDL_Rect none{0, 0, -1, -1};
    const SDL_Rect& now = cut ? *cut : none;
    const SDL_Rect& then = it->second.cut;
    if (now.x != then.x || now.y != then.y || now.w != then.w || now.h != then.h) return false;
    it->second.shown = true;
    showKept(it->second);
    return true;
}

void SdlRenderer::beginKeptPicture(const void* key, uint64_t signature) {
    // Pictures are kept from the frame's own level only: inside a clip or another picture the
    // nodes are drawn as they are.
    if (keeping_ || !onlyRectangleClips() || keptDepth_ > 0) {
        ++keptDepth_;
        return;
    }
    const SDL_Rect* cut = activeScissor();
    keptClips_ = clips_.size();
    Kept& kept = kept_[key];
    kept.cut = cut ? *cut : SDL_Rect{0, 0, -1, -1};
    if (!kept.texture) {
        kept.texture = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!kept.texture) {
            logError("render: cannot make a %dx%d picture to keep: %s", width_, height_, SDL_GetError());
            kept_.erase(key);
            ++keptDepth_;
            return;
        }
        SDL_SetTextureScaleMode(kept.texture, SDL_ScaleModeNearest);
    }
    kept.signature = signature;
    kept.opaque = false;
    kept.shown = true;
    keeping_ = &kept;
    keepingFirstDraw_ = true;
    useTarget(kept.texture);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endKeptPicture() {
    if (keptDepth_ > 0) {
        --keptDepth_;
        return;
    }
    if (!keeping_) return;
    while (clips_.size() > keptClips_) endClip();
    Kept& kept = *keeping_;
    keeping_ = nullptr;
    showKept(kept);
}

void SdlRenderer::showKept(const Kept& kept) {
    // An opaque picture hides the frame's clear as any opaque full-screen picture does.
    if (kept.opaque) clearPending_ = false;
    clearIfPending();
    useTarget(currentTarget(), activeScissor());
    SDL_SetTextureBlendMode(kept.texture, kept.opaque ? SDL_BLENDMODE_NONE : kPremultipliedOver);
    SDL_RenderCopy(renderer_, kept.texture, nullptr, nullptr);
}

void SdlRenderer::dropKept() {
    for (auto& entry : kept_) SDL_DestroyTexture(entry.second.texture);
    kept_.clear();
    keeping_ = nullptr;
    keptDepth_ = 0;
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount) {
    if (!vertices || vertexCount <= 0) return;
    if (!clips_.empty() && clips_.back().phase == Phase::Stencil) {
        drawStencil(texture, vertices, vertexCount, indices, indexCount);
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = textureFor(texture);
        if (!sdlTexture) return;
    }
    toSdlVertices(vertices, vertexCount, false);
    const bool opaquePicture = sdlTexture && static_cast<TextureRecord*>(texture->rendererData)->opaque;
    if (keeping_) {
        if (keepingFirstDraw_ && coversOutputOpaquely(opaquePicture, indices, indexCount)) keeping_->opaque = true;
        keepingFirstDraw_ = false;
    } else {
        if (clearPending_ && coversOutputOpaquely(opaquePicture, indices, indexCount)) clearPending_ = false;
        clearIfPending();
    }
    const SDL_Rect* bounds = activeScissor();
    if (bounds && (bounds->w <= 0 || bounds->h <= 0)) return;   // nothing of it can show
    useTarget(currentTarget(), bounds);
    // An opaque picture at full opacity covers what is beneath: no blending to pay for.
    bool unblended = opaquePicture && !additive_;
    for (int i = 0; unblended && i < vertexCount; ++i) unblended = sdlVertices_[size_t(i)].color.a == 255;
    const SDL_BlendMode blend = additive_ ? SDL_BLENDMODE_ADD : unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    if (sdlTexture && blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(sdlTexture, blend);
    SDL_RenderGeometry(renderer_, sdlTexture, sdlVertices_.data(), vertexCount, indices, indices ? indexCount : 0);
    if (sdlTexture && blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
}

const SDL_Rect* SdlRenderer::activeScissor() const {
    if (clips_.empty() || clips_.back().phase != Phase::Content) return nullptr;
    const Clip& clip = clips_.back();
    // Content clipped by rectangles is only ever copied out within their bounds.
    if (clip.direct || (clip.content && clip.onlyRects && customBlend_ && !clip.mask)) return &clip.bounds;
    return nullptr;
}

SDL_Texture* SdlRenderer::acquireTarget() {
    if (!freeTargets_.empty()) {
        SDL_Texture* target = freeTargets_.back();
        freeTargets_.pop_back();
        return target;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target) {
        logError("render: cannot make a %dx%d render target: %s", width_, height_, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
    allTargets_.push_back(target);
    return target;
}

void SdlRenderer::releaseTarget(SDL_Texture* target) {
    if (target) freeTargets_.push_back(target);
}

void SdlRenderer::dropTargets() {
    dropKept();
    for (SDL_Texture* target : allTargets_) SDL_DestroyTexture(target);
    allTargets_.clear();
    freeTargets_.clear();
    scratch_ = nullptr;
    cpuLayer_ = nullptr;
}

void SdlRenderer::beginStencil(float alphaThreshold) {
    // The frame's clear still waits: the stencil and the clipped content go to targets of their
    // own, or (a rectangle) through drawTriangles, until they reach the frame.
    keepingFirstDraw_ = false;
    Clip clip;
    clip.threshold = alphaThreshold;
    if (!customBlend_) clip.cpuMask.assign(size_t(width_) * size_t(height_), 0);
    clips_.push_back(std::move(clip));
}

// The mask texture, made on first need: the rectangles collected so far are drawn into it.
bool SdlRenderer::ensureMask(Clip& clip) {
    if (clip.mask) return true;
    clip.mask = acquireTarget();
    if (!clip.mask) return false;
    useTarget(clip.mask);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    if (!clip.rects.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderFillRects(renderer_, clip.rects.data(), int(clip.rects.size()));
    }
    // The rectangles no longer describe the whole shape once it lives in a mask. Clearing the flag
    // sends later stencil draws to the mask and turns off the scissor and the copy through
    // rectangles.
    clip.onlyRects = false;
    return true;
}

// sdlVertices_ as pixel rectangles, when every pair of triangles is an axis-aligned rectangle
// split along a diagonal (colour layers, the transition's tiles); rows of touching rectangles are
// merged. On false `out` is as it was.
bool SdlRenderer::appendRects(const int* indices, int indexCount, std::vector<SDL_Rect>& out) const {
    const int count = indices ? indexCount : int(sdlVertices_.size());
    if (count <= 0 || count % 6 != 0) return false;
    const size_t first = out.size();
    auto fail = [&] {
        out.resize(first);
        return false;
    };
    // Exact comparison works because a corner shared by two triangles went through the same
    // arithmetic in toSdlVertices.
    auto same = [](const SDL_FPoint& a, const SDL_FPoint& b) { return a.x == b.x && a.y == b.y; };
    for (int q = 0; q < count; q += 6) {
        SDL_FPoint p[6];
        for (int k = 0; k < 6; ++k) {
            const int i = indices ? indices[q + k] : q + k;
            if (i < 0 || size_t(i) >= sdlVertices_.size()) return fail();
            p[k] = sdlVertices_[size_t(i)].position;
        }
        // The two triangles share exactly two corners, opposite ones; each adds one of its own,
        // and those are the rectangle's other two corners.
        SDL_FPoint shared[3];
        int nShared = 0;
        for (int a = 0; a < 3; ++a) {
            for (int b = 3; b < 6; ++b) {
                if (same(p[a], p[b]) && nShared < 3) {
                    shared[nShared++] = p[a];
                    break;
                }
            }
        }
        // For (0,0), (10,0), (0,5) and (10,0), (10,5), (0,5), the shared corners are (10,0) and
        // (0,5), which gives x from 0 to 10 and y from 0 to 5. Two shared corners on one side, not
        // on a diagonal, are refused.
        if (nShared != 2 || shared[0].x == shared[1].x || shared[0].y == shared[1].y) return fail();
        const float x0 = std::min(shared[0].x, shared[1].x), x1 = std::max(shared[0].x, shared[1].x);
        const float y0 = std::min(shared[0].y, shared[1].y), y1 = std::max(shared[0].y, shared[1].y);
        int own[2] = {-1, -1};
        for (int k = 0; k < 6; ++k) {
            const bool onX = p[k].x == x0 || p[k].x == x1, onY = p[k].y == y0 || p[k].y == y1;
            if (!onX || !onY) return fail();
            if (!same(p[k], shared[0]) && !same(p[k], shared[1])) {
                int& slot = own[k / 3];
                if (slot >= 0) return fail();
                slot = k;
            }
        }
        // Each triangle has to add a corner of its own, and not the same one; otherwise the two
        // cover one half of the rectangle twice.
        if (own[0] < 0 || own[1] < 0 || same(p[own[0]], p[own[1]])) return fail();
        // Edges are rounded, not sizes, so neighbours that share an edge stay flush with no gap or
        // overlap. Clamping cuts the rectangle to the output.
        auto px = [](float v, int limit) { return std::clamp(int(std::lround(v)), 0, limit); };
        SDL_Rect r;
        r.x = px(x0, width_);
        r.y = px(y0, height_);
        r.w = px(x1, width_) - r.x;
        r.h = px(y1, height_) - r.y;
        if (r.w <= 0 || r.h <= 0) continue;
        // Just rectangles added by this call are merged, so that a failure can still restore out
        // by cutting it to its old length. For example {0,0,10,5} followed by {10,0,6,5} becomes
        // {0,0,16,5}.
        if (out.size() > first) {
            SDL_Rect& last = out.back();
            if (last.y == r.y && last.h == r.h && last.x + last.w == r.x) {
                last.w += r.w;
                continue;
            }
        }
        out.push_back(r);
    }
    return true;
}

// The pixels the current vertices can touch, with a margin of one on each side and cut to the
// output. An x range of 10.5 to 20.2 gives x = 9 and a right edge of 22, so w = 13.
bool SdlRenderer::pixelBox(SDL_Rect& box) const {
    float minX = float(width_), minY = float(height_), maxX = 0, maxY = 0;
    for (const SDL_Vertex& v : sdlVertices_) {
        minX = std::min(minX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    box.x = std::max(0, int(std::floor(minX)) - 1);
    box.y = std::max(0, int(std::floor(minY)) - 1);
    box.w = std::min(width_, int(std::ceil(maxX)) + 1) - box.x;
    box.h = std::min(height_, int(std::ceil(maxY)) + 1) - box.y;
    return box.w > 0 && box.h > 0;
}

// One stencil draw: its fragments count where their alpha exceeds the threshold (or everywhere
// they cover, for a threshold of 1 or more, as with no alpha test). The draw goes alone to a
// scratch target, unblended, so that each pixel holds its fragment's alpha; there it is reduced
// to 0 or 255 (subtract the threshold, then double eight times so that any remainder
// saturates) and added into the mask. Without custom blending the scratch is read back instead.
void SdlRenderer::drawStencil(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) {
    Clip& clip = clips_.back();
    const int count = indices ? indexCount : 0;
    // alpha > threshold  <=>  alpha byte > floor(threshold * 255)
    const auto cut = Uint8(std::clamp(std::floor(clip.threshold * 255.0f), 0.0f, 255.0f));
    bool everywhere = clip.threshold >= 1.0f;
    if (!everywhere && !texture) {
        // Untextured fragments carry their vertices' alpha: when every vertex passes, all do;
        // when none does, none does.
        int passing = 0;
        for (int i = 0; i < vertexCount; ++i) passing += vertices[i].a > cut ? 1 : 0;
        if (passing == 0) return;
        everywhere = passing == vertexCount;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture && !everywhere) {
        sdlTexture = textureFor(texture);
        if (!sdlTexture) return;
    }
    toSdlVertices(vertices, vertexCount, everywhere);
    if (customBlend_ && everywhere && clip.onlyRects && appendRects(indices, indexCount, clip.rects)) return;
    if (customBlend_ && !ensureMask(clip)) return;
    if (everywhere && clip.mask) {
        useTarget(clip.mask);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, sdlVertices_.data(), vertexCount, indices, count);
        return;
    }
    SDL_Rect box;
    if (!pixelBox(box)) return;
    if (!scratch_) {
        scratch_ = acquireTarget();
        if (!scratch_) return;
    }
    useTarget(scratch_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &box);
    if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, sdlTexture, sdlVertices_.data(), vertexCount, indices, count);
    if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);

    if (!clip.mask) {
        std::vector<uint8_t> pixels(size_t(box.w) * size_t(box.h) * 4);
        if (SDL_RenderReadPixels(renderer_, &box, SDL_PIXELFORMAT_RGBA32, pixels.data(), box.w * 4) != 0) return;
        for (int y = 0; y < box.h; ++y) {
            for (int x = 0; x < box.w; ++x) {
                const uint8_t alpha = pixels[(size_t(y) * size_t(box.w) + size_t(x)) * 4 + 3];
                if (everywhere ? alpha != 0 : alpha > cut) {
                    clip.cpuMask[size_t(box.y + y) * size_t(width_) + size_t(box.x + x)] = 255;
                }
            }
        }
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, kSubtractFromTarget);
    SDL_SetRenderDrawColor(renderer_, cut, cut, cut, cut);
    SDL_RenderFillRect(renderer_, &box);
    SDL_SetRenderDrawBlendMode(renderer_, kDoubleTarget);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    for (int i = 0; i < 8; ++i) SDL_RenderFillRect(renderer_, &box);

    useTarget(clip.mask);
    SDL_SetTextureBlendMode(scratch_, kAddSaturating);
    SDL_RenderCopy(renderer_, scratch_, &box, &box);
}

// Ends the shape and decides where the content goes. An upright shape of at most one rectangle
// needs just a scissor, and several rectangles need a layer. Other shapes, and inverted ones, need
// a layer and a mask. A second call just changes the inversion.
void SdlRenderer::beginClippedContent(bool inverted) {
    if (clips_.empty()) return;
    Clip& clip = clips_.back();
    clip.inverted = inverted;
    if (clip.phase == Phase::Content) return;
    clip.phase = Phase::Content;
    // A stencil of rectangles needs no mask unless inverted: the content is copied out through
    // them, and only their bounds need clearing first.
    SDL_Rect& bounds = clip.bounds;
    bounds = SDL_Rect{0, 0, width_, height_};
    if (customBlend_) {
        if (clip.onlyRects && !inverted) {
            if (!clip.rects.empty()) SDL_UnionRect(&clip.rects[0], &clip.rects[0], &bounds);
            for (const SDL_Rect& r : clip.rects) SDL_UnionRect(&bounds, &r, &bounds);
            // A stencil without visible rectangles lets nothing through: empty bounds make
            // drawTriangles skip the content.
            if (clip.rects.empty()) bounds = SDL_Rect{0, 0, 0, 0};
            if (clip.rects.size() <= 1) {
                // Cut to the enclosing clip's rectangle too, as its layer would have cut it.
                const Clip* outer = clips_.size() >= 2 ? &clips_[clips_.size() - 2] : nullptr;
                if (outer && (outer->direct || (outer->content && outer->onlyRects && !outer->mask))) {
                    SDL_Rect both{0, 0, 0, 0};
                    if (!SDL_IntersectRect(&bounds, &outer->bounds, &both)) both = SDL_Rect{0, 0, 0, 0};
                    bounds = both;
                }
                // Direct content is drawn straight into the enclosing target under a scissor, so
                // endClip has no layer to copy for it.
                clip.direct = true;
                return;
            }
        } else if (!ensureMask(clip)) {
            return;   // no targets: the content goes unclipped to the parent's target
        }
    }
    clip.content = acquireTarget();
    if (!clip.content) return;
    useTarget(clip.content);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    // The layer comes from the pool with old pixels in it. The bounds cover the whole output
    // unless the shape is rectangles, in which case nothing outside them is copied out.
    if (bounds.w > 0 && bounds.h > 0) SDL_RenderFillRect(renderer_, &bounds);
}

void SdlRenderer::endClip() {
    if (clips_.empty()) return;
    Clip clip = std::move(clips_.back());
    clips_.pop_back();
    if (clip.content && !keeping_ && currentTarget() == base_) clearIfPending();
    const SDL_Rect* outer = activeScissor();
    const bool outerEmpty = outer && (outer->w <= 0 || outer->h <= 0);
    if (clip.content && clip.mask) {
        useTarget(clip.content);
        SDL_SetTextureBlendMode(clip.mask, clip.inverted ? kKeepOutsideMask : kKeepInsideMask);
        SDL_RenderCopy(renderer_, clip.mask, nullptr, nullptr);
        useTarget(currentTarget(), outer);
        SDL_SetTextureBlendMode(clip.content, kPremultipliedOver);
        if (!outerEmpty) SDL_RenderCopy(renderer_, clip.content, nullptr, nullptr);
    } else if (clip.content && customBlend_ && outerEmpty) {
        // nothing of it can show
    } else if (clip.content && customBlend_) {
        useTarget(currentTarget(), outer);
        SDL_SetTextureBlendMode(clip.content, kPremultipliedOver);
        for (const SDL_Rect& r : clip.rects) SDL_RenderCopy(renderer_, clip.content, &r, &r);
    } else if (clip.content) {
        composeOnCpu(clip);
    }
    releaseTarget(clip.content);
    releaseTarget(clip.mask);
    useTarget(currentTarget());
}

// The content (premultiplied by its drawing into a transparent target) is masked, turned back
// to straight alpha and drawn over the parent with ordinary blending.
void SdlRenderer::composeOnCpu(const Clip& clip) {
    std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4);
    useTarget(clip.content);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width_ * 4) != 0) return;
    for (size_t i = 0; i < clip.cpuMask.size(); ++i) {
        uint8_t* p = &pixels[i * 4];
        const bool keep = (clip.cpuMask[i] != 0) != clip.inverted;
        if (!keep || p[3] == 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
    }
    if (!cpuLayer_) {
        cpuLayer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!cpuLayer_) return;
        allTargets_.push_back(cpuLayer_);
        SDL_SetTextureBlendMode(cpuLayer_, SDL_BLENDMODE_BLEND);
    }
    SDL_UpdateTexture(cpuLayer_, nullptr, pixels.data(), width_ * 4);
    useTarget(currentTarget());
    SDL_RenderCopy(renderer_, cpuLayer_, nullptr, nullptr);
}

void SdlRenderer::unwindClips() {
    while (!clips_.empty()) endClip();
}

Image SdlRenderer::readPixels() {
    clearIfPending();
    Image image;
    if (width_ <= 0 || height_ <= 0) return image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(size_t(width_) * size_t(height_) * 4);
    useTarget(base_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width_ * 4) != 0) {
        logError("render: cannot read the frame back: %s", SDL_GetError());
        return Image();
    }
    return image;
}

void SdlRenderer::finish() {
    clearIfPending();
    // Reading a pixel back waits for the drawing before it, on every driver.
    useTarget(base_);
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// Points outside the picture read as transparent black. Inside, at width 10, the point (3, 2) is
// pixel 23 and starts at byte 92.
Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

}   // namespace sdl
}   // namespace engine
