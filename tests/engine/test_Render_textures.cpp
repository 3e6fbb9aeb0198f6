// Pictures uploaded to one renderer stay correct when the renderer goes away first (the next
// renderer uploads them again) or when the picture goes away first; a picture that cannot be
// decoded, or is larger than the renderer takes, draws nothing and the frame goes on.
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// After libpng's decode error GCC 12's LeakSanitizer crashes at exit, reading a dynamic TLS block
// of a module the GL driver has unloaded ("Tracer caught signal 11"). The test that meets that
// error checks for leaks itself before it returns, then turns the exit-time check off for its
// process (CTest runs each test in a process of its own).
namespace {
bool leaksCheckedByTheTest = false;
}
extern "C" int __lsan_is_turned_off() { return leaksCheckedByTheTest ? 1 : 0; }
#endif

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

    sprite->removeFromParent();   // the picture goes before the renderer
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
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    leaksCheckedByTheTest = true;
#endif
}

TEST_F(RenderTest, PictureLargerThanTheRendererTakesIsRefusedBeforeDecoding) {
    // A PNG signature and a header naming 32768 x 32768 pixels: 4 GB if it were decoded.
    const std::string huge = picture("probe.png", 1, 1, [](int, int) { return Color4B(0, 0, 0, 255); }) + ".huge.png";
    {
        const unsigned char head[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                      0,    0x80, 0,   0,   0,    0x80, 0,    8,    6, 0, 0, 0,  0,   0,   0,   0};
        std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
    }
    // The huge one the texture cache refuses already (more than a picture may take decoded); a
    // long thin one within that bound, the renderer.
    const struct {
        std::string path;
        int width;             // of the texture, 0 when none is made
        const char* refusal;   // the one line that refuses it
    } cases[] = {
        {huge, 0, "more than the 67108864 (64 MiB) a picture may take"},
        {picture("wide.png", 32768, 1, [](int, int) { return Color4B(0, 255, 0, 255); }), 32768,
         "larger than the renderer takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> lines;
        setLogSink([&lines](const std::string& line) { lines.push_back(line); });
        Sprite* sprite = Sprite::create(c.path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture() ? sprite->getTexture()->getPixelsWide() : 0, c.width);
        sprite->setPosition(400, 640);
        scene()->addChild(sprite);
        render();
        render();
        setLogSink(nullptr);
        int refused = 0;
        for (const std::string& line : lines) {
            refused += line.find(c.refusal) != std::string::npos;
            EXPECT_EQ(line.find("cannot load picture"), std::string::npos) << line;
        }
        EXPECT_EQ(refused, 1);
        sprite->removeFromParent();
    }
}
#endif
