// Armatures: sync and async loads (completion on the main thread, one per frame), playing by
// index and name, loop and once with the completion callback, bad files.
#include "EngineTestUtil.h"

using namespace engine;
using enginetest::fixture;
using enginetest::FixtureFilesTest;

namespace {

class ArmatureTest : public FixtureFilesTest {
protected:
    // The sprite frames are loaded before any armature is made. The log is cleared afterwards so
    // that tests can count lines from zero.
    void SetUp() override {
        FixtureFilesTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist"));
        logLines.clear();
    }
};

TEST_F(ArmatureTest, AsyncLoadsCompleteOnLaterFramesOneAtATimeInOrder) {
    auto& m = ArmatureDataManager::instance();
    std::vector<std::pair<std::string, float>> done;
    m.addArmatureFileInfoAsync("ui/arrow.ExportJson", [&](float p) { done.push_back({"arrow", p}); });
    m.addArmatureFileInfoAsync("ui/missing.ExportJson", [&](float p) { done.push_back({"missing", p}); });
    m.addArmatureFileInfoAsync("ui/bad_bone.ExportJson", [&](float p) { done.push_back({"bad", p}); });
    // A load counts as pending until its callback has run, not merely until its file has been
    // read.
    EXPECT_EQ(m.pendingAsyncLoads(), 3u);
    EXPECT_TRUE(done.empty());   // never before a frame
    EXPECT_EQ(m.getArmatureData("arrow"), nullptr);
    m.waitForLoader();
    EXPECT_TRUE(done.empty());   // the thread finished, but completion waits for a frame
    frames(1);                   // (a frame would also wait for the thread)
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].first, "arrow");
    // Progress is the share of queued loads delivered so far: one of three is 33.3, and the last
    // one reports 100.
    EXPECT_NEAR(done[0].second, 100.0f / 3, 1e-3);
    EXPECT_NE(m.getArmatureData("arrow"), nullptr);
    frames(1);
    frames(1);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[1].first, "missing");   // failed loads complete too, and log
    EXPECT_EQ(done[2].first, "bad");
    EXPECT_FLOAT_EQ(done[2].second, 100);
    // One line for each of the two loads that failed; the good one logs nothing.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(m.pendingAsyncLoads(), 0u);
    // Further frames must not deliver anything twice.
    frames(3);
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(ArmatureTest, EachFrameDeliversTheNextLoadWithoutWaitingInTheTest) {
    auto& m = ArmatureDataManager::instance();
    std::vector<int> frameOf;
    // Asking for the same file three times still gives three callbacks, one for each request.
    for (int i = 0; i < 3; ++i)
        m.addArmatureFileInfoAsync("ui/arrow.ExportJson",
                                   [&](float) { frameOf.push_back(int(Director::instance().getTotalFrames())); });
    unsigned long start = Director::instance().getTotalFrames();
    frames(3);
    ASSERT_EQ(frameOf.size(), 3u);
    // The first callback sees the same frame count that was read before stepping, so the counter
    // moves on only after loads are delivered. The differences are therefore 0, 1 and 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frameOf[size_t(i)] - int(start), i) << i;
}

TEST_F(ArmatureTest, ResetForgetsLoadsNotYetDelivered) {
    auto& m = ArmatureDataManager::instance();
    int calls = 0;
    m.addArmatureFileInfoAsync("ui/arrow.ExportJson", [&](float) { ++calls; });
    Director::instance().reset();
    // Waits for the thread first, so that a slow load cannot be the reason why no callback came. A
    // result that arrives after the reset must be dropped as well.
    m.waitForLoader();
    frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m.getArmatureData("arrow"), nullptr);
}

TEST_F(ArmatureTest, PlaysByIndexAndNameLoopingOrOnce) {
    ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo("ui/arrow.ExportJson"));
    Scene* scene = runScene();
    Armature* a = Armature::create("arrow");
    scene->addChild(a);
    ASSERT_EQ(a->getAnimation()->getMovementCount(), 2);
    Node* tip = a->getChildByName("tip");
    Node* tail = a->getChildByName("tail");
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tip->getPosition(), Vec2(5, 6));   // the rest pose before any animation
    EXPECT_EQ(tip->getLocalZOrder(), 1);

    std::vector<int> completed;
    a->getAnimation()->setMovementCompleteCallback([&](Armature*, int index) { completed.push_back(index); });
    a->getAnimation()->playWithIndex(0);   // the file says loop
    // Playing poses the bones at frame 0 at once, without waiting for a step.
    EXPECT_EQ(tip->getPosition(), Vec2(0, 0));
    frames(15);
    EXPECT_NEAR(tip->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(tip->getRotation(), 45, 1e-3);
    frames(20);   // 35 frames: wrapped to 5
    // The tip moves 2 units per frame and the movement is 30 frames long, so 35 frames wrap to
    // frame 5 and x = 10. The wider tolerance allows for rounding over more steps.
    EXPECT_NEAR(tip->getPositionX(), 10, 1e-2);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    // A looping movement never reports completion, even after it has wrapped.
    EXPECT_TRUE(completed.empty());

    a->getAnimation()->play("fade");   // once
    EXPECT_EQ(a->getAnimation()->getCurrentIndex(), 1);
    frames(10);
    // Opacity falls from 255 to 0 over 20 frames; frame 10 is 127.5, so rounding either way is
    // accepted.
    EXPECT_NEAR(tail->getOpacity(), 128, 1);
    frames(10);
    EXPECT_EQ(tail->getOpacity(), 0);
    EXPECT_EQ(completed, std::vector<int>{1});
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    frames(30);
    // Completion is reported once, and the finished movement stays finished.
    EXPECT_EQ(completed, std::vector<int>{1});

    // The second argument overrides the loop setting in the file: 0 plays once, 1 loops, and
    // leaving it out keeps the file's choice.
    a->getAnimation()->playWithIndex(0, 0);   // the looping one, once
    frames(30);
    EXPECT_EQ(completed, (std::vector<int>{1, 0}));
    a->getAnimation()->playWithIndex(1, 1);   // the once one, forever
    // 45 frames are more than two passes of the 20-frame movement, yet no completion is added.
    frames(45);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    EXPECT_EQ(completed.size(), 2u);
    logLines.clear();
    a->getAnimation()->playWithIndex(7);
    a->getAnimation()->play("nope");
    EXPECT_EQ(logLines.size(), 2u);
    // A bad index or name logs one line and also ends the movement that was playing.
    EXPECT_FALSE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, WhileNothingIsDrawnTimeAndCompletionRunButNoBoneMoves) {
    ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo("ui/arrow.ExportJson"));
    Scene* scene = runScene();
    // Drawing stays off for later code until it is switched on again; the base TearDown does that
    // even if this test stops early.
    Director::instance().setDrawing(false);
    Armature* a = Armature::create("arrow");
    scene->addChild(a);
    Node* tail = a->getChildByName("tail");
    ASSERT_NE(tail, nullptr);
    const uint8_t restOpacity = tail->getOpacity();
    std::vector<int> completed;
    a->getAnimation()->setMovementCompleteCallback([&](Armature*, int index) { completed.push_back(index); });
    a->getAnimation()->play("fade");   // once, 20 frames, as drawn above
    frames(10);
    // The bone keeps its rest opacity while the animation's own frame counter reaches 10. Game
    // logic that waits for completion therefore runs at the same pace with or without drawing.
    EXPECT_EQ(tail->getOpacity(), restOpacity);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 10, 1e-3);
    EXPECT_TRUE(completed.empty());
    frames(10);
    EXPECT_EQ(completed, std::vector<int>{1});
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    // Drawn again, the next frame poses the bones where the animation is.
    Director::instance().setDrawing(true);
    a->getAnimation()->playWithIndex(1, 1);
    frames(10);
    EXPECT_NEAR(tail->getOpacity(), 128, 1);
}

// Code that plays an armature whose data was not loaded needs no null check: it gets a node with
// no bones, one log line, and an animation that refuses to play.
TEST_F(ArmatureTest, UnknownArmatureIsEmptyNotNull) {
    Armature* a = Armature::create("never_loaded");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_EQ(logLines.size(), 1u);
    a->getAnimation()->playWithIndex(0);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, DataOutlivesRemoveAll) {
    ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo("ui/arrow.ExportJson"));
    Scene* scene = runScene();
    Armature* a = Armature::create("arrow");
    scene->addChild(a);
    a->getAnimation()->playWithIndex(0);
    // The armature must keep its data alive by itself, as the manager has now let go of it. Ten
    // frames at 2 units each give x = 20.
    ArmatureDataManager::instance().removeAll();
    frames(10);
    EXPECT_NEAR(a->getChildByName("tip")->getPositionX(), 20, 1e-3);
}

TEST_F(ArmatureTest, GameArmaturesLoad) {
    // Replaces the fixture folder, so from here on only the game's own files are found. TearDown
    // empties the paths again.
    FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    for (const char* name : {"jiantou", "shuiliu", "dahetun"}) {
        SCOPED_TRACE(name);
        std::string file = std::string("ani/") + name + "/" + name + ".ExportJson";
        EXPECT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo(file));
        // The data is looked up by the name of the armature, which must equal the base name of its
        // file.
        EXPECT_NE(ArmatureDataManager::instance().getArmatureData(name), nullptr);
    }
}

}   // namespace
