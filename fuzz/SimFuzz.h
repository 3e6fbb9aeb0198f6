// The body of reef-sim's script fuzz target, shared by the libFuzzer program (fuzz_sim_script)
// and by the test that replays its corpus (tests/sim/test_FuzzCorpus.cpp).
//
// A script is run in-process over a fresh session. Only commands that finish within a few hundred
// frames and touch nothing outside the process are kept (no wait, settle or snap, which would
// spend time or write files as asked); the rest of each kept line is the fuzzer's. Each trap marks
// a broken promise, not bad input: the exit code is 0 or 2, a 2 comes with one error line naming a
// script line, and standard output holds whole lines only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "Sim.h"

namespace simfuzz {

inline std::string keptLines(const uint8_t* data, size_t size) {
    static const std::set<std::string> quick = {"start", "goto",  "touch", "tap",  "key",
                                                "store", "print", "host",  "swap", "drop"};
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line, script;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first.empty() || first[0] == '#' || quick.count(first)) script += line + "\n";
    }
    return script;
}

inline int script(const uint8_t* data, size_t size) {
    std::istringstream in(keptLines(data, size));
    std::ostringstream out, err;
    const int code = sim::run({"run", "-"}, in, out, err);
    if (code != 0 && code != 2) __builtin_trap();
    const std::string printed = out.str();
    if (!printed.empty() && printed.back() != '\n') __builtin_trap();
    if (code == 2) {
        std::string text = err.str();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        const std::string last = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        if (last.rfind("-:", 0) != 0) __builtin_trap();
    }
    return 0;
}

}   // namespace simfuzz
