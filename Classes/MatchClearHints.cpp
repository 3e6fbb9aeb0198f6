// Idle hints, and the tutorial steps of the first levels.
#include "GuideLayer.h"
#include "MatchClear.h"
#include "SaveUtil.h"
#include "engine/Action.h"

namespace {
// Shows the player a useful swap, either as a pulse on the pieces or as a guide layer with a
// sentence. setGuideLayer opens the lesson for levels 1 to 7 and sets guideStep; while that layer
// is up, idleNotice hints only the taught swap. Otherwise it searches the board and hands the swap
// to horizontalNotice or verticalNotice, which pulse the pieces that would line up.
constexpr int HINT_TAG = 200;

// The swap each tutorial level teaches: the piece of (row, col) onto (row2, col2), and the
// cut-out's kind over it.
struct TaughtSwap {
    int row, col, row2, col2, kind;
};
// Indexed by level - 1, like the sentences below.
const TaughtSwap TAUGHT_SWAPS[3] = {{4, 4, 5, 4, 0}, {2, 4, 3, 4, 1}, {4, 5, 4, 4, 2}};
const char* const SWAP_SENTENCES[3] = {"Swap to line up three", "Four in a row leave a line marker",
                                       "Five in a row leave a colour marker"};
const char* const SECOND_STEP_SENTENCE = "Match on the marker to fire it";
// Indexed by level - 4, for levels 4 to 7.
const char* const PROP_SENTENCES[4] = {"Drag the harpoon onto a piece", "Drag the tornado onto a row",
                                       "Drag the potion onto a goal piece", "Drag the bomb to clear a colour"};

void pulse(engine::Node* piece, int z) {
    if (!piece) return;
    piece->setLocalZOrder(z);
    auto* beat = engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.5f), engine::ScaleTo::create(0.5f, 1.0f));
    // Three beats of 1 s end well before the next hint, which is at least 5 s away, and leave the
    // piece at scale 1.
    auto* hint = engine::Repeat::create(beat, 3);
    hint->setTag(HINT_TAG);
    piece->runAction(hint);
}
}   // namespace

void MatchClear::idleNotice() {
    if (guideStep > 0 && getChildByName("guide_layer")) {
        // A lesson is showing: hint only what its hand teaches, so the two never disagree.
        if (level < 1 || level > 3) return;
        // The range check above must come first: the booster lessons of levels 4 to 7 have no
        // entry in this table and get no hint.
        const TaughtSwap& t = TAUGHT_SWAPS[level - 1];
        // The board may have changed since the lesson opened, so the swap is tested again before
        // it is shown.
        if (!isMovableEgg(t.row, t.col) || !isMovableEgg(t.row2, t.col2)) return;
        if (horizontalMatch(t.row, t.col, t.row2, t.col2) >= 3)
            horizontalNotice(t.row, t.col, t.row2, t.col2);
        else if (verticalMatch(t.row, t.col, t.row2, t.col2) >= 3)
            verticalNotice(t.row, t.col, t.row2, t.col2);
        return;
    }
    static const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Longest first: a swap that makes five in a row is shown before one that makes three,
    // wherever they lie.
    for (int n = 5; n >= 3; --n) {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (!isMovableEgg(r, c)) continue;
                for (const auto& d : dirs) {
                    int r2 = r + d[0], c2 = c + d[1];
                    if (!isMovableEgg(r2, c2)) continue;
                    if (horizontalMatch(r, c, r2, c2) >= n) {
                        horizontalNotice(r, c, r2, c2);
                        return;
                    }
                    if (verticalMatch(r, c, r2, c2) >= n) {
                        verticalNotice(r, c, r2, c2);
                        return;
                    }
                }
            }
        }
    }
}

// Pulses the moving piece and its kind on both sides of the target square. The piece now on the
// target is left out, as the swap takes it away.
void MatchClear::horizontalNotice(int row1, int col1, int row2, int col2) {
    int8_t kind = cells[row1][col1].kind;
    pulse(eggs[row1][col1], 18 - row1);
    // When the swap runs along the row, col1 still holds the moving piece, so the walk stops
    // there. From (4, 5) to (4, 4), the walk to the right ends at once instead of pulsing that
    // piece twice.
    for (int c = col2 - 1; c >= 0 && c != col1 && cells[row2][c].kind == kind; --c) pulse(eggs[row2][c], 18 - row2);
    for (int c = col2 + 1; c < 8 && c != col1 && cells[row2][c].kind == kind; ++c) pulse(eggs[row2][c], 18 - row2);
}

void MatchClear::verticalNotice(int row1, int col1, int row2, int col2) {
    int8_t kind = cells[row1][col1].kind;
    pulse(eggs[row1][col1], 18 - row1);
    for (int r = row2 - 1; r >= 0 && r != row1 && cells[r][col2].kind == kind; --r) pulse(eggs[r][col2], 18 - r);
    for (int r = row2 + 1; r < 8 && r != row1 && cells[r][col2].kind == kind; ++r) pulse(eggs[r][col2], 18 - r);
}

void MatchClear::setGuideLayer() {
    if (level >= 1 && level <= 3) {
        // Where the cut-out sits. It can't be read from TAUGHT_SWAPS: level 3 uses (3, 4), though
        // its swap goes from (4, 5) to (4, 4).
        static const int squares[3][2] = {{4, 4}, {2, 4}, {3, 4}};
        auto* guide = GuideLayer::create();
        addChild(guide, 20, "guide_layer");
        guideStep = 1;
        guide->setBoxPosition(positions[squares[level - 1][0]][squares[level - 1][1]], TAUGHT_SWAPS[level - 1].kind);
        guide->setSentence(SWAP_SENTENCES[level - 1]);
    } else if (level >= 4 && level <= 7) {
        int prop = level - 4;
        // When this answers true, neither the lesson nor addPropNum runs.
        if (SaveUtil::isPropLcok(prop)) return;
        auto* guide = GuideLayer::create();
        addChild(guide, 20, "guide_layer");
        guideStep = 1;
        SaveUtil::addPropNum(3, prop);
        SaveUtil::unLockProp(prop);
        // The boosters stand 160 apart: x is 50 at level 4 and 530 at level 7.
        guide->setPropPosition(engine::Vec2(prop * 160 + 50.0f, -200), prop);
        guide->setSentence(PROP_SENTENCES[prop]);
    }
}

void MatchClear::showSecondGuideStep() {
    // The settle step comes back here after every idle settle until the next matching swap.
    if (getChildByName("guide_layer")) return;
    auto* guide = GuideLayer::create();
    addChild(guide, 100, "guide_layer");
    // The square that level 2's taught swap starts from.
    guide->setBoxPosition(positions[2][4], 0);
    guide->setSentence(SECOND_STEP_SENTENCE);
}
