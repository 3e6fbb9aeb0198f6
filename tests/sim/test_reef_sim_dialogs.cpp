// reef-sim plays levels to their end and reaches the won and lost dialogs, and leaves them: a
// hand-set board, and level 1 on its own board with its tutorial. A board command whose level a
// dialog's button leaves meanwhile ends with a script error, never with the board gone under it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Sim.h"

namespace {
std::string runScript(const std::string& name, std::string& err, const std::string& fixture = "dialogs") {
    const std::string dir = std::string(REEF_SOURCE_DIR) + "/tests/";
    std::ifstream file(dir + "sim/scripts/" + name);
    std::stringstream script;
    script << file.rdbuf();
    std::istringstream in(script.str());
    std::ostringstream out, errors;
    const int code =
        sim::run({"--resources", dir + "fixtures/sim/" + fixture, "--seed", "7", "run", "-"}, in, out, errors);
    err = errors.str();
    return code == 0 ? out.str() : "exit " + std::to_string(code);
}
}   // namespace

TEST(ReefSimDialogsTest, WinningSwapReachesTheWonDialog) {
    std::string err;
    // Three stars on the bar, three stored: the last bonus step's flights land after the dialog opens.
    EXPECT_EQ(runScript("win_level.script", err), "SuccessLayer\n1\n3\n3\nMapScene\n") << err;
}

TEST(ReefSimDialogsTest, LosingSwapReachesTheLostDialog) {
    std::string err;
    std::string out = runScript("lose_level.script", err);
    // The goal counter reads collected/50; how many were collected depends on the refill.
    EXPECT_EQ(out.substr(0, out.find('\n')), "LoseLayer") << err;
    EXPECT_NE(out.find("/50\nMapScene\n"), std::string::npos) << out << err;
}

TEST(ReefSimDialogsTest, StarterLevelWonByItsTutorialSwap) {
    std::string err;
    const std::string out = runScript("starter_won.script", err, "starter_won");
    ASSERT_EQ(out.substr(0, out.rfind('\n', out.size() - 2) + 1), "GuideLayer\nSuccessLayer\n") << out << err;
    const int stars = std::stoi(out.substr(out.rfind('\n', out.size() - 2) + 1));
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);
}

TEST(ReefSimDialogsTest, StarterLevelLostOnItsOnlyMove) {
    std::string err;
    EXPECT_EQ(runScript("starter_lost.script", err, "starter_lost"), "GuideLayer\nLoseLayer\nMapScene\n") << err;
}

TEST(ReefSimDialogsTest, BoardCommandsEndWhenADialogLeavesTheLevel) {
    const std::string start = "start\ngoto level 12\nsettle\n";
    const struct {
        const char* steps;   // after the level has settled; the pause dialog's restart leaves it
        const char* error;
    } cases[] = {
        // The swap's cascade still runs when the level leaves for the map. The restart leaves
        // 0.3 s after the tap: the swap and the drop below are under way then.
        {"swap 0 1 up\ntap Button_1\ntap Button_1_0\nsettle\n", "-:7: settle: the level left before its board settled"},
        {"tap Button_1\ntap Button_1_0\nwait 0.2\nswap 0 1 up\n", "-:7: swap: the level left during the gesture"},
        {"tap Button_1\ntap Button_1_0\nwait 0.28\ndrop 0 3 3\n", "-:7: drop: the level left during the gesture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        std::istringstream in(start + c.steps + "print scene\n");
        std::ostringstream out, err;
        const std::string fixture = std::string(REEF_SOURCE_DIR) + "/tests/fixtures/sim/dialogs";
        EXPECT_EQ(sim::run({"--resources", fixture, "--seed", "7", "run", "-"}, in, out, err), 2);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

TEST(ReefSimDialogsTest, BackKeyOnEveryScreen) {
    const struct {
        const char* screen;
        const char* fixture;   // "" for the game's own levels
        const char* steps;     // walk there, press back, then print what is left
        const char* expected;
    } cases[] = {
        {"a level: the pause dialog, the board as it was", "dialogs",
         "goto level 12\nsettle\nkey back\nprint dialogs\nprint moves\nprint touch\n", "PauseLayer\n1\n1\n"},
        {"the pause dialog: back to the level", "dialogs",
         "goto level 12\nsettle\ntap Button_1\nkey back\nprint dialogs\nswap 0 1 up\nwait 1\nprint moves\n", "-\n0\n"},
        {"the lost dialog: its map button", "dialogs",
         "goto level 12\nsettle\nswap 0 1 up\nwait 8\nkey back\nwait 1\nprint scene\n", "MapScene\n"},
        {"the won dialog: its map button, the stars kept", "dialogs",
         "goto level 9\nsettle\nswap 0 1 up\nwait 15\nkey back\nwait 1\nprint scene\nprint store lv_star_num9\n"
         "print store lock_num\n",
         "MapScene\n3\n10\n"},
        {"the ending of a won level: nothing", "dialogs",
         "goto level 9\nsettle\nswap 0 1 up\nwait 1.5\nkey back\nprint dialogs\n", "-\n"},
        {"the start dialog: closed, no life spent", "dialogs",
         "store set reward_time string 2099-1-1\ngoto map 12 1\nwait 1\nkey back\nwait 1.5\nprint dialogs\nprint "
         "scene\n"
         "print store LifeCount\n",
         "-\nMapScene\n5\n"},
        {"the lives dialog over the start dialog: only the top one closes", "dialogs",
         "store set reward_time string 2099-1-1\nstore set LifeCount int 0\nstore set LifeTime string 2099-1-1-0-0-0\n"
         "goto map 12 1\nwait 1\n"
         "tap Button_1\nwait 1\nprint dialogs\nkey back\nprint dialogs\n",
         "TargetLayer LivesLayer\nTargetLayer\n"},
        {"the map: the menu", "dialogs", "goto map\nkey back\nwait 1\nprint scene\n", "MenuScene\n"},
        {"the day's reward over the calendar: only the reward goes", "dialogs",
         "goto map\nwait 1\nprint dialogs\nkey back\nprint dialogs\nkey back\nwait 1\nprint dialogs\n",
         "DailyLayer ShowGoodsLayer\nDailyLayer\n-\n"},
        {"the wheel's prize over the wheel: only the prize goes", "dialogs",
         "store set reward_time string 2099-1-1\nstore set coin_num int 5000\ngoto map\nwait 1\ntap Button_6\n"
         "wait 1\ntap Button_9\nwait 5\nprint dialogs\nkey back\nprint dialogs\n",
         "SpinLayer ShowGoodsLayer\nSpinLayer\n"},
        {"a tutorial step: nothing", "", "goto level 1\nsettle\nkey back\nprint dialogs\n", "GuideLayer\n"},
        {"a lesson card: nothing, until a tap takes it away", "",
         "goto level 21\nwait 1\nkey back\nprint dialogs\ntap lesson_picture\nprint dialogs\nkey back\nprint dialogs\n",
         "LessonLayer\n-\nPauseLayer\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        std::istringstream in(std::string("start\n") + c.steps);
        std::ostringstream out, err;
        std::vector<std::string> args = {"--seed", "7", "run", "-"};
        if (*c.fixture)
            args.insert(args.begin(),
                        {"--resources", std::string(REEF_SOURCE_DIR) + "/tests/fixtures/sim/" + c.fixture});
        EXPECT_EQ(sim::run(args, in, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), c.expected) << err.str().substr(err.str().size() > 1500 ? err.str().size() - 1500 : 0);
    }
}
