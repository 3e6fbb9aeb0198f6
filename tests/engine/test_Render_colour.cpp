// Opacity and colour as the SDL backend draws them: each node's own values times those its
// ancestors cascade down, blended over what is beneath.
#include "RenderFixture.h"

#ifdef ENGINE_HAS_SDL
using namespace engine;
using namespace rendertest;

namespace {

// Each case builds one line of grandparent, parent and white sprite over black. A drawn channel is
// then 255 times all the factors that reach it: parent 128 and child 128 give 255 x 128/255 x
// 128/255, about 64.
struct CascadeCase {
    const char* what;
    uint8_t grandOpacity, parentOpacity, childOpacity;
    // Drives both the opacity and the colour switch of the parent. When false, its 128 and its red
    // tint stop at the parent and the child still draws full white.
    bool parentCascades;
    Color3B parentColor, childColor;
    Color4B expected;   // over black
};

}   // namespace

TEST_F(RenderTest, OpacityAndColourCascadeDownTheTree) {
    const std::string white = solidPicture("white.png", 40, 40, Color4B(255, 255, 255, 255));
    const Color3B W = Color3B::WHITE;
    const CascadeCase cases[] = {
        {"all opaque", 255, 255, 255, true, W, W, {255, 255, 255, 255}},
        {"half-faded parent", 255, 128, 255, true, W, W, {128, 128, 128, 255}},
        {"faded parent and child multiply", 255, 128, 128, true, W, W, {64, 64, 64, 255}},
        {"grandparent fades the whole line", 128, 255, 255, true, W, W, {128, 128, 128, 255}},
        {"transparent parent hides the child", 255, 0, 255, true, W, W, {0, 0, 0, 255}},
        {"parent tint colours the child", 255, 255, 255, true, {255, 0, 0}, W, {255, 0, 0, 255}},
        {"tints multiply", 255, 255, 255, true, {255, 128, 0}, {0, 255, 255}, {0, 128, 0, 255}},
        {"no cascade from the parent", 255, 128, 255, false, {255, 0, 0}, W, {255, 255, 255, 255}},
    };
    for (const CascadeCase& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        // Opaque black beneath adds nothing to any channel, so what is read back is the sprite's
        // own faded, tinted colour.
        scene()->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
        Node* grand = Node::create();
        grand->setOpacity(c.grandOpacity);
        scene()->addChild(grand);
        Node* parent = Node::create();
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setCascadeColorEnabled(c.parentCascades);
        grand->addChild(parent);
        Sprite* child = Sprite::create(white);
        child->setPosition(400, 640);
        child->setOpacity(c.childOpacity);
        child->setColor(c.childColor);
        parent->addChild(child);

        // The sprite's centre is at mid-height, so its row is 640 whether counted from the top or
        // the bottom.
        Color4B got = render().at(400, 640);
        EXPECT_NEAR(got.r, c.expected.r, 2);
        EXPECT_NEAR(got.g, c.expected.g, 2);
        EXPECT_NEAR(got.b, c.expected.b, 2);
    }
}

// A picture's own alpha and a colour layer's alpha blend over what is beneath.
TEST_F(RenderTest, TranslucentPicturesAndLayersBlendOverTheBackground) {
    scene()->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Sprite* glass = Sprite::create(solidPicture("glass.png", 40, 40, Color4B(255, 0, 0, 128)));
    glass->setPosition(200, 640);
    scene()->addChild(glass);
    // White at alpha 64 over blue lifts red to 64, while blue gets 64 from the white and 191 from
    // beneath, 255 again.
    LayerColor* dim = LayerColor::create(Color4B(255, 255, 255, 64), 100, 100);
    dim->setPosition(500, 600);
    scene()->addChild(dim);

    Image image = render();
    Color4B a = image.at(200, 640);
    // Alpha 128 leaves 127/255 of the blue layer showing through the red.
    EXPECT_NEAR(a.r, 128, 2);
    EXPECT_NEAR(a.b, 127, 2);
    // The layer spans 500 to 600 across and 600 to 700 up, so its centre at height 650 is pixel
    // row 630.
    Color4B b = image.at(550, 1280 - 650);
    EXPECT_NEAR(b.r, 64, 2);
    EXPECT_NEAR(b.b, 255, 2);
    Color4B outside = image.at(50, 50);
    EXPECT_EQ(outside.r, 0);
    EXPECT_EQ(outside.b, 255);
}
#endif

#ifdef ENGINE_HAS_SDL
// Additive draws (glowing particles) add their colour times their alpha to what is beneath; the
// next ordinary draw covers again.
TEST_F(RenderTest, AdditiveBlendingAddsToWhatIsBeneath) {
    sdl::FrameRenderer& r = frame_->getRenderer();
    // Hands a 100 x 100 square straight to the renderer, with no scene node and no texture, so the
    // vertex colours alone decide what is drawn.
    auto quad = [&r](float x0, Color4B c) {
        Vertex v[4];
        const float xs[4] = {x0, x0 + 100, x0 + 100, x0}, ys[4] = {600, 600, 700, 700};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xs[i];
            v[i].y = ys[i];
            v[i].r = c.r, v[i].g = c.g, v[i].b = c.b, v[i].a = c.a;
        }
        // The two triangles share the diagonal from corner 0 to corner 2 without overlapping; an
        // overlap would add its colour twice in the additive draw.
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        r.drawTriangles(nullptr, v, 4, indices, 6);
    };
    r.beginFrame(Color4B(0, 100, 0, 255));
    r.setAdditiveBlending(true);
    quad(100, Color4B(200, 0, 0, 128));
    // Blending mode is renderer state that outlasts a draw, so it must be switched back before the
    // ordinary square.
    r.setAdditiveBlending(false);
    quad(300, Color4B(200, 0, 0, 128));
    r.endFrame();
    Image image = r.readPixels();
    Color4B added = image.at(150, 1280 - 650), blended = image.at(350, 1280 - 650);
    EXPECT_NEAR(added.r, 100, 2);   // 200 x 0.5 added
    EXPECT_NEAR(added.g, 100, 2);   // the green beneath kept whole
    EXPECT_NEAR(blended.r, 100, 2);
    EXPECT_NEAR(blended.g, 50, 2);   // half covered
}
#endif
