// The `bot` and `check-levels` modes.
//
//   reef-sim bot --level N|all [--games K] [--policy random|greedy|lookahead] [--seed S] [--workers W]
//                [--games-out FILE]
//   reef-sim check-levels [--games K] [--workers W]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "Bot.h"
#include "LevelCheck.h"
#include "SimCommands.h"
#include "engine/Store.h"

namespace {

// Holds what either mode reads from its command line. The initial values stand for options left
// out, and `levels` stays empty until a `--level` is read.
struct BotOptions {
    std::vector<int> levels;
    int games = 100;
    bot::Policy policy = bot::Policy::Greedy;
    long seed = 1;
    // Zero can only mean that `--workers` was not given, since the parser accepts values from 1.
    int workers = 0;
    std::string gamesOut;   // one JSON line a game, for merging the games of several runs
};

// Reads the value that follows option `i` and leaves `i` on it, so the caller's `++i` lands on the
// next option: for `--games 50`, `i` goes from 0 to 1 here and to 2 in the loop. A missing,
// malformed or too small value throws.
long number(const std::vector<std::string>& args, size_t& i, const char* what, long least) {
    if (i + 1 >= args.size()) throw sim::ScriptError(std::string(args[i]) + " needs a value");
    const std::string& text = args[++i];
    char* end = nullptr;
    // `strtol` reports overflow through `errno` but does not clear it on success, so an old ERANGE
    // would reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: `strtol` returns 0 for it with `end` on the terminator,
    // which would pass as a value where `least` is 0, as for `--seed`. Text such as `12x` is
    // caught because `end` stops at the `x`.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < least)
        throw sim::ScriptError(std::string(what) + ": not a number from " + std::to_string(least) + ": '" + text + "'");
    return value;
}

// With `levelsWanted` false only `--games` and `--workers` are accepted; the other options fall
// through to the unknown-argument error. A repeated option overrides the earlier one, except
// `--level`, which appends: `--level 3 --level 5` gives both levels.
BotOptions parse(const std::vector<std::string>& args, bool levelsWanted) {
    BotOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--level" && levelsWanted) {
            // A `--level` at the end of the line also takes the else branch, where `number` throws
            // for the missing value.
            if (i + 1 < args.size() && args[i + 1] == "all") {
                ++i;
                for (int n = 1; n <= levels::LEVEL_COUNT; ++n) o.levels.push_back(n);
            } else {
                o.levels.push_back(int(number(args, i, "--level", 1)));
            }
        } else if (a == "--games") {
            o.games = int(number(args, i, "--games", 1));
        } else if (a == "--policy" && levelsWanted) {
            if (i + 1 >= args.size()) throw sim::ScriptError("--policy needs a value");
            const std::string& p = args[++i];
            if (p == "random")
                o.policy = bot::Policy::Random;
            else if (p == "greedy")
                o.policy = bot::Policy::Greedy;
            else if (p == "lookahead")
                o.policy = bot::Policy::Lookahead;
            else
                throw sim::ScriptError("--policy is random, greedy or lookahead, not '" + p + "'");
        } else if (a == "--seed" && levelsWanted) {
            o.seed = number(args, i, "--seed", 0);
        } else if (a == "--games-out" && levelsWanted) {
            if (i + 1 >= args.size()) throw sim::ScriptError("--games-out needs a file");
            o.gamesOut = args[++i];
        } else if (a == "--workers") {
            o.workers = int(number(args, i, "--workers", 1));
        } else {
            throw sim::ScriptError("unknown argument '" + a + "'");
        }
    }
    return o;
}

// The games as JSON lines, level by level in seed order:
// {"level":N,"seed":S,"won":true,"movesleft":M,"stars":K,"stuck":false,"abnormal":A}
bool writeGames(std::ostream& out, const BotOptions& o, const std::vector<std::vector<bot::GameResult>>& games) {
    // `games[li]` belongs to `o.levels[li]`, so both must keep the same order.
    for (size_t li = 0; li < games.size(); ++li) {
        for (size_t g = 0; g < games[li].size(); ++g) {
            const bot::GameResult& r = games[li][g];
            // With 32-bit int and 64-bit long the longest line is 79 fixed characters, four ints
            // of 11 and a seed of 20, 143 in all, so nothing is cut off.
            char line[200];
            // A lost game reports 0 moves left, and a game that was not played counts as stuck.
            std::snprintf(
                line, sizeof line,
                "{\"level\":%d,\"seed\":%ld,\"won\":%s,\"movesleft\":%d,\"stars\":%d,\"stuck\":%s,\"abnormal\":%d}\n",
                o.levels[li], bot::gameSeed(o.seed, int(g)), r.won ? "true" : "false", r.won ? r.movesLeft : 0, r.stars,
                r.stuck || !r.played ? "true" : "false", r.abnormalCopies);
            out << line;
        }
    }
    // Flushing first brings buffered write errors, such as a full disk, into the stream state
    // tested next.
    out.flush();
    return bool(out);
}

// A bot without the game's files would only lose every game: it says what is missing instead.
bool resourcesFound(const char* mode) {
    const std::string missing = bot::missingResource();
    if (missing.empty()) return true;
    std::fprintf(stderr, "reef-sim: %s: the game's resources are not found (no %s); give them with --resources DIR\n",
                 mode, missing.c_str());
    return false;
}

const sim::Mode botMode("bot", [](sim::Context&, const std::vector<std::string>& args, std::ostream& out) {
    BotOptions o = parse(args, true);
    if (o.levels.empty())
        throw sim::ScriptError("usage: bot --level N|all [--games K] [--policy random|greedy|lookahead] [--seed S]");
    if (!resourcesFound("bot")) return 1;
    // Given a store (--store), every game starts from its values; the file stays as it was.
    bot::startGamesFrom(engine::Store::instance().getPath());
    // The destructor resets the starting store on every way out, including the throws below, so
    // later games in this process do not inherit it.
    struct FromEmptyAgain {
        ~FromEmptyAgain() { bot::startGamesFrom(""); }
    } fromEmptyAgain;
    std::ofstream gamesOut;
    if (!o.gamesOut.empty()) {
        // Opening before the games are played makes an unwritable path fail at once instead of
        // after a long run.
        gamesOut.open(o.gamesOut, std::ios::trunc);
        if (!gamesOut) throw sim::ScriptError("--games-out: cannot write '" + o.gamesOut + "'");
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<bot::GameResult>> played;
    const std::vector<bot::LevelSummary> results =
        bot::playLevels(o.levels, o.games, o.policy, o.seed, o.workers, gamesOut.is_open() ? &played : nullptr);
    if (gamesOut.is_open() && !writeGames(gamesOut, o, played))
        throw sim::ScriptError("--games-out: cannot write '" + o.gamesOut + "'");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long games = 0, stuck = 0, abnormal = 0;
    for (const bot::LevelSummary& s : results) {
        out << s.line() << '\n';
        games += s.games;
        stuck += s.stuck;
        abnormal += s.abnormalCopies;
    }
    if (stuck > 0) std::fprintf(stderr, "reef-sim: bot: %ld game(s) stopped with the board not answering\n", stuck);
    if (abnormal > 0)
        std::fprintf(
            stderr,
            "reef-sim: bot: %ld lookahead cop(ies) not made, crashed or out of time, counted as the worst outcome\n",
            abnormal);
    if (o.levels.size() > 1) {
        char line[120];
        std::snprintf(line, sizeof line, "levels %zu games %ld seconds %.1f", o.levels.size(), games, seconds);
        out << line << '\n';
    }
    return 0;
});

// check-levels: the static checks of every level, then, for the levels that pass them, whether the
// greedy bot wins at least once in K games (default 20).
const sim::Mode checkMode("check-levels", [](sim::Context&, const std::vector<std::string>& args, std::ostream& out) {
    BotOptions o = parse(args, false);
    // `parse` fills in 100 when the option is absent, so only the arguments tell a default from an
    // explicit `--games 100`.
    if (std::find(args.begin(), args.end(), "--games") == args.end()) o.games = 20;
    if (!resourcesFound("check-levels")) return 1;
    // Indexed by level number, with slot 0 unused; an empty string means no problem found so far.
    std::vector<std::string> problems(levels::LEVEL_COUNT + 1);
    std::vector<int> playable;
    for (int n = 1; n <= levels::LEVEL_COUNT; ++n) {
        problems[size_t(n)] = levels::checkLevel(n);
        if (problems[size_t(n)].empty()) playable.push_back(n);
    }
    // The seed is fixed at 1, so repeated runs ask for the same games. `s.level` leads each result
    // back to its slot, as `playable` may skip levels.
    for (const bot::LevelSummary& s : bot::playLevels(playable, o.games, bot::Policy::Greedy, 1, o.workers)) {
        if (s.wins == 0)
            problems[size_t(s.level)] = "the bot never wins (greedy, " + std::to_string(s.games) + " games)";
    }
    // Printing waits until the games are done, so each level gets one line, in order, with its
    // final verdict.
    int ok = 0, errors = 0;
    for (int n = 1; n <= levels::LEVEL_COUNT; ++n) {
        if (problems[size_t(n)].empty()) {
            out << "level " << n << " ok\n";
            ++ok;
        } else {
            out << "level " << n << " error: " << problems[size_t(n)] << '\n';
            ++errors;
        }
    }
    out << "levels " << levels::LEVEL_COUNT << " ok " << ok << " errors " << errors << '\n';
    return errors ? 1 : 0;
});

}   // namespace
