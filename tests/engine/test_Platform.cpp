/*
 * Checks the services beneath the engine: random numbers, local time and logging. Generators are
 * compared with the C library or with replays of a fixed seed, the clock with known UTC seconds in
 * three time zones, and log lines with what a sink, standard error or a file receives. The fixed
 * seed, time zone and log level outlast a test, so they are put back for those that follow.
 */
#include <cstdlib>
#include <fstream>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class PlatformTest : public EngineTest {
protected:
    // Clearing the seed here, not at the end of a test, also covers a test that a failed ASSERT
    // cuts short.
    void TearDown() override {
        random::clearFixedSeed();
        EngineTest::TearDown();
    }
};

// Draws must match exactly, hence no tolerance. Every third draw is a drand48, which shows that
// both kinds advance one shared state.
TEST_F(PlatformTest, Rand48MatchesTheCLibrary) {
    for (long seed : {0L, 1L, 42L, 123456789L, -1L, 0x7fffffffL, 1700000000L}) {
        SCOPED_TRACE(seed);
        ::srand48(seed);
        random::srand48(seed);
        for (int i = 0; i < 200; ++i) {
            if (i % 3 == 2) {
                ASSERT_EQ(random::drand48(), ::drand48()) << "draw " << i;
            } else {
                ASSERT_EQ(random::lrand48(), ::lrand48()) << "draw " << i;
            }
        }
    }
}

// One counter serves both sources: starting at 7, the three seedings take 7, 8 and 9. Each is then
// replayed from its number, so uniform() seeded with 8 must repeat the value seen in the middle.
TEST_F(PlatformTest, FixedSeedsCountUpAcrossBothSources) {
    random::setFixedSeed(7);
    random::seedFromTime();   // 7
    long first = random::lrand48();
    random::seedUniformFromTime();   // 8
    float u8 = random::uniform();
    random::seedFromTime();   // 9
    long third = random::lrand48();
    random::srand48(7);
    EXPECT_EQ(first, random::lrand48());
    random::srand48(9);
    EXPECT_EQ(third, random::lrand48());
    random::setFixedSeed(8);
    random::seedUniformFromTime();
    EXPECT_EQ(u8, random::uniform());
}

TEST_F(PlatformTest, UniformStaysBelowOne) {
    random::setFixedSeed(3);
    random::seedUniformFromTime();
    float lo = 1, hi = 0;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float u = random::uniform();
        ASSERT_GE(u, 0.0f);
        // The bound is strict because a float can round up to 1: 4294967295 / 4294967296 becomes
        // exactly 1.
        ASSERT_LT(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        sum += u;
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_NEAR(sum / 20000, 0.5, 0.02);
}

TEST_F(PlatformTest, LocalCalendarHonoursTheTimeZone) {
    const char* old = std::getenv("TZ");
    // Copied at once, because setenv may overwrite the text that getenv pointed to; later, old
    // only tells whether TZ was set.
    std::string saved = old ? old : "";
    struct Case {
        const char* tz;
        time_t utc;   // 2024-03-01 00:30:00 local
    };
    // POSIX zone offsets count westward: JST-9 is nine hours ahead of UTC, so the same local time
    // comes 32400 s earlier, while with EST5 it comes 18000 s later.
    const Case cases[] = {{"UTC0", 1709253000}, {"JST-9", 1709253000 - 9 * 3600}, {"EST5", 1709253000 + 5 * 3600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        EXPECT_EQ(clock::fromLocal(2024, 3, 1, 0, 30, 0), c.utc);
        std::tm tm = clock::localTime(c.utc);
        EXPECT_EQ(tm.tm_year, 124);
        EXPECT_EQ(tm.tm_mon, 2);
        EXPECT_EQ(tm.tm_mday, 1);
        EXPECT_EQ(tm.tm_hour, 0);
        EXPECT_EQ(tm.tm_min, 30);
        // One second before is the last day of February (a leap year).
        EXPECT_EQ(clock::localTime(c.utc - 1800 - 1).tm_mday, 29);
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
}

TEST_F(PlatformTest, LogLevelsNameAndParse) {
    struct Case {
        const char* text;
        bool ok;
        LogLevel level;
    };
    const Case cases[] = {{"error", true, LogLevel::Error},  {"WARNING", true, LogLevel::Warning},
                          {"warn", true, LogLevel::Warning}, {"Info", true, LogLevel::Info},
                          {"debug", true, LogLevel::Debug},  {"verbose", false, LogLevel::Info},
                          {"", false, LogLevel::Info},       {"debug ", false, LogLevel::Info}};
    for (const Case& c : cases) {
        // A failed parse must leave this value alone, which is why the rejected rows expect Info.
        LogLevel parsed = LogLevel::Info;
        EXPECT_EQ(parseLogLevel(c.text, parsed), c.ok) << c.text;
        EXPECT_EQ(parsed, c.level) << c.text;
        if (c.ok) {
            EXPECT_TRUE(parseLogLevel(logLevelName(c.level), parsed) && parsed == c.level) << c.text;
        }
    }
}

// Without a sink a line reaches standard error when its level is shown; a sink hears every line.
TEST_F(PlatformTest, TheLevelChoosesWhatTheHostShowsAndASinkHearsAll) {
    const LogLevel before = logLevel();
    const LogLevel all[] = {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug};
    for (LogLevel chosen : all) {
        setLogLevel(chosen);
        std::vector<LogLevel> heard;
        // The sink refers to a vector of this round, so it is taken out again before the round
        // ends.
        setLogSink([&heard](LogLevel level, const std::string&) { heard.push_back(level); });
        for (LogLevel level : all) logAt(level, "%s", logLevelName(level));
        EXPECT_EQ(heard, std::vector<LogLevel>(std::begin(all), std::end(all)));

        setLogSink(nullptr);
        ::testing::internal::CaptureStderr();
        logError("%s", "error");
        logWarning("%s", "warning");
        log("%s", "info");
        logDebug("%s", "debug");
        const std::string shown = ::testing::internal::GetCapturedStderr();
        std::string expected;
        // Levels are numbered from the gravest up: choosing Warning shows error and warning and
        // drops the other two.
        for (LogLevel level : all)
            if (int(level) <= int(chosen)) expected += std::string(logLevelName(level)) + "\n";
        EXPECT_EQ(shown, expected) << logLevelName(chosen);
    }
    setLogLevel(before);
}

TEST_F(PlatformTest, LogLinesGoToTheSinkAndTheFile) {
    log("plain %d", 1);
    log("trailing newline %s\n", "x");
    std::string longText(3000, 'a');
    log("%s", longText.c_str());
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_EQ(logLines[0], "plain 1");
    EXPECT_EQ(logLines[1], "trailing newline x");
    EXPECT_EQ(logLines[2], longText);
    std::string path = std::string(REEF_BINARY_DIR) + "/test-platform.log";
    // Only the first line is read back, so one left by an earlier run must not be there.
    std::remove(path.c_str());
    ASSERT_TRUE(setLogFile(path));
    log("to the file %s", "too");
    setLogFile("");
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "to the file too");
    EXPECT_EQ(logLines.back(), "to the file too");
}

}   // namespace
