// A game played as a new player plays it, through a reef-sim session: a lesson card taken away by a
// tap, the lesson's taught swaps (levels 1 to 3), then each time the swap making the longest run (the first from the
// bottom left on a tie), until the won or lost dialog opens. The booster lessons of levels 4 to 7 are taken as already
// seen, so their overlays leave the board to the swaps. After each move the frames run 0.05 s at a time until the board
// takes touches again or a result dialog is open, as tools/sim/no_input_seconds.py plays.
#pragma once

#include <string>
#include <vector>

struct NewPlayerGame {
    bool won = false;
    bool stuck = false;         // a move changed nothing, or the board never took touches again
    int moves = 0;              // the player's moves, the taught ones included
    double endingSeconds = 0;   // from the last move to the result dialog
    std::string stored;         // the level's stored stars, the coins and the unlocked level, once it ended
};

NewPlayerGame playAsNewPlayer(int level, long seed, const std::vector<std::string>& options = {});

// The median of `values` (the mean of the middle two for an even count); 0 when empty.
double median(std::vector<double> values);
