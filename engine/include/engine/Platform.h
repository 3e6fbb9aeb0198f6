// Log, random numbers and the local calendar clock.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

namespace engine {

// The log: one formatted line per call (a trailing newline is dropped), at one of four levels.
// `log` is the info level. A line at or above the log level goes to the host's own output:
// standard error on the desktop, logcat on a phone (__android_log_write), the console in the
// browser; and to the log file when one is set. A sink, when one is set, takes the place of the
// host's output and receives every line at every level, with its level: it decides what to
// show. Safe from any thread. The game's texts are its own.
enum class LogLevel { Error, Warning, Info, Debug };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logv(const char* format, va_list args);
void logv(LogLevel level, const char* format, va_list args);

// The level: from the environment variable REEF_LOG ("error", "warning", "info", "debug", read at
// the first line), info without it; a program may set it instead.
LogLevel logLevel();
void setLogLevel(LogLevel level);
// Whether a line of `level` is shown by the host's output (a sink still receives every line).
bool logShows(LogLevel level);
// "error", "warning", "info", "debug"; the parse also takes "warn", any case; false otherwise.
const char* logLevelName(LogLevel level);
bool parseLogLevel(const std::string& text, LogLevel& level);

using LogSink = std::function<void(const std::string& line)>;
using LevelLogSink = std::function<void(LogLevel level, const std::string& line)>;
void setLogSink(LogSink sink);
void setLogSink(LevelLogSink sink);
void setLogSink(std::nullptr_t);   // back to the host's output
// The host's own output, for a sink that passes lines on to it.
void writeLogToHost(LogLevel level, const std::string& line);
bool setLogFile(const std::string& path);

namespace random {
// The 48-bit linear congruential generator with srand48/lrand48/drand48 semantics
// (X' = 0x5DEECE66D X + 11 mod 2^48; srand48 sets X = seed << 16 | 0x330E).
void srand48(long seed);
long lrand48();     // 0 .. 2^31 - 1
double drand48();   // [0, 1)
// Seeds the 48-bit generator "with the current time", unless a fixed seed was set: then with
// that seed, the next call with seed + 1, and so on.
void seedFromTime();
// A separate uniform source in [0, 1), seeded the same way by seedUniformFromTime().
float uniform();
void seedUniformFromTime();
void setFixedSeed(long firstSeed);
void clearFixedSeed();
}   // namespace random

namespace clock {
// Seconds since the epoch. With a start set, the clock starts there and advances with the
// director's virtual time; otherwise it is the system clock.
time_t now();
void setNow(time_t start);
void useSystemClock();
void advance(double seconds);   // the director calls this every frame
std::tm localTime(time_t t);
time_t fromLocal(int year, int month, int day, int hour, int minute, int second);
}   // namespace clock

}   // namespace engine
