// Obstacles: sleeping pieces, ice on the frozen kinds and repair squares. (Cages open inside the
// clear pass.)

#include "GameLayer.h"
#include "MatchClear.h"
#include "engine/Action.h"
#include "engine/Armature.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;
using engine::Vec2;

// Puts pieces to sleep, wakes them, chips ice and applies the repair squares, working through the
// cover of each cell: 0 is a free piece, -1 a sleeping one, 2 an iced one. The run markers hand a
// matched run to setSleep, and clearFrozen hands iced neighbours of cleared squares to
// iceBreaking. A piece freed from its ice flies to a target slot while its square is emptied at
// once. repairEgg either wakes a piece or raises its count.
void MatchClear::setSleep(int row, int col) {
    BoardCell& cell = cells[row][col];
    EggSprite* egg = eggs[row][col];
    // A piece with any other cover, a sleeping one included, is left alone, so a second call adds
    // no second mark.
    if (cell.cover != 0 || !egg) return;
    engine::Sprite* z = addSleepMark(egg, cell.kind);
    cell.cover = -1;
    egg->setCount(1);
    z->setOpacity(0);
    z->runAction(engine::FadeIn::create(0.2f));
}

void MatchClear::markHorizontalSleep(int row, int col) {
    // The run walk leaves out its starting square, so that one is put to sleep first.
    setSleep(row, col);
    forRunAround(row, col, cells[row][col].kind, 0, 1, [this](int r, int c) { setSleep(r, c); });
}

void MatchClear::markVerticalSleep(int row, int col) {
    setSleep(row, col);
    forRunAround(row, col, cells[row][col].kind, 1, 0, [this](int r, int c) { setSleep(r, c); });
}

void MatchClear::setSleepToCombine(int group) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (combineGroup[r][c] == group) setSleep(r, c);
}

void MatchClear::setWoke(int row, int col) {
    BoardCell& cell = cells[row][col];
    if (cell.cover != -1) return;
    if (eggs[row][col]) eggs[row][col]->removeChildByName("zzz");
    cell.cover = 0;
    lightEgg(row, col);
}

void MatchClear::lightEgg(int row, int col) {
    auto* light = engine::Sprite::createWithSpriteFrameName("light.png");
    light->setPosition(positions[row][col]);
    light->setOpacity(0);
    addChild(light, 20);
    light->runAction(
        Sequence::create(engine::FadeIn::create(0.1f), engine::FadeOut::create(0.1f), engine::RemoveSelf::create()));
}

void MatchClear::clearFrozen() {
    forNeighboursOfCleared([this](int r, int c) {
        if (cells[r][c].cover == 2) iceBreaking(r, c);
    });
}

void MatchClear::iceBreaking(int row, int col) {
    BoardCell& cell = cells[row][col];
    EggSprite* egg = eggs[row][col];
    playBoardSound("sound/ice.mp3");
    if (egg) {
        egg->ice -= 1;
        if (egg->ice < 1) {
            // Removing the children takes away the count label and its background, so both
            // pointers are nulled to keep later code off them.
            egg->removeAllChildren();
            egg->countLabel = nullptr;
            egg->countBg = nullptr;
            int slot = 0;
            for (int i = 0; i < 4; ++i) {
                if (targetKinds[i] == cell.kind) {
                    slot = i;
                    break;
                }
            }
            // GameLayer gets the count and slot now, while changeNum runs for that slot when the
            // flight lands.
            if (gameLayer) gameLayer->setNum(egg->getCount(), slot);
            liftToFly(egg);
            const Vec2& centre = positions[row][col];
            engine::BezierConfig flight{Vec2(centre.x - 100, centre.y + 100), Vec2(centre.x - 100, centre.y + 110),
                                        targetPositions[slot]};
            GameLayer* display = gameLayer;
            egg->runAction(Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), DelayTime::create(0.3f),
                                            engine::BezierTo::create(0.7f, flight), CallFunc::create([display, slot] {
                                                if (display) display->changeNum(slot);
                                            }),
                                            engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
            // The sprite is still flying, but its square is emptied here, so the board already
            // sees a gap.
            eggs[row][col] = nullptr;
            cell.kind = 0;
            cell.cover = 0;
            eggNumbers[row][col] = 1;
        } else if (auto* ice = dynamic_cast<engine::Sprite*>(egg->getChildByName("frozen"))) {
            // With 2 layers left the picture number is 4 - 2 = 2, with 1 left it is 3.
            ice->setSpriteFrame(pictureName("frozen", 4 - egg->ice));
        }
    }
    cell.status = 0;
    auto* crack = engine::Armature::create("jiantou");
    crack->setPosition(positions[row][col]);
    addChild(crack, 10);
    crack->getAnimation()->playWithIndex(4);
}

void MatchClear::repairEgg() {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (cells[r][c].repair != 1) continue;
            // A sleeping piece uses this call to wake up; it can gain count from a later call at
            // the earliest.
            if (cells[r][c].cover == -1) {
                setWoke(r, c);
            } else if (eggs[r][c] && cells[r][c].kind >= 1 && getIsTargetEgg(r, c, 0) >= 0) {
                eggNumbers[r][c] += 1;
                eggs[r][c]->setCount(eggNumbers[r][c]);
                lightEgg(r, c);
            }
        }
    }
}
