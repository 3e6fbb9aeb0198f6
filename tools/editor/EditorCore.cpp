// The level editor's core, built as WebAssembly for the editor's page (editor-core.js): the level
// checker and the playing bot over the game's own code, headless, in a reef-sim session of its
// own (resources preloaded at /resources, a store in memory). The page runs one instance on its
// main thread (reading, writing and checking levels as they are painted) and one in a Web Worker
// (the bot's games, which take seconds).
//
// Levels come and go as LevelEntries codes. A level is checked and played under its own id,
// installed in place of the shipped level of that id, so that a shipped level is checked and
// played exactly as reef-sim's check-levels and bot do.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Bot.h"
#include "LevelCheck.h"
#include "LevelEntries.h"
#include "Sim.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace {

const char* const RESOURCES = "/resources";
const char* const INSTALLED = "/edited";

struct Core {
    std::unique_ptr<sim::Interpreter> session;
    bool preloaded = false;
    LevelEntries estimated;   // the level the bot plays
    std::string result;       // of the last call that returns text
};

Core& core() {
    static Core* c = new Core();   // lives as long as the module
    return *c;
}

const char* answer(const std::string& text) {
    core().result = text;
    return core().result.c_str();
}

// Installs the level in place of the shipped level of its id; the caller puts the shipped files
// back with restoreShipped() when done.
bool install(const LevelEntries& level) { return level.install(INSTALLED, level.id); }

void restoreShipped() { engine::FileUtils::instance().setSearchPaths({RESOURCES}); }

// The first attribute "id" in the text, for entries that cannot be read whole.
int idIn(const std::string& text) {
    const size_t at = text.find("id=\"");
    const int id = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 4);
    return id > 0 ? id : 100;
}

}   // namespace

extern "C" {

// The code of shipped level `level`, or "!" and what stands in the way.
EMSCRIPTEN_KEEPALIVE const char* editor_shipped(int level) {
    restoreShipped();
    LevelEntries entries;
    const std::string problem = LevelEntries::fromFiles(level, entries);
    return answer(problem.empty() ? entries.code() : "!" + problem);
}

// The checker's problems of the level, one a line ("" when none), or "!" and why the code cannot
// be read.
EMSCRIPTEN_KEEPALIVE const char* editor_problems(const char* code) {
    LevelEntries level;
    const std::string problem = LevelEntries::fromCode(code ? code : "", level);
    if (!problem.empty()) return answer("!" + problem);
    if (!install(level)) return answer("!the level cannot be installed for the checker");
    std::string found;
    for (const std::string& each : levels::levelProblems(level.id)) found += each + "\n";
    restoreShipped();
    return answer(found);
}

// One of the level's entries as the level files hold it: 0 the board, 1 the frame, 2 the header.
EMSCRIPTEN_KEEPALIVE const char* editor_entry(const char* code, int which) {
    LevelEntries level;
    const std::string problem = LevelEntries::fromCode(code ? code : "", level);
    if (!problem.empty()) return answer("!" + problem);
    return answer(which == 0 ? level.boardXml() : which == 1 ? level.frameXml() : level.headerXml());
}

// The code of the level the three entries hold, or "!" and why they cannot be read: the
// checker's words where it has them for the entries put in the level files as they are.
EMSCRIPTEN_KEEPALIVE const char* editor_read(const char* board, const char* frame, const char* header) {
    LevelEntries level;
    const std::string b = board ? board : "", f = frame ? frame : "", h = header ? header : "";
    const std::string problem = LevelEntries::fromXml(b, f, h, level);
    if (problem.empty()) return answer(level.code());
    const int id = idIn(h);
    std::string words;
    if (LevelEntries::install(INSTALLED, id, b, f, h)) words = levels::checkLevel(id);
    restoreShipped();
    return answer("!" + (words.empty() ? problem : words));
}

// Makes the level the one the bot plays; false when its code cannot be read or installed.
EMSCRIPTEN_KEEPALIVE int editor_bot_level(const char* code) {
    Core& c = core();
    if (!LevelEntries::fromCode(code ? code : "", c.estimated).empty() || !install(c.estimated)) return 0;
    if (!c.preloaded) {
        // Thousands of games would bury the console, as they would reef-sim's standard error.
        engine::setLogSink([](const std::string&) {});
        bot::preload();
        c.preloaded = true;
    }
    return 1;
}

// One greedy game of the bot's level from `seed`, as reef-sim's bot plays it: its moves left
// when won, -1 when lost.
EMSCRIPTEN_KEEPALIVE int editor_bot_game(int seed) {
    const bot::GameResult result = bot::playGame(core().estimated.id, bot::Policy::Greedy, seed);
    return result.won ? result.movesLeft : -1;
}

}   // extern "C"

int main() {
    Core& c = core();
    c.session = std::make_unique<sim::Interpreter>(std::vector<std::string>{"--resources", RESOURCES});
    restoreShipped();
    return 0;
}
