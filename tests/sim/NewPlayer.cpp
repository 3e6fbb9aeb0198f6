/*
 * Plays one level through the simulator's text commands and reports how it went. After opening the
 * level, playAsNewPlayer alternates between waiting until the board takes touches and sending one
 * swap: first the fixed swaps of that level, then whichever swap makes the longest run on the
 * printed board. The game ends when a result dialog opens, or counts as stuck when no further
 * progress is possible within the limits below.
 */
#include "NewPlayer.h"

#include <algorithm>
#include <sstream>

#include "Sim.h"

namespace {

// Has to match the literal in the "wait 0.05" command, or the seconds counted drift from the
// seconds the session really ran.
constexpr double kStep = 0.05;
constexpr double kLongestWait = 300;
constexpr int kMostMoves = 100;

using Board = std::vector<std::vector<int>>;   // [row][col], row 0 at the bottom

// The top row is printed first, so the first eight numbers go to index 7. Only 64 numbers are read
// and later text is ignored; cells that could not be read stay 0, which longestRunSwap never
// swaps.
Board parseBoard(const std::string& printed) {
    Board board(8, std::vector<int>(8));
    std::istringstream in(printed);
    for (int r = 7; r >= 0; --r)
        for (int c = 0; c < 8; ++c) in >> board[size_t(r)][size_t(c)];
    return board;
}

// Counts outward both ways from the cell, along the row and then the column, and returns the
// longer line. In a row 3 3 [3] 3 that is 1 + 2 + 1 = 4; the two directions are not added
// together.
int runThrough(const Board& b, int row, int col) {
    const int kind = b[size_t(row)][size_t(col)];
    int best = 0;
    for (const auto& d : {std::make_pair(0, 1), std::make_pair(1, 0)}) {
        int n = 1;
        for (int side : {-1, 1})
            for (int r = row + side * d.first, c = col + side * d.second;
                 r >= 0 && r < 8 && c >= 0 && c < 8 && b[size_t(r)][size_t(c)] == kind;
                 r += side * d.first, c += side * d.second)
                ++n;
        best = std::max(best, n);
    }
    return best;
}

// "swap R C up|right" making the longest run; empty when no swap makes one.
std::string longestRunSwap(Board b) {
    // Starting at 2 accepts only runs of three or more. The strict comparison below keeps the
    // first of equal finds: lower rows first, and right before up.
    int best = 2;
    std::string found;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            for (const auto& [dr, dc, name] : {std::make_tuple(0, 1, "right"), std::make_tuple(1, 0, "up")}) {
                const int r2 = r + dr, c2 = c + dc;
                if (r2 > 7 || c2 > 7) continue;
                // References into b, so the swap is tried in place and must be undone before the
                // next one is tried.
                int& a = b[size_t(r)][size_t(c)];
                int& z = b[size_t(r2)][size_t(c2)];
                if (a < 1 || a > 9 || z < 1 || z > 9 || a == z) continue;
                std::swap(a, z);
                // Either of the two moved pieces may complete a run, so both ends are measured.
                const int n = std::max(runThrough(b, r, c), runThrough(b, r2, c2));
                std::swap(a, z);
                if (n > best) {
                    best = n;
                    found = "swap " + std::to_string(r) + " " + std::to_string(c) + " " + name;
                }
            }
    return found;
}

// Swaps are used up from the front, one per move, which is why level 2 lists the same one twice.
// An empty list goes straight to longestRunSwap.
std::vector<std::string> taughtSwaps(int level) {
    switch (level) {
        case 1: return {"swap 4 4 up"};
        case 2: return {"swap 2 4 up", "swap 2 4 up"};
        case 3: return {"swap 4 5 left"};
        default: return {};
    }
}

bool resultOpen(const std::string& dialogs) {
    return dialogs.find("SuccessLayer") != std::string::npos || dialogs.find("LoseLayer") != std::string::npos;
}

}   // namespace

// Takes a copy because it sorts. {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and no values give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

NewPlayerGame playAsNewPlayer(int level, long seed, const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--seed", std::to_string(seed)});
    sim::Interpreter session(args);
    std::string start = "start\n";
    for (int prop = 0; prop < 4; ++prop) start += "store set prog_lock" + std::to_string(prop) + " bool 1\n";
    session.run(start + "goto level " + std::to_string(level) + "\n");
    NewPlayerGame game;
    std::vector<std::string> taught = taughtSwaps(level);
    // Frames until the board takes touches or a result dialog is open: the seconds, -1 if never.
    auto waitForInput = [&session] {
        for (double waited = 0; waited < kLongestWait; waited += kStep) {
            const std::string state = session.run("print touch\nprint dialogs\n");
            // Touch is printed first, so a leading "1" line can only be its answer.
            if (state.rfind("1\n", 0) == 0 || resultOpen(state)) return waited;
            session.run("wait 0.05\n");
        }
        return -1.0;
    };
    if (waitForInput() < 0) {
        game.stuck = true;
        return game;
    }
    // A lesson card over a level that brings something new: read, and taken away by a tap.
    if (session.run("print dialogs\n").find("LessonLayer") != std::string::npos)
        session.run("touch down 400 640\ntouch up 400 640\n");
    while (game.moves < kMostMoves) {
        // Serves twice: parseBoard takes the kinds from its start, and the full text is compared
        // after the move to see whether anything changed.
        const std::string before = session.run("print board kind\nprint board number\n");
        std::string move;
        if (!taught.empty()) {
            move = taught.front();
            taught.erase(taught.begin());
        } else {
            move = longestRunSwap(parseBoard(before));
        }
        if (move.empty()) break;
        session.run(move + "\n");
        ++game.moves;
        // Counted from the swap just sent, so for the last move this is the time until the result
        // dialog opened.
        const double waited = waitForInput();
        if (waited < 0) break;
        if (resultOpen(session.run("print dialogs\n"))) {
            game.won = session.run("print dialogs\n").find("SuccessLayer") != std::string::npos;
            game.endingSeconds = waited;
            game.stored = session.run("print store lv_star_num" + std::to_string(level) +
                                      "\nprint store coin_num\nprint store lock_num\n");
            return game;
        }
        if (session.run("print board kind\nprint board number\n") == before) break;   // refused: it would repeat
    }
    // Reached by each break and by running out of moves; moves still includes the last swap sent.
    game.stuck = true;
    return game;
}
