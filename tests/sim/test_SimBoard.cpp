// reef-sim plays a starter level to its end: each round replays the script so far, reads the
// board, and adds the first possible swap from the bottom left.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
    // The program's exit status, or -1 when no folder could be made, popen failed or the command
    // did not exit normally.
    int code;
    std::vector<std::string> lines;
    std::string err;
};

// The reef-sim program itself, one fresh process per script, as a user runs it.
Result runSim(const std::string& script) {
    // A writable array, because mkdtemp replaces the X's in place.
    char dir[] = "/tmp/reef-sim-test-XXXXXX";
    if (!mkdtemp(dir)) return {-1, {}, "no temporary folder"};
    std::string scriptFile = std::string(dir) + "/script", errFile = std::string(dir) + "/err";
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before the program opens it.
    std::ofstream(scriptFile) << script;
    // popen hands back standard output only, so standard error goes to a file and the two never
    // mix.
    std::string command = std::string(REEF_RUN_PROGRAM) + REEF_BINARY_DIR + "/tools/sim/reef-sim --seed 5 run " +
                          scriptFile + " 2>" + errFile;
    Result r{-1, {}, ""};
    if (FILE* out = popen(command.c_str(), "r")) {
        std::string text;
        char buffer[4096];
        // Reads until the program closes its output. Calling pclose earlier could cut the program
        // off while it still had lines to write.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
        int status = pclose(out);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    }
    std::ifstream err(errFile);
    r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    // rmdir removes only an empty folder, so both files have to go first.
    std::remove(scriptFile.c_str());
    std::remove(errFile.c_str());
    rmdir(dir);
    return r;
}

using Grid = std::vector<std::vector<int>>;

// The board is printed top row first, while row 0 of a Grid is the bottom: line `first` fills g[7]
// and line `first` + 7 fills g[0]. Too few lines make at() throw instead of reading past the end.
Grid readGrid(const std::vector<std::string>& lines, size_t first) {
    Grid g(8, std::vector<int>(8));
    for (int i = 0; i < 8; ++i) {
        std::istringstream row(lines.at(first + i));
        for (int c = 0; c < 8; ++c) row >> g[7 - i][c];
    }
    return g;
}

// The longest straight run of one kind through the square (r, c). Both counts start at 1 for the
// square itself, and the larger one is returned, not their sum: two equal neighbours on the left
// and one above give h = 3, v = 2 and a result of 3.
int run(const Grid& k, int r, int c) {
    int kind = k[r][c], h = 1, v = 1;
    for (int x = c - 1; x >= 0 && k[r][x] == kind; --x) ++h;
    for (int x = c + 1; x < 8 && k[r][x] == kind; ++x) ++h;
    for (int y = r - 1; y >= 0 && k[y][c] == kind; --y) ++v;
    for (int y = r + 1; y < 8 && k[y][c] == kind; ++y) ++v;
    return std::max(h, v);
}

// The first swap from the bottom left that makes a run, as "swap R C DIR"; "" when none.
std::string firstSwap(Grid kinds, const Grid& covers) {
    // The bounds are tested first, since the neighbour passed in may lie off the board and must
    // not be used as an index.
    auto movable = [&](int r, int c) {
        return r >= 0 && r < 8 && c >= 0 && c < 8 && kinds[r][c] >= 1 && kinds[r][c] <= 9 &&
               (covers[r][c] == 0 || covers[r][c] == -1);
    };
    // The order matters when several swaps of one square match: the first in this list wins. Row 0
    // is the bottom, so "up" adds one to the row.
    const struct {
        int dr, dc;
        const char* name;
    } dirs[] = {{-1, 0, "down"}, {1, 0, "up"}, {0, -1, "left"}, {0, 1, "right"}};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            for (const auto& d : dirs) {
                int r2 = r + d.dr, c2 = c + d.dc;
                if (!movable(r, c) || !movable(r2, c2)) continue;
                // Each swap is tried on the local copy and undone before the next, so every
                // candidate is judged on the same board. Both squares are checked, as either of
                // the two moved pieces may complete the run.
                std::swap(kinds[r][c], kinds[r2][c2]);
                bool match = run(kinds, r2, c2) >= 3 || run(kinds, r, c) >= 3;
                std::swap(kinds[r][c], kinds[r2][c2]);
                if (match) return "swap " + std::to_string(r) + " " + std::to_string(c) + " " + d.name;
            }
        }
    }
    return "";
}

}   // namespace

TEST(SimBoardTest, PlaysAStarterLevelToItsEndWithSwaps) {
    std::string script = "start\ngoto level 8\nsettle\n";
    const std::string look =
        "print moves\nprint touch\nprint board kind\nprint board cover\nprint dialogs\nprint goals\n";
    Result r;
    int swaps = 0;
    // Every round starts a new process and replays all swaps so far, which works because the fixed
    // seed 5 gives the same board each time. The limit of 40 lies above the level's 25 moves and
    // ends the loop even if the level never does; the check after it then fails.
    for (int round = 0; round < 40; ++round) {
        r = runSim(script + look);
        ASSERT_EQ(r.code, 0) << r.err << script;
        ASSERT_GE(r.lines.size(), 19u);
        if (r.lines[1] == "0") break;   // the level is over
        std::string swap = firstSwap(readGrid(r.lines, 2), readGrid(r.lines, 10));
        ASSERT_FALSE(swap.empty()) << "an idle board always has a move";
        script += swap + "\nsettle\n";
        ++swaps;
    }
    EXPECT_EQ(r.lines[1], "0");
    bool allDone = true;
    // A goal line ends in 1 once the goal is met, in 0 before that.
    for (size_t i = 19; i < r.lines.size(); ++i) allDone &= r.lines[i].back() == '1';
    EXPECT_EQ(r.lines[0], "0") << "every move is spent, in play or in the bonus phase";
    EXPECT_EQ(r.lines[18], allDone ? "SuccessLayer" : "LoseLayer");
    EXPECT_GE(swaps, 1);
    EXPECT_LE(swaps, 25) << "each accepted swap spends one of the 25 moves";
}

TEST(SimBoardTest, BoardCommandsAndTheirErrors) {
    Result r = runSim(
        "start\ngoto level 1\nsettle\nprint moves\nprint touch\nprint octopus\nprint goals\n"
        "print stars\nprint board kind\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Moves, touch and octopus take three lines, the two goals two, the stars one and the board
    // eight: 14 in all.
    ASSERT_EQ(r.lines.size(), 14u);
    EXPECT_EQ(r.lines[0], "12");
    EXPECT_EQ(r.lines[1], "1");
    EXPECT_EQ(r.lines[2], "0");
    EXPECT_EQ(r.lines[3], "1 0/10 0");
    EXPECT_EQ(r.lines[4], "2 0/10 0");
    EXPECT_EQ(r.lines[5], "0");
    // Eight one-digit kinds with seven spaces between them are 15 characters.
    for (size_t i = 6; i < 14; ++i) EXPECT_EQ(r.lines[i].size(), 15u) << r.lines[i];

    for (const char* bad : {"start\nsettle\n", "start\ngoto level 1\nswap 9 0 up\n",
                            "start\ngoto level 1\nswap 0 0 sideways\n", "start\ngoto level 1\nprint board colour\n"}) {
        Result e = runSim(bad);
        EXPECT_EQ(e.code, 2) << bad;
        EXPECT_FALSE(e.err.empty()) << bad;
    }
}

TEST(SimBoardTest, DropUsesABoosterOnASquare) {
    // Level 5 introduces the tornado with three free units and a lesson pointing at its icon.
    Result r = runSim(
        "start\ngoto level 5\nsettle\nprint dialogs\nprint store prog_1\ndrop 1 3 0\nsettle\n"
        "print dialogs\nprint store prog_1\nprint touch\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The lesson is open with three units in store. After the drop the lesson is gone, two units
    // are left and the board takes touches again.
    EXPECT_EQ(r.lines, (std::vector<std::string>{"GuideLayer", "3", "-", "2", "1"}));
    Result bad = runSim("start\ngoto level 5\ndrop 7 0 0\n");
    EXPECT_EQ(bad.code, 2);
}
