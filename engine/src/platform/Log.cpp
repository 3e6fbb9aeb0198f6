/*
 * Filters log lines by level, formats them and delivers them to a file, a sink or the platform's
 * own log. logv() drops a line before formatting when nobody would get it, and emit() delivers the
 * rest under one mutex. A sink also gets the lines that the level hides, while the file gets only
 * shown ones. The host log is used only when there is neither a sink nor a file.
 */
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/Platform.h"

#if defined(__ANDROID__)
#include <android/log.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    LevelLogSink sink;
    FILE* file = nullptr;
};

LogState& state() {
    static LogState* s = new LogState();   // the loader thread may log during exit
    return *s;
}

// Stands for a level not chosen yet. Real levels count from 0, as they index the tables below.
constexpr int kUnread = -1;
std::atomic<int> level{kUnread};

void emit(LogLevel lineLevel, const std::string& line, bool shown);

LogLevel currentLevel() {
    int known = level.load();
    if (known != kUnread) return LogLevel(known);
    static std::once_flag read;
    std::call_once(read, [] {
        LogLevel chosen = LogLevel::Info;
        const char* text = std::getenv("REEF_LOG");
        // An unset or empty variable keeps info without a warning, and so does an unknown name,
        // since parseLogLevel() leaves `chosen` alone when it fails.
        const bool unknown = text && *text && !parseLogLevel(text, chosen);
        int expected = kUnread;
        // Stored before the warning goes out, so a sink that asks for the level finds it and does
        // not enter call_once again.
        level.compare_exchange_strong(expected, int(chosen));   // a level a program set stays
        // The warning is passed as shown, so it appears even if the program has set a level that
        // hides warnings.
        if (unknown)
            emit(LogLevel::Warning,
                 std::string("log: REEF_LOG=") + text + " names no level (error, warning, info, debug); info is used",
                 true);
    });
    return LogLevel(level.load());
}

}   // namespace

void writeLogToHost(LogLevel lineLevel, const std::string& line) {
#if defined(__ANDROID__)
    // Indexed by level, so the order must stay error, warning, info, debug, as in logLevelName().
    static const int priority[] = {ANDROID_LOG_ERROR, ANDROID_LOG_WARN, ANDROID_LOG_INFO, ANDROID_LOG_DEBUG};
    __android_log_write(priority[int(lineLevel)], "reef", line.c_str());
#elif defined(__EMSCRIPTEN__)
    static const int kind[] = {EM_LOG_ERROR, EM_LOG_WARN, EM_LOG_INFO, EM_LOG_DEBUG};
    emscripten_log(EM_LOG_CONSOLE | kind[int(lineLevel)], "%s", line.c_str());
#else
    (void)lineLevel;
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

namespace {
std::string format(const char* format, va_list args) {
    char stack[1024];
    va_list copy;
    // The first pass uses up its list, and a long line needs a second pass, so the first one works
    // on a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stack, sizeof stack, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    std::string line;
    // The result leaves out the closing zero: 1023 characters fit the buffer, while 1024 need the
    // second pass with 1025 bytes.
    if (size_t(n) < sizeof stack) {
        line.assign(stack, size_t(n));
    } else {
        line.resize(size_t(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(size_t(n));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

void emit(LogLevel lineLevel, const std::string& line, bool shown) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file && shown) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed after each line, so that what was logged is not lost in the buffer if the
        // process dies.
        std::fflush(s.file);
    }
    if (s.sink) {
        // The sink runs with the mutex held, so it must not log or change the sink or the file
        // itself.
        s.sink(lineLevel, line);
    } else if (shown && !s.file) {
        writeLogToHost(lineLevel, line);
    }
}
}   // namespace

void logv(LogLevel lineLevel, const char* text, va_list args) {
    const bool shown = logShows(lineLevel);   // the first line reads REEF_LOG
    {
        // Nobody to show a hidden line to: it is not even formatted.
        LogState& s = state();
        // Held for this check only: emit() locks the same mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.sink && !shown) return;
    }
    emit(lineLevel, format(text, args), shown);
}

void logv(const char* text, va_list args) { logv(LogLevel::Info, text, args); }

#define REEF_LOG_AT(name, lineLevel)   \
    void name(const char* text, ...) { \
        va_list args;                  \
        va_start(args, text);          \
        logv(lineLevel, text, args);   \
        va_end(args);                  \
    }
REEF_LOG_AT(log, LogLevel::Info)
REEF_LOG_AT(logError, LogLevel::Error)
REEF_LOG_AT(logWarning, LogLevel::Warning)
REEF_LOG_AT(logDebug, LogLevel::Debug)
#undef REEF_LOG_AT

void logAt(LogLevel lineLevel, const char* text, ...) {
    va_list args;
    va_start(args, text);
    logv(lineLevel, text, args);
    va_end(args);
}

LogLevel logLevel() { return currentLevel(); }

// A level set before the first line is logged also keeps REEF_LOG from being read.
void setLogLevel(LogLevel chosen) { level = int(chosen); }

// Lower is more severe: at warning (1), error (0) is shown and info (2) is not.
bool logShows(LogLevel lineLevel) { return int(lineLevel) <= int(currentLevel()); }

const char* logLevelName(LogLevel lineLevel) {
    static const char* const names[] = {"error", "warning", "info", "debug"};
    return names[int(lineLevel)];
}

bool parseLogLevel(const std::string& text, LogLevel& parsed) {
    std::string lower;
    for (char c : text) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "warn") lower = "warning";
    for (LogLevel l : {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug}) {
        if (lower == logLevelName(l)) {
            parsed = l;
            return true;
        }
    }
    return false;
}

void setLogSink(LevelLogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

void setLogSink(LogSink sink) {
    // An empty sink must not be wrapped: the lambda would count as a sink, and emit() would then
    // call the empty function inside it.
    if (!sink) return setLogSink(nullptr);
    setLogSink(LevelLogSink([sink = std::move(sink)](LogLevel, const std::string& line) { sink(line); }));
}

void setLogSink(std::nullptr_t) { setLogSink(LevelLogSink()); }

// Appends to the file at `path`; an empty path only closes the current one. The old file is closed
// first, so after a failed open there is no log file at all.
bool setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

}   // namespace engine
