// Shared pieces of the engine tests: a clean engine per test, frame stepping, a renderer that
// records what it was asked to draw, and log capture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::Director::instance().setDrawing(true);
        engine::setLogSink(nullptr);
    }
    // A running scene to hang nodes on.
    engine::Scene* runScene() {
        engine::Scene* s = engine::Scene::create();
        engine::Director::instance().runWithScene(s);
        return s;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine::Director::instance().step(dt);
    }
    std::vector<std::string> logLines;
};

// Records every draw and clipping call, in order.
class RecordingRenderer : public engine::Renderer {
public:
    struct Draw {
        engine::Texture2D* texture;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
    };
    void beginFrame(const engine::Color4B&) override { draws.clear(), events.clear(); }
    void drawTriangles(engine::Texture2D* texture, const engine::Vertex* v, int n, const int* idx, int m) override {
        draws.push_back({texture, std::vector<engine::Vertex>(v, v + n), std::vector<int>(idx, idx + m)});
        events.push_back("draw");
    }
    void beginStencil(float threshold) override {
        events.push_back("stencil " + std::to_string(threshold).substr(0, 3));
    }
    void beginClippedContent(bool inverted) override { events.push_back(inverted ? "content inverted" : "content"); }
    void endClip() override { events.push_back("end"); }
    void endFrame() override {}
    std::vector<Draw> draws;
    std::vector<std::string> events;
};

// The area covered by a draw's triangles (design units squared).
inline float coveredArea(const RecordingRenderer::Draw& d) {
    float area = 0;
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        const auto& a = d.vertices[size_t(d.indices[i])];
        const auto& b = d.vertices[size_t(d.indices[i + 1])];
        const auto& c = d.vertices[size_t(d.indices[i + 2])];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

inline std::string fixture(const std::string& name) {
    return std::string(REEF_SOURCE_DIR) + "/tests/fixtures/engine/" + name;
}

// An engine test that finds its files in the engine fixture folder.
class FixtureFilesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::instance().setSearchPaths({fixture("")});
    }
    void TearDown() override {
        engine::FileUtils::instance().setSearchPaths({});
        EngineTest::TearDown();
    }
};

}   // namespace enginetest
