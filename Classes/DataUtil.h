// Date arithmetic for the economy's timers (lives, the daily reward, the free spin) and the
// stamping of the stored dates. All dates are local calendar dates read from engine::clock, so
// tests and reef-sim --now decide what "now" is.
//
// Stored forms: a moment "%d-%d-%d-%d-%d-%d" (year, month 1-12, day, hour, minute, second) under
// "LifeTime", a date "%d-%d-%d" under "reward_time" and "spin_time"; no zero padding. Beside the
// local text, "LifeTimeSeconds" holds the same moment as decimal seconds since the epoch (a string,
// so that it outlives 2038): real time, which neither daylight saving nor a change of time zone
// moves.
#pragma once

#include <ctime>
#include <string>
#include <vector>

class DataUtil {
public:
    // 1 for a leap year (divisible by 4 and not by 100, or by 400), else 0.
    static int leap(long year);
    // fromStart true: the day of the year (1 January is 1); false: the days left in the year
    // after the date (31 December gives 0).
    static int count_day(int year, int month, int day, bool fromStart);
    // Whole days from date 1 to date 2, or -1 (logging "time is wrong!") when date 1 lies after
    // date 2 or a date is not a calendar date (month outside 1-12, day outside 1-31). With
    // `anyOrder` true the dates may come in either order and the count is never negative.
    static int count_year(int y1, int m1, int d1, int y2, int m2, int d2, bool anyOrder);
    // count_year from the date to today; -1 when the date is after today.
    static int diffCountData(int year, int month, int day, bool anyOrder);
    static constexpr const char* LIFE_TIME_SECONDS = "LifeTimeSeconds";

    // Seconds from the local moment to now, the moment read through the C library with daylight
    // saving resolved; when that is not positive, or the moment is not one, 0, and "LifeTime" is
    // restamped with now (a moment in the future resets the lives clock).
    static int diffTime(int year, int month, int day, int hour, int minute, int second);
    // The first `count` integer fields of a stored date or moment, split at "-" ("2015-3-7" or
    // "2015-3-7-9-5-0"); fields that are missing or unreadable are 0.
    static std::vector<int> readDate(const std::string& text, size_t count);
    // The year, month and day of the date stored under `key`. A date that cannot be read (not three
    // numbers, or not a calendar month and day) counts as long past, as an absent one does: the
    // fields of `absentDate` are given, with one log line. A date after today (the phone's clock
    // was once set ahead) reads as today's and is stored so, with one log line, instead of
    // holding its feature back until that day comes.
    static std::vector<int> readStoredDate(const std::string& key, const std::string& absentDate);
    // Stores the moment (now by default) under "LifeTime" and "LifeTimeSeconds", together.
    static void recordLifeTime();
    static void recordLifeTime(std::time_t moment);
    // A moment in the stored form of "LifeTime".
    static std::string momentText(std::time_t moment);
    // Stores today's local date under `key`.
    static void recordTime(const std::string& key);
};
