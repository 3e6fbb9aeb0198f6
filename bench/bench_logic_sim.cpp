// A reference for the bot's speed: the same levels played by a simulator of the rules alone, with
// no screen, no nodes, no actions and no clock, in the same process and on one core. It keeps the
// rules of a plain board (runs of three or more clear, pieces fall, new ones drop in from the
// level's spawn colours, the collected pieces count toward the level's colour goals, the moves run
// out) and leaves out markers, obstacles, merges, boosters and the bonus phase, so it is a lower
// bound of what a game can cost, not a second implementation of the game. Its greedy player picks
// the swap that clears the most goal pieces, then the most pieces, as the bot's does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BenchIterations.h"
#include "LevelHeader.h"
#include "engine/Engine.h"

namespace {

constexpr int N = 8;

struct Level {
    int moves = 0;
    std::vector<int> colours;                 // the spawn colours, kinds 1 to 9
    std::vector<std::pair<int, int>> goals;   // kind, number: the colour goals
};

Level readLevel(int number) {
    LevelHeader header;
    Level level;
    if (!LevelHeader::read(number, header)) return level;
    level.moves = header.moves;
    for (char letter : header.rand)
        if (letter >= 'a' && letter <= 'i') level.colours.push_back(letter - 'a' + 1);
    for (int i = 0; i < header.count; ++i)
        if (std::find(level.colours.begin(), level.colours.end(), header.kinds[i]) != level.colours.end())
            level.goals.push_back({header.kinds[i], header.numbers[i]});
    return level;
}

class Game {
public:
    Game(const Level& level, unsigned seed) : level_(level), random_(seed), goalsLeft_(level.goals) {
        do {
            for (auto& row : board_)
                for (int& kind : row) kind = spawn();
        } while (marks(nullptr) > 0 || !hasMove());
    }

    // Plays to the end with the greedy player; true when every goal was met.
    bool play() {
        for (int moves = level_.moves; moves > 0 && !won(); --moves) {
            if (!hasMove()) reshuffle();
            int best = -1, bestGoals = -1, bestPieces = -1;
            for (int cell = 0; cell < N * N * 2; ++cell) {
                int goals = 0;
                const int pieces = trySwap(cell, goals);
                if (pieces > 0 && (goals > bestGoals || (goals == bestGoals && pieces > bestPieces)))
                    best = cell, bestGoals = goals, bestPieces = pieces;
            }
            swapAt(best);
            bool cleared[N][N];
            while (marks(cleared) > 0) clearAndFall(cleared);
        }
        return won();
    }

private:
    int spawn() { return level_.colours[random_() % level_.colours.size()]; }
    bool won() const {
        return std::all_of(goalsLeft_.begin(), goalsLeft_.end(), [](const auto& g) { return g.second <= 0; });
    }
    // Swap `cell`: square cell / 2 with its right (even) or upper (odd) neighbour; false off the board.
    bool swapAt(int cell) {
        const int r = cell / 2 / N, c = cell / 2 % N, r2 = r + (cell & 1), c2 = c + 1 - (cell & 1);
        if (r2 >= N || c2 >= N) return false;
        std::swap(board_[r][c], board_[r2][c2]);
        return true;
    }
    // The pieces and goal pieces the swap would clear at once; the board is left as it was.
    int trySwap(int cell, int& goals) {
        if (!swapAt(cell)) return 0;
        bool cleared[N][N];
        const int pieces = marks(cleared);
        goals = 0;
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                const int g = cleared[r][c] ? goalIndex(board_[r][c]) : -1;
                goals += g >= 0 && goalsLeft_[size_t(g)].second > 0;
            }
        }
        swapAt(cell);
        return pieces;
    }
    bool hasMove() {
        int goals = 0;
        for (int cell = 0; cell < N * N * 2; ++cell)
            if (trySwap(cell, goals) > 0) return true;
        return false;
    }
    int goalIndex(int kind) const {
        for (size_t i = 0; i < goalsLeft_.size(); ++i)
            if (goalsLeft_[i].first == kind) return int(i);
        return -1;
    }
    // Marks every run of three or more in `cleared` (when given); the number of squares marked.
    int marks(bool (*cleared)[N]) const {
        bool mark[N][N] = {};
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                const int k = board_[r][c];
                if (c + 2 < N && board_[r][c + 1] == k && board_[r][c + 2] == k)
                    mark[r][c] = mark[r][c + 1] = mark[r][c + 2] = true;
                if (r + 2 < N && board_[r + 1][c] == k && board_[r + 2][c] == k)
                    mark[r][c] = mark[r + 1][c] = mark[r + 2][c] = true;
            }
        }
        int count = 0;
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) {
                count += mark[r][c];
                if (cleared) cleared[r][c] = mark[r][c];
            }
        return count;
    }
    void clearAndFall(const bool (*cleared)[N]) {
        for (int c = 0; c < N; ++c) {
            int to = 0;
            for (int r = 0; r < N; ++r) {
                if (cleared[r][c]) {
                    const int g = goalIndex(board_[r][c]);
                    if (g >= 0) --goalsLeft_[size_t(g)].second;
                    continue;
                }
                board_[to++][c] = board_[r][c];
            }
            while (to < N) board_[to++][c] = spawn();
        }
    }
    void reshuffle() {
        std::vector<int> pieces(&board_[0][0], &board_[0][0] + N * N);
        do {
            std::shuffle(pieces.begin(), pieces.end(), random_);
            std::copy(pieces.begin(), pieces.end(), &board_[0][0]);
        } while (marks(nullptr) > 0 || !hasMove());
    }

    const Level& level_;
    std::minstd_rand random_;
    std::vector<std::pair<int, int>> goalsLeft_;
    int board_[N][N] = {};
};

void BM_LogicOnlyGreedyGame(benchmark::State& state) {
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    const Level level = readLevel(int(state.range(0)));
    if (level.colours.size() < 3 || level.moves <= 0) {
        state.SkipWithError("the level has no plain board to play");
        return;
    }
    unsigned seed = 1;
    long games = 0, won = 0;
    for (auto _ : state) {
        Game game(level, seed++);
        won += game.play();
        ++games;
    }
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
    state.counters["won"] = benchmark::Counter(double(won), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LogicOnlyGreedyGame)
    ->Arg(10)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Apply(benchiterations::fromEnvironment);

}   // namespace
