// Screen files: every node type and attribute, missing pictures, broken and deep files, and the
// timeline's frames, loop, pause and time speed.
#include <unistd.h>
#include <cstdio>
#include <fstream>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::fixture;

namespace {

// Gives each test a temporary directory of its own beside the shared fixtures, so a test can write
// a screen file and load it by its bare name.
class ScreenFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/reef_csb_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        temp = pattern;
        FileUtils::instance().setSearchPaths({fixture(""), temp});
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist"));
        // Tests count log lines exactly, so whatever the setup logged is dropped first.
        logLines.clear();
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths({});
        // A failed removal is reported with ADD_FAILURE, which does not return, so the base
        // class's TearDown still runs.
        if (std::system(("rm -rf '" + temp + "'").c_str()) != 0) ADD_FAILURE();
        EngineTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the caller loads the file.
    void writeFile(const std::string& name, const std::string& text) { std::ofstream(temp + "/" + name) << text; }
    std::string temp;
};

TEST_F(ScreenFileTest, NodesAreFoundByNameWithTheirAttributes) {
    Node* root = ScreenFile::loadNode("ui/screen.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(800, 1280));

    auto* bg = root->getChildByName<Sprite>("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTag(), 7);
    EXPECT_EQ(bg->getPosition(), Vec2(400, 640));
    EXPECT_EQ(bg->getScaleX(), 2);
    EXPECT_EQ(bg->getScaleY(), 2);
    EXPECT_EQ(bg->getRotation(), 30);
    EXPECT_EQ(bg->getOpacity(), 128);
    EXPECT_EQ(bg->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(bg->getPictureName(), "left.png");

    Node* group = root->getChildByName("group");
    EXPECT_EQ(group->getAnchorPoint(), Vec2(0.5f, 0.25f));
    EXPECT_EQ(group->getContentSize(), Size(300, 400));
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(group->getScaleX(), 0.5f);
    EXPECT_EQ(group->getScaleY(), 1.5f);

    // The button sits inside group, not directly under the root, as the parent check below
    // confirms, so it is looked up with findChildByName.
    auto* button = root->findChildByName<Button>("Button_1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), group);
    EXPECT_EQ(button->getTag(), 12);
    EXPECT_EQ(button->getContentSize(), Size(180, 70));   // the file's size, not the picture's
    EXPECT_EQ(button->getTitleText(), "Play");
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleRenderer()->getBMFontFilePath(), "ui/font.fnt");
    EXPECT_TRUE(button->isTouchEnabled());

    auto* label = root->findChildByName<TextBMFont>("BitmapFontLabel_1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "AB");
    EXPECT_EQ(label->getContentSize(), Size(20, 20));

    auto* image = root->getChildByName<ImageView>("image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getRenderer()->getPictureName(), "trimmed.png");

    auto* bar = root->getChildByName<LoadingBar>("LoadingBar_1");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));

    auto* view = root->getChildByName<ScrollView>("ScrollView_1");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), Size(800, 1000));
    EXPECT_EQ(view->getInnerContainerSize(), Size(800, 4000));
    // What the file nests in a scroll view ends up in its inner container, so the marker is looked
    // up there. Its y of 3900 lies beyond the view's height of 1000 but within the container's
    // 4000.
    Node* marker = view->getInnerContainer()->getChildByTag(41);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getPosition(), Vec2(100, 3900));

    auto* shade = root->getChildByName<LayerColor>("shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 100);
    EXPECT_NE(root->getChildByName<ParticleSystem>("sparks"), nullptr);

    Node* nested = root->getChildByName("nested");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getPosition(), Vec2(50, 60));
    EXPECT_NE(nested->getChildByName<TextBMFont>("small_label"), nullptr);
    EXPECT_EQ(nested->getChildByName("small_label")->getScale(), 1);   // its timeline is not run
}

TEST_F(ScreenFileTest, AMissingPictureLeavesAnEmptySpriteAndOneLine) {
    Node* root = ScreenFile::loadNode("ui/screen.csb");
    ASSERT_NE(root, nullptr);
    auto* missing = root->getChildByName<Sprite>("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    // The size comes from the file, so the sprite keeps it even with no texture to take one from.
    EXPECT_EQ(missing->getContentSize(), Size(50, 60));
    // One line for the sprite, one for the button whose picture is missing; nothing else.
    EXPECT_EQ(logLines.size(), 2u);
    for (const auto& l : logLines)
        EXPECT_TRUE(l.find("no_such_frame") != std::string::npos || l.find("gone.png") != std::string::npos) << l;
    // The picture-less button still has the file's size, so it can be hit.
    EXPECT_EQ(root->findChildByName("Button_nopic")->getContentSize(), Size(90, 90));
}

TEST_F(ScreenFileTest, ParsedFilesAreCachedAndTreesAreFresh) {
    Node* a = ScreenFile::loadNode("ui/small.csb");
    writeFile("ui_gone.txt", "");
    Node* b = ScreenFile::loadNode("ui/small.csb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Both trees come from the same file, so a change to one must not show in the other: scale 5
    // on a leaves b at 1.
    a->getChildByName("small_label")->setScale(5);
    EXPECT_EQ(b->getChildByName("small_label")->getScale(), 1);
}

TEST_F(ScreenFileTest, BrokenFilesGiveNullAndOneLine) {
    // The file cases differ from a valid one in a single point. The bad number is spelled with
    // letters O in place of zeros, the colour has two parts instead of three, the opacity exceeds
    // 255, and a position key carries one number instead of two.
    const std::pair<const char*, std::string> cases[] = {
        {"not XML", "<screen><node type=\"Node\">"},
        {"empty", ""},
        {"no screen", "<other/>"},
        {"no root node", "<screen/>"},
        {"unknown type", "<screen><node type=\"Sprit\" name=\"a\"/></screen>"},
        {"bad number", "<screen><node type=\"Node\" x=\"4OO\"/></screen>"},
        {"bad colour", "<screen><node type=\"Node\" color=\"1,2\"/></screen>"},
        {"opacity out of range", "<screen><node type=\"Node\" opacity=\"300\"/></screen>"},
        {"bad resType", "<screen><node type=\"Button\" resType=\"atlas\"/></screen>"},
        {"bad track property",
         "<screen><node type=\"Node\" name=\"a\"/><timeline duration=\"5\">"
         "<track node=\"a\" property=\"size\"><key frame=\"0\" value=\"1\"/></track></timeline></screen>"},
        {"bad key value",
         "<screen><node type=\"Node\" name=\"a\"/><timeline duration=\"5\">"
         "<track node=\"a\" property=\"position\"><key frame=\"0\" value=\"1\"/></track></timeline></screen>"},
        {"negative frame",
         "<screen><node type=\"Node\" name=\"a\"/><timeline>"
         "<track node=\"a\" property=\"scale\"><key frame=\"-3\" value=\"1\"/></track></timeline></screen>"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // A number in the name gives each case a file that has not been loaded before, so no
        // cached result can answer for it.
        std::string name = "broken" + std::to_string(n++) + ".csb";
        writeFile(name, c.second);
        logLines.clear();
        // In the last three cases the node part is valid and only the timeline is wrong, yet
        // loading the nodes must fail as well: a file is accepted or refused as a whole.
        EXPECT_EQ(ScreenFile::loadNode(name), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
        // Cleared between the two loads so that each is held to its own single line. The second
        // load must log again, so a failure is not passed over in silence because it was reported
        // once.
        logLines.clear();
        EXPECT_EQ(ScreenFile::loadTimeline(name), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
    }
    logLines.clear();
    EXPECT_EQ(ScreenFile::loadNode("csb/no_such_file.csb"), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(ScreenFileTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 90 lies below the limit and 150 above it. 100000 is there for the stack: code that recursed
    // once per level before checking the depth could run out of it.
    for (int depth : {90, 150, 100000}) {
        SCOPED_TRACE(depth);
        std::string text = "<screen>";
        for (int i = 0; i < depth; ++i) text += "<node type=\"Node\">";
        for (int i = 0; i < depth; ++i) text += "</node>";
        text += "</screen>";
        std::string name = "deep" + std::to_string(depth) + ".csb";
        writeFile(name, text);
        logLines.clear();
        Node* root = ScreenFile::loadNode(name);
        // The depths on either side leave a gap around 100, so this tells accepted from refused
        // files without pinning the exact limit.
        if (depth <= 100) {
            ASSERT_NE(root, nullptr);
            EXPECT_TRUE(logLines.empty());
        } else {
            EXPECT_EQ(root, nullptr);
            EXPECT_EQ(logLines.size(), 1u);
        }
    }
}

TEST_F(ScreenFileTest, NestingThroughFilesIsBoundedToo) {
    // Each file is 60 deep; the two nested pass the limit: the inner file is left out (an
    // empty node, as for a missing nested file), with one line.
    std::string inner = "<screen>", outer = "<screen>";
    for (int i = 0; i < 60; ++i) inner += "<node type=\"Node\">", outer += "<node type=\"Node\">";
    outer += "<node type=\"File\" file=\"inner60.csb\"/>";
    for (int i = 0; i < 60; ++i) inner += "</node>", outer += "</node>";
    writeFile("inner60.csb", inner + "</screen>");
    writeFile("outer60.csb", outer + "</screen>");
    // The inner file loads by itself, which shows that its later absence is due to the combined
    // depth of about 120 and not to its content.
    EXPECT_NE(ScreenFile::loadNode("inner60.csb"), nullptr);
    logLines.clear();
    Node* n = ScreenFile::loadNode("outer60.csb");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    // Follows the first child at each level and counts the steps down from the root. Had the inner
    // file been attached, the walk would go on past 60.
    int depth = 0;
    while (!n->getChildren().empty()) n = n->getChildren().front(), ++depth;
    EXPECT_EQ(depth, 60);   // the 59 nodes below the root, then the empty stand-in
}

TEST_F(ScreenFileTest, FilesIncludingThemselvesStop) {
    // Each file names the other, so following the references would never end. The load must still
    // return the outer tree and log once, not once per level.
    writeFile("loop_a.csb", "<screen><node type=\"Node\"><node type=\"File\" file=\"loop_b.csb\"/></node></screen>");
    writeFile("loop_b.csb", "<screen><node type=\"Node\"><node type=\"File\" file=\"loop_a.csb\"/></node></screen>");
    Node* root = ScreenFile::loadNode("loop_a.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(logLines.size(), 1u);
}

// Puts the fixture screen on a running scene with its timeline attached, so that frames() moves
// the timeline and the tests can read the result from the nodes.
class TimelineTest : public ScreenFileTest {
protected:
    void SetUp() override {
        ScreenFileTest::SetUp();
        scene = runScene();
        root = ScreenFile::loadNode("ui/screen.csb");
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        timeline = ScreenFile::loadTimeline("ui/screen.csb");
        ASSERT_NE(timeline, nullptr);
        // Nodes and timeline are loaded separately. Running the timeline on the root is what ties
        // it to this tree, so it has to come before any goto call in the tests.
        root->runAction(timeline);
        bg = root->getChildByName<Sprite>("bg");
    }
    Scene* scene = nullptr;
    Node* root = nullptr;
    Timeline* timeline = nullptr;
    Sprite* bg = nullptr;
};

TEST_F(TimelineTest, KeyframesShowAtTheirFrames) {
    // The duration counts frames 0 to 45, so it is one more than the last frame's number.
    EXPECT_EQ(timeline->getDuration(), 46);
    bool ended = false;
    timeline->setLastFrameCallFunc([&] { ended = true; });
    timeline->gotoFrameAndPlay(0, 45, false);
    EXPECT_EQ(bg->getPosition(), Vec2(0, 0));   // frame 0 at once
    EXPECT_EQ(bg->getOpacity(), 0);
    // framesToRun is counted from the previous step and frame is the running total: 5, 10, 20, 30,
    // 45. Position and opacity are interpolated: x goes from 0 to 100 over the first 10 frames, so
    // frame 5 shows 50, and y then climbs 10 a frame, giving 350 at frame 45. Visibility and
    // picture switch at a key with nothing in between.
    struct Step {
        int framesToRun, frame;
        Vec2 position;
        uint8_t opacity;
        bool missingVisible;
        const char* picture;
    } steps[] = {
        {5, 5, {50, 0}, 100, false, "left.png"},        {5, 10, {100, 0}, 200, false, "left.png"},
        {10, 20, {100, 100}, 200, true, "left.png"},    {10, 30, {100, 200}, 200, true, "trimmed.png"},
        {15, 45, {100, 350}, 200, true, "trimmed.png"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        // Checked before each step, so the callback may come only during the last one, which
        // arrives at frame 45.
        EXPECT_FALSE(ended);
        frames(s.framesToRun);
        EXPECT_EQ(timeline->getCurrentFrame(), s.frame);
        EXPECT_NEAR(bg->getPositionX(), s.position.x, 1e-3);
        EXPECT_NEAR(bg->getPositionY(), s.position.y, 1e-3);
        EXPECT_EQ(bg->getOpacity(), s.opacity);
        EXPECT_EQ(root->getChildByName("missing")->isVisible(), s.missingVisible);
        EXPECT_EQ(bg->getPictureName(), s.picture);
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(timeline->isPlaying());
    frames(10);   // stays on its last frame
    EXPECT_EQ(timeline->getCurrentFrame(), 45);
    EXPECT_EQ(bg->getPosition(), Vec2(100, 350));
}

TEST_F(TimelineTest, LoopRestartsAtTheFirstFrameAndNeverCallsBack) {
    int ended = 0;
    timeline->setLastFrameCallFunc([&] { ++ended; });
    // The range includes both ends, so one round is the six frames 5 to 10, and the frame after 10
    // shows 5 again.
    timeline->gotoFrameAndPlay(5, 10, true);
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    frames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    EXPECT_NEAR(bg->getPositionX(), 50, 1e-3);
    // Twenty full rounds of six frames end where they began, on frame 5, and two more lead to 7.
    frames(6 * 20 + 2);
    EXPECT_EQ(timeline->getCurrentFrame(), 7);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(ended, 0);
}

TEST_F(TimelineTest, PauseResumeAndTimeSpeed) {
    // Without an end frame the timeline plays to its last one, which is 45 for a duration of 46.
    timeline->gotoFrameAndPlay(0, false);
    EXPECT_EQ(timeline->getEndFrame(), 45);
    frames(4);
    timeline->pause();
    // The scene keeps running while the timeline is paused. These ten frames must be neither shown
    // nor made up after resuming, so two more frames lead from 4 to 6.
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 4);
    EXPECT_NEAR(bg->getPositionX(), 40, 1e-3);
    timeline->resume();
    frames(2);
    EXPECT_EQ(timeline->getCurrentFrame(), 6);
    // Half speed turns 8 frames into 4, from 6 to 10; double speed below turns 5 into 10, from 10
    // to 20. A new speed applies from the current frame on and does not move the playhead by
    // itself.
    timeline->setTimeSpeed(0.5f);
    frames(8);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    timeline->setTimeSpeed(2.0f);
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    // Paused on a frame: shown at once; the playhead can move without showing.
    timeline->gotoFrameAndPause(45);
    EXPECT_EQ(bg->getPosition(), Vec2(100, 350));
    timeline->setCurrentFrame(0);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_EQ(bg->getPosition(), Vec2(100, 350));
}

TEST_F(TimelineTest, FileWithoutTimelineGivesAnEmptyOne) {
    writeFile("plain.csb", "<screen><node type=\"Node\" name=\"p\"/></screen>");
    Timeline* t = ScreenFile::loadTimeline("plain.csb");
    // A valid file with no timeline gives an object that can be run and played, unlike a broken
    // file, which gives null. With a duration of 0 it stays on frame 0.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getDuration(), 0);
    root->runAction(t);
    t->gotoFrameAndPlay(0, false);
    frames(3);
    EXPECT_EQ(t->getCurrentFrame(), 0);
}

TEST_F(TimelineTest, OutlivesAClearedCache) {
    // The timeline was loaded in SetUp, before the cache is emptied, so it must not depend on the
    // cache to keep its keyframes alive. Reaching x 100 at frame 10 shows that they are still
    // there.
    ScreenFile::clearCache();
    timeline->gotoFrameAndPlay(0, 45, false);
    frames(10);
    EXPECT_NEAR(bg->getPositionX(), 100, 1e-3);
}

}   // namespace
