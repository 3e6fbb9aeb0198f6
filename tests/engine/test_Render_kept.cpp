// Static layers kept in one picture (Node::setKeptInPicture) as the SDL backend draws them: the
// picture shows what the nodes would draw, frame after frame, and follows every change of them
// (a move, a fade, one hidden, one added to the run); what is not kept draws over it as usual.
#include <functional>

#include "RenderFixture.h"

#ifdef ENGINE_HAS_SDL
using namespace engine;
using namespace rendertest;

TEST_F(RenderTest, KeptLayersShowWhatTheyDrawAndFollowTheirChanges) {
    LayerColor* back = LayerColor::create(Color4B(255, 255, 255, 255));
    Sprite* red = Sprite::create(solidPicture("red.png", 40, 40, Color4B(255, 0, 0, 255)));
    red->setPosition(200, 640);
    Sprite* blue = Sprite::create(solidPicture("blue.png", 40, 40, Color4B(0, 0, 255, 255)));
    blue->setPosition(600, 640);
    Sprite* green = Sprite::create(solidPicture("green.png", 40, 40, Color4B(0, 255, 0, 255)));
    green->setPosition(400, 640);
    for (Node* n : {static_cast<Node*>(back), static_cast<Node*>(red)}) {
        n->setKeptInPicture(true);
        scene()->addChild(n);
    }
    scene()->addChild(green, 1);   // over the kept ones, drawn every frame
    scene()->addChild(blue, 2);
    blue->setKeptInPicture(true);   // a run of its own, after a node that is not kept
    // Pixel (x, 1280 - y) shows design point (x, y).
    auto expectAt = [&](int x, int y, bool (*is)(const Color4B&), const char* what) {
        const Image image = render();
        EXPECT_TRUE(is(image.at(x, 1280 - y))) << what;
    };
    auto white = [](const Color4B& c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    for (int frame = 0; frame < 2; ++frame) {
        expectAt(200, 640, isRed, "the kept picture, drawn then shown again");
        expectAt(400, 640, isGreen, "what is not kept, over it");
        expectAt(600, 640, isBlue, "the second run");
    }
    struct Change {
        const char* what;
        std::function<void()> change;
        int x, y;
        bool (*is)(const Color4B&);
    } const changes[] = {
        {"moved", [&] { red->setPosition(300, 300); }, 300, 300, isRed},
        {"moved: not left behind", [] {}, 200, 640, white},
        {"faded out", [&] { red->setOpacity(0); }, 300, 300, white},
        {"faded in and hidden", [&] { red->setOpacity(255), red->setVisible(false); }, 300, 300, white},
        {"shown again", [&] { red->setVisible(true); }, 300, 300, isRed},
        {"the background tinted", [&] { back->setColor(Color3B(0, 0, 255)); }, 100, 100, isBlue},
    };
    for (const Change& c : changes) {
        c.change();
        for (int frame = 0; frame < 2; ++frame) expectAt(c.x, c.y, c.is, c.what);
    }
}
#endif
