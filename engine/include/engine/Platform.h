// Log, random numbers and the local calendar clock.
#pragma once

#include <cstdarg>
#include <ctime>
#include <functional>
#include <string>

namespace engine {

// One formatted line per call (a trailing newline is added when missing). Goes to the log file
// when one is set, to the sink when one is set, and to stderr when neither is; the sink gets the
// line without its newline. Safe from any thread. The game's texts are its own.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);        // null: back to stderr
bool setLogFile(const std::string& path);

namespace random {
// The 48-bit linear congruential generator with srand48/lrand48/drand48 semantics
// (X' = 0x5DEECE66D X + 11 mod 2^48; srand48 sets X = seed << 16 | 0x330E).
void srand48(long seed);
long lrand48();        // 0 .. 2^31 - 1
double drand48();      // [0, 1)
// Seeds the 48-bit generator "with the current time", unless a fixed seed was set: then with
// that seed, the next call with seed + 1, and so on.
void seedFromTime();
// A separate uniform source in [0, 1), seeded the same way by seedUniformFromTime().
float uniform();
void seedUniformFromTime();
void setFixedSeed(long firstSeed);
void clearFixedSeed();
}  // namespace random

namespace clock {
// Seconds since the epoch. With a start set, the clock starts there and advances with the
// director's virtual time; otherwise it is the system clock.
time_t now();
void setNow(time_t start);
void useSystemClock();
void advance(double seconds);     // the director calls this every frame
std::tm localTime(time_t t);
time_t fromLocal(int year, int month, int day, int hour, int minute, int second);
}  // namespace clock

}  // namespace engine
