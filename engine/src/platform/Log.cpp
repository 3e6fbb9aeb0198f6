/*
 * Formats a message, strips trailing newlines and writes it as one line to the log file and the
 * sink, or to stderr when neither is set. One mutex covers both targets and the writing.
 */
#include <cstdio>
#include <mutex>

#include "engine/Platform.h"

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    LogSink sink;
    FILE* file = nullptr;
};

LogState& state() {
    static LogState* s = new LogState();   // the loader thread may log during exit
    return *s;
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

void logv(const char* format, va_list args) {
    char stack[1024];
    va_list copy;
    // The first vsnprintf uses up its argument list, and a long message needs a second pass over
    // args.
    va_copy(copy, args);
    int n = std::vsnprintf(stack, sizeof stack, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line;
    if (size_t(n) < sizeof stack) {
        line.assign(stack, size_t(n));
    } else {
        // One extra byte for the terminator that vsnprintf writes; the next resize drops it.
        line.resize(size_t(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(size_t(n));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
    if (s.sink) {
        // Runs under the lock, so a sink must not call log() or setLogSink() itself.
        s.sink(line);
    } else if (!s.file) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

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

}  // namespace engine
