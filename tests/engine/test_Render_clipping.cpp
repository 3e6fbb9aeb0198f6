// Clipping as the SDL backend draws it: the stencil's pixels count where their alpha exceeds the
// threshold (everywhere the stencil covers for a threshold of 1), the content shows inside the
// mask, or outside it when inverted: the tutorial's dimmed screen with a hole.
#include "RenderFixture.h"

#ifdef ENGINE_HAS_SDL
using namespace engine;
using namespace rendertest;

namespace {

// The stencil picture, 120 x 120: an opaque 40 x 40 core, a ring out to 80 x 80 of alpha 100
// (0.39), and a fully transparent frame around that.
Color4B stencilPixel(int x, int y) {
    auto inside = [&](int half) { return x >= 60 - half && x < 60 + half && y >= 60 - half && y < 60 + half; };
    if (inside(20)) return Color4B(255, 255, 255, 255);
    if (inside(40)) return Color4B(255, 255, 255, 100);
    return Color4B(255, 255, 255, 0);
}

constexpr uint8_t kLit = 255;   // the white background
constexpr uint8_t kDim = 95;    // white under black of alpha 160

struct ClipCase {
    const char* what;
    bool inverted;
    float threshold;
    uint8_t core, ring, frame, far;   // expected red channel at each place
};

}   // namespace

// Both ways of masking are checked: render targets with custom blending (the accelerated
// renderers) and the read-back used by SDL's software renderer.
TEST_F(RenderTest, ClippingShowsContentOnlyInsideOrOutsideTheStencil) {
    const std::string shape = picture("stencil.png", 120, 120, stencilPixel);
    for (const char* driver : {"", "software"}) {
        SCOPED_TRACE(*driver ? driver : "default renderer");
        useFrame(800, 1280, driver);
        if (!frame_ || HasFatalFailure()) return;
        const ClipCase cases[] = {
            {"inverted, threshold 0.5: a hole where the core is", true, 0.5f, kLit, kDim, kDim, kDim},
            {"inverted, threshold 0.3: the ring joins the hole", true, 0.3f, kLit, kLit, kDim, kDim},
            {"inverted, threshold 1: the whole picture's square", true, 1.0f, kLit, kLit, kLit, kDim},
            {"inverted, threshold 0: anything not transparent", true, 0.0f, kLit, kLit, kDim, kDim},
            {"plain, threshold 0.5: dim only on the core", false, 0.5f, kDim, kLit, kLit, kLit},
            {"plain, threshold 1: dim on the picture's square", false, 1.0f, kDim, kDim, kDim, kLit},
        };
        for (const ClipCase& c : cases) {
            SCOPED_TRACE(c.what);
            scene()->removeAllChildren();
            scene()->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
            Sprite* stencil = Sprite::create(shape);
            stencil->setPosition(100, 140);   // in the clipping node's space
            ClippingNode* clip = ClippingNode::create(stencil);
            clip->setInverted(c.inverted);
            clip->setAlphaThreshold(c.threshold);
            clip->setPosition(300, 500);
            LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 160));
            dim->setPosition(-300, -500);
            clip->addChild(dim, 1);
            scene()->addChild(clip);

            Image image = render();
            // The stencil's centre is at design (400, 640): pixel (400, 640).
            EXPECT_NEAR(image.at(400, 640).r, c.core, 2) << "core";
            EXPECT_NEAR(image.at(400 + 30, 640).r, c.ring, 2) << "ring";
            EXPECT_NEAR(image.at(400 - 30, 640 + 30).r, c.ring, 2) << "ring corner";
            EXPECT_NEAR(image.at(400 + 50, 640 - 50).r, c.frame, 2) << "transparent frame";
            EXPECT_NEAR(image.at(100, 100).r, c.far, 2) << "far away";
            EXPECT_NEAR(image.at(400, 640 + 70).r, c.far, 2) << "just outside the picture";
        }
    }
}

// A clipping node inside another shows its content only where both masks allow, and what is
// drawn after the clipping is not clipped.
TEST_F(RenderTest, NestedClippingIntersectsAndEndsWithTheNode) {
    const std::string square = solidPicture("square.png", 200, 200, Color4B(255, 255, 255, 255));
    const std::string red = solidPicture("red.png", 800, 1280, Color4B(255, 0, 0, 255));
    scene()->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));

    Sprite* outerShape = Sprite::create(square);
    outerShape->setPosition(300, 640);   // covers x 200..400
    ClippingNode* outer = ClippingNode::create(outerShape);
    outer->setAlphaThreshold(0.5f);
    Sprite* innerShape = Sprite::create(square);
    innerShape->setPosition(400, 640);   // covers x 300..500
    ClippingNode* inner = ClippingNode::create(innerShape);
    Sprite* fill = Sprite::create(red);
    fill->setPosition(400, 640);
    inner->addChild(fill);
    outer->addChild(inner);
    scene()->addChild(outer);
    Sprite* after = Sprite::create(solidPicture("green.png", 20, 20, Color4B(0, 255, 0, 255)));
    after->setPosition(700, 640);
    scene()->addChild(after);

    Image image = render();
    EXPECT_TRUE(isRed(image.at(350, 640)));   // in both squares
    EXPECT_EQ(image.at(250, 640).r, 0);       // outer only
    EXPECT_EQ(image.at(450, 640).r, 0);       // inner only
    EXPECT_TRUE(isGreen(image.at(700, 640)));
}
#endif

#ifdef ENGINE_HAS_SDL
namespace {

struct RectCase {
    const char* what;
    float rotation;
    bool inverted;
    Vec2 shown, hidden;   // design points: content visible, content not visible
};

}   // namespace

// Stencils of plain rectangles (colour layers, the transition's tiles) take a shorter way through
// the backend than pictures; a turned rectangle does not.
TEST_F(RenderTest, RectangleStencilsClipLikeAnyOther) {
    const RectCase cases[] = {
        {"plain", 0, false, {400, 640}, {400, 720}},
        {"inverted", 0, true, {400, 720}, {400, 640}},
        {"turned 45 degrees", 45, false, {400, 640}, {320, 600}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        scene()->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
        LayerColor* shape = LayerColor::create(Color4B(255, 255, 255, 255), 160, 80);
        shape->setPosition(320, 600);   // covers x 320..480, y 600..680
        shape->setRotation(c.rotation);
        ClippingNode* clip = ClippingNode::create(shape);
        clip->setInverted(c.inverted);
        clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        scene()->addChild(clip);

        Image image = render();
        EXPECT_TRUE(isRed(image.at(int(c.shown.x), 1280 - int(c.shown.y))));
        EXPECT_EQ(image.at(int(c.hidden.x), 1280 - int(c.hidden.y)).r, 0);
    }
}

// A rectangle within a rectangle (the board's pieces inside the screen's layers) shows only where
// both cover, and what it shows blends over the frame as if nothing clipped it.
TEST_F(RenderTest, NestedRectangleStencilsIntersectAndBlendAsUnclipped) {
    scene()->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    LayerColor* outerShape = LayerColor::create(Color4B(255, 255, 255, 255), 160, 80);
    outerShape->setPosition(320, 600);   // x 320..480, y 600..680
    ClippingNode* outer = ClippingNode::create(outerShape);
    LayerColor* innerShape = LayerColor::create(Color4B(255, 255, 255, 255), 160, 80);
    innerShape->setPosition(400, 560);   // x 400..560, y 560..640
    ClippingNode* inner = ClippingNode::create(innerShape);
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 128)));
    outer->addChild(inner);
    scene()->addChild(outer);
    LayerColor* reference = LayerColor::create(Color4B(255, 0, 0, 128), 40, 40);
    reference->setPosition(100, 100);
    scene()->addChild(reference);

    Image image = render();
    const Color4B both = image.at(440, 1280 - 620), unclipped = image.at(120, 1280 - 120);
    EXPECT_GT(both.r, 100);
    EXPECT_NEAR(both.r, unclipped.r, 2);
    EXPECT_EQ(image.at(340, 1280 - 660).r, 0);   // the outer rectangle only
    EXPECT_EQ(image.at(520, 1280 - 580).r, 0);   // the inner rectangle only
}

// Halfway through the tile fade the outgoing scene's tiles are gone at the top-right and still
// whole at the bottom-left, with the incoming scene beneath.
TEST_F(RenderTest, TileFadeUncoversTheNewSceneFromTheTopRight) {
    scene()->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    Director::instance().replaceScene(TransitionFadeTiles::create(0.5f, next));
    for (int i = 0; i < 15; ++i) Director::instance().step(1.0f / 60.0f);
    ASSERT_TRUE(Director::instance().isInTransition());

    Image image = render();
    EXPECT_TRUE(isGreen(image.at(790, 10)));   // top-right
    EXPECT_TRUE(isRed(image.at(10, 1270)));    // bottom-left
    Color4B middle = image.at(400, 640);       // fading: some of each
    EXPECT_GT(int(middle.r) + int(middle.g), 200);
}
#endif
