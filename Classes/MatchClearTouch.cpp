// Touch, drag and swap, and the run tests the rest of the board uses.
#include <cmath>
#include <cstdlib>

#include "MatchClear.h"
#include "engine/Action.h"
#include "engine/Input.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::MoveTo;
using engine::ScaleTo;
using engine::Sequence;
using engine::Spawn;
using engine::Vec2;

namespace {
// Turns a drag into a swap of two neighbouring pieces and measures runs of one kind. onTouchBegan
// locks touchEnabled and stores selectedIndex, onTouchMoved pulls the piece and its neighbour, and
// from SWAP_DISTANCE on exchangeEggs animates the swap and matchEggs tests it. A released or
// refused pair goes home through backExchange, which opens touch again. Meanwhile a cell's status
// is -2 while held, -1 while its piece travels and 1 once settled. Indexes are row * 8 + col, and
// several methods take the column before the row.
constexpr int HINT_TAG = 200;
constexpr float SWAP_DISTANCE = 35;
}   // namespace

bool MatchClear::takesTouch(int row, int col) const {
    if (!onBoard(row, col)) return false;
    const BoardCell& cell = cells[row][col];
    // Kind 10 can be dragged, though isMovableEgg refuses it; pieces with a cover above 0 stay
    // put.
    return cell.kind >= 1 && cell.kind <= 10 && cell.special >= 1 && (cell.cover == 0 || cell.cover == -1);
}

bool MatchClear::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled || levelOver) return false;
    Vec2 p = convertTouchToNodeSpace(touch);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (EggSprite* egg = eggs[r][c]) {
                egg->stopActionByTag(HINT_TAG);
                egg->setLocalZOrder(8 - r);
                egg->setScale(1.0f);
            }
        }
    }
    if (propTouchBegan(p)) return true;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!takesTouch(r, c) || !eggs[r][c]) continue;
            if (!eggs[r][c]->getBoundingBox().containsPoint(p)) continue;
            cells[r][c].status = -2;
            // Resting pieces use 8 - r, at most 8, so 18 - r, at least 11, draws the held piece
            // above them.
            eggs[r][c]->setLocalZOrder(18 - r);
            selectedIndex = r * 8 + c;
            touchEnabled = false;
            return true;
        }
    }
    // The touch is claimed even when no piece was hit; the later handlers then leave on
    // selectedIndex < 0.
    return true;
}

void MatchClear::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Vec2 p = convertTouchToNodeSpace(touch);
    if (propTouchMoved(p)) return;
    if (selectedIndex < 0) return;
    int row0 = selectedIndex / 8, col0 = selectedIndex % 8;
    Vec2 s = convertToNodeSpace(touch->getStartLocation());
    // Measured from where the touch began, not from the last event, so moving back toward the
    // start also brings the piece back.
    dragDeltaX = p.x - s.x;
    dragDeltaY = p.y - s.y;
    int dr = 0, dc = 0;
    if (std::fabs(dragDeltaX) > std::fabs(dragDeltaY))
        dc = dragDeltaX > 0 ? 1 : -1;
    else
        dr = dragDeltaY > 0 ? 1 : -1;
    int row1 = row0 + dr, col1 = col0 + dc;
    if (!takesTouch(row1, col1) || !eggs[row1][col1]) return;

    // Status 1 is a neighbour not yet held. A change of direction first sends the former partner
    // home, 25 units taking 0.05 seconds.
    if (cells[row1][col1].status == 1) {
        if (partnerIndex >= 0) {
            int pr = partnerIndex / 8, pc = partnerIndex % 8;
            if (EggSprite* old = eggs[pr][pc]) {
                // resetClearStatus finds the square through the tag, so the tag must name the
                // partner's own square.
                old->setTag(partnerIndex);
                cells[pr][pc].status = -1;
                float time = old->getPosition().distance(positions[pr][pc]) / 50 * 0.1f;
                old->runAction(Sequence::create(MoveTo::create(time, positions[pr][pc]),
                                                CallFunc::create([this, old] { resetClearStatus(old); })));
            }
        }
        partnerIndex = row1 * 8 + col1;
        cells[row1][col1].status = -2;
    }
    // A neighbour still travelling has status -1 and cannot be pulled.
    if (cells[row1][col1].status != -2) return;

    EggSprite* a = eggs[row0][col0];
    // This is the distance left by the previous event, so the swap starts on the event after the
    // piece was drawn 35 units or more.
    float d = a->getPosition().distance(positions[row0][col0]);
    if (d >= SWAP_DISTANCE) {
        // With both indexes cleared, onTouchEnded does not send the pair home in the middle of the
        // swap.
        selectedIndex = partnerIndex = -1;
        exchangeEggs(col0, row0, col1, row1);
        return;
    }
    // dc gives the direction and fabs the size: a delta of -20 with dc -1 pulls by -20 and scales
    // to 1.2. The neighbour moves the opposite way.
    Vec2 pull(dc * std::fabs(dragDeltaX), dr * std::fabs(dragDeltaY));
    a->setPosition(positions[row0][col0] + pull);
    a->setScale(1 + 0.01f * (dr * dragDeltaY + dc * dragDeltaX));
    eggs[row1][col1]->setPosition(positions[row1][col1] - pull);
}

void MatchClear::onTouchEnded(engine::Touch*, engine::Event*) {
    if (propTouchEnded()) return;
    if (selectedIndex < 0) return;
    int row0 = selectedIndex / 8, col0 = selectedIndex % 8;
    selectedIndex = -1;
    int row1 = -1, col1 = -1;
    if (partnerIndex >= 0) {
        row1 = partnerIndex / 8;
        col1 = partnerIndex % 8;
    }
    partnerIndex = -1;
    backExchange(col0, row0, col1, row1);
}

void MatchClear::exchangeEggs(int col0, int row0, int col1, int row1) {
    EggSprite* a = eggs[row0][col0];
    EggSprite* b = eggs[row1][col1];
    cells[row0][col0].status = -1;
    cells[row1][col1].status = -1;
    const Vec2& ca = positions[row0][col0];
    const Vec2& cb = positions[row1][col1];
    float d = a->getPosition().distance(cb);
    Vec2 mid = (ca + cb) * 0.5f;
    float t = std::fabs(d - 50) * 0.1f / 50;

    auto* token = engine::Sprite::create();
    // Packs the four coordinates in base 8. (2,3) to (2,4) gives 1236, and matchEggs gets back
    // 1236 / 512 = 2, 19 % 8 = 3, 154 % 8 = 2 and 1236 % 8 = 4.
    token->setTag(((row0 * 8 + col0) * 8 + row1) * 8 + col1);
    addChild(token);
    float wait;
    if (d <= 50) {
        a->runAction(Spawn::create(MoveTo::create(t, cb), ScaleTo::create(t, 1.0f)));
        b->runAction(MoveTo::create(t, ca));
        wait = t;
    } else {
        a->runAction(Sequence::create(Spawn::create(MoveTo::create(t, mid), ScaleTo::create(t, 1.5f)),
                                      Spawn::create(MoveTo::create(0.1f, cb), ScaleTo::create(0.1f, 1.0f))));
        b->runAction(MoveTo::create(t + 0.1f, ca));
        wait = t + 0.1f;
    }
    // wait is the travel time of the pieces, so the match is tested once they have arrived.
    token->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([this, token] { matchEggs(token); })));
}

void MatchClear::matchEggs(engine::Node* token) {
    int tag = token->getTag();
    // Keep the token alive until the end of the frame: its own action is running this call.
    token->retain();
    token->removeFromParent();
    token->autorelease();
    int row0 = tag / 512, col0 = (tag / 64) % 8, row1 = (tag / 8) % 8, col1 = tag % 8;

    // Sprite, count, kind and cover travel together; status, special and repair belong to the
    // square and stay.
    auto exchange = [&] {
        std::swap(eggs[row0][col0], eggs[row1][col1]);
        std::swap(eggNumbers[row0][col0], eggNumbers[row1][col1]);
        std::swap(cells[row0][col0].kind, cells[row1][col1].kind);
        std::swap(cells[row0][col0].cover, cells[row1][col1].cover);
    };
    exchange();
    if (eggs[row0][col0]) eggs[row0][col0]->setLocalZOrder(8 - row0);
    if (eggs[row1][col1]) eggs[row1][col1]->setLocalZOrder(8 - row1);

    // The test reads the board as swapped, so a refusal must swap it back before backExchange
    // looks up the sprites.
    if (!willMatch(col1, row1, col0, row0)) {
        exchange();
        backExchange(col0, row0, col1, row1);
        return;
    }
    if (guideStep > 0) {
        removeChildByName("guide_layer");
        guideStep = (level == 2 && guideStep == 1) ? 2 : 0;
    }
    markEggNumbers();
    moves -= 1;
    setMoves(moves);
    scheduleOnce([this](float dt) { markEggStepByStep(dt); }, 0.2f, "markEggStepByStep");
}

void MatchClear::backExchange(int col0, int row0, int col1, int row1) {
    EggSprite* a = eggs[row0][col0];
    // Touch is unlocked even with no piece to move; otherwise the board would stay closed.
    if (!a) {
        resetTouchStatus();
        return;
    }
    const Vec2& ca = positions[row0][col0];
    float d = a->getPosition().distance(ca);
    cells[row0][col0].status = -1;
    a->setLocalZOrder(18 - row0);
    a->setTag(row0 * 8 + col0);
    // Touch opens as the last step, once the dragged piece is home.
    auto resets = [this, a] {
        return Sequence::create(CallFunc::create([this, a] { resetZOrder(a); }),
                                CallFunc::create([this, a] { resetClearStatus(a); }),
                                CallFunc::create([this] { resetTouchStatus(); }));
    };
    EggSprite* b = (col1 >= 0 && row1 >= 0) ? eggs[row1][col1] : nullptr;
    if (!b) {
        a->runAction(
            Sequence::create(Spawn::create(MoveTo::create(d * 0.1f / 50, ca), ScaleTo::create(0.1f, 1.0f)), resets()));
        return;
    }
    const Vec2& cb = positions[row1][col1];
    cells[row1][col1].status = -1;
    b->setLocalZOrder(8 - row1);
    b->setTag(row1 * 8 + col1);
    auto bHome = [this, b](float time, const Vec2& to) {
        b->runAction(Sequence::create(MoveTo::create(time, to), CallFunc::create([this, b] { resetClearStatus(b); })));
    };
    // Up to 50 units is a straight move, 20 units taking 0.04 seconds; from farther off the piece
    // passes the midpoint enlarged, as in the swap.
    if (d <= 50) {
        float time = d * 0.1f / 50;
        a->runAction(Sequence::create(Spawn::create(MoveTo::create(time, ca), ScaleTo::create(0.1f, 1.0f)), resets()));
        bHome(time, cb);
    } else {
        float t = (d - 50) * 0.1f / 50;
        Vec2 mid = (ca + cb) * 0.5f;
        a->runAction(Sequence::create(Spawn::create(MoveTo::create(t, mid), ScaleTo::create(t, 1.5f)),
                                      Spawn::create(MoveTo::create(0.1f, ca), ScaleTo::create(0.1f, 1.0f)), resets()));
        bHome(t + 0.1f, cb);
    }
    playEggMoveSound();
}

void MatchClear::playEggMoveSound() { playBoardSound("sound/eggmove.ogg"); }

bool MatchClear::willMatch(int col0, int row0, int col1, int row1) { return markClear(col0, row0, col1, row1); }

bool MatchClear::markClear(int col0, int row0, int col1, int row1) {
    // This changes the board as well as answering: both statuses are reset, and a match is marked
    // at once.
    cells[row0][col0].status = 1;
    cells[row1][col1].status = 1;
    if (isCanClear(col0, row0, col1, row1)) {
        // Waking comes before markAndCreateEgg, so a piece on a repair square is already awake
        // when its run is marked.
        if (cells[row0][col0].repair == 1) setWoke(row0, col0);
        if (cells[row1][col1].repair == 1) setWoke(row1, col1);
        resetEggNumber();
    }
    bool first = markAndCreateEgg(row0, col0);
    // Both results are stored first, because joining the calls directly with || would skip the
    // second square after a match on the first.
    bool second = markAndCreateEgg(row1, col1);
    return first || second;
}

bool MatchClear::isCanClear(int col0, int row0, int col1, int row1) {
    // Runs of kinds 1 to 9 only: three blockers in a row are no match, and a swap refused for it
    // must change nothing.
    auto inRun = [this](int r, int c) {
        char kind = char(cells[r][c].kind);
        if (kind < 1 || kind > 9) return false;
        return horizontalMatch(r, c, kind) >= 3 || verticalMatch(r, c, kind) >= 3;
    };
    return inRun(row0, col0) || inRun(row1, col1);
}

int MatchClear::horizontalMatch(int row, int col, char kind) {
    // The walk leaves out its start, hence the 1; a lone piece counts 1.
    return 1 + forRunAround(row, col, kind, 0, 1, [](int, int) {});
}

int MatchClear::verticalMatch(int row, int col, char kind) {
    return 1 + forRunAround(row, col, kind, 1, 0, [](int, int) {});
}

int MatchClear::horizontalMatch(int row0, int col0, int row1, int col1) {
    // The kinds are swapped just for the count and put back, so both squares must be on the board.
    // The result is the run the first square's piece would have at the second.
    std::swap(cells[row0][col0].kind, cells[row1][col1].kind);
    int n = horizontalMatch(row1, col1, char(cells[row1][col1].kind));
    std::swap(cells[row0][col0].kind, cells[row1][col1].kind);
    return n;
}

int MatchClear::verticalMatch(int row0, int col0, int row1, int col1) {
    std::swap(cells[row0][col0].kind, cells[row1][col1].kind);
    int n = verticalMatch(row1, col1, char(cells[row1][col1].kind));
    std::swap(cells[row0][col0].kind, cells[row1][col1].kind);
    return n;
}

bool MatchClear::hasMatch(int row0, int col0, int row1, int col1) {
    std::swap(cells[row0][col0].kind, cells[row1][col1].kind);
    char kind = char(cells[row1][col1].kind);
    // This tests just the piece landing on the second square; the other one needs a call with the
    // squares exchanged.
    bool match = horizontalMatch(row1, col1, kind) >= 3 || verticalMatch(row1, col1, kind) >= 3;
    std::swap(cells[row0][col0].kind, cells[row1][col1].kind);
    return match;
}

bool MatchClear::isMovableEgg(int row, int col) {
    if (!onBoard(row, col)) return false;
    const BoardCell& cell = cells[row][col];
    return cell.kind >= 1 && cell.kind <= 9 && cell.special >= 1 && (cell.cover == 0 || cell.cover == -1);
}

bool MatchClear::isCleanableEgg(int row, int col) {
    if (!onBoard(row, col)) return false;
    const BoardCell& cell = cells[row][col];
    if (cell.status >= 3 || cell.kind < 1) return false;
    // Kinds 7 and 8 count as cleanable only with cover 1, so markLine and markSquare otherwise
    // pass them by.
    return !((cell.kind == 7 || cell.kind == 8) && cell.cover != 1);
}

void MatchClear::resetClearStatus(engine::Node* piece) {
    int index = piece->getTag();
    // The range test keeps a tag that is no square index from writing outside cells.
    if (index >= 0 && index < 64) cells[index / 8][index % 8].status = 1;
}

void MatchClear::resetZOrder(engine::Node* piece) {
    int index = piece->getTag();
    if (index >= 0 && index < 64) piece->setLocalZOrder(8 - index / 8);
}

void MatchClear::resetTouchStatus() { touchEnabled = true; }

void MatchClear::resetAllTouchStatus() {
    // Pending clear marks and anchor codes on pieces are overwritten too, so calling this before
    // they are used would lose them. Empty squares keep their status.
    for (auto& row : cells)
        for (auto& cell : row)
            if (cell.kind >= 1 && cell.kind <= 10 && cell.status != 1) cell.status = 1;
}
