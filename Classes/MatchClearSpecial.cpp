// Special markers and merge pieces: choosing a group's anchor, creating markers and the next merge
// piece on it, and the effects of markers when they fire.

#include "MatchClear.h"
#include "engine/Action.h"
#include "engine/Armature.h"
#include "engine/Particle.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::MoveTo;
using engine::ScaleTo;
using engine::Sequence;

// Turns matched groups into markers and merge pieces, with the cell status carrying the plan from
// step to step. markToCombine floods a group and picks its anchor, and addActionToCombine writes
// the anchor's code; markAndCreateEgg writes the same codes directly for a single square.
// createAnchorSpecial decodes them, and the create methods set special and the picture. For a
// marker that fires, markLine, markSquare and markColor put a status on the squares it hits.
// combineGroup must be zeroed before new groups are flooded, as a non-zero entry counts as taken.
void MatchClear::resetCombineArray() {
    for (auto& row : combineGroup)
        for (int8_t& g : row) g = 0;
}

void MatchClear::markToCombine(int row, int col, int group) {
    BoardCell& cell = cells[row][col];
    // Written before the recursion, so the flood does not come back to this square. group must not
    // be 0, since joins reads 0 as free and the recursion would not end.
    combineGroup[row][col] = int8_t(group);
    cell.status = 3;
    if (cell.cover == -1) groupHasSleeper = true;
    int8_t kind = cell.kind;
    int h = horizontalMatch(row, col, char(kind));
    int v = verticalMatch(row, col, char(kind));
    auto joins = [&](int r, int c) { return cells[r][c].kind == kind && combineGroup[r][c] == 0; };
    if (h >= 3) {
        // The call for the neighbour sees the same run and marks the rest of it, so this loop then
        // stops at a taken square with none missed.
        for (int c = col - 1; c >= 0 && joins(row, c); --c) markToCombine(row, c, group);
        for (int c = col + 1; c < 8 && joins(row, c); ++c) markToCombine(row, c, group);
    }
    if (v >= 3) {
        for (int r = row - 1; r >= 0 && joins(r, col); --r) markToCombine(r, col, group);
        for (int r = row + 1; r < 8 && joins(r, col); ++r) markToCombine(r, col, group);
    }
    // Ranks: 6 colour, 5 cross, 4 row line, 3 column line. A cross outranks the lines, so a four
    // crossing a three makes a cross wherever the flood finishes first, as a swap there does.
    int code = -1;
    // The recursion has already returned, so the deepest square is ranked first, and the strict <
    // keeps a later equal one from moving the anchor. A row of four in columns 2 to 5, entered at
    // column 2 with combineType 0, gets its anchor at column 5.
    if (combineType < 6 && (h >= 5 || v >= 5))
        code = 6;
    else if (combineType < 5 && h >= 3 && v >= 3)
        code = 5;
    else if (combineType < 4 && h == 4 && v < 3)
        code = 4;
    else if (combineType < 3 && v == 4 && h < 3)
        code = 3;
    if (code > 0) {
        combineRow = row;
        combineCol = col;
        combineType = code;
    }
    // Adding 10 flags a merge and keeps the marker rank in the last digit: 4 becomes 14, which
    // addActionToCombine splits with % 10.
    if (combineType < 10 && (kind == 7 || kind == 8) && cell.cover != 1) {
        combineRow = row;
        combineCol = col;
        combineType += 10;
    }
}

void MatchClear::addActionToCombine(int group) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            BoardCell& cell = cells[r][c];
            if (r == combineRow && c == combineCol) {
                switch (combineType % 10) {
                    case 6: cell.status = 52; break;
                    case 5: cell.status = 40; break;
                    case 4: cell.status = 20; break;
                    case 3: cell.status = 30; break;
                    default: break;
                }
                // 60 stands for a merge piece: 20 becomes 80, and a merge with no marker is plain
                // 60. The highest code, 52 + 60 = 112, still fits int8_t.
                if (combineType > 10)
                    cell.status = int8_t(cell.status + 60);
                else if (combineType == 10)
                    cell.status = 60;
            } else if (combineGroup[r][c] == group && cell.kind >= 7 && cell.kind <= 9 && cell.cover == 0 &&
                       eggs[r][c]) {
                eggs[r][c]->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f),
                                                       MoveTo::create(0.2f, positions[combineRow][combineCol])));
            }
        }
    }
}

bool MatchClear::markAndCreateEgg(int row, int col) {
    BoardCell& cell = cells[row][col];
    // Kind 10 is turned away here because the run count alone would accept three of them in a row.
    if (cell.kind == 10) return false;
    int h = horizontalMatch(row, col, char(cell.kind));
    int v = verticalMatch(row, col, char(cell.kind));
    if (h < 3 && v < 3) return false;
    bool hSleeps = false, vSleeps = false;
    int amount = 0;
    if (h >= 3) {
        hSleeps = markHorizontal(row, col);
        amount = h;
    }
    if (v >= 3) {
        vSleeps = markVertical(row, col);
        amount = v;
    }
    if (h >= 3 && v >= 3) amount = h + v;
    // In a cross, one arm that reports a sleeper is enough to put both arms to sleep.
    if ((hSleeps || vSleeps) && h >= 3 && v >= 3) {
        markHorizontalSleep(row, col);
        markVerticalSleep(row, col);
    } else if (hSleeps) {
        markHorizontalSleep(row, col);
    } else if (vSleeps) {
        markVerticalSleep(row, col);
    }
    int code = 0;
    // The order decides: a five wins over a cross, and a four crossing a three gets 40, because
    // the line cases ask for less than 3 the other way.
    if (h >= 5 || v >= 5)
        code = 52;
    else if (h == 4 && v < 3)
        code = 20;
    else if (v == 4 && h < 3)
        code = 30;
    else if (h >= 3 && v >= 3)
        code = 40;
    if (code) cell.status = int8_t(code);
    if (cell.kind == 7 || cell.kind == 8) {
        // With no marker code set above there is nothing to add to, so 60 is assigned. A row of
        // four of kind 7 ends as 20 + 60 = 80.
        cell.status = code ? int8_t(cell.status + 60) : int8_t(60);
        approachToTarget(row, col);
    }
    if (!octopusReady) addOctopusCharge(amount);
    return true;
}

void MatchClear::approachToTarget(int row, int col) {
    int8_t kind = cells[row][col].kind;
    const engine::Vec2& target = positions[row][col];
    auto slide = [&](int r, int c) {
        // Free and sleeping pieces slide, as 0 and -1 are below 1. Others stay where they are, but
        // the walk goes on past them.
        if (cells[r][c].cover < 1 && eggs[r][c])
            eggs[r][c]->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), MoveTo::create(0.2f, target)));
    };
    if (horizontalMatch(row, col, char(kind)) >= 3) {
        for (int c = col - 1; c >= 0 && cells[row][c].kind == kind; --c) slide(row, c);
        for (int c = col + 1; c < 8 && cells[row][c].kind == kind; ++c) slide(row, c);
    }
    if (verticalMatch(row, col, char(kind)) >= 3) {
        for (int r = row - 1; r >= 0 && cells[r][col].kind == kind; --r) slide(r, col);
        for (int r = row + 1; r < 8 && cells[r][col].kind == kind; ++r) slide(r, col);
    }
}

void MatchClear::createAnchorSpecial(int row, int col, int oldStatus, int oldKind, bool& chained) {
    int s = oldStatus;
    // A status of 80 first makes the next merge piece and then, as 20, a row marker; 60 leaves 0
    // and no marker.
    if (s >= 60) {
        createHetiEgg(row, col, char(oldKind));
        if (oldKind == 8) {
            // createHetiEgg sets status 1, so the 2 has to be written after it. chained is raised
            // here but never lowered, so the caller must start it as false.
            cells[row][col].status = 2;
            chained = true;
        }
        s -= 60;
    }
    bool made = true;
    switch (s) {
        case 20: createLineEgg(row, col, char(oldKind), 1); break;
        case 30: createLineEgg(row, col, char(oldKind), 2); break;
        case 40: createSquareEgg(row, col, char(oldKind)); break;
        case 52: createColorfulEgg(row, col); break;
        default: made = false; break;
    }
    // The marker methods set status to 1 again, so for kind 8 the 2 is restored.
    if (made && oldKind == 8) cells[row][col].status = 2;
}

void MatchClear::placeSpecialPicture(int row, int col, const char* frame, int animation) {
    auto* picture = engine::Sprite::createWithSpriteFrameName(frame);
    picture->setPosition(positions[row][col]);
    addChild(picture, 0);
    specialSprites[row][col] = picture;
    if (animation >= 0) {
        auto* arrow = engine::Armature::create("jiantou");
        const engine::Size& size = picture->getContentSize();
        arrow->setPosition(size.width / 2, size.height / 2);
        picture->addChild(arrow);
        arrow->getAnimation()->playWithIndex(animation);
    }
}

void MatchClear::createLineEgg(int row, int col, char, char direction) {
    BoardCell& cell = cells[row][col];
    // Special values from 2 up are markers, so a square that has one keeps it and its picture.
    if (cell.special >= 2) return;
    cell.status = 1;
    if (direction == 2) {
        cell.special = 3;
        placeSpecialPicture(row, col, "clear_vertical.png", 1);
    } else {
        cell.special = 2;
        placeSpecialPicture(row, col, "clear_horizontal.png", 0);
    }
}

void MatchClear::createSquareEgg(int row, int col, char) {
    BoardCell& cell = cells[row][col];
    if (cell.special > 1) return;
    cell.special = 4;
    cell.status = 1;
    placeSpecialPicture(row, col, "clear_both.png", 2);
}

void MatchClear::createColorfulEgg(int row, int col) {
    BoardCell& cell = cells[row][col];
    if (cell.special > 1) return;
    cell.special = 5;
    cell.status = 1;
    placeSpecialPicture(row, col, "clear_color.png", -1);
}

void MatchClear::createHetiEgg(int row, int col, char kind) {
    int next = kind + 1;
    cells[row][col].kind = int8_t(next);
    // A new piece, awake: the one cleared here may have slept, and a sleeping 9 would never count.
    cells[row][col].cover = 0;
    EggSprite* egg = makeEgg(next);
    addPiece(egg, 8);
    egg->setPosition(positions[row][col]);
    eggs[row][col] = egg;
    cells[row][col].status = 1;
    // The piece stays at scale 0 for 0.1 seconds, then shows at full size in one step because the
    // second action has no duration.
    egg->setScale(0);
    egg->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0, 1.0f)));
}

void MatchClear::addShuiliu(float x, float y, bool rotated) {
    auto* water = engine::Armature::create("shuiliu");
    if (rotated) water->setRotation(-90);
    water->setPosition(x, y);
    addChild(water, 1);
    water->getAnimation()->playWithIndex(0);
    water->runAction(Sequence::create(DelayTime::create(1.2f), engine::RemoveSelf::create()));
}

void MatchClear::markLine(int row, int col, char value) {
    int special = cells[row][col].special;
    if (special == 2) {
        // isCleanableEgg turns down squares with status 3 or more, so anchor codes such as 20 or
        // 52 are not overwritten.
        for (int c = 0; c < 8; ++c)
            if (isCleanableEgg(row, c)) cells[row][c].status = value;
        addShuiliu(400, positions[row][col].y, true);
    } else if (special == 3) {
        for (int r = 0; r < 8; ++r)
            if (isCleanableEgg(r, col)) cells[r][col].status = value;
        addShuiliu(positions[row][col].x, 400, false);
    }
    playBoardSound("sound/line.mp3");
}

// Marks the full row and the full column through the square, not a block around it.
void MatchClear::markSquare(int row, int col, char value) {
    for (int c = 0; c < 8; ++c)
        if (isCleanableEgg(row, c)) cells[row][c].status = value;
    for (int r = 0; r < 8; ++r)
        if (isCleanableEgg(r, col)) cells[r][col].status = value;
    addShuiliu(400, positions[row][col].y, true);
    addShuiliu(positions[row][col].x, 400, false);
    playBoardSound("sound/square.mp3");
}

void MatchClear::markColor(int row, int col, char kind, char value) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            BoardCell& cell = cells[r][c];
            if (cell.kind != kind || cell.status == 3) continue;
            cell.status = value;
            auto* spark = engine::ParticleSystem::create("plist/evengn.plist");
            spark->setPosition(positions[row][col]);
            addChild(spark, 100);
            spark->runAction(Sequence::create(MoveTo::create(0.2f, positions[r][c]), engine::FadeOut::create(0.4f),
                                              engine::RemoveSelf::create()));
        }
    }
    // The firing square may be of another kind than the chosen one, so it is marked on its own.
    cells[row][col].status = value;
    playBoardSound("sound/color.mp3");
}

void MatchClear::addOctopusCharge(int amount) {
    // The running total is passed on: 48 plus a run of 4 gives 52, which reaches the limit of 50
    // and makes the octopus ready.
    octopusCharge += amount;
    setPropPercentage(octopusCharge);
}
