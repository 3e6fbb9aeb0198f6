/*
 * Counts days and seconds between stored local dates and now, and writes the stamps those counts
 * start from. Day counts add the rest of the first year, the full years between and the elapsed
 * part of the last, using -1 as the mark for an invalid or reversed pair. diffTime uses the day
 * count as a gate and then measures real seconds, restamping the lives clock when nothing positive
 * comes out. Reading a date can write as well: readStoredDate replaces a future date in the store,
 * so neither call is a pure query.
 */
#include "DataUtil.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

#include "StringUtil.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

// The row is chosen by leap(), 0 or 1, and the column is the month minus one.
const int kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

bool isCalendarDate(int month, int day) { return month >= 1 && month <= 12 && day >= 1 && day <= 31; }

// Leap years in [1, year]; works for any sign through floor division.
long long leapsUpTo(long long year) {
    // Integer division in C++ rounds toward zero, so -1 / 4 would be 0; the negative branch gives
    // -((1 + 3) / 4) = -1, the true floor.
    auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return floorDiv(year, 4) - floorDiv(year, 100) + floorDiv(year, 400);
}

// Days in the years strictly between y1 and y2 (y1 < y2).
long long daysBetweenYears(long long y1, long long y2) {
    // From 2023 to 2026 two years lie between, 730 days. leapsUpTo(2025) - leapsUpTo(2023) is 491
    // - 490, which adds the leap day of 2024 and gives 731.
    const long long years = y2 - y1 - 1;
    return years * 365 + (leapsUpTo(y2 - 1) - leapsUpTo(y1));
}

int clampToInt(long long value) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// A field of a stored date: decimal digits with an optional leading minus, nothing else.
bool isNumber(const std::string& field) {
    const size_t first = !field.empty() && field[0] == '-' ? 1 : 0;
    // At most nine digits keeps the value below INT_MAX, so the later conversion cannot overflow.
    // A lone minus fails because no digit follows it.
    return field.size() > first && field.size() - first <= 9 &&
           field.find_first_not_of("0123456789", first) == std::string::npos;
}

std::tm nowLocal() { return engine::clock::localTime(engine::clock::now()); }

}   // namespace

int DataUtil::leap(long year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

int DataUtil::count_day(int year, int month, int day, bool fromStart) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    const int* lengths = kMonthDays[leap(year)];
    int days = 0;
    if (fromStart) {
        // For 1 March 2024 this starts at 1 and adds 31 and 29, giving day 61.
        days = day;
        for (int m = 1; m < month; ++m) days += lengths[m - 1];
    } else {
        days = lengths[month - 1] - day;
        for (int m = month + 1; m <= 12; ++m) days += lengths[m - 1];
    }
    return days;
}

int DataUtil::count_year(int y1, int m1, int d1, int y2, int m2, int d2, bool anyOrder) {
    if (!isCalendarDate(m1, d1) || !isCalendarDate(m2, d2)) {
        engine::logWarning("time is wrong!");
        return -1;
    }
    // Within one year the days of the year decide the order. Year, month and day are then swapped
    // together, so the branches below see the earlier date first.
    if (anyOrder && (y1 > y2 || (y1 == y2 && count_day(y1, m1, d1, true) > count_day(y2, m2, d2, true)))) {
        std::swap(y1, y2);
        std::swap(m1, m2);
        std::swap(d1, d2);
    }
    long long days;
    if (y1 < y2) {
        // From 30 December 2023 to 2 January 2025: 1 day left in 2023, 366 for 2024 and 2 into
        // 2025 make 369.
        days = count_day(y1, m1, d1, false) + daysBetweenYears(y1, y2) + count_day(y2, m2, d2, true);
    } else if (y1 == y2) {
        days = count_day(y2, m2, d2, true) - count_day(y1, m1, d1, true);
    } else {
        days = -1;
    }
    // Catches both a later first year and, within the same year, a later first day, so callers see
    // one failure value.
    if (days < 0) {
        engine::logWarning("time is wrong!");
        return -1;
    }
    const long count = static_cast<long>(std::min<long long>(days, INT_MAX));
    engine::logDebug("在%d.%d.%d - %d.%d.%d之间有%ld天\n", y1, m1, d1, y2, m2, d2, count);
    return static_cast<int>(count);
}

int DataUtil::diffCountData(int year, int month, int day, bool anyOrder) {
    const std::tm now = nowLocal();
    return count_year(year, month, day, now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, anyOrder);
}

int DataUtil::diffTime(int year, int month, int day, int hour, int minute, int second) {
    // A date after today or an invalid one gives -1 and leaves elapsed at 0, which leads to the
    // restamp below. A moment later today passes this gate with 0 days and ends there too, through
    // a negative difference.
    const int days = diffCountData(year, month, day, false);
    long long elapsed = 0;
    if (days != -1) {
        // Through the C library, daylight saving resolved: a stamp from before a change of the
        // clocks is one real hour more or less away than its fields say.
        const bool moment = hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60;
        const std::time_t local = moment ? engine::clock::fromLocal(year, month, day, hour, minute, second) : -1;
        if (local != -1) {
            elapsed = static_cast<long long>(engine::clock::now()) - local;
        } else {
            // Beyond what the C library's calendar holds: counted by its fields, saturating.
            const std::tm now = nowLocal();
            // One day apart, from 23:00 to 01:00, this is 86400 + (1 - 23) * 3600 = 7200 seconds.
            // The widening to long long keeps large day counts from overflowing before the clamp.
            elapsed = static_cast<long long>(days) * 86400 + (static_cast<long long>(now.tm_hour) - hour) * 3600 +
                      (static_cast<long long>(now.tm_min) - minute) * 60 + now.tm_sec - static_cast<long long>(second);
        }
    }
    if (elapsed > 0) return clampToInt(elapsed);
    recordLifeTime();
    return 0;
}

void DataUtil::recordLifeTime() { recordLifeTime(engine::clock::now()); }

void DataUtil::recordLifeTime(std::time_t moment) {
    engine::Store& store = engine::Store::instance();
    // The batch spans both writes to the end of the function, so the text and the seconds cannot
    // be stored apart and disagree.
    engine::Store::Batch both;
    store.setStringForKey("LifeTime", momentText(moment));
    store.setStringForKey(LIFE_TIME_SECONDS, std::to_string(static_cast<long long>(moment)));
}

std::string DataUtil::momentText(std::time_t moment) {
    const std::tm t = engine::clock::localTime(moment);
    // Six ints of at most 11 characters, five dashes and the terminator need 72 bytes, so the text
    // is not cut.
    char text[96];
    std::snprintf(text, sizeof text, "%d-%d-%d-%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return text;
}

void DataUtil::recordTime(const std::string& key) {
    const std::tm now = nowLocal();
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    engine::Store::instance().setStringForKey(key, text);
}

std::vector<int> DataUtil::readDate(const std::string& text, size_t count) {
    std::vector<std::string> parts;
    StringUtil::split(text, "-", parts);
    std::vector<int> fields(count, 0);
    for (size_t i = 0; i < count && i < parts.size(); ++i) fields[i] = StringUtil::strToInt(parts[i]);
    return fields;
}

std::vector<int> DataUtil::readStoredDate(const std::string& key, const std::string& absentDate) {
    const std::string text = engine::Store::instance().getStringForKey(key, absentDate);
    std::vector<std::string> parts;
    StringUtil::split(text, "-", parts);
    // Exactly three parts are required, so a full moment with its six fields is refused as a date.
    const bool readable = parts.size() == 3 && isNumber(parts[0]) && isNumber(parts[1]) && isNumber(parts[2]);
    const std::vector<int> fields = readDate(text, 3);
    if (!readable || !isCalendarDate(fields[1], fields[2])) {
        engine::logWarning("DataUtil: stored %s \"%s\" is not a date; counted as long past", key.c_str(), text.c_str());
        return readDate(absentDate, 3);
    }
    const std::tm now = nowLocal();
    const std::vector<int> today = {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
    // Vectors compare element by element, and year, month, day is the order of dates: {2025, 1, 2}
    // is greater than {2024, 12, 31}.
    if (fields > today) {
        engine::logWarning("DataUtil: stored %s \"%s\" is after today; read as today's", key.c_str(), text.c_str());
        // Storing today's date repairs the entry, so later reads find a usable date and the
        // warning does not repeat.
        recordTime(key);
        return today;
    }
    return fields;
}
