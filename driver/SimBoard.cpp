// The board's commands: settle, swap, drop, marker, and the prints of the board, moves, touch, octopus, goals
// and stars.
#include <string>

#include "GameLayer.h"
#include "GameScene.h"
#include "GuideLayer.h"
#include "MatchClear.h"
#include "SimCommands.h"
#include "engine/Input.h"

namespace {

// The tutorial overlay is no dialog (it is no BaseLayer) but counts as one in `print dialogs`.
const sim::DialogRule guideRule([](const engine::Node* node) {
    // dynamic_cast yields null for a null node as well as for other types, so neither counts,
    // while classes derived from GuideLayer do.
    return dynamic_cast<const GuideLayer*>(node) != nullptr;
});

// Null both when nothing runs and when the current screen is of another type, so callers need only
// one test for "no level".
GameScene* level(sim::Context& sim) { return dynamic_cast<GameScene*>(sim.screen()); }

// The board of the running level, or null. Commands that step frames look it up again after each
// one: a dialog's buttons can leave the level meanwhile, and the board goes with it.
MatchClear* currentBoard(sim::Context& sim) {
    GameScene* scene = level(sim);
    return scene ? scene->getMatchClear() : nullptr;
}

// Never returns null: fail() throws, so the handlers use the result without a test of their own.
// `what` is the command's name, put in front of the message.
MatchClear* board(sim::Context& sim, const char* what) {
    MatchClear* b = currentBoard(sim);
    if (!b) sim.fail(std::string(what) + ": no level is running");
    return b;
}

// One frame of a gesture on `b`: a script error, the finger lifted first, when the level has left.
void stepGesture(sim::Context& sim, MatchClear* b, const engine::Vec2& finger, const char* what) {
    // The frame may destroy the board, so from here `b` is only compared as an address, not
    // dereferenced, until the lookup has matched it.
    sim.stepFrame();
    if (currentBoard(sim) == b) return;
    // The dispatcher is shared by the whole process, so the touch has to end before fail() throws;
    // otherwise it would stay open for the script lines that follow.
    engine::EventDispatcher::instance().dispatchTouchEnded(finger);
    sim.fail(std::string(what) + ": the level left during the gesture");
}

// The counterpart of board() for values kept by the GameLayer. It throws in the same way when
// there is no level or the level has no such layer.
GameLayer* display(sim::Context& sim, const char* what) {
    GameScene* scene = level(sim);
    GameLayer* d = scene ? scene->getGameLayer() : nullptr;
    if (!d) sim.fail(std::string(what) + ": no level is running");
    return d;
}

const sim::Command settleCommand("settle", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(1, 2, "settle [S]");
    // args[0] is the command word itself, so a size of 2 means that S was given. The limit is
    // virtual time, not real time.
    double seconds = args.size() > 1 ? args.number(1, "seconds") : 30;
    MatchClear* b = board(sim, "settle");
    bool left = false;
    const bool settled = sim.runUntil(
        [&] {
            // The order matters: `left` is worked out first and short-circuits the test, so
            // isSettled() is not called on a board that went with its level.
            left = currentBoard(sim) != b;
            return left || b->isSettled();
        },
        seconds);
    // Leaving also ends runUntil with true, so this case must be told apart from a settled board
    // before `settled` is looked at.
    if (left) sim.fail("settle: the level left before its board settled");
    if (!settled)
        sim.fail("settle: the board did not settle within " + (args.size() > 1 ? args[1] : std::string("30")) + " s");
});

const sim::Command swapCommand("swap", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(4, "swap R C DIR");
    int row = args.integer(1, "row"), col = args.integer(2, "column");
    // fail() throws, so the indexing of `positions` below sees only 0 to 7.
    if (row < 0 || row > 7 || col < 0 || col > 7) sim.fail("swap: no square (" + args[1] + ", " + args[2] + ")");
    engine::Vec2 dir;
    const std::string& d = args[3];
    if (d == "up")
        dir = {0, 1};
    else if (d == "down")
        dir = {0, -1};
    else if (d == "left")
        dir = {-1, 0};
    else if (d == "right")
        dir = {1, 0};
    else
        sim.fail("swap: DIR is up, down, left or right, not '" + d + "'");
    MatchClear* b = board(sim, "swap");
    auto& input = engine::EventDispatcher::instance();
    // Kept in the board's own coordinates and converted again for every event, so the finger
    // follows the board's current place on the screen.
    engine::Vec2 centre = b->positions[row][col];
    engine::Vec2 last = b->convertToWorldSpace(centre);
    input.dispatchTouchBegan(last);
    stepGesture(sim, b, last, "swap");
    // Ten moves with a frame after each, from 5 to 50 units off the centre. With "left" and a
    // centre of (200, 300) the finger goes through (195, 300), (190, 300) and so on to (150, 300).
    for (int step = 5; step <= 50; step += 5) {
        last = b->convertToWorldSpace(centre + dir * float(step));
        input.dispatchTouchMoved(last);
        stepGesture(sim, b, last, "swap");
    }
    input.dispatchTouchEnded(last);
    // A plain frame is enough here: the touch has ended and `b` is not used again, so a level that
    // leaves now is no script error.
    sim.stepFrame();
});

const sim::Command dropCommand("drop", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(4, "drop P R C");
    int prop = args.integer(1, "booster"), row = args.integer(2, "row"), col = args.integer(3, "column");
    if (prop < 0 || prop > 4) sim.fail("drop: boosters are 0 to 4, not " + args[1]);
    if (row < 0 || row > 7 || col < 0 || col > 7) sim.fail("drop: no square (" + args[2] + ", " + args[3] + ")");
    MatchClear* b = board(sim, "drop");
    // Booster 4 is the octopus bar, which lies outside the button array; the range check above
    // leaves 0 to 3 as indices.
    engine::Node* icon = prop == 4 ? static_cast<engine::Node*>(b->octopusBar) : b->propButtons[prop];
    // The parent is needed as well as the icon, because the icon's position is in its parent's
    // coordinates and is converted through it.
    if (!icon || !icon->getParent()) sim.fail("drop: the level has no booster " + args[1]);
    auto& input = engine::EventDispatcher::instance();
    const engine::Vec2 down = icon->getParent()->convertToWorldSpace(icon->getPosition());
    input.dispatchTouchBegan(down);
    stepGesture(sim, b, down, "drop");
    // The finger stops 80 units below the square's centre, measured in board coordinates before
    // the conversion: for a centre of (200, 300) it is at (200, 220). Unlike in swap, it gets
    // there in a single move.
    engine::Vec2 over = b->convertToWorldSpace(b->positions[row][col] - engine::Vec2(0, 80));
    input.dispatchTouchMoved(over);
    stepGesture(sim, b, over, "drop");
    input.dispatchTouchEnded(over);
    sim.stepFrame();
});

// A marker on a square as a match's anchor leaves it, for pictures and bug reports of markers
// under given pieces.
const sim::Command markerCommand("marker", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(4, "marker R C row|column|cross|colour");
    int row = args.integer(1, "row"), col = args.integer(2, "column");
    if (row < 0 || row > 7 || col < 0 || col > 7) sim.fail("marker: no square (" + args[1] + ", " + args[2] + ")");
    MatchClear* b = board(sim, "marker");
    // A kind below 1 means that there is no piece to put the marker on.
    if (b->cells[row][col].kind < 1) sim.fail("marker: no piece on (" + args[1] + ", " + args[2] + ")");
    const std::string& kind = args[3];
    const char piece = char(b->cells[row][col].kind);
    if (kind == "row")
        b->createLineEgg(row, col, piece, 1);
    else if (kind == "column")
        b->createLineEgg(row, col, piece, 2);
    else if (kind == "cross")
        b->createSquareEgg(row, col, piece);
    else if (kind == "colour")
        b->createColorfulEgg(row, col);
    else
        sim.fail("marker: the kind is row, column, cross or colour, not '" + kind + "'");
});

const sim::Print boardPrint("board", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(3, "print board kind|special|status|cover|repair|number");
    const std::string& field = args[2];
    MatchClear* b = board(sim, "print board");
    // Any name not tested here falls through to the egg numbers, so the field check below has to
    // come before the first call.
    auto value = [&](int r, int c) -> int {
        const BoardCell& cell = b->cells[r][c];
        if (field == "kind") return cell.kind;
        if (field == "special") return cell.special;
        if (field == "status") return cell.status;
        if (field == "cover") return cell.cover;
        if (field == "repair") return cell.repair;
        return b->eggNumbers[r][c];
    };
    // Checked before the first row, so a wrong field prints nothing instead of part of a board.
    if (field != "kind" && field != "special" && field != "status" && field != "cover" && field != "repair" &&
        field != "number")
        sim.fail("print board: no field '" + field + "'");
    // Row 7 is printed first and row 0 last, so the first line printed is not row 0; columns run
    // from 0 at the left.
    for (int r = 7; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < 8; ++c) {
            if (c) line += ' ';
            line += std::to_string(value(r, c));
        }
        sim.print(line);
    }
});

const sim::Print movesPrint("moves", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print moves");
    sim.print(std::to_string(board(sim, "print moves")->moves));
});

const sim::Print touchPrint("touch", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print touch");
    MatchClear* b = board(sim, "print touch");
    // "1" needs both: touch enabled on the board and a level that is not over.
    sim.print(b->touchEnabled && !b->isLevelOver() ? "1" : "0");
});

const sim::Print octopusPrint("octopus", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print octopus");
    sim.print(std::to_string(board(sim, "print octopus")->octopusCharge));
});

const sim::Print goalsPrint("goals", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print goals");
    GameLayer* d = display(sim, "print goals");
    bool* done = d->getSuccessArray();
    // One line for each goal slot: kind, collected/required, done flag. Kind 3 with 5 of 12
    // collected gives "3 5/12 0". The flag comes from the layer's own array and is not worked out
    // from the two counts.
    for (int slot = 0; slot < d->getIndex(); ++slot) {
        sim.print(std::to_string(d->getTargetKind(slot)) + " " + std::to_string(d->getCollected(slot)) + "/" +
                  std::to_string(d->getRequired(slot)) + " " + (done[slot] ? "1" : "0"));
    }
});

const sim::Print starsPrint("stars", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print stars");
    sim.print(std::to_string(display(sim, "print stars")->getStarNum()));
});

}   // namespace
