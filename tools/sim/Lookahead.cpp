#include "Lookahead.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "GameLayer.h"
#include "MatchClear.h"
#include "engine/Platform.h"

namespace bot {

namespace {

// Refills sampled per candidate swap.
constexpr int LOOKAHEAD_SAMPLES = 3;
// Swaps played out per turn: the best by the greedy order and the ones that mark the most pieces
// (runs of four or more, crossing runs: the markers), since a copy of the game costs a fork.
constexpr size_t LOOKAHEAD_BY_GOALS = 5;
constexpr size_t LOOKAHEAD_BY_PIECES = 3;
// A board copy that takes longer than this (a hang in the copy) counts as the worst outcome.
constexpr unsigned LOOKAHEAD_SECONDS = 10;
// The value of a refused swap, a board that does not settle and a copy that ends abnormally:
// below a lost level.
constexpr double LOOKAHEAD_WORST = -2e6;

// How good the position is for the goals, in goal pieces: each goal's collected share (capped, so
// that overshooting one goal buys nothing) scaled to 20 pieces, part of a share for ice already
// broken on frozen goal pieces and for 8s toward a 9, and a little for markers waiting to fire.
// A decided level outweighs everything: a win by the moves it leaves, a loss by nothing.
double goalValue(const MatchClear& b, const GameLayer& display) {
    if (b.isLevelOver()) return display.getIsSuccess() ? 1e6 + 1000.0 * b.moves : -1e6;
    double value = 0, open = 0;
    for (int i = 0; i < display.getIndex(); ++i) {
        const int required = std::max(1, display.getRequired(i));
        const int collected = std::min(display.getCollected(i), required);
        value += 20.0 * collected / required;
        if (collected >= required) continue;
        open += 1;
        const int kind = display.getTargetKind(i);
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const int k = b.cells[r][c].kind;
                if ((kind == 11 || kind == 12) && k == kind && b.eggs[r][c])
                    value += 20.0 / required * (3 - b.eggs[r][c]->ice) / 4.0;
                if (kind == 9 && k == 8) value += 20.0 / required * 0.3;
            }
        }
    }
    if (open > 0) {
        static const double markerWorth[6] = {0, 0, 1.0, 1.0, 1.5, 2.5};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (b.cells[r][c].kind > 0 && b.cells[r][c].special >= 2 && b.cells[r][c].special <= 5)
                    value += markerWorth[b.cells[r][c].special];
    }
    return value;
}

// What a copy reports to the process that made it: written by the copy, read after it ended.
struct CopySlot {
    double value;
    bool done;
};

// The slot shared with the copies, made once per process (a worker must not share its parent's
// with its siblings); null, with one log line, when the system refuses the mapping.
CopySlot* copySlot() {
    static CopySlot* slot = nullptr;
    static pid_t owner = 0;
    if (owner != getpid()) {
        owner = getpid();
        if (slot) munmap(slot, sizeof(CopySlot));
        slot = nullptr;
        void* memory = mmap(nullptr, sizeof(CopySlot), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED)
            slot = static_cast<CopySlot*>(memory);
        else
            engine::logWarning("bot: lookahead: no memory to share with the game's copies (%s); playing greedy",
                               std::strerror(errno));
    }
    return slot;
}

// Plays `swap` on a copy of the whole game (a forked process: the real screen, board and display,
// through the same touch handlers), with the refills drawn from `sampleSeed`, and gives the value
// of the position the turn leaves, or LOOKAHEAD_WORST for a refused swap or a board that does not
// settle. The game itself is not touched.
double playOnCopy(MatchClear& b, GameLayer& display, const Swap& swap, long sampleSeed) {
    engine::random::srand48(sampleSeed);
    int movesAtEnd = -1;
    if (makeSwap(b, swap) && runTurn(b, true, movesAtEnd)) return goalValue(b, display);
    return LOOKAHEAD_WORST;
}

// The seed of sample `k` of turn `turn`'s copies, 31 bits. Unsigned 64-bit arithmetic: no seed
// overflows, whatever the width of long.
long sampleSeed(long seed, int turn, int k) {
    const uint64_t mixed = uint64_t(seed) * 1000003u + uint64_t(turn) * 101u + uint64_t(k);
    return long(mixed & 0x7fffffffu);
}

// The candidates of one turn, indices into `swaps`, in scan order.
std::vector<size_t> lookaheadCandidates(const std::vector<Swap>& swaps) {
    std::vector<size_t> byGoals(swaps.size());
    for (size_t i = 0; i < swaps.size(); ++i) byGoals[i] = i;
    std::vector<size_t> byPieces = byGoals;
    std::stable_sort(byGoals.begin(), byGoals.end(),
                     [&](size_t a, size_t b) { return greedyBefore(swaps[a], swaps[b]); });
    std::stable_sort(byPieces.begin(), byPieces.end(),
                     [&](size_t a, size_t b) { return swaps[a].pieces > swaps[b].pieces; });
    byGoals.resize(std::min(byGoals.size(), LOOKAHEAD_BY_GOALS));
    for (size_t i = 0; i < byPieces.size() && i < LOOKAHEAD_BY_PIECES; ++i)
        if (std::find(byGoals.begin(), byGoals.end(), byPieces[i]) == byGoals.end()) byGoals.push_back(byPieces[i]);
    std::sort(byGoals.begin(), byGoals.end());
    return byGoals;
}

}   // namespace

std::optional<double> valueOnCopy(const std::function<double()>& play, unsigned seconds) {
    CopySlot* slot = copySlot();
    if (!slot) return std::nullopt;
    slot->done = false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGALRM, SIG_DFL);
        alarm(seconds);
        slot->value = play();
        slot->done = true;
        _exit(0);
    }
    if (pid < 0) return std::nullopt;
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !slot->done) return std::nullopt;
    return slot->value;
}

void prepareLookahead() { copySlot(); }

size_t lookaheadPick(MatchClear& b, GameLayer& display, const std::vector<Swap>& swaps, long seed, int turn,
                     int& abnormalCopies) {
    if (!copySlot()) return greedyPick(swaps);
    const std::vector<size_t> candidates = lookaheadCandidates(swaps);
    size_t best = candidates.front();
    double bestValue = -1e300;
    for (const size_t i : candidates) {
        double total = 0;
        for (int k = 0; k < LOOKAHEAD_SAMPLES; ++k) {
            const std::optional<double> value = valueOnCopy(
                [&] { return playOnCopy(b, display, swaps[i], sampleSeed(seed, turn, k)); }, LOOKAHEAD_SECONDS);
            if (!value) ++abnormalCopies;
            total += value.value_or(LOOKAHEAD_WORST);
        }
        const double value = total / LOOKAHEAD_SAMPLES;
        if (value > bestValue + 1e-9 || (value > bestValue - 1e-9 && greedyBefore(swaps[i], swaps[best]))) {
            best = i;
            bestValue = std::max(bestValue, value);
        }
    }
    return best;
}

}   // namespace bot
