// One sweep over the game's own level headers: every level that "target.xml" lists can be
// built into a level screen, with its board and frame.
#include "GameFrame.h"
#include "GameScene.h"
#include "LevelHeader.h"
#include "LevelScreenFixture.h"
#include "MatchClear.h"

using namespace engine;

class GameSceneLevelsTest : public LevelScreenTest {};

TEST_F(GameSceneLevelsTest, EveryListedLevelBuilds) {
    FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    int listed = 0;
    for (int level = 1; level <= 80; ++level) {
        LevelHeader header;
        if (!LevelHeader::read(level, header)) continue;
        ++listed;
        EXPECT_TRUE(GameScene::isPlayable(level)) << "level " << level;
        GameScene* screen = GameScene::create(level);
        ASSERT_NE(screen, nullptr) << "level " << level;
        EXPECT_EQ(screen->getMatchClear()->moves, header.moves);
        EXPECT_EQ(screen->getGameFrame()->getContentSize(), Size(1280, 1280)) << "level " << level;
        AutoreleasePool::instance().drain();
    }
    EXPECT_GT(listed, 0);
    EXPECT_EQ(countLogs("refused") + countLogs("no shape for level"), 0);
}
