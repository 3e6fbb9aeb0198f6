// reef-sim plays levels to their end and reaches the won and lost dialogs, and leaves them: a
// hand-set board, and level 1 on its own board with its tutorial.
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
