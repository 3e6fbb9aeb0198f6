/*
 * Keeps two things apart: the tally, which setNum changes at once, and the picture, which
 * changeNum brings up to date later. Goals are judged per slot, while stars and the bar follow the
 * sum over the slots measured against twice the required sum. initData clears the tally and hides
 * the goal parts, and the target setters then fill in the level's goals. Parts missing from the
 * screen file stay null, and the tally works without them.
 */
#include "GameLayer.h"

#include <algorithm>
#include <cstdio>

#include "GoalRows.h"
#include "PauseLayer.h"
#include "ScreenUtil.h"
#include "SoundUtil.h"
#include "engine/Platform.h"

using namespace engine;

namespace {
const char* const POUCHES[4] = {"game_pao_1", "game_pao_2", "game_pao_3", "game_pao_4"};
const char* const ICONS[4] = {"candy1", "candy2", "candy3", "candy4"};
const char* const LABELS[4] = {"BitmapFontLabel_1", "BitmapFontLabel_2", "BitmapFontLabel_3", "BitmapFontLabel_4"};
// Listed by slot, not by name: the tick of the last slot is the one ending in "_0".
const char* const TICKS[4] = {"dagou_12", "dagou_12_1", "dagou_12_2", "dagou_12_0"};
const char* const STARS[3] = {"progross_star1_20", "progross_star1_21", "progross_star1_22"};
const char* const STAR_ON = "progross_star2.png";
constexpr float LEVEL_LINE_CENTRE_X = 618;

// A reached goal reads "10/10" however far its tally ran past it; the tally itself keeps
// counting for the stars.
std::string counterText(int collected, int required) {
    // Two ints of up to 11 characters each, the slash and the closing NUL take 24 bytes, so the
    // text fits.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", std::min(collected, required), required);
    return text;
}

void show(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// The bubble a goal picture sits in: shown only for the goals of the level.
void showPouch(Node* icon, bool visible) {
    if (icon && icon->getParent()) icon->getParent()->setVisible(visible);
}
}   // namespace

GameLayer* GameLayer::create() { return createAndInit<GameLayer>(); }

bool GameLayer::init() {
    if (!Layer::init()) return false;
    rootNode = ScreenUtil::loadStill(SCREEN_FILE, this, 0);
    if (!rootNode) {
        // Without its screen file the display still keeps the tally the board relies on; its
        // parts are not looked up, each would log its absence after the file's own line.
        rootNode = Node::create();
        addChild(rootNode);
        initData();
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        Node* pouch = ScreenUtil::find(rootNode, POUCHES[i]);
        // The picture is looked up inside its pouch; a child of another type gives null, as a
        // missing one does.
        goalIcons[i] = pouch ? dynamic_cast<Sprite*>(pouch->getChildByName(ICONS[i])) : nullptr;
        goalLabels[i] = ScreenUtil::find<Label>(rootNode, LABELS[i]);
        goalTicks[i] = ScreenUtil::find(rootNode, TICKS[i]);
    }
    for (int i = 0; i < 3; ++i) starMarks[i] = ScreenUtil::find<Sprite>(rootNode, STARS[i]);
    movesLabel = ScreenUtil::find<Label>(rootNode, "BitmapFontLabel_5");
    levelLabel = ScreenUtil::find<Label>(rootNode, "BitmapFontLabel_6");
    starBar = ScreenUtil::find<LoadingBar>(rootNode, "LoadingBar_1");
    if (starBar) starBar->setPercent(0);
    if (Widget* button = ScreenUtil::find<Widget>(rootNode, "Button_1"))
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { pause(sender, type); });
    // Must follow the lookups, since it hides the parts they found.
    initData();
    return true;
}

void GameLayer::initData() {
    for (int i = 0; i < 4; ++i) {
        requiredCounts[i] = 0;
        collectedCounts[i] = 0;
        goalDone[i] = false;
        goalTexts[i].clear();
        show(goalLabels[i], false);
        show(goalIcons[i], false);
        showPouch(goalIcons[i], false);
        show(goalTicks[i], false);
    }
    requiredTotal = 0;
    collectedTotal = 0;
    starCount = 0;
}

// A count outside 0 to 4 is clamped, which keeps the loop inside the four slots.
void GameLayer::setTargetTypes(int* kinds, int count) {
    targetCount = std::clamp(count, 0, 4);
    for (int i = 0; i < targetCount; ++i) {
        targetKinds[i] = kinds[i];
        GoalRows::showPiece(goalIcons[i], kinds[i]);
        show(goalIcons[i], true);
        showPouch(goalIcons[i], true);
        show(goalLabels[i], true);
    }
}

// Adds to requiredTotal and then doubles it, so initData must have set it to 0 before; a second
// call alone would count the old total again.
void GameLayer::setTargetNumbers(int* numbers, int count) {
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < count; ++i) {
        requiredCounts[i] = numbers[i];
        if (goalLabels[i]) goalLabels[i]->setString("0/" + std::to_string(numbers[i]));
        requiredTotal += numbers[i];
    }
    // Goals of 10 and 20 give 60: meeting both exactly fills half the bar, and the rest is for
    // pieces collected beyond them.
    requiredTotal *= 2;
}

void GameLayer::setLevel(int value) {
    level = value;
    if (levelLabel) levelLabel->setString(std::to_string(value));
    // "LEVEL 1" to "LEVEL 80" centred between the star bar's middle and the pause button.
    if (rootNode) ScreenUtil::lineUp(rootNode->getChildByName<Label>("level_title"), levelLabel, LEVEL_LINE_CENTRE_X);
}

void GameLayer::setMoves(int moves) {
    movesLeft = moves;
    if (movesLabel) movesLabel->setString(std::to_string(moves));
}

// The surplus of one goal counts in collectedTotal as well, so a star can be earned while another
// goal is still open.
void GameLayer::setNum(int amount, int slot) {
    if (slot < 0 || slot >= 4) {
        logWarning("GameLayer: no goal slot %d", slot);
        return;
    }
    collectedCounts[slot] += amount;
    collectedTotal += amount;
    // Set before the piece's flight lands, so getIsSuccess can be true while the counter on screen
    // still lags behind.
    if (collectedCounts[slot] >= requiredCounts[slot]) goalDone[slot] = true;
}

// Shows the whole tally of the slot, not just the piece that landed: with three pieces in flight,
// the first landing already shows all three.
void GameLayer::changeNum(int slot) {
    if (slot < 0 || slot >= 4) {
        logWarning("GameLayer: no goal slot %d", slot);
        return;
    }
    SoundUtil::playSound("sound/du.mp3");
    if (goalLabels[slot]) goalLabels[slot]->setString(counterText(collectedCounts[slot], requiredCounts[slot]));
    if (collectedCounts[slot] >= requiredCounts[slot]) show(goalTicks[slot], true);
    // A level without goals has nothing to fill the bar with: it shows full.
    float percent = requiredTotal > 0 ? float(collectedTotal) * 100.0f / float(requiredTotal) : 100.0f;
    if (starBar) starBar->setPercent(percent);
    const int earned = getEarnedStars();
    // Starts at the stars already lit, so each mark is switched once. getEarnedStars returns at
    // most 3, which keeps the index within starMarks.
    for (int star = starCount; star < earned; ++star)
        if (starMarks[star]) starMarks[star]->setSpriteFrame(STAR_ON);
    if (earned > starCount) starCount = earned;
}

int GameLayer::getEarnedStars() const {
    // A total of 60 gives 30, 45 and 60, so 44 collected pieces earn one star. Multiplying before
    // dividing loses less to rounding: 14 gives 10, where 14 / 4 * 3 would give 9. A total of 0
    // earns all three.
    const int64_t thresholds[3] = {requiredTotal / 2, requiredTotal * 3 / 4, requiredTotal};
    int stars = 0;
    while (stars < 3 && collectedTotal >= thresholds[stars]) ++stars;
    return stars;
}

// With no goals the loop does not run and the level counts as met.
bool GameLayer::getIsSuccess() const {
    for (int i = 0; i < targetCount; ++i)
        if (!goalDone[i]) return false;
    return true;
}

// Returns the member array itself, so the caller must not free it, and the next call overwrites
// the texts in use.
std::string* GameLayer::getTargetStr() {
    for (int i = 0; i < targetCount; ++i) goalTexts[i] = counterText(collectedCounts[i], requiredCounts[i]);
    return goalTexts;
}

void GameLayer::pause(Ref*, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::Ended) openPause();
}

// The dialog goes on the parent, beside this display, so PAUSE_Z is compared with the board's
// z-order there. Without a parent no dialog is created.
void GameLayer::openPause() {
    Node* screen = getParent();
    if (!screen) return;
    if (PauseLayer* dialog = PauseLayer::create(level)) screen->addChild(dialog, PAUSE_Z);
}
