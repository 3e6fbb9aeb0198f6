// Shared set-up of the render tests: an offscreen frame over SDL, pictures made on the fly, and
// measurements of the frame read back. Tests skip when the engine has no SDL backend or no
// offscreen renderer starts on this machine.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#ifdef ENGINE_HAS_SDL
#include "engine/SdlBackend.h"
#endif

namespace rendertest {

#ifdef ENGINE_HAS_SDL
using engine::sdl::Image;

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;   // pixels, inclusive
    long count = 0;
    double sumX = 0, sumY = 0;
    bool empty() const { return count == 0; }
    double centreX() const { return sumX / double(count) + 0.5; }
    double centreY() const { return sumY / double(count) + 0.5; }
};

// The pixels of `image` matching `match`: their bounding box and centroid.
Box measure(const Image& image, const std::function<bool(const engine::Color4B&)>& match);

bool isRed(const engine::Color4B& c);
bool isGreen(const engine::Color4B& c);
bool isBlue(const engine::Color4B& c);

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Restarts the director at `frameW` x `frameH` pixels with a new offscreen frame that size,
    // drawn by the SDL render driver `driver` ("" for the default choice).
    void useFrame(int frameW, int frameH, const char* driver = "");
    // Writes a PNG of w x h pixels coloured by `paint(x, y)` (y from the top) and returns its path.
    std::string picture(const std::string& name, int w, int h,
                        const std::function<engine::Color4B(int x, int y)>& paint);
    std::string solidPicture(const std::string& name, int w, int h, engine::Color4B color);
    // A running scene to add nodes to.
    engine::Scene* scene() const { return scene_; }
    Image render();
    std::unique_ptr<engine::sdl::OffscreenFrame> frame_;

private:
    engine::Scene* scene_ = nullptr;
    std::string dir_;
};
#else
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_SKIP() << "the engine was built without SDL"; }
};
#endif

}   // namespace rendertest
