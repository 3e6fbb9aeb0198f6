// What must hold of a board at every frame, and more once it waits for the player; shared by the
// turn soak, the replay test and the level-map fuzz target (no test framework here). Each check
// returns "" or a description of the first fault found.
#pragma once

#include <set>
#include <string>

#include "EggSprite.h"
#include "MatchClear.h"

namespace boardtest {

inline std::string square(int r, int c) { return "(" + std::to_string(r) + ", " + std::to_string(c) + ")"; }

// Any frame: codes within their ranges; a piece sprite is the board's child and stands on one
// square only; a hole holds no piece.
inline std::string boardFault(const MatchClear* board) {
    std::set<const EggSprite*> seen;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const BoardCell& cell = board->cells[r][c];
            const EggSprite* egg = board->eggs[r][c];
            if (cell.kind < -1 || cell.kind > 12) return "kind " + std::to_string(cell.kind) + " at " + square(r, c);
            if (cell.cover < -1 || cell.cover > 2) return "cover " + std::to_string(cell.cover) + " at " + square(r, c);
            if (cell.repair != 0 && cell.repair != 1)
                return "repair " + std::to_string(cell.repair) + " at " + square(r, c);
            if (cell.special < 0 || cell.special > 5)
                return "special " + std::to_string(cell.special) + " at " + square(r, c);
            if (!egg) continue;
            if (cell.kind == -1) return "a piece on the hole " + square(r, c);
            if (egg->getParent() != board->pieceLayer)
                return "the piece of " + square(r, c) + " is not among the board's pieces";
            if (!seen.insert(egg).second) return "the piece of " + square(r, c) + " stands on two squares";
        }
    }
    return "";
}

// Whether the refill search from an empty square finds something to fill it with: a piece that
// can fall, or the top edge (straight up, then up-left, then up-right through empty squares;
// rows of holes along the top lie outside the board). Holes, frozen, caged and iced pieces block.
inline bool refillReaches(const MatchClear* board, int row, int col) {
    if (col < 0 || col > 7) return false;
    bool above = true;
    for (int r = row; r < 8 && above; ++r)
        for (int c = 0; c < 8 && above; ++c) above = board->cells[r][c].kind == -1;
    if (row >= 8 || above) return true;
    const BoardCell& cell = board->cells[row][col];
    if (cell.kind == 0)
        return refillReaches(board, row + 1, col) || refillReaches(board, row + 1, col - 1) ||
               refillReaches(board, row + 1, col + 1);
    return cell.kind >= 1 && cell.kind <= 10 && cell.cover != 1 && cell.cover != 2;
}

// Waiting for the player: every square the refill can reach holds a piece, with one sprite, and no
// piece sprite is left on the board outside the squares (collected goal pieces still flying to
// their goal run an action and are not left).
inline std::string idleFault(const MatchClear* board) {
    std::string fault = boardFault(board);
    if (!fault.empty()) return fault;
    std::set<const engine::Node*> placed;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int kind = board->cells[r][c].kind;
            const EggSprite* egg = board->eggs[r][c];
            if (kind == 0 && refillReaches(board, r, c)) return "the square " + square(r, c) + " stays empty";
            if (kind > 0 && !egg) return "no piece sprite for kind " + std::to_string(kind) + " at " + square(r, c);
            // 1 settled, or 0 for a piece that stayed when hit (a cage opened, ice cracked).
            if (kind > 0 && board->cells[r][c].status != 1 && board->cells[r][c].status != 0)
                return "status " + std::to_string(board->cells[r][c].status) + " at " + square(r, c) +
                       " of an idle board";
            if (egg) placed.insert(egg);
        }
    }
    for (const engine::Node* child : board->getChildren())
        if (dynamic_cast<const EggSprite*>(child) && !placed.count(child) && child->getNumberOfRunningActions() == 0)
            return "a piece sprite left on no square, at (" + std::to_string(int(child->getPosition().x)) + ", " +
                   std::to_string(int(child->getPosition().y)) + ")";
    return "";
}

}   // namespace boardtest
