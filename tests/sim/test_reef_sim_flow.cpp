// reef-sim plays the whole flow: menu, map, a level's start dialog, the level, its won dialog
// and the next level's start dialog; and the daily reward across days of the clock (--now)
// over one store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Sim.h"

namespace {
const std::string kTests = std::string(REEF_SOURCE_DIR) + "/tests/";

std::string runScript(const std::string& name, std::vector<std::string> options, std::string& err) {
    std::ifstream file(kTests + "sim/scripts/" + name);
    std::stringstream script;
    script << file.rdbuf();
    std::istringstream in(script.str());
    std::ostringstream out, errors;
    options.insert(options.begin(), {"--resources", kTests + "fixtures/sim/flow", "--seed", "7"});
    options.insert(options.end(), {"run", "-"});
    const int code = sim::run(options, in, out, errors);
    err = errors.str();
    return code == 0 ? out.str() : "exit " + std::to_string(code);
}
}   // namespace

TEST(ReefSimFlowTest, MenuMapStartDialogLevelWonAndOnToTheNextLevel) {
    std::string err;
    const std::string out = runScript("whole_flow.script", {"--now", "2026-12-22-10-0-0"}, err);
    EXPECT_EQ(out,
              "MenuScene\n"                           // after start
              "MapScene\n"                            // the play button
              "DailyLayer ShowGoodsLayer\n1\n800\n"   // the first day's reward, on show
              "-\n"                                   // dismissed and closed
              "TargetLayer\n1\n"                      // level 1's start dialog
              "GameScene\n4\n"                        // a life spent
              "GuideLayer\n"                          // the first level's lesson
              "SuccessLayer\n"                        // won by the lesson's swap
              "MapScene\nTargetLayer\n2\n2\n5\n")     // level 2 unlocked and offered; the life given back
        << err;
}

TEST(ReefSimFlowTest, DailyRewardComesOnceADayOverOneStore) {
    const std::string store =
        (std::filesystem::temp_directory_path() / ("reef-sim-flow-" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(store);
    const struct {
        const char* now;
        const char* out;
    } days[] = {
        // The reward display stands over the calendar for 3.2 s.
        {"2026-12-22-10-0-0", "DailyLayer ShowGoodsLayer\n1\n800\n-\n2026-12-22\n"},
        {"2026-12-22-23-59-0", "-\n1\n800\n-\n2026-12-22\n"},                          // the same day, later
        {"2026-12-23-0-0-30", "DailyLayer ShowGoodsLayer\n2\n800\n1\n2026-12-23\n"},   // the next: one harpoon
        {"2026-12-30-9-0-0",
         "DailyLayer ShowGoodsLayer\n3\n800\n1\n2026-12-30\n"},   // days missed: the next day anyway
    };
    for (const auto& day : days) {
        std::string err;
        EXPECT_EQ(runScript("daily_reward.script", {"--store", store, "--now", day.now}, err), day.out)
            << day.now << err;
    }
    std::filesystem::remove(store);
}

// The level screen takes a swipe as soon as it is the current screen and its board says it takes
// touches, while the switch's tiles still fade over it.
TEST(ReefSimFlowTest, ASwipeAsSoonAsTheLevelIsCurrentIsTaken) {
    sim::Interpreter session({"--resources", kTests + "fixtures/sim/dialogs", "--seed", "7"});
    session.run("start\nstore set reward_time string 2099-1-1\ngoto map 12 1\nwait 1\ntap Button_1\n");
    int frames = 0;
    while (session.run("print scene\n") != "GameScene\n" && frames < 300) {
        session.run("wait 0.016\n");
        ++frames;
    }
    ASSERT_LT(frames, 300) << "the start dialog's button leads to the level";
    EXPECT_EQ(session.run("settle\nprint touch\nprint moves\n"), "1\n1\n");
    EXPECT_EQ(session.run("swap 0 1 up\nwait 0.5\nprint moves\n"), "0\n") << "the swipe is a move";
}
