// reef-sim as a library: the command line, the session (store, clock, seeds, resources) and the
// script runner, so that tests drive the very program in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// Runs reef-sim with `args` (the words after the program's name); `in` is the script of
// `run -`. Returns the exit code: 0, 2 for a script or command-line error.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace sim
