/*
 * Runs reef-sim's command line inside the test process and checks its exit code, standard output
 * and standard error. Each test hands a script and options to runSim, which feeds the script to
 * sim::run through a stream and returns what was written. Two extra commands, registered by
 * objects at namespace scope, let scripts write log lines and read the clock and random numbers.
 * The log level and the random generator belong to the whole process, so the test that changes the
 * level puts it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "Sim.h"
#include "SimCommands.h"
#include "engine/Platform.h"

namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Options must come before the word run, so the caller's list is taken by value and "run -" is
// added at its end.
Result runSim(const std::string& script, std::vector<std::string> options = {}) {
    std::istringstream in(script);
    std::ostringstream out, err;
    options.push_back("run");
    options.push_back("-");
    const int code = sim::run(options, in, out, err);
    return {code, out.str(), err.str()};
}

// The text after the last newline, once trailing newlines are removed: "a\nb\n" gives "b". Text on
// a single line comes back whole, and empty text stays empty.
std::string lastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

TEST(ReefSimTest, StartShowsTheMenu) {
    // No sound has played, so print sounds gives "-", and so does the second print host, because
    // the first one took the message.
    const Result r = runSim("start\nprint scene\nprint sounds\nprint host\nprint host\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // Preloading plays nothing, and one request went to the host on the way to the menu: the
    // full-screen advertisement.
    EXPECT_EQ(r.out,
              "MenuScene\n-\n"
              "{\"calling_method_name\":\"userActions\",\"calling_method_params\":"
              "{\"to_group\":\"AdsNormalGroup\",\"eventcode\":\"showFull\"}}\n-\n");
}

TEST(ReefSimTest, PlayScriptWalksToTheMap) {
    // A # starts a comment after a command too, not just at the start of a line. The second goto
    // map passes a level and the SHOW flag, and works from the map itself.
    const Result r = runSim(
        "# the launch\n\nstart\nprint scene   # on the menu\ngoto map\nprint scene\n"
        "goto map 12 1\nprint scene\ngoto menu\nprint scene\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "MenuScene\nMapScene\nMapScene\nMenuScene\n");
}

TEST(ReefSimTest, ScriptErrorsNameTheLine) {
    // In the expected errors the leading "-" names the script, here standard input, and the number
    // counts comments and empty lines. A "-" in the output is print scene before the game has
    // started.
    const struct {
        const char* script;
        const char* error;   // the start of the last line on standard error
        const char* out;     // what ran before the error printed
    } cases[] = {
        {"print scene\nbogus 1\nprint scene\n", "-:2: unknown command 'bogus'", "-\n"},
        {"wait soon\n", "-:1: wait S: not a number: 'soon'", ""},
        {"wait -1\n", "-:1: wait: S must lie between 0 and 1000000", ""},
        {"\n# nothing\ntap Button_404\n", "-:3: no visible node named 'Button_404'", ""},
        {"print nothing\n", "-:1: unknown print 'nothing'", ""},
        {"print\n", "-:1: usage: print WHAT", ""},
        {"goto map 3 2\n", "-:1: goto map: SHOW is 0 or 1", ""},
        {"goto somewhere\n", "-:1: usage: goto menu", ""},
        {"goto level 999\n", "-:1: goto level 999: the screen did not change", ""},
        {"store set k int 1.5\n", "-:1: store set int: not an integer: '1.5'", ""},
        {"store set k bool yes\n", "-:1: store set bool: VALUE is 0 or 1", ""},
        {"store set k float 1e40\n", "-:1: store set float: out of range: '1e40'", ""},
        {"store get k\n", "-:1: usage: store set KEY", ""},
        {"touch down 1\n", "-:1: usage: touch down|move|up X Y", ""},
        {"key home\n", "-:1: usage: key back", ""},
        {"start\nprint scene\nstart\n", "-:3: start: the game has already started", "MenuScene\n"},
        {"print label\n", "-:1: usage: print label NAME", ""},
        {"marker 1 1 row\n", "-:1: marker: no level is running", ""},
        {"start\ngoto level 8\nmarker 8 0 row\n", "-:3: marker: no square (8, 0)", ""},
        {"start\ngoto level 8\nmarker 1 1 star\n", "-:3: marker: the kind is row, column, cross or colour", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The added print comes after the failing line. If the run went on past the error, its
        // output would show up in r.out and break the comparison below.
        const Result r = runSim(std::string(c.script) + "print scene\n");
        EXPECT_EQ(r.code, 2);
        // Only the last line is compared, as log lines may come before it, and only its start, so
        // a usage text may continue after the expected words.
        EXPECT_EQ(lastLine(r.err).substr(0, std::string(c.error).size()), c.error) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(ReefSimTest, StoreRoundTripAndPersistence) {
    char path[] = "/tmp/reef-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    const std::string store = std::string(path) + "/store.db";
    // The string value keeps its inner space but loses the comment and the space before it.
    // loadMsg is stored without a value, which makes it an empty string, not an absent key.
    const Result first = runSim(
        "store set coin_num int 1500\nstore set soundable bool 0\nstore set LevelPos float -1.5\n"
        "store set LifeTime string 2015-3-7 9 # not a comment\nstore set loadMsg string\n"
        "print store coin_num\nprint store soundable\nprint store LifeTime\nprint store absent\n",
        {"--store", store});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "1500\n0\n2015-3-7 9\n-\n");
    const Result second = runSim("print store coin_num\nprint store loadMsg\n", {"--store", store});
    // A second run on the same file finds the values again. The empty string prints as an empty
    // line, where an absent key would print "-".
    EXPECT_EQ(second.out, "1500\n\n");
    // Without --store every run starts fresh.
    EXPECT_EQ(runSim("print store coin_num\n").out, "-\n");
    // The folder can be removed only when empty, so the store file goes first.
    std::remove(store.c_str());
    std::remove(path);
}

TEST(ReefSimTest, CommandLineErrors) {
    // runSim adds "run" and "-" after these, so the lone --store is followed by the word run
    // rather than by the end of the command line.
    const std::vector<std::vector<std::string>> bad = {
        {"--now", "2015-13-1-0-0-0"},
        {"--now", "yesterday"},
        {"--seed", "x"},
        {"--resources", "/nonexistent/reef"},
        {"--frobnicate"},
        {"--store"},
        {"--window", "390"},
        {"--window", "0x844"},
        {"--window", "390x844px"},
    };
    for (const auto& options : bad) {
        const Result r = runSim("print scene\n", options);
        EXPECT_EQ(r.code, 2) << options[0];
        // The script would print a line if it ran, so empty output shows that a bad option stops
        // the program before the first command.
        EXPECT_EQ(r.out, "") << options[0];
        EXPECT_NE(r.err.find("reef-sim: "), std::string::npos) << r.err;
    }
    std::istringstream in;
    std::ostringstream out, err;
    // No command at all, run without a script, a script file that does not exist, and an unknown
    // command all give the same code as a script error.
    EXPECT_EQ(sim::run({}, in, out, err), 2);
    EXPECT_EQ(sim::run({"run"}, in, out, err), 2);
    EXPECT_EQ(sim::run({"run", "/nonexistent/script"}, in, out, err), 2);
    EXPECT_EQ(sim::run({"dance"}, in, out, err), 2);
}

// Commands of other areas register themselves the same way; these two exist only here.
// test-log [LEVEL:]TEXT
const sim::Command testLog("test-log", [](sim::Context&, const sim::Args& args) {
    // The rest of the line is taken as written, so the two spaces in "second  line" reach the log.
    std::string text = args.rest(1);
    engine::LogLevel level = engine::LogLevel::Info;
    const size_t colon = text.find(':');
    // The prefix is cut off only when it names a level: "error:e" logs "e" as an error, while a
    // colon after any other word stays in the text, at level Info.
    if (colon != std::string::npos && engine::parseLogLevel(text.substr(0, colon), level)) text.erase(0, colon + 1);
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    engine::logAt(level, "%s", text.c_str());
});
const sim::Print testClock("test-clock", [](sim::Context& sim, const sim::Args&) {
    const std::tm t = engine::clock::localTime(engine::clock::now());
    char text[64];
    // tm counts years from 1900 and months from 0. The numbers are not padded, in the form that
    // --now takes, so the output can be compared with the option.
    std::snprintf(text, sizeof text, "%d-%d-%d-%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    // Seeds again on every print, so each one shows the first number of a fresh seed rather than
    // the next number of a running sequence.
    engine::random::seedFromTime();
    sim.print(std::string(text) + " " + std::to_string(engine::random::lrand48()));
});

TEST(ReefSimTest, LogGoesToStandardErrorAndToPrintLog) {
    // The first print log takes both lines and the second prints nothing, not even "-". The third
    // line is logged after the last print, so it can be seen on standard error only.
    const Result r = runSim("test-log first line\ntest-log second  line\nprint log\nprint log\ntest-log third\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "first line\nsecond  line\n");
    EXPECT_NE(r.err.find("first line\nsecond  line\n"), std::string::npos);
    EXPECT_NE(r.err.find("third\n"), std::string::npos);
}

// print log keeps every line; standard error shows those of the log level and above.
TEST(ReefSimTest, StandardErrorShowsTheLogLevelAndPrintLogEveryLine) {
    const std::string script = "test-log error:e\ntest-log warning:w\ntest-log info:i\ntest-log debug:d\nprint log\n";
    struct Case {
        engine::LogLevel level;
        const char* shown;
    };
    // The level outlives the run, so it is saved here and restored after the loop. The checks
    // inside are EXPECT, which do not leave the test early and skip the restoring.
    const engine::LogLevel before = engine::logLevel();
    // Each level shows its own lines and those of the graver levels, so every case adds one line
    // to the one before, while print log gives all four each time.
    for (const Case& c : {Case{engine::LogLevel::Error, "e\n"}, Case{engine::LogLevel::Warning, "e\nw\n"},
                          Case{engine::LogLevel::Info, "e\nw\ni\n"}, Case{engine::LogLevel::Debug, "e\nw\ni\nd\n"}}) {
        engine::setLogLevel(c.level);
        const Result r = runSim(script);
        EXPECT_EQ(r.out, "e\nw\ni\nd\n") << engine::logLevelName(c.level);
        EXPECT_EQ(r.err, c.shown) << engine::logLevelName(c.level);
    }
    engine::setLogLevel(before);
}

TEST(ReefSimTest, NowAndSeed) {
    // With --seed 7 the first seeding from the time uses 7 and the next one 8, so the expected
    // numbers are the first draws after those two seeds.
    engine::random::srand48(7);
    const long first = engine::random::lrand48();
    engine::random::srand48(8);
    const long second = engine::random::lrand48();
    // The clock moves with the waited time and shows whole seconds: 2.5 s after 9:05:00 it reads
    // 9:05:02.
    const Result r = runSim("print test-clock\nwait 2.5\nprint test-clock\nprint music\n",
                            {"--now", "2015-3-7-9-5-0", "--seed", "7"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "2015-3-7-9-5-0 " + std::to_string(first) + "\n2015-3-7-9-5-2 " + std::to_string(second) + "\n-\n");
}

}   // namespace
