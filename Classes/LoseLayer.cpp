/*
 * Shows the result of a lost level and sells more moves to the board beneath. init() loads the
 * screen and hides the offer; setTarget() fills in the goals and works out the collected share;
 * setMatchClear() then reveals the offer with its price and hint. That order matters, as the hint
 * is chosen from the share. A purchase takes the coins, resumes the board and closes the dialog.
 */
#include "LoseLayer.h"

#include <algorithm>
#include <cstdio>

#include "MatchClear.h"
#include "SaveUtil.h"
#include "ScreenUtil.h"
#include "ShopLayer.h"
#include "engine/Node.h"
#include "engine/Store.h"

using namespace engine;

namespace {
const char* const GROUP = "bg_frame1_1";
// PICTURES, LABELS and MARKS are parallel: index i names the parts of one goal row.
const char* const PICTURES[GoalRows::MAX_GOALS] = {"candy1", "candy2", "candy3", "candy4"};
const char* const LABELS[GoalRows::MAX_GOALS] = {"BitmapFontLabel_1_1_3", "BitmapFontLabel_1_2_7",
                                                 "BitmapFontLabel_1_3_5", "BitmapFontLabel_1_4_9"};
const char* const MARKS[GoalRows::MAX_GOALS] = {"dagou_4_3", "dagou_2_9", "dagou_3_6", "dagou_1_12"};
const char* const CROSS = "dax.png";
constexpr int SHOP_Z = 10;
}   // namespace

LoseLayer* LoseLayer::create(int level) { return createAndInit<LoseLayer>(level); }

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
    offer[0] = bindButton(group, "Button_more", [this](Ref* s, TouchType t) { moreMoves(s, t); });
    offer[1] = ScreenUtil::find(rootNode, "more_tag");
    for (Node* node : offer)
        if (node) node->setVisible(false);

    if (paceInterstitial(level)) addAdEvent(USER_ACTION_SHOW_ADMOB_I, "");
    return true;
}

void LoseLayer::initCandy() {
    goals.find(rootNode, PICTURES, LABELS);
    // A row or mark absent from the screen stays null, and setTarget() then skips its cross.
    for (int i = 0; i < GoalRows::MAX_GOALS; ++i)
        goalMarks[i] =
            goals.goalIcons[i] ? dynamic_cast<Sprite*>(goals.goalIcons[i]->getChildByName(MARKS[i])) : nullptr;
}

void LoseLayer::setTarget(int* kinds, std::string* texts, bool* reached, int count) {
    // The arrays must hold at least count entries; goals beyond MAX_GOALS are ignored.
    count = std::clamp(count, 0, int(GoalRows::MAX_GOALS));
    long long collected = 0, asked = 0;
    for (int i = 0; i < count; ++i) {
        if (!reached[i] && goalMarks[i]) goalMarks[i]->setSpriteFrame(CROSS);
        // The counters read "collected/required".
        long got = 0, want = 0;
        if (std::sscanf(texts[i].c_str(), "%ld/%ld", &got, &want) == 2 && want > 0) {
            // Surplus on one goal must not hide a shortfall on another: 12/10 and 3/10 give 10 + 3
            // of 20, a share of 0.65.
            collected += std::clamp(got, 0L, want);
            asked += want;
        }
    }
    // Without a readable counter the share is 0 instead of a division by zero.
    collectedShare = asked ? double(collected) / double(asked) : 0;
    goals.show(kinds, texts, count);
}

const char* LoseLayer::offerHint(double share) {
    return share >= 0.5 ? "So close! Keep going?" : "Not done yet! Keep going?";
}

// With 0 bought the price is 900, with 1 it is 1800, and from 2 on it stays at 2700; a negative
// count is priced like 0.
int LoseLayer::morePrice(int bought) { return 900 * std::clamp(bought + 1, 1, 3); }

void LoseLayer::setMatchClear(MatchClear* board) {
    matchClear = board;
    for (Node* node : offer)
        if (node) node->setVisible(board != nullptr);
    if (!board) return;
    if (Label* price = ScreenUtil::find<Label>(rootNode, "more_price"))
        price->setString(std::to_string(morePrice(board->getMovesBought())));
    if (Label* hint = ScreenUtil::find<Label>(rootNode, "hint_text")) hint->setString(offerHint(collectedShare));
}

void LoseLayer::moreMoves(Ref* sender, TouchType type) {
    TouchCallBack(sender, type);
    if (type != TouchType::Ended || !matchClear) return;
    const int price = morePrice(matchClear->getMovesBought());
    if (SaveUtil::getCoinNum() < price) {
        // This dialog stays open under the shop, so the button can be pressed again once there are
        // enough coins.
        if (ShopLayer* shop = ShopLayer::create()) {
            shop->setMatchClear(matchClear);
            addChild(shop, SHOP_Z);
        }
        return;
    }
    {
        Store::Batch paid;
        SaveUtil::addCoinNum(-price);
    }
    matchClear->updateCoin();
    matchClear->goOnAfterLoss(MORE_MOVES);
    dismiss();
}
