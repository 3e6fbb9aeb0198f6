// A colour layer with holes as the SDL backend draws it: the dim covers everything but its holes,
// square or round, overlapping or not, each pixel once (no doubled dimming where holes meet).
#include "RenderFixture.h"

#ifdef ENGINE_HAS_SDL
using namespace engine;
using namespace rendertest;

namespace {
constexpr uint8_t kLit = 255;   // the white background
constexpr uint8_t kDim = 95;    // white under black of alpha 160
}   // namespace

TEST_F(RenderTest, CutOutLayerDimsAllButItsHoles) {
    scene()->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    CutOutLayer* shade = CutOutLayer::create(Color4B(0, 0, 0, 160), 1600, 2560);
    shade->setPosition(-400, -640);   // holes below are in design units plus (400, 640)
    auto at = [](float x, float y, float w, float h) { return Rect(x + 400, y + 640, w, h); };
    shade->addHole(at(100, 100, 200, 100));
    shade->addHole(at(250, 150, 100, 200));   // overlaps the first
    shade->addRoundHole(at(500, 800, 200, 200));
    scene()->addChild(shade);
    const Image image = render();
    // Pixel (x, 1280 - y) shows design point (x, y).
    struct Spot {
        const char* what;
        int x, y;
        uint8_t red;
    } const spots[] = {
        {"inside the first hole", 150, 150, kLit},
        {"where the two holes overlap", 275, 175, kLit},
        {"inside the second hole only", 300, 320, kLit},
        {"beside the holes", 150, 300, kDim},
        {"between two edges of the holes", 320, 120, kDim},
        {"the round hole's centre", 600, 900, kLit},
        {"inside the round hole near its edge", 690, 900, kLit},
        {"the round hole's box, outside the circle", 510, 810, kDim},
        {"far away", 50, 1200, kDim},
    };
    for (const Spot& s : spots) EXPECT_NEAR(image.at(s.x, 1280 - s.y).r, s.red, 2) << s.what;
    shade->clearHoles();
    EXPECT_NEAR(render().at(150, 1280 - 150).r, kDim, 2) << "without holes, all dimmed";
}
#endif
