/*
 * Checks DataUtil's calendar arithmetic and its stored date stamps against a clock fixed at
 * 9:05:00 on 7 March 2015. Expected day counts come from small tables and from daysFromCivil, a
 * separate formula that is compared with count_year over 2000 pseudo-random pairs of dates. Stamps
 * are read back from the store, because diffTime and readStoredDate may rewrite what is stored as
 * well as return a value. The clock, the log sink and the store are shared by the whole process,
 * so the fixture sets them before each test and gives them back after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "DataUtil.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, computed independently of DataUtil.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months of the year before, which puts the leap day at the very
    // end of a counting year.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 belongs to era -1, where plain division would
    // give 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months are numbered from March = 0 to February = 11, and (153 * month + 2) / 5 gives the
    // days before each: 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01 the year is 1969, so era is 4, yoe 369, doy 306
    // and doe 135080; 584388 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

class DataUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::instance().close();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
        // The present moment that the expected values of most tests below are reckoned from.
        setNow(2015, 3, 7, 9, 5, 0);
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        // A clock left fixed would carry over into whatever test runs next.
        engine::clock::useSystemClock();
        engine::Store::instance().close();
    }
    static void setNow(int y, int mo, int d, int h, int mi, int s) {
        engine::clock::setNow(engine::clock::fromLocal(y, mo, d, h, mi, s));
    }
    // "-" stands for no stamp at all.
    static std::string lifeTime() { return engine::Store::instance().getStringForKey("LifeTime", "-"); }
    std::vector<std::string> logged;
};

TEST_F(DataUtilTest, LeapYears) {
    const struct {
        long year;
        int leap;
    } cases[] = {{2000, 1}, {2016, 1}, {1900, 0}, {2015, 0}, {2400, 1}, {2100, 0}, {1996, 1}};
    // The result is a number, 1 or 0, and is added to February's length further down. 1900 and
    // 2100 fail the rule of 400 that 2000 and 2400 meet.
    for (const auto& c : cases) EXPECT_EQ(DataUtil::leap(c.year), c.leap) << c.year;
}

TEST_F(DataUtilTest, DayOfYearAndDaysLeft) {
    // With `fromStart` the day itself counts, so 1 January is 1 and 31 December 2016 is 366.
    // Without it the days still to come are counted: 365 - 15 = 350 for 15 January 2015.
    const struct {
        int y, m, d;
        bool fromStart;
        int expected;
    } cases[] = {
        {2015, 12, 31, false, 0}, {2016, 12, 31, true, 366}, {2015, 1, 15, false, 350}, {2015, 1, 1, true, 1},
        {2016, 3, 1, true, 61},   {2015, 3, 1, true, 60},    {2016, 1, 1, false, 365},  {2015, 12, 31, true, 365},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataUtil::count_day(c.y, c.m, c.d, c.fromStart), c.expected)
            << c.y << "-" << c.m << "-" << c.d << " " << c.fromStart;
}

TEST_F(DataUtilTest, DaysBetweenDates) {
    // A second date before the first gives -1 as a mark, not as a distance. The last row crosses
    // 1900, which has no leap day: 1 + 365 = 366.
    const struct {
        int y1, m1, d1, y2, m2, d2, expected;
    } cases[] = {
        {2015, 12, 31, 2016, 1, 1, 1}, {2016, 2, 28, 2016, 3, 1, 2},    {2015, 3, 7, 2015, 3, 7, 0},
        {2015, 3, 8, 2015, 3, 7, -1},  {2016, 1, 1, 2015, 12, 31, -1},  {1969, 1, 1, 2015, 3, 7, 16866},
        {2015, 2, 28, 2015, 3, 1, 1},  {1899, 12, 31, 1901, 1, 1, 366},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataUtil::count_year(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2, false), c.expected)
            << c.y1 << "-" << c.m1 << "-" << c.d1 << " .. " << c.y2 << "-" << c.m2 << "-" << c.d2;
}

TEST_F(DataUtilTest, DaysBetweenDatesAgreesWithTheCalendar) {
    // A deterministic sweep over four centuries of date pairs.
    unsigned long long x = 12345;
    // A linear congruential generator whose unsigned arithmetic wraps by definition, so each run
    // sees the same dates. The upper bits are used because the low bits of such a generator repeat
    // after short periods. The result lies in 0..range - 1.
    auto next = [&x](unsigned range) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((x >> 33) % range);
    };
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < 2000; ++i) {
        int y[2], m[2], d[2];
        for (int k = 0; k < 2; ++k) {
            y[k] = 1850 + next(400);
            m[k] = 1 + next(12);
            // The leap day is added for February only, so the day drawn next exists in its month.
            const int length = monthDays[m[k] - 1] + (m[k] == 2 ? DataUtil::leap(y[k]) : 0);
            d[k] = 1 + next(unsigned(length));
        }
        const long long expected =
            daysFromCivil(y[1], unsigned(m[1]), unsigned(d[1])) - daysFromCivil(y[0], unsigned(m[0]), unsigned(d[0]));
        // With the last flag false, any backward pair must give -1, however far apart the dates
        // are.
        ASSERT_EQ(DataUtil::count_year(y[0], m[0], d[0], y[1], m[1], d[1], false), expected < 0 ? -1 : expected)
            << y[0] << "-" << m[0] << "-" << d[0] << " .. " << y[1] << "-" << m[1] << "-" << d[1];
        // With the flag true the order no longer matters and the distance is returned: three days
        // backward gives 3.
        ASSERT_EQ(DataUtil::count_year(y[0], m[0], d[0], y[1], m[1], d[1], true), expected < 0 ? -expected : expected);
    }
}

TEST_F(DataUtilTest, LogLines) {
    DataUtil::count_year(2015, 12, 31, 2016, 1, 1, false);
    DataUtil::count_year(2015, 3, 8, 2015, 3, 7, false);
    // One line per call, and the count has to hold before the two entries are read.
    ASSERT_EQ(logged.size(), 2u);
    // Line breaks at the end are cut off before comparing, so the sink may deliver the line with
    // or without one.
    EXPECT_EQ(logged[0].substr(0, logged[0].find_last_not_of('\n') + 1), "在2015.12.31 - 2016.1.1之间有1天");
    EXPECT_EQ(logged[1].substr(0, logged[1].find_last_not_of('\n') + 1), "time is wrong!");
}

TEST_F(DataUtilTest, DaysSinceStoredDates) {
    // The stored defaults lie long before any real date.
    EXPECT_GT(DataUtil::diffCountData(1969, 1, 1, false), 16000);
    EXPECT_GT(DataUtil::diffCountData(1969, 12, 31, false), 16000);
    // Yesterday is 1, today 0, and a date still to come gives the same -1 as count_year.
    EXPECT_EQ(DataUtil::diffCountData(2015, 3, 6, false), 1);
    EXPECT_EQ(DataUtil::diffCountData(2015, 3, 7, false), 0);
    EXPECT_EQ(DataUtil::diffCountData(2015, 3, 8, false), -1);
    // The clock moves with virtual time: a day later yesterday is two days ago.
    engine::clock::advance(86400);
    EXPECT_EQ(DataUtil::diffCountData(2015, 3, 6, false), 2);
}

TEST_F(DataUtilTest, SecondsSinceAMoment) {
    EXPECT_EQ(DataUtil::diffTime(2015, 3, 7, 8, 5, 0), 3600);
    // One second short of a full day: 86400 - 1.
    EXPECT_EQ(DataUtil::diffTime(2015, 3, 6, 9, 5, 1), 86399);
    EXPECT_EQ(DataUtil::diffTime(2015, 3, 7, 9, 4, 59), 1);
    // Moments in the past are only measured; up to here nothing has been stamped.
    EXPECT_FALSE(engine::Store::instance().hasKey("LifeTime"));
    // Tomorrow, and the present second, reset the lives clock to now.
    EXPECT_EQ(DataUtil::diffTime(2015, 3, 8, 9, 5, 0), 0);
    EXPECT_EQ(lifeTime(), "2015-3-7-9-5-0");
    engine::Store::instance().close();
    EXPECT_EQ(DataUtil::diffTime(2015, 3, 7, 9, 5, 0), 0);
    EXPECT_EQ(lifeTime(), "2015-3-7-9-5-0");
    // Later today is in the future too.
    engine::Store::instance().close();
    // The date is today's, so comparing dates alone would miss that the moment is 55 minutes
    // ahead.
    EXPECT_EQ(DataUtil::diffTime(2015, 3, 7, 10, 0, 0), 0);
    EXPECT_EQ(lifeTime(), "2015-3-7-9-5-0");
    // The default moment: long past.
    EXPECT_GT(DataUtil::diffTime(1969, 12, 31, 23, 59, 59), 1400000000);
}

TEST_F(DataUtilTest, Stamps) {
    // The single-digit second shows that fields are stored without leading zeros.
    setNow(2016, 12, 31, 23, 59, 9);
    DataUtil::recordLifeTime();
    DataUtil::recordTime("reward_time");
    DataUtil::recordTime("spin_time");
    auto& store = engine::Store::instance();
    EXPECT_EQ(lifeTime(), "2016-12-31-23-59-9");
    EXPECT_EQ(store.getStringForKey("reward_time", "-"), "2016-12-31");
    EXPECT_EQ(store.getStringForKey("spin_time", "-"), "2016-12-31");
    setNow(2017, 1, 2, 0, 0, 0);
    // Little more than 24 hours have passed, but two midnights: whole calendar days are counted,
    // not spans of 86400 seconds.
    EXPECT_EQ(DataUtil::diffCountData(2016, 12, 31, false), 2);
}

TEST_F(DataUtilTest, StoredDatesReadAsFields) {
    const struct {
        const char* text;
        size_t count;
        std::vector<int> fields;
    } cases[] = {
        {"2015-3-7", 3, {2015, 3, 7}},
        {"2015-3-7-9-5-0", 6, {2015, 3, 7, 9, 5, 0}},
        {"1969-12-31-23-59-59", 3, {1969, 12, 31}},   // the first fields only
        {"2015-3", 3, {2015, 3, 0}},                  // missing fields are 0
        {"", 6, {0, 0, 0, 0, 0, 0}},
        {"a-b-c", 3, {0, 0, 0}},
    };
    // The result has exactly `count` fields: further ones in the text are dropped, and missing or
    // unreadable ones become 0.
    for (const auto& c : cases) EXPECT_EQ(DataUtil::readDate(c.text, c.count), c.fields) << c.text;
}

TEST_F(DataUtilTest, AStoredDateInTheFutureReadsAsToday) {
    // The phone's clock was once set ahead and the day's reward or free spin taken then: the
    // feature waits one day, not until that date comes.
    for (const char* key : {"reward_time", "spin_time"}) {
        engine::Store::instance().close();
        // Leaves only this key's message to be counted below.
        logged.clear();
        engine::Store::instance().setStringForKey(key, "2016-1-20");
        EXPECT_EQ(DataUtil::readStoredDate(key, "1969-1-1"), (std::vector<int>{2015, 3, 7})) << key;
        // The stored text is rewritten too. Were only the returned value changed, the same future
        // date would read as today again tomorrow, and the wait would not end.
        EXPECT_EQ(engine::Store::instance().getStringForKey(key, "-"), "2015-3-7") << key;
        ASSERT_EQ(logged.size(), 1u) << key;
        EXPECT_EQ(logged[0], std::string("DataUtil: stored ") + key + " \"2016-1-20\" is after today; read as today's");
        setNow(2015, 3, 8, 9, 5, 0);
        const std::vector<int> next = DataUtil::readStoredDate(key, "1969-1-1");
        // One day later the rewritten date is one day old.
        EXPECT_EQ(DataUtil::diffCountData(next[0], next[1], next[2], false), 1) << key;
        // Back to 7 March, or the second key would be read on the 8th.
        setNow(2015, 3, 7, 9, 5, 0);
    }
    // Today's own date and earlier ones read as they are.
    engine::Store::instance().setStringForKey("reward_time", "2015-3-7");
    EXPECT_EQ(DataUtil::readStoredDate("reward_time", "1969-1-1"), (std::vector<int>{2015, 3, 7}));
    engine::Store::instance().setStringForKey("reward_time", "2014-12-31");
    EXPECT_EQ(DataUtil::readStoredDate("reward_time", "1969-1-1"), (std::vector<int>{2014, 12, 31}));
}

TEST_F(DataUtilTest, UnreadableDatesAreSafe) {
    // Malformed stored fields read as 0 (or anything): no crash, no endless loop, and a lives
    // moment that cannot be read gives no time and is restamped.
    const struct {
        int y, m, d;
    } bad[] = {{2015, 0, 7}, {2015, 13, 1}, {2015, -1, 1}, {0, 0, 0}, {2015, 3, 0}, {2015, 3, 32}};
    // Each bad date is tried twice: as a date it gives the -1 of a future one, as a lives moment
    // it gives 0 seconds and a fresh stamp of the present.
    for (const auto& b : bad) {
        EXPECT_EQ(DataUtil::diffCountData(b.y, b.m, b.d, false), -1) << b.y << "-" << b.m << "-" << b.d;
        engine::Store::instance().close();
        EXPECT_EQ(DataUtil::diffTime(b.y, b.m, b.d, 0, 0, 0), 0);
        EXPECT_EQ(lifeTime(), "2015-3-7-9-5-0");
    }
    // Here 0 means that the month does not exist; a real date counted from the start gives at
    // least 1.
    EXPECT_EQ(DataUtil::count_day(2015, 13, 1, true), 0);
    // A day outside the month's range counts nothing, rather than overflowing.
    EXPECT_EQ(DataUtil::count_day(2015, 12, INT_MAX, true), 0);
    EXPECT_EQ(DataUtil::count_day(2015, 1, INT_MIN, false), 0);
    // Absurd years and times saturate.
    EXPECT_EQ(DataUtil::count_year(INT_MIN, 1, 1, INT_MAX, 12, 31, false), INT_MAX);
    EXPECT_EQ(DataUtil::diffTime(-2000000000, 1, 1, 0, 0, 0), INT_MAX);
    // 2^31 hours back alone are about 7.7 million million seconds, far beyond an int, so the
    // result stops at INT_MAX instead of wrapping to a negative time.
    EXPECT_EQ(DataUtil::diffTime(2015, 3, 7, INT_MIN, INT_MIN, INT_MIN), INT_MAX);
}

}   // namespace
