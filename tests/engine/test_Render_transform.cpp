// Where the SDL backend puts what the scene graph draws: positions, anchors, scales, parents,
// the direction of rotation, and the fill-and-crop mapping of the design area to other frames.
#include <cmath>

#include "RenderFixture.h"

#ifdef ENGINE_HAS_SDL
using namespace engine;
using namespace rendertest;

namespace {

struct PlaceCase {
    const char* what;
    Vec2 parentPosition;
    float parentScale;
    Vec2 position;
    Vec2 anchor;
    float scaleX, scaleY;
    Rect expected;   // design units, y up
};

}   // namespace

TEST_F(RenderTest, SpriteIsDrawnWhereItsTransformPutsIt) {
    const std::string red = solidPicture("red.png", 40, 20, Color4B(255, 0, 0, 255));
    const PlaceCase cases[] = {
        {"centred anchor", {0, 0}, 1, {400, 640}, {0.5f, 0.5f}, 1, 1, {380, 630, 40, 20}},
        {"bottom-left anchor, wide", {0, 0}, 1, {100, 200}, {0, 0}, 2, 1, {100, 200, 80, 20}},
        {"top-right anchor, half size", {0, 0}, 1, {700, 1200}, {1, 1}, 0.5f, 0.5f, {680, 1190, 20, 10}},
        {"inside a moved, scaled parent", {50, 60}, 2, {10, 10}, {0.5f, 0.5f}, 1, 1, {30, 60, 80, 40}},
        {"flipped by a negative scale", {0, 0}, 1, {300, 300}, {0, 0}, -1, 1, {260, 300, 40, 20}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        Node* parent = Node::create();
        parent->setPosition(c.parentPosition);
        parent->setScale(c.parentScale);
        scene()->addChild(parent);
        Sprite* sprite = Sprite::create(red);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        parent->addChild(sprite);

        Box box = measure(render(), isRed);
        ASSERT_FALSE(box.empty());
        // Pixel rows count down from the top of the 1280-pixel frame.
        EXPECT_NEAR(box.minX, c.expected.getMinX(), 1);
        EXPECT_NEAR(box.maxX + 1, c.expected.getMaxX(), 1);
        EXPECT_NEAR(box.minY, 1280 - c.expected.getMaxY(), 1);
        EXPECT_NEAR(box.maxY + 1, 1280 - c.expected.getMinY(), 1);
    }
}

// A bar whose right third is red: the red end shows which way the sprite turned.
TEST_F(RenderTest, PositiveRotationTurnsClockwiseOnScreen) {
    const std::string bar = picture(
        "bar.png", 60, 20, [](int x, int) { return x >= 40 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); });
    for (float degrees : {0.0f, 30.0f, 90.0f, -45.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(degrees);
        scene()->removeAllChildren();
        Sprite* sprite = Sprite::create(bar);
        sprite->setPosition(400, 640);
        sprite->setRotation(degrees);
        scene()->addChild(sprite);

        Box marker = measure(render(), isRed);
        ASSERT_FALSE(marker.empty());
        // The red third's centre lies 20 units right of the sprite's centre; clockwise on a
        // screen whose rows grow downward means the angle adds to the pixel-space angle.
        const double radians = double(degrees) * M_PI / 180.0;
        EXPECT_NEAR(marker.centreX(), 400 + 20 * std::cos(radians), 1.5);
        EXPECT_NEAR(marker.centreY(), 640 + 20 * std::sin(radians), 1.5);
    }
}

namespace {

struct FrameCase {
    int width, height;
    float scale;   // pixels per design unit
    Vec2 origin;   // design point at the frame's bottom-left corner
};

}   // namespace

TEST_F(RenderTest, DesignAreaFillsOtherFramesAndCropsTheOverflow) {
    const FrameCase cases[] = {
        {1600, 1280, 2.0f, {0, 320}},   // wide: the top and bottom are cropped
        {800, 1600, 1.25f, {80, 0}},    // tall: the sides are cropped
        {400, 640, 0.5f, {0, 0}},       // same shape, smaller: nothing cropped
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        useFrame(c.width, c.height);
        if (!frame_ || HasFatalFailure()) return;
        Director& director = Director::instance();
        EXPECT_FLOAT_EQ(director.getContentScale(), c.scale);
        EXPECT_NEAR(director.getVisibleOrigin().x, c.origin.x, 1e-3);
        EXPECT_NEAR(director.getVisibleOrigin().y, c.origin.y, 1e-3);

        scene()->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        Sprite* centre = Sprite::create(solidPicture("green.png", 20, 20, Color4B(0, 255, 0, 255)));
        centre->setPosition(400, 640);
        scene()->addChild(centre);
        Sprite* corner = Sprite::create(solidPicture("blue.png", 20, 20, Color4B(0, 0, 255, 255)));
        corner->setAnchorPoint(Vec2(0, 0));
        corner->setPosition(director.getVisibleOrigin());
        scene()->addChild(corner);

        Image image = render();
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // No border: the design-sized layer reaches every edge of the frame.
        for (auto [x, y] :
             {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height / 2}, {c.width - 1, c.height - 1}, {c.width / 2, 0}}) {
            if (x < 20 * c.scale && y > c.height - 1 - 20 * c.scale) continue;   // the blue corner
            EXPECT_TRUE(isRed(image.at(x, y))) << x << "," << y;
        }
        Box green = measure(image, isGreen);
        ASSERT_FALSE(green.empty());
        EXPECT_NEAR(green.centreX(), c.width / 2.0, 1);
        EXPECT_NEAR(green.centreY(), c.height / 2.0, 1);
        EXPECT_NEAR(green.maxX - green.minX + 1, 20 * c.scale, 1);
        Box blue = measure(image, isBlue);
        ASSERT_FALSE(blue.empty());
        EXPECT_EQ(blue.minX, 0);
        EXPECT_EQ(blue.maxY, c.height - 1);
        EXPECT_NEAR(blue.maxX + 1, 20 * c.scale, 1);
    }
}
#endif
