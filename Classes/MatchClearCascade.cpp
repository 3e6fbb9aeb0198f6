// The clear cascade: clear passes, the refill search, the frame-by-frame fall, the settle step,
// the possible-move test and the reshuffle.
#include <algorithm>
#include <cmath>
#include <random>

#include "MatchClear.h"
#include "engine/Action.h"
#include "engine/Armature.h"
#include "engine/Platform.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::MoveTo;
using engine::ScaleTo;
using engine::Sequence;
using engine::Vec2;

namespace {
// Takes a turn from marked squares back to a board at rest, as a loop of steps joined by flags and
// scheduled callbacks. clearEggs empties the marked squares, fillAreaWithEggs finds a piece for
// the holes, and update keeps fallUpdate running until nothing drops. autoClearEgg then starts
// another clear, a reshuffle or the settle step. The steps share cells (the model) and eggs (the
// pictures), which must change together. A square's status carries its phase: 2 waits for the next
// pass, 3 and up is marked, -3 falls, 1 has landed, -1 is being reshuffled.
constexpr int RESHUFFLE_TAG = 150;
// Orders of the pieces tried before a board is taken to have no reshuffle that helps.
constexpr int RESHUFFLE_TRIALS = 200;
}   // namespace

void MatchClear::update(float dt) {
    // Once the goals are met with moves to spare, all that is left is the ending: it may be hurried.
    if (!bonusSkipOffered && !resultShown && moves >= 1 && goalsReached()) addBonusSkip();
    paceEnding(dt);
    if (isFalling) fallUpdate(dt);
    // The hint clock runs only while touch is on. A step with touch off puts it back to 5, so a
    // hint takes 5 seconds of unbroken waiting.
    if (!touchEnabled) {
        idleTime = 5.0f;
    } else {
        idleTime -= dt;
        if (idleTime < 0) {
            idleNotice();
            idleTime = 5.0f;
        }
    }
}

void MatchClear::markEggStepByStep(float) {
    // Goes first, while the marked squares still hold a status of 3 or more; clearEggs resets it.
    clearFrozen();
    clearEggs();
}

// One pass over the marked squares. A pass that fires a marker queues another pass instead of the
// refill, so holes are filled only after a pass that fires nothing.
void MatchClear::clearEggs() {
    bool chained = false;
    int flown = 0;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            BoardCell& cell = cells[r][c];
            bool covered = false;
            if (cell.status >= 3) {
                if (cell.kind < 7 || cell.kind > 9) {
                    int special = cell.special;
                    // The 2 passed on is the waiting status that reservedToPrepare raises to 3, so
                    // squares hit by a marker go in the next pass together, not some now and some
                    // later as the scan reaches them.
                    if (special == 5)
                        markColor(r, c, char(cell.kind), 2);
                    else if (special == 4)
                        markSquare(r, c, 2);
                    else if (special == 3 || special == 2)
                        markLine(r, c, 2);
                    if (special >= 2 && special <= 5) {
                        chained = true;
                        // Spent at once: 1 lies below the firing range of 2 to 5, so a later hit
                        // can't fire it again. This holds even if a cover keeps the piece on the
                        // board.
                        cell.special = 1;
                        if (specialSprites[r][c]) {
                            specialSprites[r][c]->removeFromParent();
                            specialSprites[r][c] = nullptr;
                        }
                    }
                }
                if (cell.cover == 2) {
                    iceBreaking(r, c);
                    covered = true;
                } else if (cell.cover == 1) {
                    // Cover 1 absorbs the hit: the piece keeps its kind, and status 0 leaves it
                    // out of the next pass unless it is marked again.
                    cell.cover = 0;
                    cell.status = 0;
                    if (eggs[r][c]) eggs[r][c]->removeChildByName("bubble");
                    auto* open = engine::Armature::create("jiantou");
                    open->setPosition(positions[r][c]);
                    addChild(open, 10);
                    open->getAnimation()->playWithIndex(3);
                    playBoardSound("sound/gray.mp3");
                    covered = true;
                } else {
                    // Saved because the square is wiped before createAnchorSpecial needs them.
                    int oldStatus = cell.status;
                    int oldKind = cell.kind;
                    if (eggs[r][c]) {
                        // Counted before the call, so the first goal piece flies as order 1.
                        // collectEgg turns the order into a delay: 0.39 s for the first, 0.48 s
                        // for the second.
                        if (getIsTargetEgg(r, c, 0) >= 0) ++flown;
                        collectEgg(r, c, flown);
                    }
                    eggs[r][c] = nullptr;
                    // Must come after collectEgg, which finds the goal slot from the kind. Kind 0
                    // is what fillAreaWithEggs takes for a hole.
                    cell.kind = 0;
                    cell.status = 0;
                    eggNumbers[r][c] = 1;
                    if (oldStatus >= 20) createAnchorSpecial(r, c, oldStatus, oldKind, chained);
                }
            }
            // A piece that stays now shows its number, which markEggNumbers may have raised.
            if (!covered && eggs[r][c] && isCleanableEgg(r, c)) eggs[r][c]->setCount(eggNumbers[r][c]);
        }
    }
    playBoardSound("sound/pop.mp3");
    if (chained) {
        // The waiting squares are marked at once, but cleared only after the delay: 0.15 s when
        // animSpeed is 0.5.
        runAction(Sequence::create(CallFunc::create([this] { reservedToPrepare(); }),
                                   DelayTime::create(animSpeed * 0.3f), CallFunc::create([this] { clearEggs(); })));
    } else {
        runAction(
            Sequence::create(DelayTime::create(animSpeed * 0.5f), CallFunc::create([this] { fillAreaWithEggs(); })));
    }
}

void MatchClear::reservedToPrepare() {
    for (auto& row : cells)
        for (auto& cell : row)
            if (cell.status == 2) cell.status = 3;
}

void MatchClear::fillAreaWithEggs() {
    for (int8_t& n : spawnCount) n = 0;
    bool filled = false;
    // Row 0 is the bottom. A piece is drawn only from a higher row, so the hole it leaves is met
    // later in this same scan.
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (cells[r][c].kind != 0) continue;
            eggs[r][c] = nullptr;
            fillRow = r;
            fillCol = c;
            if (fillEggs(r, c) && eggs[r][c]) {
                isFalling = true;
                filled = true;
                eggs[r][c]->isDropping = true;
                eggs[r][c]->fallSpeed = 0;
            }
        }
    }
    // With nothing to drop, the flag still goes up: fallUpdate then finds no movement and calls
    // autoClearEgg. Without it the turn would stop here with touch off.
    if (!filled) isFalling = true;
}

// Searches upward from the hole (fillRow, fillCol) for a piece to fill it. Nothing is written
// until a piece is found, so a failed branch leaves the board as it was.
bool MatchClear::fillEggs(int row, int col) {
    if (col < 0 || col > 7) return false;
    if (row >= entryRow([this](int r, int c) { return cells[r][c].kind == -1; })) {
        int kind = colorValues[engine::random::lrand48() % colorCount];
        EggSprite* egg = makeEgg(kind);
        eggs[fillRow][fillCol] = egg;
        addPiece(egg, 8 - fillRow);
        BoardCell& dest = cells[fillRow][fillCol];
        // Drawn even when sleepMode is off, so the mode doesn't shift the sequence of draws by
        // itself.
        long draw = engine::random::lrand48();
        if (sleepMode >= 1 && draw % 3 == 1 && kind <= 6) {
            addSleepMark(egg, kind);
            dest.cover = -1;
        } else {
            dest.cover = 0;
        }
        egg->setVisible(false);
        // New pieces of one column queue 150 apart above the top row, at 300, 450, 600, so they
        // don't overlap as they come in.
        egg->setPosition(positions[7][col] + Vec2(0, 300 + 150.0f * spawnCount[col]));
        spawnCount[col] += 1;
        dest.kind = int8_t(kind);
        dest.status = -3;
        return true;
    }
    if (row < 0 || row > 8) return false;
    const BoardCell& cell = cells[row][col];
    bool ok;
    if (cell.kind == 0) {
        // Straight up is tried first; the diagonals serve only when that way is blocked.
        ok = fillEggs(row + 1, col) || fillEggs(row + 1, col - 1) || fillEggs(row + 1, col + 1);
    } else if (cell.kind < 1 || cell.kind > 10 || cell.cover == 1 || cell.cover == 2) {
        return false;
    } else {
        eggFall(row, col, fillRow, fillCol);
        ok = true;
    }
    // Runs as the recursion unwinds, so the start of the route ends up at the back and the hole at
    // the front. A piece from (4, 3) to (2, 3) gets 19, 27, 35 and visits them from 35 down.
    if (ok && eggs[fillRow][fillCol]) eggs[fillRow][fillCol]->path.push_front(row * 8 + col);
    return ok;
}

// Moves a piece in the model at once; the picture follows along its path. The special marker is
// not carried over: it belongs to the square.
void MatchClear::eggFall(int row0, int col0, int row1, int col1) {
    EggSprite* egg = eggs[row0][col0];
    eggs[row1][col1] = egg;
    eggs[row0][col0] = nullptr;
    if (egg) egg->path.clear();
    BoardCell& from = cells[row0][col0];
    BoardCell& to = cells[row1][col1];
    to.kind = from.kind;
    to.cover = from.cover;
    eggNumbers[row1][col1] = eggNumbers[row0][col0];
    to.status = -3;
    from.kind = 0;
    // The number belongs to the piece that left; a piece arriving later brings its own.
    eggNumbers[row0][col0] = 1;
}

void MatchClear::fallUpdate(float dt) {
    // Both flags are set as if all had landed; eggFallUpdate reverses them for a piece still in
    // the air. After the last landing autoClearEgg follows in the same call.
    touchEnabled = true;
    isFalling = false;
    for (int r = 7; r >= 0; --r)
        for (int c = 0; c < 8; ++c)
            if (cells[r][c].status == -3 && eggs[r][c] && eggs[r][c]->isDropping) eggFallUpdate(dt, r, c);
    if (!isFalling) autoClearEgg(dt);
}

void MatchClear::eggFallUpdate(float dt, int row, int col) {
    EggSprite* egg = eggs[row][col];
    Vec2 p = egg->getPosition();
    if (!egg->isVisible() && p.y <= positions[7][0].y + 300) egg->setVisible(true);
    EggPath& path = egg->path;
    if (path.empty()) return;
    // fallSpeed is a distance per call, not per second: with dt at 1/60 it grows by 3, giving
    // steps of 3, 6, 9.
    egg->fallSpeed += dt * 3 * 60;
    float step = egg->fallSpeed;
    Vec2 w = positions[path.back() / 8][path.back() % 8];
    // One step may pass several squares, and the rest of it carries on: from 10 above a centre, a
    // step of 15 leaves 5 for the next stretch. At the end of the path the rest is dropped, so the
    // piece rests exactly on its centre.
    while (p.y - step < w.y) {
        step -= p.y - w.y;
        p = w;
        path.pop_back();
        if (path.empty()) break;
        w = positions[path.back() / 8][path.back() % 8];
    }
    if (path.empty()) {
        egg->setPosition(p);
        egg->isDropping = false;
        cells[row][col].status = 1;
        egg->runAction(Sequence::create(ScaleTo::create(0.15f, 1.3f, 0.9f), ScaleTo::create(0.15f, 1.0f, 1.0f)));
        return;
    }
    // Moves sideways by the same share as down, so both arrive together: 40 above and 20 aside, a
    // step of 10 shifts x by 5. The p.y > w.y test also prevents a division by zero.
    if (std::fabs(p.x - w.x) > 0.001f && p.y > w.y) p.x += step / (p.y - w.y) * (w.x - p.x);
    p.y -= step;
    egg->setPosition(p);
    touchEnabled = false;
    isFalling = true;
}

void MatchClear::autoClearEgg(float) {
    repairEgg();
    if (markClear()) {
        touchEnabled = false;
        // Needs the marks from markClear and must run before the clear wipes them.
        markEggNumbers();
        scheduleOnce([this](float dt) { markEggStepByStep(dt); }, 0.3f, "markEggStepByStep");
        return;
    }
    bool success = goalsReached();
    // With no moves left or the goals met, a stuck board doesn't matter: settleIdle ends the
    // level.
    if (!success && !getClearPossibility() && moves >= 1) {
        touchEnabled = false;
        scheduleOnce([this](float dt) { remapEggs(dt); }, 0.3f, "remapEggs");
        return;
    }
    settleIdle();
}

bool MatchClear::markClear() {
    resetCombineArray();
    int group = 1;
    bool found = false;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            int kind = cells[r][c].kind;
            // Group numbers start at 1 because 0 means the square is in no group yet; the check
            // keeps one match from being counted again from its other squares.
            if (combineGroup[r][c] != 0 || kind < 1 || kind > 9) continue;
            int h = horizontalMatch(r, c, char(kind));
            int v = verticalMatch(r, c, char(kind));
            if (h < 3 && v < 3) continue;
            found = true;
            combineType = 0;
            groupHasSleeper = false;
            markToCombine(r, c, group);
            if (combineType > 1) addActionToCombine(group);
            if (groupHasSleeper) setSleepToCombine(group);
            // Only runs of 3 or more count, and a crossing piece counts in both: 3 by 3 adds 6,
            // while 4 by 2 adds 4.
            if (!octopusReady) addOctopusCharge((h >= 3 ? h : 0) + (v >= 3 ? v : 0));
            ++group;
        }
    }
    return found;
}

bool MatchClear::markHorizontal(int row, int col) { return markRun(row, col, 0, 1); }

bool MatchClear::markVertical(int row, int col) { return markRun(row, col, 1, 0); }

bool MatchClear::markRun(int row, int col, int dRow, int dCol) {
    bool sleeper = false;
    auto mark = [&](int r, int c) {
        cells[r][c].status = 3;
        sleeper |= cells[r][c].cover == -1;
    };
    mark(row, col);
    forRunAround(row, col, cells[row][col].kind, dRow, dCol, mark);
    return sleeper;
}

bool MatchClear::getClearPossibility() {
    static const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!isMovableEgg(r, c)) continue;
            for (const auto& d : dirs) {
                // These can be -1 or 8, so isMovableEgg has to be asked before hasMatch.
                int nr = r + d[0], nc = c + d[1];
                if (isMovableEgg(nr, nc) && hasMatch(r, c, nr, nc)) return true;
            }
        }
    }
    return false;
}

void MatchClear::remapEggs(float) {
    int list[64];
    int count = 0;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const BoardCell& cell = cells[r][c];
            if (cell.kind >= 1 && cell.kind <= 10 && cell.special >= 1 && (cell.cover == 0 || cell.cover == -1))
                list[count++] = r * 8 + c;
        }
    }
    if (count < 2) {
        // Nothing to exchange: waiting here would leave input off for good. The player can still
        // use a booster.
        engine::log("MatchClear: level %d has no possible move and %d piece(s) to reshuffle", level, count);
        settleIdle();
        return;
    }
    if (!reshuffleCanHelp(list, count)) {
        // Reshuffling again and again would never give one either (a few pieces among holes).
        engine::log("MatchClear: level %d has no possible move and no reshuffle of its %d pieces gives one", level,
                    count);
        settleIdle();
        return;
    }
    int first = 0;
    // Swaps pieces in random pairs; an odd one stays put. From A B C D, A with k = 1 takes C, and
    // B D remain.
    while (count - first >= 2) {
        int a = list[first++];
        int remaining = count - first;
        int k = int(engine::random::lrand48() % remaining);
        int b = list[first + k];
        for (int i = first + k; i > first; --i) list[i] = list[i - 1];   // b leaves, order kept
        ++first;
        swapEggs(a / 8, a % 8, b / 8, b % 8);
    }
    // Longer than the 1 s move in swapEggs, so the pieces have arrived. If this order doesn't help
    // either, autoClearEgg schedules another reshuffle.
    scheduleOnce([this](float dt) { autoClearEgg(dt); }, 1.2f, "autoClearEgg");
}

bool MatchClear::reshuffleCanHelp(const int* list, int count) {
    int8_t kinds[64];
    for (int i = 0; i < count; ++i) kinds[i] = cells[list[i] / 8][list[i] % 8].kind;
    auto place = [&](const int8_t* order) {
        for (int i = 0; i < count; ++i) cells[list[i] / 8][list[i] % 8].kind = order[i];
    };
    auto hasRun = [this] {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                int kind = cells[r][c].kind;
                if (kind < 1 || kind > 9) continue;
                if (horizontalMatch(r, c, char(kind)) >= 3 || verticalMatch(r, c, char(kind)) >= 3) return true;
            }
        return false;
    };
    // Random orders tried on the model alone, drawn from a generator of their own so that the
    // game's own draws (and so its replays) stay as they were.
    std::minstd_rand draw(uint32_t(level * 64 + count));
    int8_t order[64];
    std::copy(kinds, kinds + count, order);
    bool helps = false;
    for (int attempt = 0; attempt < RESHUFFLE_TRIALS && !helps; ++attempt) {
        std::shuffle(order, order + count, draw);
        place(order);
        // A ready run counts as well as a possible move, since autoClearEgg would clear it.
        helps = hasRun() || getClearPossibility();
    }
    // The trials wrote into the live cells, so the real kinds must go back whatever the result.
    place(kinds);
    return helps;
}

void MatchClear::swapEggs(int row0, int col0, int row1, int col1) {
    BoardCell& a = cells[row0][col0];
    BoardCell& b = cells[row1][col1];
    std::swap(a.kind, b.kind);
    std::swap(a.cover, b.cover);
    std::swap(eggNumbers[row0][col0], eggNumbers[row1][col1]);
    // Neither falling nor marked, so fallUpdate and clearEggs pass over both squares during the
    // move.
    a.status = b.status = -1;
    std::swap(eggs[row0][col0], eggs[row1][col1]);
    auto send = [this](int row, int col) {
        EggSprite* egg = eggs[row][col];
        if (!egg) return;
        egg->setTag(row * 8 + col);
        auto* move = Sequence::create(MoveTo::create(1.0f, positions[row][col]),
                                      CallFunc::create([this, egg] { resetClearStatus(egg); }),
                                      CallFunc::create([this, egg] { resetZOrder(egg); }));
        move->setTag(RESHUFFLE_TAG);
        egg->runAction(move);
    };
    // Called after the swap, so each square sends its new piece to its own centre.
    send(row0, col0);
    send(row1, col1);
}
