// The committed animations, particles and fonts through the engine: each armature has the
// animations the game plays by number, one-shot ones end, bones and particle textures are atlas
// frames, and the fonts lay out every text the game shows.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

const std::string kRes = std::string(REEF_SOURCE_DIR) + "/resources";

// Each test starts from a reset engine with the four atlases loaded and an empty scene running.
// Log lines are collected, so a test can finish by requiring that nothing was logged.
class GameEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        // The sink captures this fixture, so it must not outlive it; TearDown clears it as its
        // last step, and lines logged during the cleanup still reach a live vector.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        FileUtils::instance().setSearchPaths({kRes});
        // A failed load ends SetUp here, and gtest then skips the test body but still runs
        // TearDown.
        for (const char* a : {"pic", "pic2", "ele", "btn"})
            ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(std::string("img/") + a + ".plist"));
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        ArmatureDataManager::instance().removeAll();
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setSearchPaths({});
        Director::instance().reset();
        setLogSink(nullptr);
    }
    // Fixed steps make the timing independent of the real clock: 120 frames are two seconds of
    // game time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().step(1.0f / 60);
    }
    Scene* scene = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(GameEffectsTest, ArmaturesHaveTheAnimationsTheGamePlays) {
    struct Case {
        const char* name;
        int animations;
        // Empty where no ending is expected: "dahetun" has only its animation count and bones
        // checked.
        std::vector<int> oneShot;   // played without loop by the game and expected to end
    };
    const Case cases[] = {{"jiantou", 5, {3, 4}}, {"shuiliu", 1, {0}}, {"dahetun", 2, {}}};
    for (const Case& c : cases) {
        const std::string file = std::string("ani/") + c.name + "/" + c.name + ".ExportJson";
        ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo(file)) << file;
        Armature* a = Armature::create(c.name);
        scene->addChild(a);
        EXPECT_EQ(a->getAnimation()->getMovementCount(), c.animations) << c.name;
        for (int index : c.oneShot) {
            // No animation has index -1, so a callback that never comes fails the comparison
            // below.
            int done = -1;
            a->getAnimation()->setMovementCompleteCallback([&](Armature*, int i) { done = i; });
            a->getAnimation()->playWithIndex(index);
            // The time limit for a one-shot animation: one longer than two seconds counts as not
            // ending.
            frames(120);
            EXPECT_EQ(done, index) << c.name << " animation " << index << " does not end";
        }
        // Every bone is a frame of the loaded atlases.
        auto text = FileUtils::instance().getStringFromFile(file);
        ASSERT_TRUE(text.has_value());
        rapidjson::Document doc;
        doc.Parse(text->c_str());
        // Stops before the lookup of "bones", which rapidjson allows only on an object that has
        // the member. A text that does not parse leaves the document null and fails the first
        // half.
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("bones")) << file;
        for (auto& bone : doc["bones"].GetArray())
            EXPECT_TRUE(SpriteFrameCache::instance().hasFrame(bone["frame"].GetString())) << bone["frame"].GetString();
    }
    // The message is evaluated only on failure, so front() is never called on an empty vector.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(GameEffectsTest, ParticlesEmitAndTheBurstEnds) {
    ParticleSystem* trail = ParticleSystem::create("plist/evengn.plist");
    ParticleSystem* burst = ParticleSystem::create("plist/explosion_1.plist");
    scene->addChild(trail);
    scene->addChild(burst);
    frames(6);
    EXPECT_GT(trail->getParticleCount(), 0u);
    EXPECT_GT(burst->getParticleCount(), 0u);
    // Now 186 frames, or 3.1 seconds, have run in all: enough for the burst to stop and lose its
    // last particle.
    frames(180);
    EXPECT_TRUE(trail->isActive());   // follows the flying node until it is removed
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParticleCount(), 0u);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(GameEffectsTest, FontsLayOutTheGamesTexts) {
    for (const char* font : {"fnt/blue_font.fnt", "fnt/gold_font.fnt"})
        for (const char* s : {"*20", "80", "0/0", "MOVES", "Level 12", "1600"}) {
            Label* l = Label::createWithBMFont(font, s);
            ASSERT_NE(l, nullptr) << font;
            // Loose lower bounds, not exact metrics: they catch a text laid out empty or far too
            // small, and even the two characters of "80" must pass them.
            EXPECT_GT(l->getContentSize().width, 10.0f) << font << " " << s;
            EXPECT_GT(l->getContentSize().height, 30.0f) << font << " " << s;
        }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

}   // namespace
