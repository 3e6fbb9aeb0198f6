// The level checker: reads "mapdata.xml", "mapdata2.xml" and "target.xml" through the engine's
// file search, as the game does, and finds what would make a level unplayable or not what its
// goals say: a missing or second entry, an id with text after its number, rows not of eight
// characters, unknown characters, missing attributes, too few or unknown spawn letters, no goals
// or more than four, a goal number the game cuts to its cap, a frozen kind on the board that no
// goal names, a goal of 9s without 7s or 8s, a goal kind that can never appear, a board with no
// three squares side by side, a board that the start fill cannot fill, a board (both maps)
// identical to an earlier level's. Whether the bot can
// win a level is checked by the caller.
#pragma once

#include <string>
#include <vector>

#include "SaveUtil.h"

namespace levels {

constexpr int LEVEL_COUNT = SaveUtil::LAST_LEVEL;

// Every problem of `level`, in the order above; a missing entry, attribute or row ends the list
// (nothing after it can be read).
std::vector<std::string> levelProblems(int level);
// The first problem of `level`, or "" when it has none.
std::string checkLevel(int level);

}   // namespace levels
