/*
 * Gives the time, either from the system or from a manual clock. After setNow() the time moves
 * only through advance() or another setNow(), until useSystemClock() is called.
 */
#include <cmath>
#include <ctime>

#include "engine/Platform.h"

namespace engine {
namespace clock {

namespace {
bool useStart = false;
time_t start = 0;
double elapsed = 0;
}   // namespace

time_t now() {
    if (!useStart) return std::time(nullptr);
    // Whole seconds only: after two advances of 0.6, elapsed is 1.2 and the time is start + 1.
    return start + time_t(std::floor(elapsed));
}

void setNow(time_t t) {
    useStart = true;
    start = t;
    elapsed = 0;
}

void useSystemClock() { useStart = false; }

void advance(double seconds) {
    if (seconds > 0) elapsed += seconds;
}

std::tm localTime(time_t t) {
    tzset();   // TZ may have changed since the last call
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

time_t fromLocal(int year, int month, int day, int hour, int minute, int second) {
    tzset();
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}   // namespace clock
}   // namespace engine
