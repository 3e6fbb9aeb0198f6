// Boosters: the booster row under the board, dragging a booster onto a square, paying for it and
// its effect, and the octopus charge.
#include "MatchClear.h"
#include "engine/Action.h"
#include "engine/UI.h"

void MatchClear::initPropData() {}

void MatchClear::showSelect(int, int, int) {}

void MatchClear::clearVector() {
    for (engine::Sprite* mark : selectMarks) mark->removeFromParent();
    selectMarks.clear();
}

bool MatchClear::setPropNum(int prop) { return prop == 4; }

void MatchClear::matchPropSelect(int, int, int) {}

void MatchClear::updateCoin() {}

void MatchClear::setPropPercentage(int charge) {
    if (charge > 49 && !octopusReady) {
        playBoardSound("sound/power.mp3");
        octopusReady = true;
        if (octopusBar) {
            octopusBar->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(0.2f, 160), engine::FadeTo::create(0.2f, 255))));
        }
    }
    if (octopusBar) octopusBar->setPercent(charge / 50.0f * 100);
}

bool MatchClear::propTouchBegan(const engine::Vec2&) { return false; }

bool MatchClear::propTouchMoved(const engine::Vec2&) { return isDraggingProp; }

bool MatchClear::propTouchEnded() { return isDraggingProp; }
