/*
 * Building the dialog is also what pays the player: init loads the screen, stores the returned
 * life, then has initStar work out and pay the coins while it sets up the star animation.
 * initCandy only looks up the goal rows; setTarget fills them afterwards, so it needs a dialog
 * whose init succeeded. The button handlers use the level kept by init.
 */
#include "SuccessLayer.h"

#include <algorithm>

#include "LivesUtil.h"
#include "SaveUtil.h"
#include "ScreenUtil.h"
#include "SoundUtil.h"
#include "engine/Action.h"
#include "engine/Platform.h"
#include "engine/Store.h"

using namespace engine;

namespace {
const char* const GROUP = "bg_frame1_2";
// Index order is the order of appearance: entry 0 pops up at once, entry 1 after 0.5 s, entry 2
// after 1 s.
const char* const STARS[3] = {"star_l_3_0", "star_l_3", "star_l_3_0_0"};
const char* const PICTURES[GoalRows::MAX_GOALS] = {"candy1", "candy2", "candy3", "candy4"};
const char* const LABELS[GoalRows::MAX_GOALS] = {"BitmapFontLabel_1_1", "BitmapFontLabel_1_2", "BitmapFontLabel_1_3",
                                                 "BitmapFontLabel_1_4"};
constexpr int BASE_REWARD = 50;
constexpr int STAR_REWARD = 50;
}   // namespace

SuccessLayer* SuccessLayer::create(int level) { return createAndInit<SuccessLayer>(level); }

// Each successful call pays again, so a win must create just one dialog.
bool SuccessLayer::init(int value) {
    if (!BaseLayer::init()) return false;
    level = value;
    // Without its screen file the dialog could not be left: refuse it before paying anything.
    rootNode = ScreenUtil::load(SCREEN_FILE, this, 0, 0, 25, false);
    if (!rootNode) return false;

    // The life given back and the coin reward land together (with the stars, when the board
    // stored them in the same batch).
    Store::Batch reward;
    const int most = SaveUtil::getMaxLives();
    // The cap keeps a full stock full: with a maximum of 5, a count of 4 becomes 5 and 5 stays 5.
    Store::instance().setIntegerForKey("LifeCount", std::min(LivesUtil::storedCount(most, -1) + 1, most));

    // Must run while `reward` is in scope, so that the coins join the life in one batch.
    initStar();
    initCandy();

    Node* group = ScreenUtil::find(rootNode, GROUP);
    const int nextLevel = level + 1;
    bindBackButton(group, "Button_1", [this, nextLevel](Ref* s, TouchType t) { next(s, t, nextLevel, false); });
    bindButton(group, "Button_1_0", [this, nextLevel](Ref* s, TouchType t) { next(s, t, nextLevel, true); });
    bindButton(group, "Button_2", [this](Ref* s, TouchType t) { restart(s, t); });
    bindButton(group, "Button_3", [this](Ref* s, TouchType t) { share(s, t); });

    if (paceInterstitial(level)) addAdEvent(USER_ACTION_SHOW_ADMOB_I, "");
    return true;
}

// Reads the stored best, so the level's stars must be saved before the dialog is created. A best
// of 2 pays 50 + 2 * 50 = 150 coins, a best of 0 pays 50.
void SuccessLayer::initStar() {
    const int best = SaveUtil::getStarNum(level);
    coinReward = BASE_REWARD;
    Node* stars[3];
    for (int i = 0; i < 3; ++i) {
        stars[i] = ScreenUtil::find(rootNode, STARS[i]);
        if (stars[i]) stars[i]->setVisible(false);
    }
    for (int i = 0; i < 3 && i < best; ++i) {
        // Counted before the sprite check, so a star missing from the screen file is still paid.
        coinReward += STAR_REWARD;
        if (!stars[i]) continue;
        stars[i]->setVisible(true);
        stars[i]->setScale(0);
        auto grow = Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.1f, 1.0f));
        if (i == 0) {
            SoundUtil::playSound("sound/star.mp3");
            stars[i]->runAction(grow);
        } else {
            // The sound sits inside the sequence so that it starts with its own star's growth, not
            // when the dialog opens.
            stars[i]->runAction(Sequence::create(DelayTime::create(0.5f * float(i)),
                                                 CallFunc::create([] { SoundUtil::playSound("sound/star.mp3"); }),
                                                 grow));
        }
    }
    if (Label* label = ScreenUtil::find<Label>(rootNode, "BitmapFontLabel_1"))
        label->setString(std::to_string(coinReward));
    SaveUtil::addCoinNum(coinReward);
}

void SuccessLayer::initCandy() { goals.find(rootNode, PICTURES, LABELS); }

void SuccessLayer::setTarget(int* kinds, std::string* texts, int count) { goals.show(kinds, texts, count); }

// The qualified name is needed: this two-argument restart hides the base class's three-argument
// one.
void SuccessLayer::restart(Ref* sender, TouchType type) { BaseLayer::restart(sender, type, level); }

void SuccessLayer::share(Ref* sender, TouchType type) {
    TouchCallBack(sender, type);
    // Every touch phase reaches TouchCallBack, but only a completed press sends the two events.
    if (type != TouchType::Ended) return;
    const std::string unlocked = std::to_string(SaveUtil::getLevelLock());
    addAdEvent(USER_ACTION_GOOGLE_SB_LEADER, unlocked);
    addAdEvent(USER_ACTION_GOOGLE_JIA, unlocked);
}
