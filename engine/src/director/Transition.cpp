#include <algorithm>
#include <cassert>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

void TransitionScene::begin(Scene* outScene) {
    if (outScene) outScene->retain();
    if (outScene_) outScene_->release();
    outScene_ = outScene;
    elapsed_ = 0;
    onEnter();
    if (inScene_ && !inScene_->isRunning()) inScene_->onEnter();
}

bool TransitionScene::advance(float dt) {
    elapsed_ += dt;
    return double(elapsed_) >= double(duration_) - 1e-5;
}

void TransitionScene::finish() {
    if (!outScene_) return;
    Scene* out = outScene_;
    outScene_ = nullptr;
    if (out->isRunning()) out->onExit();
    out->cleanup();
    out->release();
}

TransitionFadeTiles* TransitionFadeTiles::create(float duration, Scene* scene) {
    assert(scene && "a transition needs a scene to show");
    if (!scene) return nullptr;
    auto* t = new TransitionFadeTiles();
    t->init();
    scene->retain();
    t->inScene_ = scene;
    t->duration_ = std::max(0.0f, duration);
    t->autorelease();
    return t;
}

namespace {
// The grid of tiles over the design area, and how long one tile takes to fade (a fraction of the
// transition): the sweep crosses the diagonals in the rest of the time.
constexpr int kTilesX = 12;
constexpr int kTilesY = 19;
constexpr float kFadeSpan = 0.25f;
}   // namespace

void TransitionFadeTiles::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                                const Color3B& parentColor) {
    if (inScene_) inScene_->visit(renderer, parentToWorld, parentOpacity, parentColor);
    if (!outScene_) return;
    const float progress = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    const Size size = getContentSize();
    const float tw = size.width / kTilesX, th = size.height / kTilesY;
    constexpr int kDiagonals = kTilesX + kTilesY - 1;
    // Diagonal k holds the tiles k steps from the top-right one; all its tiles share an opacity,
    // so the outgoing scene is drawn once per diagonal still fading (and once for the opaque rest).
    auto opacityOf = [&](int k) {
        float start = float(k) / float(kDiagonals - 1) * (1 - kFadeSpan);
        float f = std::clamp((progress - start) / kFadeSpan, 0.0f, 1.0f);
        return uint8_t(255.0f * (1 - f) + 0.5f);
    };
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<int> indices;
    auto drawMask = [&](int firstK, int lastK) {
        vertices.clear();
        indices.clear();
        for (int j = 0; j < kTilesY; ++j) {
            for (int i = 0; i < kTilesX; ++i) {
                int k = (kTilesX - 1 - i) + (kTilesY - 1 - j);
                if (k < firstK || k > lastK) continue;
                int base = int(vertices.size());
                const Vec2 corners[4] = {
                    {i * tw, j * th}, {(i + 1) * tw, j * th}, {i * tw, (j + 1) * th}, {(i + 1) * tw, (j + 1) * th}};
                for (const Vec2& c : corners) {
                    Vec2 p = parentToWorld.apply(c);
                    Vertex v;
                    v.x = p.x;
                    v.y = p.y;
                    vertices.push_back(v);
                }
                for (int q : {0, 1, 2, 2, 1, 3}) indices.push_back(base + q);
            }
        }
        renderer.drawTriangles(nullptr, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
    };
    auto drawOut = [&](int firstK, int lastK, uint8_t opacity) {
        renderer.beginStencil(0.0f);
        drawMask(firstK, lastK);
        renderer.beginClippedContent(false);
        outScene_->visit(renderer, parentToWorld, uint8_t(unsigned(parentOpacity) * opacity / 255), parentColor);
        renderer.endClip();
    };
    // Opacities step in fifths, so a frame draws the outgoing scene at most five times: once per
    // run of diagonals sharing a step (the opacity only falls with k, so each run is contiguous).
    auto level = [&](int k) { return (int(opacityOf(k)) + 25) / 51; };
    for (int k = 0; k < kDiagonals;) {
        int l = level(k), last = k;
        while (last + 1 < kDiagonals && level(last + 1) == l) ++last;
        if (l == 5 && k == 0) {
            outScene_->visit(renderer, parentToWorld, parentOpacity, parentColor);   // untouched
        } else if (l > 0) {
            drawOut(k, last, uint8_t(l * 51));
        }
        k = last + 1;
    }
}

}   // namespace engine
