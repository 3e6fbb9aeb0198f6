/*
 * Runs tables of inputs and expected results through the static text helpers: splitting, seconds
 * to a clock text, and conversion between text and int. The cases share no state, and each failure
 * message carries its input, so a broken row can be found without a debugger.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "StringUtil.h"

namespace {

// A run of separators acts as one, so "a--b" gives two fields. A leading separator still yields an
// empty first field, a trailing one adds nothing, and empty text gives one empty field.
TEST(StringUtilTest, Split) {
    const struct {
        const char* text;
        const char* separators;
        std::vector<std::string> fields;
    } cases[] = {
        {"2015-3-7", "-", {"2015", "3", "7"}},
        {"2015-3-7-9-5-0", "-", {"2015", "3", "7", "9", "5", "0"}},
        {"a--b", "-", {"a", "b"}},
        {"-a", "-", {"", "a"}},
        {"a-", "-", {"a"}},
        {"a---", "-", {"a"}},
        {"", "-", {""}},
        {"-", "-", {""}},
        {"abc", "-", {"abc"}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"a,;b", ";,", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> fields{"kept"};
        StringUtil::split(c.text, c.separators, fields);
        // The list starts with an entry of its own, so a split that cleared it would fail every
        // row.
        std::vector<std::string> expected{"kept"};   // appends, never clears
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(fields, expected) << "'" << c.text << "' at '" << c.separators << "'";
    }
}

TEST(StringUtilTest, TimeToStr) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{599, "09:59"}, {65, "01:05"}, {0, "00:00"},  {9, "00:09"},
                 {10, "00:10"},  {60, "01:00"}, {540, "09:00"}};
    for (const auto& c : cases) EXPECT_EQ(StringUtil::timeToStr(c.seconds), c.text) << c.seconds;
}

// Parsing skips leading blanks, takes a sign and stops at the first non-digit, so "2015-3-7" reads
// as 2015. Text without a number gives 0, and values out of range clamp to the int limits.
TEST(StringUtilTest, Numbers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"  42abc", 42},
                 {"-7", -7},
                 {"+3", 3},
                 {"abc", 0},
                 {"", 0},
                 {"2015-3-7", 2015},
                 {"99999999999999", INT_MAX},
                 {"-99999999999999", INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(StringUtil::strToInt(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(StringUtil::intToStr(0), "0");
    EXPECT_EQ(StringUtil::intToStr(-15), "-15");
    EXPECT_EQ(StringUtil::intToStr(INT_MAX), "2147483647");
    EXPECT_EQ(StringUtil::_playCount, 0);
}

}   // namespace
