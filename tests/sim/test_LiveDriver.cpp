// The driver over a game that runs on its own (the browser page's reef.run): prints, script
// errors with their line, the log and the host's messages of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameApp.h"
#include "RecordingHost.h"
#include "Sim.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

// Director and Store are process-wide singletons, so each test starts with a reset director and a
// closed store, and leaves them that way for the tests that follow.
class LiveDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        engine::Store::instance().close();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::Store::instance().close();
    }
};

TEST_F(LiveDriverTest, RunsLinesAndStopsAtTheFirstErrorWithItsLineNumber) {
    RecordingHost host;
    sim::LiveDriver driver(host, nullptr);
    std::string out, error;
    // A comment line and an empty line print nothing, while a key that was never set prints "-",
    // so five lines of script give two lines of output.
    EXPECT_TRUE(driver.run("store set coin_num int 1200\n# a comment\n\nprint store coin_num\nprint store nothing\n",
                           out, error))
        << error;
    EXPECT_EQ(out, "1200\n-\n");
    // The store is the host's, not a session's: the value stays after the call.
    EXPECT_EQ(engine::Store::instance().getIntegerForKey("coin_num"), 1200);

    out.clear();
    EXPECT_FALSE(driver.run("print store coin_num\n\nbogus 1\nprint store coin_num\n", out, error));
    EXPECT_EQ(error, "3: unknown command 'bogus'");
    EXPECT_EQ(out, "1200\n");
    // Line numbers start again at 1 with each call, and a last line without a newline is still
    // run.
    EXPECT_FALSE(driver.run("wait soon", out, error));
    EXPECT_EQ(error, "1: wait S: not a number: 'soon'");
}

TEST_F(LiveDriverTest, KeepsTheLogBetweenCallsAndForwardsEachLine) {
    RecordingHost host;
    std::vector<std::string> forwarded;
    // Built before the line is logged, because the driver collects lines from its construction on,
    // not just while run is working.
    sim::LiveDriver driver(host, [&](engine::LogLevel, const std::string& line) { forwarded.push_back(line); });
    engine::log("between calls %d", 1);
    std::string out, error;
    // The first print log takes the collected lines, so the second adds nothing. Forwarding does
    // not depend on printing: the line is passed on once.
    ASSERT_TRUE(driver.run("print log\nprint log\n", out, error)) << error;
    EXPECT_EQ(out, "between calls 1\n");
    EXPECT_EQ(forwarded, std::vector<std::string>{"between calls 1"});
}

TEST_F(LiveDriverTest, ALogNeverAskedForKeepsOnlyItsNewestLines) {
    RecordingHost host;
    sim::LiveDriver driver(host, nullptr);
    const int logged = 12000;
    for (int i = 0; i < logged; ++i) engine::log("line %d", i);
    std::string out, error;
    ASSERT_TRUE(driver.run("print log\n", out, error)) << error;
    const size_t kept = size_t(std::count(out.begin(), out.end(), '\n'));
    // Only bounds are checked, so the driver's limit may change as long as it keeps more than 1000
    // lines and fewer than 12000.
    EXPECT_GT(kept, 1000u);
    EXPECT_LT(kept, size_t(logged));
    EXPECT_EQ(out.substr(out.size() - std::string("line 11999\n").size()), "line 11999\n");
    // The newline after the 0 makes this match the first line alone, not a later one that merely
    // contains the digit.
    EXPECT_EQ(out.find("line 0\n"), std::string::npos);
}

TEST_F(LiveDriverTest, HostCommandsUseThePagesRecordingHost) {
    std::vector<std::string> seen;
    RecordingHost host([&](const std::string& text) { seen.push_back(text); });
    sim::LiveDriver driver(host, nullptr);
    // The page launches the game itself; the driver only steps it.
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    std::string out, error;
    ASSERT_TRUE(driver.run("wait 3\nprint scene\nprint host\nprint host\n", out, error)) << error;
    const std::string ad =
        "{\"calling_method_name\":\"userActions\",\"calling_method_params\":"
        "{\"to_group\":\"AdsNormalGroup\",\"eventcode\":\"showFull\"}}";
    EXPECT_EQ(out, "MenuScene\n" + ad + "\n-\n");
    // The callback sees the message as well as print host, and printing it does not send it again.
    EXPECT_EQ(seen, std::vector<std::string>{ad});
}

}   // namespace
