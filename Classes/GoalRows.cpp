/*
 * Fills and places a dialog's goal rows. `find` borrows the pictures and counters from the
 * dialog's tree and hides the pictures; `show` then enters kinds and texts and has `layout` centre
 * the rows. `find` has to come first, since `show` and `setCounter` work on the pointers it stores
 * and skip null ones.
 */
#include "GoalRows.h"

#include <algorithm>
#include <vector>

#include "ScreenUtil.h"
#include "engine/Node.h"
#include "engine/UI.h"

using namespace engine;

namespace {

// The moves start from where the pictures stand now, so a second `show` on the same pictures
// shifts them again. Nothing moves unless all four pictures were found.
void layout(Node* const pictures[GoalRows::MAX_GOALS], int count) {
    for (int i = 0; i < GoalRows::MAX_GOALS; ++i)
        if (!pictures[i]) return;
    switch (count) {
        case 1: pictures[0]->setPosition(pictures[0]->getPosition() + Vec2(160, 0)); break;
        case 2:
            // Picture 0 must take picture 1's place before picture 1 moves on; in the other order
            // both would end on picture 2's place.
            pictures[0]->setPosition(pictures[1]->getPosition());
            pictures[1]->setPosition(pictures[2]->getPosition());
            break;
        case 3:
            for (int i = 0; i < 3; ++i) pictures[i]->setPosition(pictures[i]->getPosition() + Vec2(50, 0));
            break;
        default: break;
    }
}

}   // namespace

void GoalRows::showPiece(Sprite* picture, int kind) {
    if (!picture) return;
    picture->setSpriteFrame("candy" + std::to_string(kind) + ".png");
    // Ice from an earlier kind goes first, so a picture used again neither keeps it nor gets a
    // second one.
    picture->removeChildByName(GOAL_ICE);
    // The frozen kinds stand under ice on the board until they are collected.
    if (kind != 11 && kind != 12) return;
    if (Sprite* ice = Sprite::createWithSpriteFrameName("frozen1.png")) {
        const Size& size = picture->getContentSize();
        ice->setPosition(size.width / 2, size.height / 2);
        // Over the piece, under what the dialog puts on it: its counter, tick or cross.
        const std::vector<Node*> marks = picture->getChildren();
        // The ice goes in at order 1, so marks below 2 are raised to 2 and higher ones keep their
        // order.
        for (Node* child : marks) child->setLocalZOrder(std::max(child->getLocalZOrder(), 2));
        picture->addChild(ice, 1, GOAL_ICE);
    }
}

void GoalRows::find(Node* root, const char* const pictures[MAX_GOALS], const char* const counters[MAX_GOALS]) {
    for (int i = 0; i < MAX_GOALS; ++i) {
        goalIcons[i] = ScreenUtil::find<Sprite>(root, pictures[i]);
        goalLabels[i] = goalIcons[i] ? ScreenUtil::find<Label>(goalIcons[i], counters[i]) : nullptr;
        if (goalIcons[i]) goalIcons[i]->setVisible(false);
        targetKinds[i] = 0;
        goalTexts[i].clear();
    }
}

void GoalRows::show(const int* kinds, const std::string* texts, int count) {
    // A negative count shows no row; `kinds` and `texts` must hold at least the clamped count.
    count = std::clamp(count, 0, int(MAX_GOALS));
    for (int i = 0; i < count; ++i) {
        targetKinds[i] = kinds[i];
        goalTexts[i] = texts[i];
        if (goalIcons[i]) {
            goalIcons[i]->setVisible(true);
            showPiece(goalIcons[i], kinds[i]);
        }
        setCounter(i, texts[i]);
    }
    Node* const pictures[MAX_GOALS] = {goalIcons[0], goalIcons[1], goalIcons[2], goalIcons[3]};
    layout(pictures, count);
}

void GoalRows::setCounter(int i, const std::string& text) {
    if (i >= 0 && i < MAX_GOALS && goalLabels[i]) goalLabels[i]->setString(text);
}
