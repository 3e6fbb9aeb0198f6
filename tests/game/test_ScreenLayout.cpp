// Every screen and dialog fits, as a player holding a phone sees it: reef-sim scripts walk the
// game into each state, where a `layout NAME` line checks the shown scene (labels on their
// pictures, buttons apart, everything inside the visible area), at an 800 x 1280 window and at
// a narrower 720 x 1280 one, whose sides the fill-and-crop policy cuts off.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenGeometry.h"
#include "Sim.h"
#include "SimCommands.h"

namespace {

struct Check {
    std::string dialogs;   // as `print dialogs` reads them
    std::vector<std::string> misfits;
};
std::map<std::string, Check>& checks() {
    static std::map<std::string, Check> all;
    return all;
}
engine::Size& window() {
    static engine::Size size{800, 1280};
    return size;
}

const sim::SessionHooks windowSize([](sim::Context&) { engine::Director::instance().setFrameSize(window().width, window().height); },
                                   [](sim::Context&) {});

const sim::Command layoutCommand("layout", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "layout NAME");
    Check check;
    sim::forEachInDrawOrder(sim.scene(), [&](engine::Node* node) {
        if (sim::isDialog(node)) check.dialogs += (check.dialogs.empty() ? "" : " ") + sim::className(node);
    });
    if (check.dialogs.empty()) check.dialogs = "-";
    check.misfits = screengeometry::misfits(sim.scene());
    checks()[args[1]] = check;
});

struct Walk {
    const char* fixture;   // resources in front of the game's own, or null
    const char* script;
};

// Each walk ends its states with `layout NAME`; the table below says what each shows.
const Walk walks[] = {
    {nullptr, R"(start
wait 1
layout menu
goto map
wait 1.3
layout reward_display
touch down 400 640
touch up 400 640
wait 0.5
layout daily_calendar
tap Button_1
wait 0.3
layout map
tap Button_2
wait 1
layout shop
tap Button_7
tap Button_6
wait 1
layout wheel
tap Button_9
wait 5
layout wheel_prize
)"},
    // A player with two lives, one of them on its way, and no coins.
    {nullptr, R"(start
store set reward_time string 2099-1-1
store set LifeCount int 2
store set LifeTime string 2026-12-22-11-58-0
goto map
wait 1
layout map_lives_ticking
tap Button_4
wait 1
layout lives
)"},
    {nullptr, R"(start
store set reward_time string 2099-1-1
store set LifeCount int 0
store set LifeTime string 2026-12-22-11-58-0
goto map 1 1
wait 1.5
layout start_one_goal
tap Button_1
wait 1.5
layout no_lives
)"},
    {nullptr, R"(start
store set reward_time string 2099-1-1
goto map 2 1
wait 1.5
layout start_two_goals
tap Button_1_1
goto map 6 1
wait 1.5
layout start_three_goals
tap Button_1_1
goto map 10 1
wait 1.5
layout start_four_goals
)"},
    // The tutorial steps: a swap on levels 1 to 3 (two on level 2), a booster on levels 4 to 7;
    // level 1 is also the level screen with one goal.
    {nullptr, R"(start
goto level 1
settle
layout tutorial_level_1
goto level 2
settle
layout tutorial_level_2_first
swap 2 4 up
settle
layout tutorial_level_2_second
goto level 3
settle
layout tutorial_level_3
goto level 4
settle
layout tutorial_harpoon
goto level 5
settle
layout tutorial_tornado
goto level 6
settle
layout tutorial_potion
goto level 7
settle
layout tutorial_bomb
)"},
    {nullptr, R"(start
goto level 10
settle
layout level_four_goals
tap Button_1
wait 2
layout pause
goto level 9
settle
layout level_three_goals
goto level 8
settle
layout level_two_goals
)"},
    {"tests/fixtures/screens", R"(start
goto level 41
settle
swap 0 1 up
wait 15
layout won
goto level 10
settle
swap 0 1 up
wait 15
layout rate
goto level 45
settle
swap 0 1 up
wait 8
layout lost_one_goal
goto level 46
settle
swap 0 1 up
wait 8
layout lost_two_goals
goto level 47
settle
swap 0 1 up
wait 8
layout lost_three_goals
goto level 48
settle
swap 0 1 up
wait 8
layout lost_four_goals
)"},
};

const std::map<std::string, std::string> expectedDialogs = {
    {"menu", "-"},
    {"reward_display", "DailyLayer ShowGoodsLayer"},
    {"daily_calendar", "DailyLayer"},
    {"map", "-"},
    {"shop", "ShopLayer"},
    {"wheel", "SpinLayer"},
    {"wheel_prize", "SpinLayer ShowGoodsLayer"},
    {"map_lives_ticking", "-"},
    {"lives", "LivesLayer"},
    {"start_one_goal", "TargetLayer"},
    {"no_lives", "TargetLayer LivesLayer"},
    {"start_two_goals", "TargetLayer"},
    {"start_three_goals", "TargetLayer"},
    {"start_four_goals", "TargetLayer"},
    {"tutorial_level_1", "GuideLayer"},
    {"tutorial_level_2_first", "GuideLayer"},
    {"tutorial_level_2_second", "GuideLayer"},
    {"tutorial_level_3", "GuideLayer"},
    {"tutorial_harpoon", "GuideLayer"},
    {"tutorial_tornado", "GuideLayer"},
    {"tutorial_potion", "GuideLayer"},
    {"tutorial_bomb", "GuideLayer"},
    {"level_four_goals", "-"},
    {"pause", "PauseLayer"},
    {"level_three_goals", "-"},
    {"level_two_goals", "-"},
    {"won", "SuccessLayer"},
    {"rate", "SuccessLayer RateLayer"},
    {"lost_one_goal", "LoseLayer"},
    {"lost_two_goals", "LoseLayer"},
    {"lost_three_goals", "LoseLayer"},
    {"lost_four_goals", "LoseLayer"},
};

void walkAll(float width) {
    checks().clear();
    window() = engine::Size(width, 1280);
    for (const Walk& walk : walks) {
        std::vector<std::string> args = {"--seed", "17", "--now", "2026-12-22-12-0-0"};
        if (walk.fixture) args.insert(args.end(), {"--resources", std::string(REEF_SOURCE_DIR) + "/" + walk.fixture});
        args.insert(args.end(), {"--resources", std::string(REEF_SOURCE_DIR) + "/resources", "run", "-"});
        std::istringstream in(walk.script);
        std::ostringstream out, err;
        const int code = sim::run(args, in, out, err);
        EXPECT_EQ(code, 0) << err.str().substr(err.str().size() > 2000 ? err.str().size() - 2000 : 0);
    }
    window() = engine::Size(800, 1280);
}

}  // namespace

class ScreenLayout : public ::testing::TestWithParam<float> {};

TEST_P(ScreenLayout, EveryScreenAndDialogFitsTheWindow) {
    walkAll(GetParam());
    for (const auto& [name, dialogs] : expectedDialogs) {
        auto it = checks().find(name);
        if (it == checks().end()) {
            ADD_FAILURE() << name << ": the walk never got there";
            continue;
        }
        EXPECT_EQ(it->second.dialogs, dialogs) << name;
        for (const std::string& misfit : it->second.misfits) ADD_FAILURE() << name << ": " << misfit;
    }
    EXPECT_EQ(checks().size(), expectedDialogs.size()) << "a walk checks a state the table does not name";
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout, ::testing::Values(800.0f, 720.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::to_string(int(info.param)) + "x1280";
                         });
