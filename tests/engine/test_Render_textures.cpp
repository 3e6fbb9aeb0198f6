// Pictures uploaded to one renderer stay correct when the renderer goes away first (the next
// renderer uploads them again) or when the picture goes away first; a picture that cannot be
// decoded draws nothing and the frame goes on.
#include <fstream>

#include "RenderFixture.h"

#ifdef ENGINE_HAS_SDL
using namespace engine;
using namespace rendertest;

TEST_F(RenderTest, PicturesSurviveTheRendererThatUploadedThem) {
    RefPtr<Sprite> sprite = Sprite::create(solidPicture("red.png", 40, 40, Color4B(255, 0, 0, 255)));
    sprite->setPosition(400, 640);
    scene()->addChild(sprite.get());
    ASSERT_TRUE(isRed(render().at(400, 640)));

    frame_ = sdl::OffscreenFrame::create(800, 1280);   // the first renderer is destroyed
    ASSERT_TRUE(frame_);
    EXPECT_TRUE(isRed(render().at(400, 640)));

    sprite->removeFromParent();                         // the picture goes before the renderer
    sprite.reset();
    TextureCache::instance().removeAllTextures();
    EXPECT_FALSE(isRed(render().at(400, 640)));
}

TEST_F(RenderTest, UndecodablePictureDrawsNothing) {
    const std::string good = solidPicture("green.png", 40, 40, Color4B(0, 255, 0, 255));
    // A file with a picture's name and size header but broken data.
    const std::string broken = good + ".broken.png";
    {
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() / 2);
        std::ofstream(broken, std::ios::binary) << bytes;
    }
    Sprite* bad = Sprite::create(broken);
    bad->setPosition(200, 640);
    scene()->addChild(bad);
    Sprite* fine = Sprite::create(good);
    fine->setPosition(600, 640);
    scene()->addChild(fine);
    for (int frame = 0; frame < 2; ++frame) {
        Image image = render();
        EXPECT_FALSE(isGreen(image.at(200, 640)));
        EXPECT_TRUE(isGreen(image.at(600, 640)));
    }
}
#endif
