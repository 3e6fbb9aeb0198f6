// Boosters: the booster row under the board, dragging a booster onto a square, paying for it and
// its effect, and the octopus charge.
#include "MatchClear.h"
#include "SaveUtil.h"
#include "engine/Action.h"
#include "engine/Platform.h"
#include "engine/ScreenFile.h"
#include "engine/UI.h"

using engine::Vec2;

namespace {
// Runs the booster row: it loads the screen nodes, lets a booster be dragged over the board, takes
// payment and starts the effect. propTouchBegan picks the booster and locks touchEnabled,
// propTouchMoved previews the squares through showSelect, and propTouchEnded pays through
// setPropNum and then has matchPropSelect apply the effect. Boosters 0 to 3 index the tables
// below, while 4 is the octopus, paid for by charge. selectMarks ties preview to payment: a drop
// that has no marks costs nothing.
constexpr int PROP_COUNT = 4;
constexpr int OCTOPUS = 4;
constexpr int OCTOPUS_FULL = 50;
// The tables share one index, the booster number, so their entries must stay in the same order.
const char* const ICONS[PROP_COUNT] = {"prop_harpoon_6", "prop_tornado_10", "prop_potion_11", "prop_bomb_12"};
const char* const PRICE_TAGS[PROP_COUNT] = {"coin_bg_25", "coin_bg_25_0", "coin_bg_25_1", "coin_bg_25_2"};
const char* const BUBBLES[PROP_COUNT] = {"blue_pao_31", "blue_pao_31_2", "blue_pao_31_1", "blue_pao_31_0"};
const char* const COUNTERS[PROP_COUNT] = {"BitmapFontLabel_16", "BitmapFontLabel_16_22", "BitmapFontLabel_16_20",
                                          "BitmapFontLabel_16_18"};
const char* const PICTURES[PROP_COUNT] = {"prop_harpoon.png", "prop_tornado.png", "prop_potion.png", "prop_bomb.png"};
const char* const LOCKED[PROP_COUNT] = {"prop_harpoon_lock.png", "prop_tornado_lock.png", "prop_potion_lock.png",
                                        "prop_bomb_lock.png"};
const int PRICES[PROP_COUNT] = {500, 800, 1000, 1500};

// The board-space point p inside node's bounding box.
bool hits(const engine::Node* board, const engine::Node* node, const Vec2& p) {
    if (!node || !node->getParent()) return false;
    // getBoundingBox is given in the parent's space, so the point goes from the board to the world
    // and then into that parent.
    Vec2 inParent = node->getParent()->convertToNodeSpace(board->convertToWorldSpace(p));
    return node->getBoundingBox().containsPoint(inParent);
}

void showBubble(engine::Label* counter, bool shown) {
    if (counter && counter->getParent()) counter->getParent()->setVisible(shown);
}
}   // namespace

void MatchClear::initPropData() {
    for (int i = 0; i < PROP_COUNT; ++i) {
        propImages[i] = PICTURES[i];
        propLockImages[i] = LOCKED[i];
    }
    engine::Node* root = engine::ScreenFile::loadNode("csb/Prop.csb");
    // Without the screen the node pointers are not filled in here, so code that uses them has to
    // test for null.
    if (!root) return;
    root->setPosition(0, 0);
    addChild(root, 10);
    for (int i = 0; i < PROP_COUNT; ++i) {
        propButtons[i] = root->findChildByName(ICONS[i]);
        propPriceBgs[i] = root->findChildByName(PRICE_TAGS[i]);
        engine::Node* bubble = root->findChildByName(BUBBLES[i]);
        propNumLabels[i] = bubble ? bubble->findChildByName<engine::Label>(COUNTERS[i]) : nullptr;
    }
    if (engine::Node* coins = root->findChildByName("btn_coin_1"))
        coinLabel = coins->findChildByName<engine::Label>("BitmapFontLabel_1");
    octopusBar = root->findChildByName<engine::LoadingBar>("LoadingBar_2");
    updateCoin();
    for (int i = 0; i < PROP_COUNT; ++i) {
        propUnlocked[i] = SaveUtil::isPropLcok(i);
        // An unlocked booster shows its stock or its price, not both; a locked one shows neither
        // and gets the lock picture.
        if (propUnlocked[i]) {
            int stock = SaveUtil::getPropNum(i);
            if (stock < 1) {
                showBubble(propNumLabels[i], false);
            } else {
                if (propPriceBgs[i]) propPriceBgs[i]->setVisible(false);
                if (propNumLabels[i]) propNumLabels[i]->setString(std::to_string(stock));
            }
        } else {
            if (auto* icon = dynamic_cast<engine::Sprite*>(propButtons[i])) icon->setSpriteFrame(propLockImages[i]);
            showBubble(propNumLabels[i], false);
            if (propPriceBgs[i]) propPriceBgs[i]->setVisible(false);
        }
    }
}

void MatchClear::showSelect(int row, int col, int prop) {
    clearVector();
    auto mark = [this](int r, int c) {
        auto* m = engine::Sprite::createWithSpriteFrameName("seleted.png");
        m->setPosition(positions[r][c]);
        addChild(m, 0);
        selectMarks.push_back(m);
    };
    int8_t chosen = cells[row][col].kind;
    // Kinds 7 and 8 are left out unless their cover is 1, the same exception isCleanableEgg makes.
    auto pickable = [this](int r, int c) {
        const BoardCell& cell = cells[r][c];
        return cell.kind >= 1 && !((cell.kind == 7 || cell.kind == 8) && cell.cover != 1);
    };
    switch (prop) {
        case 0: mark(row, col); break;
        case 1:
            for (int c = 0; c < 8; ++c)
                if (pickable(row, c)) mark(row, c);
            break;
        case 2:
            // If getIsTargetEgg turns down every piece of the chosen kind, selectMarks stays empty
            // and propTouchEnded cancels the drop before payment.
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    if (cells[r][c].kind == chosen && getIsTargetEgg(r, c, 1) >= 0) mark(r, c);
            break;
        case 3:
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    if (cells[r][c].kind == chosen) mark(r, c);
            break;
        case 4: {
            static const int around[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : around) {
                int r = row + d[0], c = col + d[1];
                if (onBoard(r, c) && cells[r][c].kind >= 1) mark(r, c);
            }
            break;
        }
        default: break;
    }
}

void MatchClear::clearVector() {
    for (engine::Sprite* mark : selectMarks) mark->removeFromParent();
    selectMarks.clear();
}

bool MatchClear::setPropNum(int prop) {
    // The octopus has no stock or price and must leave before the tables are indexed with 4.
    if (prop == OCTOPUS) return true;
    if (prop < 0 || prop >= PROP_COUNT) return false;
    int stock = SaveUtil::getPropNum(prop);
    // Stock is used before coins. With a stock of 1 the last one goes, the bubble is hidden and
    // the price comes back for the next use.
    if (stock >= 1) {
        --stock;
        if (propNumLabels[prop]) propNumLabels[prop]->setString(std::to_string(stock));
        SaveUtil::setPropNum(stock, prop);
        if (stock == 0) {
            showBubble(propNumLabels[prop], false);
            if (propPriceBgs[prop]) propPriceBgs[prop]->setVisible(true);
        }
        return true;
    }
    // Booster 1 costs 800, so with 700 coins the shop opens, nothing is deducted and the false
    // result turns the drop into a cancel.
    if (SaveUtil::getCoinNum() < PRICES[prop]) {
        openDialog(Dialog::Shop);
        return false;
    }
    SaveUtil::addCoinNum(-PRICES[prop]);
    updateCoin();
    return true;
}

void MatchClear::matchPropSelect(int row, int col, int prop) {
    if (guideStep > 0) {
        removeChildByName("guide_layer");
        guideStep = 0;
    }
    BoardCell& cell = cells[row][col];
    switch (prop) {
        case 0:
            cell.status = 3;
            clearEggs();
            break;
        case 1:
            cell.status = 3;
            // 2 is the value createLineEgg stores for a row marker and markLine reads as a whole
            // row. It has to be in place before clearEggs runs.
            cell.special = 2;
            clearEggs();
            break;
        case 2: {
            int8_t chosen = cell.kind;
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    if (cells[r][c].kind != chosen || getIsTargetEgg(r, c, 1) < 0) continue;
                    // A sleeping piece is woken and gains nothing; an awake one gains 1, kept in
                    // eggNumbers and shown on the sprite.
                    if (cells[r][c].cover == -1) {
                        setWoke(r, c);
                    } else {
                        eggNumbers[r][c] += 1;
                        if (eggs[r][c]) eggs[r][c]->setCount(eggNumbers[r][c]);
                        lightEgg(r, c);
                    }
                }
            }
            playBoardSound("sound/color.mp3");
            // This booster does not call clearEggs, so the touch lock taken at the start of the
            // drag is released here.
            touchEnabled = true;
            break;
        }
        case 3:
            cell.status = 3;
            // 5 is the value createColorfulEgg stores, so the square is set up as a colour marker.
            cell.special = 5;
            clearEggs();
            break;
        case OCTOPUS: {
            cell.status = 3;
            static const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : around)
                if (isCleanableEgg(row + d[0], col + d[1])) cells[row + d[0]][col + d[1]].status = 3;
            clearEggs();
            // The ready flag must drop along with the charge, or setPropPercentage would not
            // announce the next full bar.
            octopusReady = false;
            octopusCharge = 0;
            if (octopusBar) {
                octopusBar->stopAllActions();
                octopusBar->setOpacity(255);
            }
            setPropPercentage(0);
            break;
        }
        default: break;
    }
}

void MatchClear::updateCoin() {
    if (coinLabel) coinLabel->setString(std::to_string(SaveUtil::getCoinNum()));
}

void MatchClear::setPropPercentage(int charge) {
    // octopusReady lets the sound and the endless pulse start once per charge; without it, each
    // later call at 50 or more would stack another pulse.
    if (charge >= OCTOPUS_FULL && !octopusReady) {
        playBoardSound("sound/power.mp3");
        octopusReady = true;
        if (octopusBar) {
            octopusBar->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeTo::create(0.2f, 160), engine::FadeTo::create(0.2f, 255))));
        }
    }
    // A charge of 35 gives 70 percent; the cast keeps 35 / 50 from being cut to 0 as an integer.
    if (octopusBar) octopusBar->setPercent(float(charge) / OCTOPUS_FULL * 100);
}

bool MatchClear::propTouchBegan(const Vec2& p) {
    auto startDrag = [&](int prop, const std::string& picture) {
        selectedProp = prop;
        auto* temp = engine::Sprite::createWithSpriteFrameName(picture);
        temp->setScale(1.3f);
        temp->setPosition(p + Vec2(0, 80));
        addChild(temp, 20, "temp");
        isDraggingProp = true;
        touchEnabled = false;
        // No target yet: a tap that never moves ends with -1 and is cancelled without payment.
        propTargetIndex = -1;
        return temp;
    };
    if (!isDraggingProp) {
        for (int i = 0; i < PROP_COUNT; ++i) {
            if (!propUnlocked[i] || !hits(this, propButtons[i], p)) continue;
            startDrag(i, propImages[i]);
            propButtons[i]->setOpacity(100);
            return true;
        }
    }
    if (octopusReady && hits(this, octopusBar, p)) {
        startDrag(OCTOPUS, "prop_octopus.png")->setRotation(-90);
        octopusBar->setOpacity(50);
        return true;
    }
    return false;
}

bool MatchClear::propTouchMoved(const Vec2& p) {
    if (!isDraggingProp) return false;
    // The target is taken from the raised icon, 80 units above the finger, so the marks follow the
    // picture and not the touch point.
    Vec2 over = p + Vec2(0, 80);
    if (engine::Node* temp = getChildByName("temp")) temp->setPosition(over);
    propTargetIndex = getPosIndex(over);
    if (propTargetIndex < 0)
        clearVector();
    else
        showSelect(propTargetIndex / 8, propTargetIndex % 8, selectedProp);
    return true;
}

bool MatchClear::propTouchEnded() {
    if (!isDraggingProp) return false;
    isDraggingProp = false;
    for (engine::Node* icon : propButtons)
        if (icon) icon->setOpacity(255);
    if (octopusBar) octopusBar->setOpacity(255);
    engine::Node* temp = getChildByName("temp");
    // The order matters: setPropNum spends stock or coins, so it comes last and runs only when the
    // drop has a square and marks.
    if (propTargetIndex >= 0 && !selectMarks.empty() && setPropNum(selectedProp)) {
        // Index 19 is row 2, column 3. The values are copied because the effect runs about 0.5
        // seconds later, after the icon's animation.
        int row = propTargetIndex / 8, col = propTargetIndex % 8, prop = selectedProp;
        if (temp) {
            temp->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
                engine::Spawn::create(engine::ScaleTo::create(0.3f, 3.2f), engine::FadeOut::create(0.3f)),
                engine::CallFunc::create([this, row, col, prop] {
                    matchPropSelect(row, col, prop);
                    clearVector();
                }),
                engine::RemoveSelf::create()));
        } else {
            matchPropSelect(row, col, prop);
            clearVector();
        }
        return true;
    }
    // A drop off the board, without marks or without enough coins ends here. No effect follows
    // that could unlock touch, so it is done below.
    clearVector();
    if (temp) temp->removeFromParent();
    touchEnabled = true;
    return true;
}
