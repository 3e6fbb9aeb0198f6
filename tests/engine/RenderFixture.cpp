/*
 * Gives render tests an offscreen SDL frame to draw a scene into and a way to turn the pixels read
 * back into numbers. SetUp makes a temporary folder and an 800 x 1280 frame; pictures are saved as
 * PNGs in that folder, and the image from render() goes to measure() with a colour test such as
 * isRed. The frame, the director and the running scene are replaced together by useFrame, so scene
 * pointers from before such a call must not be kept.
 */
#include "RenderFixture.h"

#ifdef ENGINE_HAS_SDL
#include <cstdlib>
#include <filesystem>

namespace rendertest {

using namespace engine;

Box measure(const Image& image, const std::function<bool(const Color4B&)>& match) {
    // The box starts with its minimum above its maximum, so the first match sets both. Matches at
    // x = 2 and 3 give sumX 5 and count 2, so centreX() is 3.0, the edge between them. Check
    // empty() before asking for a centre, which divides by count.
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!match(image.at(x, y))) continue;
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
            ++box.count;
            box.sumX += x;
            box.sumY += y;
        }
    }
    return box;
}

bool isRed(const Color4B& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isGreen(const Color4B& c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isBlue(const Color4B& c) { return c.b > 200 && c.r < 60 && c.g < 60; }

void RenderTest::SetUp() {
    char tmpl[] = "/tmp/reef-render-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    useFrame(800, 1280);
}

void RenderTest::useFrame(int frameW, int frameH, const char* driver) {
    frame_.reset();
    if (*driver) {
        setenv("SDL_RENDER_DRIVER", driver, 1);
    } else {
        unsetenv("SDL_RENDER_DRIVER");
    }
    Director& director = Director::instance();
    director.reset();
    director.setDesignResolution(800, 1280);
    director.setFrameSize(float(frameW), float(frameH));
    frame_ = sdl::OffscreenFrame::create(frameW, frameH);
    // The variable matters only while the frame is created; clearing it keeps one test's driver
    // from leaking into the next.
    unsetenv("SDL_RENDER_DRIVER");
    if (!frame_) {
        GTEST_SKIP() << "no offscreen renderer on this machine";
    }
    if (*driver) {
        ASSERT_EQ(frame_->getRenderer().getDriverName(), driver);
    }
    scene_ = Scene::create();
    director.runWithScene(scene_);
    director.step(0);
}

void RenderTest::TearDown() {
    Director::instance().reset();
    TextureCache::instance().removeAllTextures();
    frame_.reset();
    // dir_ is still empty when mkdtemp failed, and TearDown runs even then.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string RenderTest::picture(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& paint) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = paint(x, y);
            // Rows are packed with four bytes per pixel: at width 10, pixel (3, 2) starts at byte
            // (2 * 10 + 3) * 4 = 92.
            uint8_t* p = &image.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    std::string path = dir_ + "/" + name;
    EXPECT_TRUE(sdl::savePng(image, path));
    return path;
}

std::string RenderTest::solidPicture(const std::string& name, int w, int h, Color4B color) {
    return picture(name, w, h, [color](int, int) { return color; });
}

Image RenderTest::render() { return frame_->renderScene(); }

}   // namespace rendertest
#endif
