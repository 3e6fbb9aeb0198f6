/*
 * Builds the nodes that cover the window by default: scenes, plain layers and layers filled with
 * one colour. Their init methods share fillDesignArea, and LayerColor's factories and init end in
 * initWithColor, which runs that first and then sets its own size. The fill's colour and alpha are
 * kept as the node's colour and opacity, so draw receives them already combined with the parent's.
 */
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
void fillDesignArea(Node* node) {
    node->setContentSize(Director::instance().getWinSize());
    // Scaling and rotation pivot on the centre, while the position still places the untransformed
    // lower-left corner: a layer 800 wide at x 0 with scale 2 spans -400 to 1200.
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setIgnoreAnchorPointForPosition(true);
}
}   // namespace

Scene* Scene::create() { return createAndInit<Scene>(); }

Scene* Scene::createWith(Node* content) {
    if (!content) return nullptr;
    Scene* scene = create();
    scene->addChild(content);
    return scene;
}

bool Scene::init() {
    fillDesignArea(this);
    return true;
}

Layer* Layer::create() { return createAndInit<Layer>(); }

bool Layer::init() {
    fillDesignArea(this);
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::instance().getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    Size s = Director::instance().getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Comes after Layer::init, which set the window's size.
    setContentSize(Size(width, height));
    // The fill is the layer's own look: a dimming layer must not dim or tint what it holds.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    // A layer made by init has alpha 0 and draws nothing until its opacity is raised.
    if (opacity == 0) return;
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {world.apply({0, 0}), world.apply({w, 0}), world.apply({0, h}), world.apply({w, h})};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].r = color.r;
        v[i].g = color.g;
        v[i].b = color.b;
        v[i].a = opacity;
    }
    // Corners 1 and 2 are the diagonal both triangles share.
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(nullptr, v, 4, kQuad, 6);
}

}   // namespace engine
