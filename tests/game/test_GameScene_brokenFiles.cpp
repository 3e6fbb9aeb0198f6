// Broken level and screen files put in front of the game's resources (tests/fixtures/broken/<case>/):
// the level screen logs one line naming the problem (and a refused level one more saying so),
// then refuses the level or shows it without
// the broken part; it never crashes, and a board it builds settles and waits for the player.
#include <gtest/gtest.h>

#include "BoardInvariants.h"
#include "GameScene.h"
#include "LevelScreenFixture.h"
#include "MatchClear.h"
#include "engine/ScreenFile.h"

using namespace engine;

namespace {

enum class Outcome { Refused, Built };

struct Case {
    const char* dir;
    Outcome outcome;
    const char* logged;   // the one line about the problem contains this ("" when none is due)
};

class BrokenFilesTest : public LevelScreenTest {};

TEST_F(BrokenFilesTest, LogOneLineAndRefuseOrShowWithoutTheBrokenPart) {
    const Case cases[] = {
        // the level header (target.xml)
        {"moves_not_a_number", Outcome::Refused, "\"moves\""},
        {"rand_one_letter", Outcome::Refused, "three different"},
        {"rand_empty", Outcome::Refused, "\"rand\""},
        {"no_rand", Outcome::Refused, "\"rand\""},
        {"five_goals", Outcome::Built, "more than 4 goals"},
        {"target_garbage", Outcome::Refused, "not readable"},
        {"target_cut_short", Outcome::Refused, "not readable"},
        {"unknown_level", Outcome::Refused, "no entry"},
        {"target_id_trailing_text", Outcome::Refused, "no entry"},
        {"target_second_entry", Outcome::Built, "target.xml: level 1 has a second entry on line 5, the one on line 4"},
        // the map files: the level keeps its defaults where they cannot be read
        {"map_short_row", Outcome::Built, "has 3 characters"},
        {"map_garbage", Outcome::Built, "mapdata.xml: not readable"},
        {"map2_garbage", Outcome::Built, "mapdata2.xml: not readable"},
        {"map_no_attribute", Outcome::Built, ""},
        {"map_id_not_a_number", Outcome::Built, ""},
        {"map_unknown_characters", Outcome::Built, ""},
        {"map_extra_rows", Outcome::Built, ""},
        {"map_walled_in", Outcome::Built, ""},
        {"map_all_holes", Outcome::Refused, "only blockers, frozen pieces and holes"},
        {"map_second_entry", Outcome::Built, "mapdata.xml: level 1 has a second entry on line 14, the one on line 4"},
        // the heads-up display's screen file
        {"screen_missing_node", Outcome::Built, "BitmapFontLabel_5"},
        {"screen_missing_picture", Outcome::Built, "no_such_picture.png"},
        {"screen_garbage", Outcome::Built, "ScreenFile: csb/GameLayer.csb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        resetWorld();
        ScreenFile::clearCache();
        FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/tests/fixtures/broken/" + c.dir,
                                              std::string(REEF_SOURCE_DIR) + "/resources"});
        logs.clear();
        GameScene* screen = GameScene::create(1);
        if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(screen, nullptr);
            EXPECT_EQ(countLogs("refused"), 1);
        } else {
            ASSERT_NE(screen, nullptr);
            scene()->addChild(screen);
            MatchClear* board = screen->getMatchClear();
            int frame = 0;
            while (!board->isSettled() && frame < 60 * 60) {
                frames(1);
                ++frame;
                ASSERT_EQ(boardtest::boardFault(board), "") << "frame " << frame;
            }
            ASSERT_TRUE(board->isSettled()) << "the board did not settle";
            EXPECT_EQ(boardtest::idleFault(board), "");
        }
        if (*c.logged) {
            EXPECT_EQ(countLogs(c.logged), 1) << (logs.empty() ? "" : logs.back());
        }
        // Beyond the line about the file, nothing the screen looks up is reported missing.
        if (std::string(c.dir) != "screen_missing_node") {
            EXPECT_EQ(countLogs("no node"), 0);
        }
        // Missing nodes are expected here, not a fault of the screens.
        logs.clear();
        ScreenFile::clearCache();
    }
}

}   // namespace
