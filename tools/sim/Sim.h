// reef-sim as a library: the command line, the session (store, clock, seeds, resources) and the
// script runner, so that tests drive the very program in-process.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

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
    // std::invalid_argument with the driver's message. Log lines go to `log`.
    Interpreter(const std::vector<std::string>& options, std::ostream& log);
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

}  // namespace sim
