// reef-sim as a library: the command line, the session (store, clock, seeds, resources) and the
// script runner, so that tests drive the very program in-process.
#pragma once

#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"

class RecordingHost;

namespace sim {

// Runs reef-sim with `args` (the words after the program's name); `in` is the script of
// `run -`. Returns the exit code: 0, 2 for a script or command-line error.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// A session kept open between scripts, for a host that drives the game from its own loop (the
// Java host's NativeGame): the command line's options, then any number of scripts with the
// commands of `run`. One at a time in a process.
class Interpreter {
public:
    // `options` are the options only (--resources, --store, --now, --seed); a bad one throws
    // std::invalid_argument with the driver's message. The log lines of the log level go to the
    // host's own output (engine/Platform.h); `print log` keeps every line.
    explicit Interpreter(const std::vector<std::string>& options);
    ~Interpreter();   // ends the session: the game goes and the store is closed
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Runs the script's lines and returns what its `print` commands printed, each line ending in
    // '\n'. A script error throws std::invalid_argument "LINE: message" (lines counted from 1 in
    // this script), anything else std::runtime_error "LINE: internal error: ..."; the session
    // stays open either way.
    std::string run(const std::string& script);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The local moment of a "Y-M-D-h-m-s" text (the --now option's form); false when it is not one.
bool parseMoment(const std::string& text, time_t& moment);

// The driver's script lines over the game as it already runs, for a host that embeds the driver
// (the browser page's reef.run): no session of its own (the host's store, clock, resources and
// frame loop stay), frames step the director on the virtual clock. `host` records what the game
// sends, for `host` and `print host`. While it exists the driver is the log's sink: it keeps every
// line for `print log` and hands those of the log level to `forward`.
class LiveDriver {
public:
    LiveDriver(RecordingHost& host, engine::LevelLogSink forward);
    ~LiveDriver();
    LiveDriver(const LiveDriver&) = delete;
    LiveDriver& operator=(const LiveDriver&) = delete;
    // Runs the lines of `script`: true with what `print` printed in `out` (a line each), or false
    // at the first failing line with "LINE: message" in `error` (`out` holds what came before).
    bool run(const std::string& script, std::string& out, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}   // namespace sim
