// One sweep over the game's screen files: each loads with its timeline, and every picture and
// font it names exists once the game's atlases are loaded (no log line at all).
#include <filesystem>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class GameScreenFiles : public EngineTest {};

TEST_F(GameScreenFiles, EveryScreenFileLoadsWithEveryPictureAndFont) {
    std::string resources = std::string(REEF_SOURCE_DIR) + "/resources";
    FileUtils::instance().setSearchPaths({resources});
    for (const char* atlas : {"img/pic.plist", "img/pic2.plist", "img/ele.plist", "img/btn.plist"})
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(atlas)) << atlas;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(resources + "/csb")) {
        if (entry.path().extension() != ".csb") continue;
        std::string name = "csb/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        logLines.clear();
        Node* root = ScreenFile::loadNode(name);
        Timeline* timeline = ScreenFile::loadTimeline(name);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(timeline, nullptr);
        root->retain();
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, false);
        for (const auto& line : logLines) ADD_FAILURE() << line;
        root->release();
        ++files;
    }
    EXPECT_GT(files, 0);
    FileUtils::instance().setSearchPaths({});
}

}   // namespace
