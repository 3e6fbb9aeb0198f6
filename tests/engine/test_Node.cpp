/*
 * Checks the scene tree from two sides: what nodes compute (transforms, child order, lookup,
 * cascading, lifetimes) and what they send to a renderer. The drawing tests put sprites, layers,
 * progress timers and clipping nodes into a running scene, render through the Director and read
 * back the recorded vertices. Nodes are mostly held by raw pointers, which stay good only while
 * the tree, a RefPtr or a pool not yet emptied by a frame keeps the node alive.
 */
#include <cmath>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

namespace {

class NodeTest : public EngineTest {};

// Turning a node goes through sine and cosine, so results can miss whole numbers by a little and
// are compared within 0.001. The label tells apart the several checks made on one case.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(NodeTest, TransformsPlaceTheAnchorAndTurnClockwise) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        // When set, the position names the bottom-left corner instead of the anchor, yet rotation
        // keeps the anchor as its pivot: at 180 degrees about (50, 50) the local (0, 0) lands on
        // (100, 100).
        bool ignoreAnchor;
        Vec2 local, world;   // a local point and where it lands in the parent
        Rect box;            // the bounding box in the parent
    };
    // In the case rotated about the centre, (100, 50) lies (50, 25) from the anchor. A clockwise
    // quarter turn takes (x, y) to (y, -x), giving (25, -50), and adding the position (200, 200)
    // gives (225, 150).
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {5, 5}, {15, 25}, {10, 20, 100, 50}},
        {"centre anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {0, 0}, {50, 75}, {50, 75, 100, 50}},
        {"scaled about the anchor",
         {100, 100},
         {0.5f, 0.5f},
         {100, 50},
         2,
         3,
         0,
         false,
         {50, 25},
         {100, 100},
         {0, 25, 200, 150}},
        {"90 degrees clockwise", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, false, {100, 0}, {0, -100}, {0, -100, 50, 100}},
        {"rotated about the centre",
         {200, 200},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         90,
         false,
         {100, 50},
         {225, 150},
         {175, 150, 50, 100}},
        {"ignored anchor keeps the corner",
         {10, 10},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         0,
         true,
         {0, 0},
         {10, 10},
         {10, 10, 100, 50}},
        {"ignored anchor still turns about the centre",
         {0, 0},
         {0.5f, 0.5f},
         {100, 100},
         1,
         1,
         180,
         true,
         {0, 0},
         {100, 100},
         {0, 0, 100, 100}},
        {"negative scale mirrors", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, false, {10, 0}, {-10, 0}, {-10, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n(Node::create());
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.world, "point");
        expectNear(n->convertToNodeSpace(c.world), c.local, "back to node space");
        // The box is upright even when the node is turned: its origin is the lowest corner and its
        // size stays positive. A node 10 wide scaled by -1 covers x -10..0, so the origin is -10
        // and the width 10.
        Rect b = n->getBoundingBox();
        expectNear(b.origin, c.box.origin, "box origin");
        expectNear(Vec2(b.size.width, b.size.height), Vec2(c.box.size.width, c.box.size.height), "box size");
    }
}

TEST_F(NodeTest, SpaceConversionThroughAncestors) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    scene->addChild(parent);
    // (1, 0) in the child is (11, 0) in the parent; scaled (22, 0); clockwise 90 -> (0, -22).
    expectNear(child->convertToWorldSpace(Vec2(1, 0)), Vec2(100, 178), "to world");
    expectNear(child->convertToNodeSpace(Vec2(100, 178)), Vec2(1, 0), "to node");
    Touch t;
    t.location = Vec2(100, 178);
    expectNear(child->convertTouchToNodeSpace(&t), Vec2(1, 0), "touch");
    // A squashed rotation about x halves the height at 60 degrees.
    Node* tilted = Node::create();
    tilted->setContentSize(Size(10, 10));
    tilted->setRotation3D(Vec3(60, 0, 0));
    EXPECT_NEAR(tilted->getBoundingBox().size.height, 5, 1e-3);
    EXPECT_NEAR(tilted->getBoundingBox().size.width, 10, 1e-3);
    // Moving an ancestor moves the world position of its descendants.
    parent->setPosition(0, 0);
    // No frame runs between the move and this check, so a world transform remembered from the
    // earlier calls must not be used again. The offset (100, 200) is gone and only the turned (0,
    // -22) is left.
    expectNear(child->convertToWorldSpace(Vec2(1, 0)), Vec2(0, -22), "after the parent moved");
}

TEST_F(NodeTest, DrawOrderIsZThenArrival) {
    Scene* scene = runScene();
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        scene->addChild(n, z, name);
        return n;
    };
    add("a", 0);
    add("b", -1);
    Node* c = add("c", 1);
    add("d", 0);
    add("e", -1);
    auto names = [&] {
        std::string s;
        for (Node* n : scene->getChildren()) s += n->getName();
        return s;
    };
    EXPECT_EQ(names(), "beadc");
    c->setLocalZOrder(0);   // a reordered child arrives anew among its peers
    EXPECT_EQ(names(), "beadc");
    // Were this counted as a fresh arrival, a would go behind d and c and the order would read
    // bedca.
    scene->getChildByName("a")->setLocalZOrder(0);   // the same z: no change
    EXPECT_EQ(names(), "beadc");
    scene->getChildByName("b")->setLocalZOrder(5);
    EXPECT_EQ(names(), "eadcb");
    EXPECT_EQ(scene->getChildByName("d")->getLocalZOrder(), 0);
    // Reordering every child while looping over the list reaches each exactly once.
    std::string seen;
    int z = 10;
    // The new z values fall from 10 to 6 along e, a, d, c, b, which reverses the present order. A
    // list re-sorted during the walk could skip a child or meet it twice, so the new order may
    // show only in a later getChildren() call.
    for (Node* n : scene->getChildren()) {
        seen += n->getName();
        n->setLocalZOrder(z--);
    }
    EXPECT_EQ(seen, "eadcb");
    EXPECT_EQ(names(), "bcdae");
}

// Draws a node's name into a shared string so tests can read the order of drawing.
struct Marker : Node {
    std::string* out = nullptr;
    // Hands out an autoreleased node, so after addChild() the tree is its lasting owner. Drawing
    // follows out without a check, so it must be set and its string must outlive the last render.
    static Marker* make(const char* name, std::string* out) {
        auto* m = new Marker();
        m->setName(name);
        m->out = out;
        m->autorelease();
        return m;
    }
    void draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) override { *out += getName(); }
};

// Children below zero go before the parent, lowest first, and a whole subtree keeps its root's
// place: b at -2, then c at -1 with its child x, then P, then a at 1. The z of x counts only among
// c's children.
TEST_F(NodeTest, NegativeZDrawsBeforeTheParentAndHiddenSubtreesAreSkipped) {
    std::string drawn;
    Scene* scene = runScene();
    Marker* p = Marker::make("P", &drawn);
    p->addChild(Marker::make("a", &drawn), 1);
    p->addChild(Marker::make("b", &drawn), -2);
    Marker* c = Marker::make("c", &drawn);
    p->addChild(c, -1);
    c->addChild(Marker::make("x", &drawn));
    scene->addChild(p);
    CountingRenderer r;
    Director::instance().render(r);
    EXPECT_EQ(drawn, "bcxPa");
    drawn.clear();
    c->setVisible(false);
    Director::instance().render(r);
    EXPECT_EQ(drawn, "bPa");
    EXPECT_FALSE(p->getChildByName("c")->getChildByName("x")->isVisibleOnScreen());
}

// Two nodes share a name so that the reach of each lookup shows: deep sits below a, the first
// child, while b is a direct child of the root. Once a is removed, deep goes with it and the same
// search gets as far as b.
TEST_F(NodeTest, FindByNameAndTag) {
    RefPtr<Node> root(Node::create());
    Node* a = Node::create();
    Node* deep = Node::create();
    Node* b = Node::create();
    root->addChild(a, 0, "a");
    a->addChild(deep, 0, "target");
    root->addChild(b, 0, "target");
    root->addChild(Node::create(), 0, 42);
    EXPECT_EQ(root->findChildByName("target"), deep);   // depth first, pre-order
    EXPECT_EQ(root->getChildByName("target"), b);       // direct children only
    EXPECT_EQ(root->findChildByName("missing"), nullptr);
    EXPECT_NE(root->getChildByTag(42), nullptr);
    root->removeChildByTag(42);
    EXPECT_EQ(root->getChildByTag(42), nullptr);
    root->removeChildByName("a");
    EXPECT_EQ(root->findChildByName("target"), b);
    frames(1);   // the pool lets go; the tree keeps its children
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

// Each displayed value is the node's own times its parent's, over 255: 128 * 128 / 255 = 64 for
// the opacity. The colour works per channel, so red is 128 * 255 / 255 = 128, green 0 and blue
// 128.
TEST_F(NodeTest, OpacityAndColourCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    // Cascading is switched off on the parent, which passes the values down. The child then shows
    // its own settings, which the cascade never overwrote.
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
    // A colour layer's fill does not dim what it holds.
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 100));
    Node* content = Node::create();
    dim->addChild(content);
    EXPECT_EQ(content->getDisplayedOpacity(), 255);
    // The topmost of these nodes never joined a scene, so only the pool holds them, and a frame
    // empties it.
    frames(1);
}

TEST_F(NodeTest, EnterExitFollowTheRunningTree) {
    struct Life : Node {
        std::string* log = nullptr;
        // Logs before calling Node, which passes the event on to the children; that puts the
        // parent's mark ahead of the child's. Without the base call b would hear nothing and
        // isRunning() would not follow.
        void onEnter() override {
            *log += "+" + getName();
            Node::onEnter();
        }
        void onExit() override {
            *log += "-" + getName();
            Node::onExit();
        }
    };
    std::string log;
    auto make = [&](const char* name) {
        auto* n = new Life();
        n->log = &log;
        n->setName(name);
        n->autorelease();
        return n;
    };
    Life* a = make("a");
    a->addChild(make("b"));
    EXPECT_EQ(log, "");
    Scene* scene = runScene();
    scene->addChild(a);
    EXPECT_EQ(log, "+a+b");
    EXPECT_TRUE(a->getChildByName("b")->isRunning());
    scene->removeChild(a);
    EXPECT_EQ(log, "+a+b-a-b");
    EXPECT_FALSE(a->isRunning());
}

TEST_F(NodeTest, NodesAreFreedWithTheirTree) {
    struct Probe : Node {
        int* alive = nullptr;
        ~Probe() override { --*alive; }
    };
    int alive = 0;
    auto make = [&] {
        auto* p = new Probe();
        p->alive = &alive;
        ++alive;
        p->autorelease();
        return p;
    };
    Scene* scene = runScene();
    Node* top = make();
    for (int i = 0; i < 10; ++i) top->addChild(make());
    scene->addChild(top);
    // The frame drops the pool's references and leaves the tree as sole owner. Without it the pool
    // would keep the 11 nodes alive past the removal and the count could not reach 0.
    frames(1);
    EXPECT_EQ(alive, 11);
    top->removeFromParent();
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, SceneWithContentHoldsItAndNoContentMakesNoScene) {
    EXPECT_EQ(Scene::createWith(nullptr), nullptr);
    Layer* layer = Layer::create();
    Scene* scene = Scene::createWith(layer);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

// --- drawing ------------------------------------------------------------------------------------

class DrawTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setSearchPaths({enginetest::fixture("")});
        scene = runScene();
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths({});
        EngineTest::TearDown();
    }
    // Returns the one recorder that the renders of a test share. A reference taken to its draws
    // shows the latest render, so read it before rendering again; the loops below expect each
    // render to start a new list.
    RecordingRenderer& render() {
        Director::instance().render(r);
        return r;
    }
    Scene* scene = nullptr;
    RecordingRenderer r;
};

TEST_F(DrawTest, SpriteIsOneQuadOfItsFrame) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");   // 20x10 at (32,0) of 64x32, in 30x30
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    EXPECT_EQ(s->getPictureName(), "trimmed.png");
    s->setPosition(100, 100);
    s->setOpacity(200);
    s->setColor(Color3B(10, 20, 30));
    scene->addChild(s);
    auto& d = render().draws;
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].texture, s->getTexture());
    ASSERT_EQ(d[0].vertices.size(), 4u);
    EXPECT_EQ(d[0].indices.size(), 6u);
    EXPECT_FLOAT_EQ(enginetest::coveredArea(d[0]), 200);
    // The trimmed picture sits centred, moved by its offset (2, 3): x 92..112, y 98..108.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minU = 1, maxU = 0;
    for (const Vertex& v : d[0].vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
        EXPECT_EQ(v.a, 200);
        // Opacity stays out of the colour channels: multiplied in, 10 would have become 7 or 8.
        EXPECT_EQ(v.r, 10);
    }
    EXPECT_FLOAT_EQ(minX, 92);
    EXPECT_FLOAT_EQ(maxX, 112);
    EXPECT_FLOAT_EQ(minY, 98);
    EXPECT_FLOAT_EQ(maxY, 108);
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 52.0f / 64);
}

// The offset is measured from the centre, so a flip turns its sign: the left edge goes from 5 + 2
// = 7 to 5 - 2 = 3 and the bottom from 10 + 3 = 13 to 10 - 3 = 7. The texture edges swap as well,
// which puts u 52/64 on the left.
TEST_F(DrawTest, FlippingMirrorsThePictureAndItsTrimOffset) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist"));
    struct Case {
        bool flipX, flipY;
        float leftX, bottomY;   // the trimmed picture's corner in the 30x30 sprite
        float uAtLeft, vAtBottom;
    };
    // Frame (32,0) 20x10 in the 64x32 texture, offset (2,3): unflipped at x 7..27, y 13..23.
    const Case cases[] = {
        {false, false, 7, 13, 32.0f / 64, 10.0f / 32},
        {true, false, 3, 13, 52.0f / 64, 10.0f / 32},
        {false, true, 7, 7, 32.0f / 64, 0},
        {true, true, 3, 7, 52.0f / 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flipX) + std::to_string(c.flipY));
        scene->removeAllChildren();
        Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");
        s->setAnchorPoint(Vec2(0, 0));
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        scene->addChild(s);
        auto& d = render().draws;
        ASSERT_EQ(d.size(), 1u);
        const Vertex* corner = nullptr;
        // In an upright rectangle the smallest x + y belongs to the bottom-left corner, whatever
        // the vertex order.
        for (const Vertex& v : d[0].vertices)
            if (!corner || v.x + v.y < corner->x + corner->y) corner = &v;
        EXPECT_FLOAT_EQ(corner->x, c.leftX);
        EXPECT_FLOAT_EQ(corner->y, c.bottomY);
        EXPECT_FLOAT_EQ(corner->u, c.uAtLeft);
        EXPECT_FLOAT_EQ(corner->v, c.vAtBottom);
    }
}

TEST_F(DrawTest, EmptyOrTransparentThingsDrawNothing) {
    scene->addChild(Sprite::create());
    scene->addChild(Sprite::create("no_such_picture.png"));
    Sprite* faded = Sprite::create("atlas.png");
    faded->setOpacity(0);
    scene->addChild(faded);
    EXPECT_TRUE(render().draws.empty());
    EXPECT_EQ(logLines.size(), 1u);   // the missing picture, once
}

TEST_F(DrawTest, LayerColorIsAnUntexturedQuad) {
    LayerColor* l = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
    l->setPosition(10, 10);
    scene->addChild(l);
    auto& d = render().draws;
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].texture, nullptr);
    EXPECT_FLOAT_EQ(enginetest::coveredArea(d[0]), 5000);
    EXPECT_EQ(d[0].vertices[0].a, 128);
    EXPECT_EQ(d[0].vertices[0].r, 255);
    EXPECT_EQ(d[0].vertices[0].g, 0);
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 10);
}

// Area and x range are needed together: the clockwise and the reversed radial quarter both cover
// 32 * 16 = 512 and differ only in their side. For these bars the midpoint marks the fixed edge
// and the rate picks the axis, so 25 percent from the right is 64 * 0.25 = 16 wide and spans
// 48..64.
TEST_F(DrawTest, ProgressTimerGeometry) {
    struct Case {
        const char* name;
        ProgressTimer::Type type;
        Vec2 midpoint, rate;
        float percent;
        bool reverse;
        float area;         // of the 64x32 picture: 2048 in all
        float minX, maxX;   // of the drawn vertices, in the timer's space (it sits at the origin)
    };
    const Case cases[] = {
        {"bar from the left, half", ProgressTimer::Type::Bar, {0, 0.5f}, {1, 0}, 50, false, 1024, 0, 32},
        {"bar from the right, quarter", ProgressTimer::Type::Bar, {1, 0.5f}, {1, 0}, 25, false, 512, 48, 64},
        {"bar full", ProgressTimer::Type::Bar, {0, 0.5f}, {1, 0}, 100, false, 2048, 0, 64},
        {"radial quarter is the top-right", ProgressTimer::Type::Radial, {0.5f, 0.5f}, {1, 1}, 25, false, 512, 32, 64},
        {"radial reversed quarter is the top-left",
         ProgressTimer::Type::Radial,
         {0.5f, 0.5f},
         {1, 1},
         25,
         true,
         512,
         0,
         32},
        {"radial half", ProgressTimer::Type::Radial, {0.5f, 0.5f}, {1, 1}, 50, false, 1024, 32, 64},
        {"radial full", ProgressTimer::Type::Radial, {0.5f, 0.5f}, {1, 1}, 100, false, 2048, 0, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        ProgressTimer* p = ProgressTimer::create(Sprite::create("atlas.png"));
        p->setType(c.type);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        p->setReverseDirection(c.reverse);
        p->setAnchorPoint(Vec2(0, 0));
        scene->addChild(p);
        auto& d = render().draws;
        ASSERT_EQ(d.size(), 1u);
        EXPECT_NEAR(enginetest::coveredArea(d[0]), c.area, 0.5);
        float minX = 1e9f, maxX = -1e9f;
        for (const Vertex& v : d[0].vertices) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        EXPECT_NEAR(minX, c.minX, 1e-3);
        EXPECT_NEAR(maxX, c.maxX, 1e-3);
    }
    ProgressTimer* p = ProgressTimer::create(Sprite::create("atlas.png"));
    // Percentages are held to 0..100. At 0 no draw call is made at all, not even one without area.
    p->setPercentage(250);
    EXPECT_EQ(p->getPercentage(), 100);
    p->setPercentage(-1);
    EXPECT_EQ(p->getPercentage(), 0);
    scene->removeAllChildren();
    scene->addChild(p);
    EXPECT_TRUE(render().draws.empty());
}

TEST_F(DrawTest, ClippingNodeMasksItsChildren) {
    Sprite* stencil = Sprite::create("atlas.png");
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 10, 10));
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());   // its actions run although it is not a child
    render();
    // The stencil is drawn between its own event and the content event, so the first draw is the
    // atlas picture and the second the untextured layer. The outer parentheses keep the macro from
    // splitting the list at its commas.
    EXPECT_EQ(r.events, (std::vector<std::string>{"stencil 0.5", "draw", "content inverted", "draw", "end"}));
    EXPECT_EQ(r.draws[0].texture, stencil->getTexture());
    EXPECT_EQ(r.draws[1].texture, nullptr);
    scene->removeChild(clip);
    EXPECT_FALSE(stencil->isRunning());
}

}   // namespace
