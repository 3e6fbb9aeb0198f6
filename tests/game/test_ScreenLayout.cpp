// Every screen and dialog fits, as a player holding a phone sees it. The scripts that make the
// pictures of docs/screens/ walk the game into each state; here each `snap docs/screens/NAME.png`
// of theirs becomes a check of the shown scene (labels on their pictures, buttons apart,
// everything inside the visible area), at windows of every shape from a tall phone's 9:21 to 3:4,
// whose sides or top and bottom the fill-and-crop policy cuts off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenGeometry.h"
#include "Sim.h"
#include "SimCommands.h"

namespace {

namespace fs = std::filesystem;

struct Check {
    std::string dialogs;   // as `print dialogs` reads them
    std::vector<std::string> misfits;
};
std::map<std::string, Check>& checks() {
    static std::map<std::string, Check> all;
    return all;
}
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

// What each picture shows: the dialogs open over its screen.
const std::map<std::string, std::string> expectedDialogs = {
    {"menu", "-"},
    {"daily-reward-shown", "DailyLayer ShowGoodsLayer"},
    {"daily-calendar", "DailyLayer"},
    {"map", "-"},
    {"shop", "ShopLayer"},
    {"lucky-wheel", "SpinLayer"},
    {"lucky-wheel-prize", "SpinLayer ShowGoodsLayer"},
    {"map-lives-coming", "-"},
    {"lives", "LivesLayer"},
    {"level-start-one-goal", "TargetLayer"},
    {"no-lives-left", "TargetLayer LivesLayer"},
    {"level-start-two-goals", "TargetLayer"},
    {"level-start-three-goals", "TargetLayer"},
    {"level-start-four-goals", "TargetLayer"},
    {"level-start-frozen-goal", "TargetLayer"},
    {"tutorial-level-1-swap", "GuideLayer"},
    {"tutorial-level-2-four-in-a-row", "GuideLayer"},
    {"tutorial-level-2-fire-the-marker", "GuideLayer"},
    {"tutorial-level-3-five-in-a-row", "GuideLayer"},
    {"tutorial-harpoon", "GuideLayer"},
    {"tutorial-tornado", "GuideLayer"},
    {"tutorial-potion", "GuideLayer"},
    {"tutorial-bomb", "GuideLayer"},
    {"level-two-goals", "-"},
    {"level-three-goals", "-"},
    {"level-four-goals", "-"},
    {"pause", "PauseLayer"},
    {"markers-under-pieces", "-"},
    {"level-clear-banner", "-"},
    {"bonus-phase", "-"},
    {"won", "SuccessLayer"},
    {"won-rate-us", "SuccessLayer RateLayer"},
    {"lost-one-goal", "LoseLayer"},
    {"lost-two-goals", "LoseLayer"},
    {"lost-three-goals", "LoseLayer"},
    {"lost-four-goals", "LoseLayer"},
    {"lost-frozen-goal", "LoseLayer"},
    {"lesson-numbers", "GuideLayer LessonLayer"},
    {"lesson-blockers", "LessonLayer"},
    {"lesson-cages", "LessonLayer"},
    {"lesson-merge", "LessonLayer"},
    {"lesson-ice", "LessonLayer"},
    {"lesson-sleep", "LessonLayer"},
};

// A picture script with its snaps turned into checks, and the resources its header names.
struct Walk {
    std::string script;
    std::vector<std::string> resources;
};

Walk readWalk(const fs::path& file) {
    Walk walk;
    std::ifstream in(file);
    std::string line;
    const std::string snap = "snap docs/screens/", header = "# resources: ";
    while (std::getline(in, line)) {
        if (line.rfind(header, 0) == 0) {
            std::istringstream dirs(line.substr(header.size()));
            for (std::string dir; dirs >> dir;) walk.resources.push_back(std::string(REEF_SOURCE_DIR) + "/" + dir);
        }
        if (line.rfind(snap, 0) == 0 && line.size() > snap.size() + 4)
            line = "layout " + line.substr(snap.size(), line.size() - snap.size() - 4);
        walk.script += line + "\n";
    }
    return walk;
}

void walkAll(const std::string& window) {
    checks().clear();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(REEF_SOURCE_DIR) / "docs" / "screens"))
        if (entry.path().extension() == ".script") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const Walk walk = readWalk(file);
        std::vector<std::string> args = {"--seed", "17", "--now", "2026-12-22-12-0-0", "--window", window};
        for (const std::string& dir : walk.resources) args.insert(args.end(), {"--resources", dir});
        args.insert(args.end(), {"--resources", std::string(REEF_SOURCE_DIR) + "/resources", "run", "-"});
        std::istringstream in(walk.script);
        std::ostringstream out, err;
        const int code = sim::run(args, in, out, err);
        const std::string log = err.str();
        EXPECT_EQ(code, 0) << file.filename() << ": " << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    }
}

}   // namespace

// Windows in pixels: the design's own shape, a narrower one, the two ends of the shapes phones
// have (9:21 and 3:4), two phones held upright, and a phone held sideways: as a window of its own
// (844 x 390, where the game keeps to a portrait column) and as the browser page shows it, a 3:4
// column of the window's height (292 x 390).
class ScreenLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenLayout, EveryScreenAndDialogFitsTheWindow) {
    walkAll(GetParam());
    for (const auto& [name, dialogs] : expectedDialogs) {
        auto it = checks().find(name);
        if (it == checks().end()) {
            ADD_FAILURE() << name << ": no script of docs/screens/ shows it";
            continue;
        }
        EXPECT_EQ(it->second.dialogs, dialogs) << name;
        for (const std::string& misfit : it->second.misfits) ADD_FAILURE() << name << ": " << misfit;
    }
    for (const auto& [name, check] : checks())
        EXPECT_TRUE(expectedDialogs.count(name)) << name << ": a picture the table does not name";
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         ::testing::Values("800x1280", "720x1280", "360x840", "600x800", "390x844", "412x915",
                                           "292x390", "844x390"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });
