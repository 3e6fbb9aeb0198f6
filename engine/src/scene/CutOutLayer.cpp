#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

constexpr int kRoundSteps = 48;   // edges of a round hole's outline

bool insideAny(const std::vector<Rect>& rects, float x, float y) {
    for (const Rect& r : rects)
        if (x > r.getMinX() && x < r.getMaxX() && y > r.getMinY() && y < r.getMaxY()) return true;
    return false;
}

void addQuad(std::vector<Vec2>& out, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    out.insert(out.end(), {a, b, c, c, b, d});   // a b on one side, c d on the other
}

// The part of `box` outside the ellipse inside it: quads from the outline out to the box's edge,
// along rays from the centre; the box's corners are among the rays, so each quad's outer edge is
// straight on the box.
void addRing(std::vector<Vec2>& out, const Rect& box) {
    const Vec2 c(box.getMidX(), box.getMidY());
    const float rx = box.size.width / 2, ry = box.size.height / 2;
    if (rx <= 0 || ry <= 0) return;
    std::vector<float> angles;
    for (int i = 0; i < kRoundSteps; ++i) angles.push_back(float(2 * M_PI) * float(i) / kRoundSteps);
    const float corner = std::atan2(ry, rx);
    for (float a : {corner, float(M_PI) - corner, float(M_PI) + corner, float(2 * M_PI) - corner}) angles.push_back(a);
    std::sort(angles.begin(), angles.end());
    auto onOutline = [&](float a) { return Vec2(c.x + rx * std::cos(a), c.y + ry * std::sin(a)); };
    auto onBox = [&](float a) {
        const float dx = std::cos(a), dy = std::sin(a);
        const float t = std::min(std::fabs(dx) > 1e-6f ? rx / std::fabs(dx) : 1e30f,
                                 std::fabs(dy) > 1e-6f ? ry / std::fabs(dy) : 1e30f);
        return Vec2(c.x + dx * t, c.y + dy * t);
    };
    for (size_t i = 0; i < angles.size(); ++i) {
        const float a = angles[i], b = i + 1 < angles.size() ? angles[i + 1] : angles[0] + float(2 * M_PI);
        addQuad(out, onOutline(a), onBox(a), onOutline(b), onBox(b));
    }
}

}   // namespace

CutOutLayer* CutOutLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new CutOutLayer();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void CutOutLayer::clearHoles() {
    holes_.clear();
    roundHoles_.clear();
    dirty_ = true;
}

void CutOutLayer::addHole(const Rect& rect) {
    holes_.push_back(rect);
    dirty_ = true;
}

void CutOutLayer::addRoundHole(const Rect& box) {
    roundHoles_.push_back(box);
    dirty_ = true;
}

// The layer's rectangle cut along every hole's edges into a grid; the cells outside every hole
// (and outside every round hole's box) are drawn, each row's neighbours merged, then the rings.
void CutOutLayer::rebuild() {
    triangles_.clear();
    const float w = contentSize_.width, h = contentSize_.height;
    std::vector<float> xs{0, w}, ys{0, h};
    std::vector<Rect> cut = holes_;
    cut.insert(cut.end(), roundHoles_.begin(), roundHoles_.end());
    for (const Rect& r : cut) {
        for (float x : {r.getMinX(), r.getMaxX()}) xs.push_back(std::clamp(x, 0.0f, w));
        for (float y : {r.getMinY(), r.getMaxY()}) ys.push_back(std::clamp(y, 0.0f, h));
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const float y0 = ys[j], y1 = ys[j + 1], my = (y0 + y1) / 2;
        for (size_t i = 0; i + 1 < xs.size();) {
            if (insideAny(cut, (xs[i] + xs[i + 1]) / 2, my)) {
                ++i;
                continue;
            }
            size_t k = i + 1;
            while (k + 1 < xs.size() && !insideAny(cut, (xs[k] + xs[k + 1]) / 2, my)) ++k;
            addQuad(triangles_, Vec2(xs[i], y0), Vec2(xs[k], y0), Vec2(xs[i], y1), Vec2(xs[k], y1));
            i = k;
        }
    }
    for (const Rect& box : roundHoles_) addRing(triangles_, box);
    builtFor_ = contentSize_;
    dirty_ = false;
}

void CutOutLayer::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (opacity == 0) return;
    if (dirty_ || builtFor_.width != contentSize_.width || builtFor_.height != contentSize_.height) rebuild();
    if (triangles_.empty()) return;
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<int> indices;
    vertices.resize(triangles_.size());
    for (size_t i = indices.size(); i < triangles_.size(); ++i) indices.push_back(int(i));
    for (size_t i = 0; i < triangles_.size(); ++i) {
        const Vec2 p = world.apply(triangles_[i]);
        Vertex& v = vertices[i];
        v.x = p.x;
        v.y = p.y;
        v.r = color.r;
        v.g = color.g;
        v.b = color.b;
        v.a = opacity;
    }
    renderer.drawTriangles(nullptr, vertices.data(), int(vertices.size()), indices.data(), int(vertices.size()));
}

}   // namespace engine
