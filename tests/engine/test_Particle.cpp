// Particle systems: emission, lifetime, a finite duration with auto-remove, drawing, bad files.
#include "EngineTestUtil.h"

using namespace engine;
using enginetest::fixture;
using enginetest::FixtureFilesTest;

namespace {

class ParticleTest : public FixtureFilesTest {
protected:
    void SetUp() override {
        FixtureFilesTest::SetUp();
        scene = runScene();
    }
    Scene* scene = nullptr;
};

// Goes through three phases: emitting (0.1 s at 200 a second gives 20, with 3 either way for where
// the frames fall), emission over with particles still alive, and all dead. The system may leave
// the scene only in the last, or its remaining particles would vanish with it.
TEST_F(ParticleTest, EmitsForItsDurationThenFinishesAndRemovesItself) {
    RefPtr<ParticleSystem> p(ParticleSystem::create("ui/sparks.plist"));   // kept past its removal
    p->setAutoRemoveOnFinish(true);
    p->setPosition(Vec2(400, 400));
    scene->addChild(p.get());
    EXPECT_TRUE(p->isActive());
    frames(7);   // about 0.1 s at 200 a second
    EXPECT_NEAR(double(p->getParticleCount()), 20, 3);
    frames(30);   // the 0.5 s have passed: no more emission
    EXPECT_FALSE(p->isActive());
    EXPECT_LE(p->getParticleCount(), 50u);   // never above maxParticles
    enginetest::RecordingRenderer r;
    r.beginFrame(Color4B());
    Director::instance().render(r);
    ASSERT_EQ(r.draws.size(), 1u);
    // The particles go out in one draw call, two triangles each: 30 living ones would mean 180
    // indices.
    EXPECT_EQ(r.draws[0].indices.size(), p->getParticleCount() * 6);
    EXPECT_NE(r.draws[0].texture, nullptr);
    frames(40);   // every particle has died (0.5 s lifespan at most)
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, WhileNothingIsDrawnParticlesOnlyLiveAndDie) {
    Director::instance().setDrawing(false);
    RefPtr<ParticleSystem> p(ParticleSystem::create("ui/sparks.plist"));
    // Turning the switch on before the render means that the empty recording below comes from the
    // system itself, not from the switch. It also keeps this shared setting from staying off for
    // later tests.
    Director::instance().setDrawing(true);   // a system keeps the way it was made
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p.get());
    frames(7);
    EXPECT_NEAR(double(p->getParticleCount()), 20, 3);
    enginetest::RecordingRenderer r;
    r.beginFrame(Color4B());
    Director::instance().render(r);
    EXPECT_TRUE(r.draws.empty());
    frames(30);
    EXPECT_FALSE(p->isActive());
    frames(40);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, StopAndResetAndGravity) {
    ParticleSystem* p = ParticleSystem::create("ui/sparks.plist");
    scene->addChild(p);
    frames(5);
    p->stopSystem();
    size_t count = p->getParticleCount();
    frames(1);
    // Stopping ends emission only; living particles run out their time, so the count may fall but
    // not rise.
    EXPECT_LE(p->getParticleCount(), count);
    frames(60);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), 1u);   // no auto-remove asked for
    // The emptied system is still in the scene and starts again in place.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    frames(3);
    EXPECT_GT(p->getParticleCount(), 0u);
}

// A file that is absent or of another kind still yields a system, not null, so the result can be
// added to a scene like any other. It logs one line and emits nothing, even over several frames.
TEST_F(ParticleTest, MissingOrBrokenFileGivesAnInactiveEmptySystem) {
    for (const char* file : {"ui/no_such.plist", "ui/screen.csb", "atlas.png"}) {
        SCOPED_TRACE(file);
        logLines.clear();
        ParticleSystem* p = ParticleSystem::create(file);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(logLines.size(), 1u);
        scene->addChild(p);
        frames(5);
        EXPECT_EQ(p->getParticleCount(), 0u);
    }
}

TEST_F(ParticleTest, GameEffectsLoad) {
    FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    SpriteFrameCache::instance().addSpriteFramesWithFile("img/ele.plist");
    SpriteFrameCache::instance().addSpriteFramesWithFile("img/pic.plist");
    SpriteFrameCache::instance().addSpriteFramesWithFile("img/pic2.plist");
    SpriteFrameCache::instance().addSpriteFramesWithFile("img/btn.plist");
    // Cleared after the atlases are loaded, so only lines logged by the effects, at loading or in
    // the ten frames after, fail the test.
    logLines.clear();
    for (const char* name : {"plist/evengn.plist", "plist/explosion_1.plist"}) {
        SCOPED_TRACE(name);
        ParticleSystem* p = ParticleSystem::create(name);
        scene->addChild(p);
        EXPECT_TRUE(p->isActive());
    }
    frames(10);
    EXPECT_TRUE(logLines.empty());
}

}   // namespace
