// The level content, the level checker and the bot: the game's 80 levels pass the checker, each
// kind of error is found on a fixture, the bot's report, and the tutorial boards of levels 1 to 3
// over 50 seeds each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LevelCheck.h"
#include "LevelEntries.h"
#include "NewPlayer.h"
#include "Sim.h"
#include "engine/Resources.h"
#include "engine/Store.h"

namespace {

// What one simulator run leaves behind: the exit code and the text of its two output streams, kept
// apart so that a test can compare the report and show the errors when a check fails.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Runs the simulator inside the test process, with string streams in place of real input and
// output. `script` is what the "run -" command reads; the bot and checker tests leave it empty.
Result runSim(std::vector<std::string> args, const std::string& script = "") {
    std::istringstream in(script);
    std::ostringstream out, err;
    const int code = sim::run(args, in, out, err);
    return {code, out.str(), err.str()};
}

// The newline that ends the text adds no empty last entry, so 80 level lines and a total count as
// 81. Empty text gives an empty vector, on which the at() calls of the tests throw and so fail the
// test instead of reading past the end.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

const std::string FIXTURES = std::string(REEF_SOURCE_DIR) + "/tests/fixtures/sim/levels_check";

TEST(LevelCheckTest, TheGameLevelsAllPass) {
    const Result r = runSim({"check-levels"});
    const std::vector<std::string> out = lines(r.out);
    // Stops the test when the count is off, because the loop below indexes with [], which checks
    // no bounds.
    ASSERT_EQ(out.size(), 81u) << r.out;
    for (int n = 1; n <= 80; ++n) EXPECT_EQ(out[size_t(n - 1)], "level " + std::to_string(n) + " ok");
    EXPECT_EQ(out.back(), "levels 80 ok 80 errors 0");
    EXPECT_EQ(r.code, 0);
}

TEST(LevelCheckTest, EveryProblemIsListedTheFirstAsCheckLevelNamesIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reef-level-problems-" + std::to_string(::getpid()));
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    LevelEntries level;
    ASSERT_EQ(LevelEntries::fromFiles(12, level), "");
    level.id = 90;
    level.rand = "ab";
    level.goals = {{'g', 3}};
    level.board.replace(8, 8, "aaaaaaaa");   // row 6: nothing falls past it
    ASSERT_TRUE(level.install(dir.string(), 90));
    const std::vector<std::string> problems = levels::levelProblems(90);
    const std::string wanted[] = {"fewer than three spawn letters in \"rand\"",
                                  "a goal of 9s without 7s or 8s on the board", "can never be refilled",
                                  "the start fill cannot fill"};
    size_t at = 0;
    for (const std::string& problem : problems)
        if (at < 4 && problem.find(wanted[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, 4u) << ::testing::PrintToString(problems);
    EXPECT_EQ(levels::checkLevel(90), problems.front());
    engine::FileUtils::instance().setSearchPaths({});
    std::filesystem::remove_all(dir);
}

TEST(LevelCheckTest, EachKindOfErrorIsNamed) {
    const Result r = runSim({"--resources", FIXTURES, "check-levels", "--games", "3"});
    EXPECT_EQ(r.code, 1);
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 81u) << r.out;
    const struct {
        int level;
        const char* line;
    } cases[] = {
        {1, "level 1 ok"},
        {2, "level 2 error: mapdata.xml row 4 has 7 characters, not 8"},
        {3, "level 3 error: missing attribute \"sleep\""},
        {4, "level 4 error: fewer than three spawn letters in \"rand\""},
        {5, "level 5 error: 5 goals, more than 4"},
        {6, "level 6 error: frozen kind 11 on the board but no goal \"h\""},
        {7, "level 7 error: a goal of 9s without 7s or 8s on the board"},
        {8, "level 8 error: goal kind 6 cannot appear: not spawned, not on the board"},
        {9, "level 9 error: the start fill cannot fill square (0, 2)"},
        {10, "level 10 error: square (0, 0) can never be refilled"},
        {11, "level 11 error: the bot never wins (greedy, 3 games)"},
        {12, "level 12 error: mapdata.xml row 5 has the unknown character 'x'"},
        {13, "level 13 error: target.xml has no entry"},
        {14, "level 14 ok"},   // new pieces drop in through its top row of holes
        {15, "level 15 error: the board in mapdata.xml holds only blockers, frozen pieces and holes"},
        {16, "level 16 ok"},   // "id" is not the first attribute of its entries
        {17, "level 17 error: the same board as level 1"},
        {18, "level 18 error: mapdata.xml has 2 entries for the level; the game plays the first"},
        {19, "level 19 error: target.xml has no entry: the id \"19abc\" is not a number"},
        {20, "level 20 error: goal \"b\" asks for 12000, more than the game counts: it is cut to 9999"},
        {21, "level 21 error: no three squares side by side in a row or a column: no run can ever form"},
        {80, "level 80 error: target.xml has no entry"},
    };
    for (const auto& c : cases) EXPECT_EQ(out[size_t(c.level - 1)], c.line);
    EXPECT_EQ(out.back(), "levels 80 ok 3 errors 77");
}

// ---- the bot ---------------------------------------------------------------------------------

const std::regex LEVEL_LINE(R"(level (\d+) games (\d+) wins (\d+) winrate (\d\.\d\d) movesleft (\d+\.\d) )"
                            R"(stars (\d+) (\d+) (\d+) (\d+))");

// The wins of the first level line; -1 when it is no level line.
int wins(const Result& r) {
    std::smatch m;
    const std::string line = lines(r.out).at(0);
    return std::regex_match(line, m, LEVEL_LINE) ? std::stoi(m[3]) : -1;
}

TEST(BotTest, ReportsEveryLevelAndReplaysASeed) {
    const Result a = runSim({"bot", "--level", "10", "--games", "6", "--seed", "40", "--workers", "3"});
    ASSERT_EQ(a.code, 0) << a.err;
    std::smatch m;
    const std::string line = lines(a.out).at(0);
    // A match fills the groups: 1 the level, 2 the games, 3 the wins, 4 the win rate, 5 the moves
    // left, 6 to 9 the star counts. They point into `line`, so that string has to outlive m.
    ASSERT_TRUE(std::regex_match(line, m, LEVEL_LINE)) << line;
    EXPECT_EQ(m[1], "10");
    EXPECT_EQ(m[2], "6");
    const int wins = std::stoi(m[3]);
    // The four star groups count the games that ended with 0, 1, 2 and 3 stars, so together they
    // must give the 6 games played. With 4 wins, for example, the first of them has to be 2.
    EXPECT_EQ(std::stoi(m[6]) + std::stoi(m[7]) + std::stoi(m[8]) + std::stoi(m[9]), 6);
    EXPECT_EQ(std::stoi(m[6]), 6 - wins) << "a won game earns at least one star";
    // The same seeds on other workers give the same games.
    const Result b = runSim({"bot", "--level", "10", "--games", "6", "--seed", "40", "--workers", "1"});
    // The whole report is compared as text, so neither the split of the games over three workers
    // nor the order in which they finish may show in it.
    EXPECT_EQ(b.out, a.out);
}

TEST(BotTest, GamesOutHoldsEachGameAndItsShardsMakeTheWholeRunsLine) {
    // Two shards of consecutive seeds, and the whole run: the shards' games are the run's games.
    const std::string dir = ::testing::TempDir();
    const std::string first = dir + "reef-games-a.jsonl", second = dir + "reef-games-b.jsonl";
    const Result whole = runSim({"bot", "--level", "10", "--games", "7", "--seed", "30", "--workers", "2"});
    const Result a = runSim({"bot", "--level", "10", "--games", "4", "--seed", "30", "--games-out", first});
    const Result b = runSim({"bot", "--level", "10", "--games", "3", "--seed", "34", "--games-out", second});
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    const std::regex game(R"(\{"level":10,"seed":(\d+),"won":(true|false),"movesleft":(\d+),"stars":([0-3]),)"
                          R"("stuck":false,"abnormal":0\})");
    int seed = 30, wins = 0, moves = 0, stars[4] = {};
    for (const std::string& file : {first, second}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, game)) << line;
            EXPECT_EQ(std::stoi(m[1]), seed++);
            if (m[2] == "true") {
                ++wins;
                moves += std::stoi(m[3]);
            } else {
                EXPECT_EQ(m[3], "0");
            }
            ++stars[std::stoi(m[4])];
        }
    }
    EXPECT_EQ(seed, 37);
    char line[160];
    std::snprintf(line, sizeof line, "level 10 games 7 wins %d winrate %.2f movesleft %.1f stars %d %d %d %d", wins,
                  wins / 7.0, wins ? double(moves) / wins : 0.0, stars[0], stars[1], stars[2], stars[3]);
    EXPECT_EQ(lines(whole.out).at(0), line);
    EXPECT_EQ(runSim({"bot", "--level", "10", "--games-out", dir + "no/such/folder/x"}).code, 2);
}

// Checks the shape and order of the lines and the total, not how the games went: a random player
// may well lose.
TEST(BotTest, AllLevelsEndWithATotal) {
    const Result r = runSim({"bot", "--level", "all", "--games", "1", "--policy", "random"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 81u);
    for (int n = 1; n <= 80; ++n) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out[size_t(n - 1)], m, LEVEL_LINE)) << out[size_t(n - 1)];
        EXPECT_EQ(m[1], std::to_string(n));
    }
    // The elapsed time differs from run to run, so the total is matched by a pattern and not as
    // fixed text.
    EXPECT_TRUE(std::regex_match(out.back(), std::regex(R"(levels 80 games 80 seconds \d+\.\d)"))) << out.back();
}

TEST(BotTest, GreedyBeatsRandom) {
    // Level 10 asks for four colours: picking the swaps that collect them must win more.
    auto play = [](const char* policy) {
        return runSim({"bot", "--level", "10", "--games", "40", "--policy", policy});
    };
    EXPECT_GT(wins(play("greedy")), wins(play("random")));
}

TEST(BotTest, LookaheadReplaysAndOutplaysGreedy) {
    // Level 10's four colour goals reward the swaps whose cascades and markers collect most; the
    // candidate swaps are played on copies of the game, which must leave the game itself as it was:
    // the same seeds give the same games whatever the workers.
    auto run = [](const char* policy, const char* workers) {
        return runSim(
            {"bot", "--level", "10", "--games", "12", "--seed", "5", "--policy", policy, "--workers", workers});
    };
    const Result a = run("lookahead", "2");
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(run("lookahead", "1").out, a.out);
    EXPECT_GT(wins(a), wins(run("greedy", "2")));
}

TEST(BotTest, GivenAStoreEveryGameStartsFromItAndLeavesItAsItWas) {
    const std::string file = ::testing::TempDir() + "reef-bot-store-" + std::to_string(::getpid()) + ".db";
    engine::Store& store = engine::Store::instance();
    ASSERT_TRUE(store.open(file));
    store.setIntegerForKey("coin_num", 4321);
    store.close();
    auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    const std::vector<std::string> bot = {"bot", "--level", "10", "--games", "4", "--seed", "9", "--workers", "2"};
    std::vector<std::string> withStore = {"--store", file};
    withStore.insert(withStore.end(), bot.begin(), bot.end());
    const Result given = runSim(withStore);
    ASSERT_EQ(given.code, 0) << given.err;
    EXPECT_EQ(given.out, runSim(bot).out) << "the bot spends nothing of a store";
    EXPECT_EQ(bytes(), before);
    std::filesystem::remove(file);
}

TEST(BotTest, WithoutTheGameFilesSaysSoAndFails) {
    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string root = files.getDefaultResourceRoot();
    const std::vector<std::string> paths = files.getSearchPaths();
    const std::string empty = ::testing::TempDir() + "reef-no-resources/";
    std::filesystem::create_directories(empty);
    files.setDefaultResourceRoot(empty);
    files.setSearchPaths({});
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"bot", "--level", "10", "--games", "2"},
             {"check-levels", "--games", "1"},
         }) {
        ::testing::internal::CaptureStderr();
        const Result r = runSim(args);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(err.find("reef-sim: " + args[0] + ": the game's resources are not found (no target.xml)"),
                  std::string::npos)
            << err;
    }
    files.setDefaultResourceRoot(root);
    files.setSearchPaths(paths);
}

TEST(BotTest, BadArgumentsAreRefused) {
    // The type is spelled out because a range-for cannot deduce one from nested braces. Each list
    // has one flaw: no level, a level that is no number, an unknown policy, zero games, an unknown
    // option.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"bot"},
             {"bot", "--level", "x"},
             {"bot", "--level", "1", "--policy", "clever"},
             {"bot", "--level", "1", "--games", "0"},
             {"bot", "--level", "1", "--frobnicate"},
         }) {
        const Result r = runSim(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.out.empty());
    }
}

// ---- the tutorial boards ----------------------------------------------------------------------

using Board = std::vector<std::vector<int>>;   // [row][col], row 0 at the bottom

// The boards printed by the script, in order (8 lines each, row 7 first).
std::vector<Board> boards(const std::vector<std::string>& out, size_t& i, int count) {
    // `i` is the caller's position in the output and moves on by 8 lines per board, so the caller
    // can read the next printed value straight after. Filling from r = 7 down turns the printed
    // order, top row first, into row 0 at the bottom. Output that ends too early makes at() throw.
    std::vector<Board> found;
    for (int b = 0; b < count; ++b) {
        Board board(8, std::vector<int>(8));
        for (int r = 7; r >= 0; --r) {
            std::istringstream row(out.at(i++));
            for (int c = 0; c < 8; ++c) row >> board[size_t(r)][size_t(c)];
        }
        found.push_back(board);
    }
    return found;
}

// Looks only right and up from each square, which is enough: a run is found from its leftmost or
// lowest square. Three equal kinds at (2, 3), (2, 4) and (2, 5) are seen from c = 3. The limit of
// 5 keeps c + 2 and r + 2 within 0 to 7.
bool hasRun(const Board& b) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int k = b[size_t(r)][size_t(c)];
            // Values outside 1 to 9 never count as a run, so three equal neighbours of such a
            // value are passed over.
            if (k < 1 || k > 9) continue;
            if (c <= 5 && b[size_t(r)][size_t(c + 1)] == k && b[size_t(r)][size_t(c + 2)] == k) return true;
            if (r <= 5 && b[size_t(r + 1)][size_t(c)] == k && b[size_t(r + 2)][size_t(c)] == k) return true;
        }
    }
    return false;
}

// Waits rather than settles after the taught swipe: its cascade may win the level, and the bonus
// steps that follow take long.
Result playTutorial(long seed, const std::string& script) {
    return runSim({"--seed", std::to_string(seed), "run", "-"}, "start\n" + script);
}

using Square = std::pair<int, int>;   // row, col

// The squares of `run` share a kind that none of `others` has.
void expectRun(const Board& b, const std::vector<Square>& run, const std::vector<Square>& others) {
    auto at = [&](const Square& s) { return b[size_t(s.first)][size_t(s.second)]; };
    const int k = at(run.front());
    for (const Square& s : run) EXPECT_EQ(at(s), k) << "(" << s.first << ", " << s.second << ")";
    for (const Square& s : others) EXPECT_NE(at(s), k) << "(" << s.first << ", " << s.second << ")";
}

// What the script printed after the moves and the start board; `moves` the moves at the start.
using Then = std::function<void(const std::vector<std::string>& out, size_t& i, int moves)>;

TEST(TutorialLevelTest, TheTaughtSwipeWorksOnEverySeed) {
    const struct {
        int level;
        std::vector<Square> run;      // the start board's squares of one kind that the swipe lines up
        std::vector<Square> others;   // squares of another kind in the line
        const char* script;           // after "print moves" and "print board kind"
        Then then;
    } cases[] = {
        // A swipe up runs three.
        {1,
         {{5, 3}, {5, 5}, {4, 4}},
         {{5, 4}},
         "print dialogs\nswap 4 4 up\nwait 0.5\nprint moves\nprint dialogs\n",
         [](const std::vector<std::string>& out, size_t& i, int moves) {
             EXPECT_EQ(out.at(i++), "GuideLayer");
             EXPECT_EQ(out.at(i++), std::to_string(moves - 1)) << "the taught swipe is a move";
             EXPECT_EQ(out.at(i++), "-");
         }},
        // A swipe up runs four and leaves a line, which the same swipe then fires.
        {2,
         {{3, 2}, {3, 3}, {3, 5}, {2, 4}},
         {{3, 4}},
         "swap 2 4 up\nsettle 120\nprint moves\nprint board special\nprint board kind\nprint dialogs\n"
         "swap 2 4 up\nwait 1\nprint moves\nprint board special\nprint dialogs\n",
         [](const std::vector<std::string>& out, size_t& i, int moves) {
             EXPECT_EQ(out.at(i++), std::to_string(moves - 1));
             const std::vector<Board> after = boards(out, i, 2);
             EXPECT_EQ(after[0][3][4], 2) << "a horizontal line on (3, 4)";
             EXPECT_FALSE(hasRun(after[1]));
             expectRun(after[1], {{2, 4}, {3, 3}, {3, 5}}, {{3, 4}, {3, 2}});
             EXPECT_EQ(out.at(i++), "GuideLayer") << "the second step";
             EXPECT_EQ(out.at(i++), std::to_string(moves - 2));
             EXPECT_EQ(boards(out, i, 1)[0][3][4], 1) << "the line fired";
             EXPECT_EQ(out.at(i++), "-");
         }},
        // A swipe left runs five and leaves a colour marker.
        {3,
         {{2, 4}, {3, 4}, {5, 4}, {6, 4}, {4, 5}},
         {{4, 4}},
         "swap 4 5 left\nwait 1\nprint moves\nprint board special\n",
         [](const std::vector<std::string>& out, size_t& i, int moves) {
             EXPECT_EQ(out.at(i++), std::to_string(moves - 1));
             EXPECT_EQ(boards(out, i, 1)[0][4][4], 5) << "a colour marker on (4, 4)";
         }},
    };
    for (const auto& c : cases) {
        for (long seed = 1; seed <= 50; ++seed) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
            const Result r = playTutorial(
                seed, "goto level " + std::to_string(c.level) + "\nprint moves\nprint board kind\n" + c.script);
            ASSERT_EQ(r.code, 0) << r.err;
            const std::vector<std::string> out = lines(r.out);
            size_t i = 0;
            const int moves = std::stoi(out.at(i++));
            const Board start = boards(out, i, 1)[0];
            EXPECT_FALSE(hasRun(start));
            expectRun(start, c.run, c.others);
            c.then(out, i, moves);
        }
    }
}

// The lessons are won in the moves after their first swaps, and stay short: a new player's
// games over 200 seeds a level, and the greedy bot's moves left at a win.
TEST(TutorialLevelTest, TheLessonsAreWonInTheMovesAfterTheirFirstSwaps) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<double> won;
        int early = 0, atOnce = 0;
        for (long seed = 1; seed <= 200; ++seed) {
            const NewPlayerGame game = playAsNewPlayer(level, seed);
            ASSERT_FALSE(game.stuck) << "seed " << seed;
            if (!game.won) continue;
            won.push_back(game.moves);
            early += game.moves < 3;
            atOnce += game.moves == 1;
        }
        // A colour marker made and fired inside a cascade clears a whole kind and can set off a
        // chain that no goal of a short level outlasts; the goals keep such games rare.
        EXPECT_LE(early, 6) << "won in fewer than three moves";
        EXPECT_LE(atOnce, 1) << "won by the first swap's cascade";
        EXPECT_GE(median(won), 4.0);
        const Result bot = runSim({"bot", "--level", std::to_string(level), "--games", "200", "--workers", "2"});
        std::smatch m;
        const std::string line = lines(bot.out).at(0);
        ASSERT_TRUE(std::regex_match(line, m, LEVEL_LINE)) << line;
        EXPECT_LE(std::stod(m[5]), 6.0) << "moves left at a greedy win";
    }
}

}   // namespace
