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
    const int code = sim::run({"--resources", dir + "fixtures/sim/" + fixture, "--seed", "7", "run", "-"}, in, out, errors);
    err = errors.str();
    return code == 0 ? out.str() : "exit " + std::to_string(code);
}
}  // namespace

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
