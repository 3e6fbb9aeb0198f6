// The ending as a player meets it: short on the first levels, hurried by a tap anywhere on the
// screen, and ending exactly as it would have without the tap.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "NewPlayer.h"
#include "Sim.h"

namespace {
const std::string kFixture = std::string(REEF_SOURCE_DIR) + "/tests/fixtures/sim/bonus_skip";
constexpr double kPoll = 0.05;

struct Played {
    double dialogAfter = -1;           // seconds from the winning swap to the won dialog
    std::vector<std::string> during;   // "print dialogs" at every poll
    std::string skipShown;             // "Tap to skip" visible just before the tap time
    std::string end;                   // the store and the screen once the dialog is open
};

// Level 1's taught swap, then polls every 0.05 s for `seconds`; `tap` (a script line or empty)
// runs 2 s after the swap.
Played play(const std::vector<std::string>& resources, long seed, const std::string& tap, double seconds) {
    std::ostringstream script;
    script << "start\ngoto level 1\nswap 4 4 up\n";
    const int polls = int(seconds / kPoll + 0.5), tapAt = int(2.0 / kPoll + 0.5);
    for (int i = 0; i < polls; ++i) {
        if (i == tapAt) {
            script << "print visible bonus_skip_label\n";
            if (!tap.empty()) script << tap << "\n";
        }
        script << "wait " << kPoll << "\nprint dialogs\n";
    }
    script << "print store lv_star_num1\nprint store coin_num\nprint store lock_num\nprint stars\nprint moves\n"
              "print visible bonus_skip_label\nprint dialogs\n";
    std::vector<std::string> args = resources;
    args.insert(args.end(), {"--seed", std::to_string(seed), "run", "-"});
    std::istringstream in(script.str());
    std::ostringstream out, err;
    EXPECT_EQ(sim::run(args, in, out, err), 0) << err.str();
    Played p;
    std::istringstream lines(out.str());
    std::string line;
    for (int i = 0; i < polls && std::getline(lines, line); ++i) {
        if (i == tapAt) {
            p.skipShown = line;
            std::getline(lines, line);
        }
        p.during.push_back(line);
        if (p.dialogAfter < 0 && line.find("SuccessLayer") != std::string::npos) p.dialogAfter = (i + 1) * kPoll;
    }
    for (; std::getline(lines, line);) p.end += line + "\n";
    return p;
}

TEST(BonusPhaseTest, ATapHurriesTheRestAndItEndsAsWithoutTheTap) {
    const Played calm = play({"--resources", kFixture}, 5, "", 90);
    ASSERT_GT(calm.dialogAfter, 0) << "the won dialog opens";
    EXPECT_EQ(calm.skipShown, "1") << "\"Tap to skip\" shows while the phase runs";
    const struct {
        const char* name;
        const char* tap;
    } taps[] = {
        {"the board", "touch down 400 640\ntouch up 400 640"},
        {"the display's pause button", "tap Button_1"},
        {"the booster tray", "touch down 100 100\ntouch up 100 100"},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.name);
        const Played hurried = play({"--resources", kFixture}, 5, t.tap, 10);
        EXPECT_EQ(hurried.skipShown, "1");
        ASSERT_GT(hurried.dialogAfter, 0);
        EXPECT_LE(hurried.dialogAfter, 5.0) << "the won dialog within 3 s of the tap";
        EXPECT_LT(hurried.dialogAfter, calm.dialogAfter);
        EXPECT_EQ(hurried.end, calm.end) << "the same stars, coins, unlocked level and dialogs";
        for (const std::string& dialogs : hurried.during)
            EXPECT_EQ(dialogs.find("PauseLayer"), std::string::npos) << "the tap only hurries";
    }
    EXPECT_NE(calm.end.find("\n0\n"), std::string::npos) << calm.end;   // the skip label gone with the phase
}

// Untouched, the ending is short on every level a new player meets first: the median over seeds
// of the seconds from the winning swap to the won dialog, the player's pace the test's own.
TEST(BonusPhaseTest, TheFirstTenLevelsOpenTheirWonDialogWithinEightSecondsUntouched) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<double> endings;
        for (long seed = 1; seed <= 11; ++seed) {
            const NewPlayerGame game = playAsNewPlayer(level, seed);
            ASSERT_FALSE(game.stuck) << "seed " << seed;
            if (game.won) endings.push_back(game.endingSeconds);
        }
        ASSERT_FALSE(endings.empty());
        EXPECT_LE(median(endings), 8.0);
    }
}

}   // namespace
