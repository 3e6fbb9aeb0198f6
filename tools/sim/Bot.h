// The playing bot: plays levels through the real level screen and board, frame by frame on the
// virtual clock, from a fresh store, without boosters; and runs many games over every core.
//
// A game drives the board through its own touch handlers (the tutorial overlay of levels 1 to 7
// is thus not in the way) and steps the director until the board waits again, so every clear
// pass, fall, refill, reshuffle and bonus step runs as in play. Game i of a batch seeds the
// 48-bit generator with seed + i; the random policy draws from a generator of its own, so that
// it never disturbs the board's draws.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class MatchClear;

namespace bot {

// Random: any accepted swap. Greedy: the swap that marks the most goal pieces. Lookahead: each
// accepted swap played out on copies of the game over a few sampled refills, the best on average
// for the goals.
enum class Policy { Random, Greedy, Lookahead };

// One possible swap, from (row, col) to the neighbour (row2, col2), and what the swap marks.
struct Swap {
    int row, col, row2, col2;
    int goalPieces;   // marked pieces that count toward a goal (or break a goal's ice, or merge toward 9)
    int pieces;       // marked pieces
};

struct GameResult {
    bool played = false;
    bool won = false;
    bool stuck = false;       // the board stopped answering: counted as lost
    int movesLeft = 0;        // when the level was won
    int stars = 0;            // when the dialog opened, bonus steps included
    int abnormalCopies = 0;   // lookahead copies not made, crashed or out of time: worst outcome
};

struct LevelSummary {
    int level = 0;
    int games = 0;
    int wins = 0;
    int stuck = 0;
    double movesLeft = 0;   // mean over won games
    int stars[4] = {};
    int abnormalCopies = 0;
    double winRate() const { return games ? double(wins) / games : 0; }
    // "level N games K wins W winrate R movesleft M stars S0 S1 S2 S3", then " abnormal A" only
    // when A, the lookahead copies that ended abnormally, is not 0.
    std::string line() const;
};

// Every swap the board would accept, in scan order: squares row by row from the bottom, each
// with its right neighbour, then its upper one.
std::vector<Swap> possibleSwaps(const MatchClear& board);

// The steps of a turn, which the lookahead also plays on its copies of the game.
// One frame of the virtual clock (1/60 s), once the armatures have loaded.
void stepFrame();
// A player's drag of `swap` through the board's touch handlers, then the frames until the board
// accepts it (a move spent: true) or undoes it.
bool makeSwap(MatchClear& board, const Swap& swap);
// Runs frames until the board waits for the player again, or, with `untilDecided`, until the
// level's result is decided. False when the board does not get there (stuck). `movesAtEnd` takes
// the moves left at the moment the level was decided.
bool runTurn(MatchClear& board, bool untilDecided, int& movesAtEnd);
// The greedy order: more goal pieces first, then more pieces.
bool greedyBefore(const Swap& s, const Swap& t);
// The first swap of `swaps` (not empty) in the greedy order.
size_t greedyPick(const std::vector<Swap>& swaps);

// Each game from an empty store in memory (""), or from an in-memory copy of the store file
// `store`, which the games leave as it was (Store::openCopy).
void startGamesFrom(const std::string& store);

// The first file a game needs (a level file, an atlas, an armature) that the file search does not
// find, or "" when every one is there.
std::string missingResource();
// Loads what the loading screen leaves loaded (atlases, armatures): once per process.
void preload();
// Plays one game of `level` with nothing drawn (Director::setDrawing); the engine session
// (resources, director) must be set up.
GameResult playGame(int level, Policy policy, long seed);
// The seed of game g of a batch that starts at `first`: first + g, wrapping past the largest long.
long gameSeed(long first, int g);
// The summary of one level's games (in any order: the figures do not depend on it).
LevelSummary summarize(int level, const std::vector<GameResult>& games);
// Plays `games` games of each level, seeds seed, seed + 1, ... per level (wrapping past the
// largest long), over `workers` forked processes (0: one per core); each game stays in one process
// and single-threaded. With `results`, every game's result too: (*results)[i][g] is level i's game
// at gameSeed(seed, g).
std::vector<LevelSummary> playLevels(const std::vector<int>& levels, int games, Policy policy, long seed,
                                     int workers = 0, std::vector<std::vector<GameResult>>* results = nullptr);

}   // namespace bot
