// The lookahead policy of the bot: each candidate swap of a turn is played out on copies of the
// whole game, forked processes that run the real level screen, board and display through the
// touch handlers until the board waits again or the level is decided, over a few sampled refills;
// the swap with the best mean outcome for the goals is played. The copies never touch the game.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "Bot.h"

class GameLayer;
class MatchClear;

namespace bot {

// The swap of `swaps` (not empty) the lookahead picks on turn `turn` of the game seeded `seed`;
// every candidate sees the same sample seeds, so that they are compared on equal refills, and the
// greedy order breaks ties. A copy that cannot be made, crashes or runs out of time counts as the
// worst outcome and in `abnormalCopies`. Greedy's pick when the copies cannot report (below).
size_t lookaheadPick(MatchClear& board, GameLayer& display, const std::vector<Swap>& swaps, long seed, int turn,
                     int& abnormalCopies);

// Makes the memory the copies report through, once per process; one log line when the system
// refuses it, and the lookahead plays greedy. A worker calls it before it silences its log.
void prepareLookahead();

// The value `play` returns in a forked copy of this process, which has `seconds` to finish; nothing
// when the copy cannot be made or does not end normally (crashed, killed, out of time), or when
// there is no memory to report through. The copies run one at a time.
std::optional<double> valueOnCopy(const std::function<double()>& play, unsigned seconds);

}   // namespace bot
