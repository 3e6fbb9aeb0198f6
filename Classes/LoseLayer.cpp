#include "LoseLayer.h"

#include <algorithm>

#include "ScreenUtil.h"
#include "engine/Node.h"

using namespace engine;

namespace {
const char* const GROUP = "bg_frame1_1";
const char* const LABELS[4] = {"BitmapFontLabel_1_1_3", "BitmapFontLabel_1_2_7", "BitmapFontLabel_1_3_5",
                               "BitmapFontLabel_1_4_9"};
const char* const MARKS[4] = {"dagou_4_3", "dagou_2_9", "dagou_3_6", "dagou_1_12"};
const char* const CROSS = "dax.png";
}  // namespace

LoseLayer* LoseLayer::create(int level) {
    return createAndInit<LoseLayer>(level);
}

bool LoseLayer::init(int value) {
    if (!BaseLayer::init()) return false;
    level = value;
    // Without its screen file the dialog could not be left.
    rootNode = ScreenUtil::load(SCREEN_FILE, this, 0, 0, ScreenUtil::TO_END, false);
    if (!rootNode) return false;
    initCandy();

    Node* group = ScreenUtil::find(rootNode, GROUP);
    bindBackButton(group, "Button_1", [this](Ref* s, TouchType t) { back(s, t); });
    bindButton(group, "Button_1_0", [this](Ref* s, TouchType t) { BaseLayer::restart(s, t, level); });

    if (paceInterstitial(level)) addAdEvent(USER_ACTION_SHOW_ADMOB_I, "");
    return true;
}

void LoseLayer::initCandy() {
    findGoalRows(rootNode, LABELS, goalIcons, goalLabels);
    for (int i = 0; i < 4; ++i) {
        goalMarks[i] = goalIcons[i] ? dynamic_cast<Sprite*>(goalIcons[i]->getChildByName(MARKS[i])) : nullptr;
        targetKinds[i] = 0;
        goalTexts[i].clear();
    }
}

void LoseLayer::setTarget(int* kinds, std::string* texts, bool* reached, int count) {
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < count; ++i) {
        targetKinds[i] = kinds[i];
        goalTexts[i] = texts[i];
        if (!reached[i] && goalMarks[i]) goalMarks[i]->setSpriteFrame(CROSS);
    }
    showGoalRows(goalIcons, goalLabels, kinds, texts, count);
}
