// Goals, moves and the end of a level: what a cleared piece counts for, its flight to the display,
// number growth, the settle step's end-of-turn checks, the bonus phase and the result dialogs.
#include <algorithm>

#include "GameLayer.h"
#include "LoseLayer.h"
#include "MatchClear.h"
#include "RateLayer.h"
#include "SaveUtil.h"
#include "ShopLayer.h"
#include "SuccessLayer.h"
#include "engine/Action.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Particle.h"
#include "engine/Platform.h"
#include "engine/Store.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Director;
using engine::ScaleTo;
using engine::Sequence;
using engine::Vec2;

namespace {
// The unhurried ending's pace, in steps of the clock per frame: each step is one of play, so the
// ending is the same, only sooner. Once the goals are met the level is decided: the rest of the
// cascade gathers speed, the won show runs twice as fast, and the bonus phase starts brisker still
// and gathers speed faster, so that the longest endings shrink the most.
struct Pace {
    int start;         // steps per frame when the part begins
    float perSecond;   // steps gained per second on the player's clock
    int most;
};
constexpr Pace DECIDING_PACE{2, 6.0f, 10};
constexpr Pace SHOW_PACE{2, 0.0f, 2};
constexpr Pace BONUS_PACE{4, 12.0f, 60};
// A tap on "Tap to skip": as fast as frames allow (a second of the ending a frame).
constexpr int HURRIED_STEPS = 60;
constexpr int SKIP_Z = 60;   // over the won show (50), under the dialogs (100)
const char* const SKIP_NAME = "bonus_skip";
}   // namespace

void MatchClear::initLevelTarget(const int* kinds) {
    for (int i = 0; i < 4; ++i) targetKinds[i] = kinds[i];
}

void MatchClear::setGameLayer(GameLayer* layer) { gameLayer = layer; }

void MatchClear::setMoves(int m) {
    moves = m;
    if (gameLayer) gameLayer->setMoves(m);
}

bool MatchClear::goalsReached() const { return gameLayer && gameLayer->getIsSuccess(); }

int MatchClear::getIsTargetEgg(int row, int col, int mode) {
    const BoardCell& cell = cells[row][col];
    if (cell.kind < 0) return -1;
    bool free = cell.cover == 0 || (mode == 1 && cell.cover == -1);
    if (!free) return -1;
    int slot = -1;
    for (int i = 0; i < 4; ++i)
        if (targetKinds[i] == cell.kind) slot = i;
    return slot;
}

void MatchClear::markEggNumbers() {
    forNeighboursOfCleared([this](int r, int c) {
        const BoardCell& n = cells[r][c];
        if (n.kind < 1 || n.status >= 3 || getIsTargetEgg(r, c, 0) < 0) return;
        eggNumbers[r][c] += 1;
        lightEgg(r, c);
    });
}

void MatchClear::collectEgg(int row, int col, int order) {
    EggSprite* egg = eggs[row][col];
    int slot = getIsTargetEgg(row, col, 0);
    if (slot < 0) {
        egg->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), DelayTime::create(0.2f), ScaleTo::create(0.2f, 0),
                                        DelayTime::create(0.2f), engine::RemoveSelf::create()));
    } else {
        if (gameLayer) gameLayer->setNum(egg->getCount(), slot);
        liftToFly(egg);
        float side = order % 2 == 1 ? 1.0f : -1.0f;
        const Vec2& centre = positions[row][col];
        engine::BezierConfig flight{Vec2(centre.x - side * 100, centre.y + 100),
                                    Vec2(centre.x - side * 100, centre.y + 110), targetPositions[slot]};
        egg->runAction(
            Sequence::create(ScaleTo::create(0.1f, 1.2f), DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.8f)));
        GameLayer* display = gameLayer;
        egg->runAction(Sequence::create(DelayTime::create(order * 0.09f + 0.3f),
                                        engine::BezierTo::create(animSpeed * 0.6f, flight),
                                        CallFunc::create([display, slot] {
                                            if (display) display->changeNum(slot);
                                        }),
                                        engine::FadeOut::create(0.1f), engine::RemoveSelf::create()));
    }
    auto* burst = engine::ParticleSystem::create("plist/explosion_1.plist");
    const engine::Size& size = egg->getContentSize();
    burst->setPosition(size.width / 2, size.height / 2);
    egg->addChild(burst);
}

void MatchClear::settleIdle() {
    resetAllTouchStatus();
    touchEnabled = true;
    if (level == 2 && guideStep == 2) showSecondGuideStep();
    bool success = goalsReached();
    if (!success) {
        if (moves == 0) {
            // From here to the dialog the level is decided: a swap now could spend a move below 0
            // or open both dialogs.
            levelOver = true;
            touchEnabled = false;
            playBoardSound("sound/failed.mp3");
            playHetunAnimation(1);
            scheduleOnce([this](float dt) { showFailed(dt); }, 2.0f, "showFailed");
        }
        return;
    }
    levelOver = true;
    touchEnabled = false;
    if (!bonusStarted) {
        bonusStarted = true;
        animSpeed = 0.5f;
        playBoardSound("sound/success.mp3");
        playHetunAnimation(0);
        scheduleOnce([this](float dt) { showSuccess(dt); }, 2.0f, "showSuccess");
    } else {
        scheduleOnce([this](float dt) { showSuccess(dt); }, 0.2f, "showSuccess");
    }
}

void MatchClear::showSuccess(float) {
    touchEnabled = false;
    if (moves >= 1) {
        bonusStepsBegun = true;
        playBoardSound("sound/fly.mp3");
        magicTime();
        moves -= 1;
        if (gameLayer) gameLayer->setMoves(moves);
        return;
    }
    setBoardSteps(1);
    if (engine::Node* screen = getParent()) screen->removeChildByName(SKIP_NAME);
    // The last pass's pieces may still be flying to the display: count them, or the stored best
    // falls a star short of the bar the player sees fill up behind the dialog.
    int stars = gameLayer ? gameLayer->getEarnedStars() : 0;
    {
        // The stars, the next level unlocked, the life given back and the coin reward land
        // together or not at all: a game closed on the won dialog has them all.
        engine::Store::Batch won;
        if (stars > SaveUtil::getStarNum(level)) SaveUtil::setStarNum(level, stars);
        if (level >= 1 && level <= SaveUtil::LAST_LEVEL) SaveUtil::unlockAfterWin(level);
        openDialog(Dialog::Success);
    }
    if (level < 21 && level % 5 == 0) openDialog(Dialog::Rate);
    resultShown = true;
}

void MatchClear::addBonusSkip() {
    bonusSkipOffered = true;
    engine::Node* screen = getParent();
    if (!screen) return;
    auto* skip = engine::Layer::create();
    screen->addChild(skip, SKIP_Z, SKIP_NAME);
    if (auto* label = engine::Label::createWithBMFont("fnt/gold_font.fnt", "Tap to skip")) {
        // In the gap between the board's lower edge and the booster tray.
        label->setPosition(skip->convertToNodeSpace(convertToWorldSpace(Vec2(400, -48))));
        label->setScale(0.7f * getScale());
        label->runAction(engine::RepeatForever::create(
            Sequence::create(engine::FadeTo::create(0.6f, 140), engine::FadeTo::create(0.6f, 255))));
        skip->addChild(label, 0, "bonus_skip_label");
    }
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        hurryBonus();
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(listener, skip);
}

void MatchClear::hurryBonus() {
    if (resultShown || bonusHurried) return;
    bonusHurried = true;
    setBoardSteps(HURRIED_STEPS);
    if (engine::Node* screen = getParent())
        if (engine::Node* skip = screen->getChildByName(SKIP_NAME)) skip->removeAllChildren();
}

MatchClear::EndingPart MatchClear::endingPart() const {
    if (resultShown || !goalsReached()) return EndingPart::None;
    if (!bonusStarted) return EndingPart::Deciding;
    return bonusStepsBegun ? EndingPart::Bonus : EndingPart::Show;
}

void MatchClear::paceEnding(float dt) {
    const EndingPart part = endingPart();
    if (part != pacedPart) {
        pacedPart = part;
        paceSeconds = 0;
    } else {
        paceSeconds += dt / float(Director::instance().getStepsPerFrame());
    }
    if (bonusHurried || part == EndingPart::None) return;
    const Pace& pace = part == EndingPart::Deciding ? DECIDING_PACE : part == EndingPart::Show ? SHOW_PACE : BONUS_PACE;
    setBoardSteps(std::min(pace.most, pace.start + int(pace.perSecond * paceSeconds)));
}

void MatchClear::setBoardSteps(int steps) {
    if (steps <= 1 && !stepsRaised) return;
    Director::instance().setStepsPerFrame(steps);
    stepsRaised = steps > 1;
}

void MatchClear::onExit() {
    setBoardSteps(1);
    Sprite::onExit();
}

void MatchClear::showFailed(float) {
    touchEnabled = false;
    openDialog(Dialog::Lose);
    resultShown = true;
}

void MatchClear::goOnAfterLoss(int extra) {
    // Only a loss whose dialog is open can be undone: the settle step and the show are over then.
    if (!levelOver || !resultShown || goalsReached()) return;
    levelOver = false;
    resultShown = false;
    movesBought += 1;
    setMoves(moves + extra);
    touchEnabled = true;
}

void MatchClear::magicTime() {
    // A marker fires only under a piece of a kind other than 7 to 9: one put under a merge piece
    // would be left on its square, without a picture, by a pass that clears the piece.
    auto canFire = [this](int row, int col) {
        int kind = cells[row][col].kind;
        return kind >= 1 && (kind < 7 || kind > 9);
    };
    bool anyPiece = false;
    for (int i = 0; i < 64 && !anyPiece; ++i) anyPiece = canFire(i / 8, i % 8);
    if (!anyPiece) {
        // Nothing to fire on: the step ends as if its pass had cleared nothing.
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { fillAreaWithEggs(); })));
        return;
    }
    int row, col, special;
    do {
        row = int(engine::random::lrand48() % 8);
        col = int(engine::random::lrand48() % 8);
        special = int(engine::random::lrand48() % 4) + 2;
    } while (!canFire(row, col));
    auto* spark = engine::Sprite::createWithSpriteFrameName("lizi.png");
    spark->setPosition(400, 950);
    addChild(spark, 20);
    spark->runAction(Sequence::create(engine::MoveTo::create(0.2f, positions[row][col]),
                                      CallFunc::create([this, row, col, special] {
                                          if (gameLayer) gameLayer->setMoves(moves);
                                          cells[row][col].status = 3;
                                          cells[row][col].special = int8_t(special);
                                          clearEggs();
                                      }),
                                      engine::RemoveSelf::create()));
}

void MatchClear::playHetunAnimation(int kind) {
    engine::Node* parent = getParent();
    if (!parent) return;
    auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 160));
    parent->addChild(dim, 50);
    auto* banner = engine::Sprite::createWithSpriteFrameName("youwin.png");
    banner->setPosition(400, 750);
    parent->addChild(banner, 50);
    if (kind == 1) banner->setSpriteFrame("youlose.png");
    auto* fish = engine::Armature::create("dahetun");
    fish->getAnimation()->playWithIndex(kind);
    fish->setPosition(banner->getContentSize().width / 2, 200);
    fish->setScale(0);
    banner->addChild(fish, 50);
    fish->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.3f, 1.0f), DelayTime::create(1.2f),
                                     ScaleTo::create(0.2f, 0), engine::RemoveSelf::create()));
    // The show's 1.9 s, after which the dimming and the banner go with the fish.
    banner->runAction(Sequence::create(DelayTime::create(1.9f), CallFunc::create([dim] { dim->removeFromParent(); }),
                                       engine::RemoveSelf::create()));
}

void MatchClear::openDialog(Dialog dialog) {
    openedDialogs.push_back(dialog);
    engine::Node* screen = getParent();
    if (!screen) return;
    switch (dialog) {
        case Dialog::Success:
            if (SuccessLayer* won = SuccessLayer::create(level)) {
                screen->addChild(won, SuccessLayer::Z_ORDER);
                if (gameLayer) won->setTarget(targetKinds, gameLayer->getTargetStr(), gameLayer->getIndex());
                updateCoin();   // the dialog paid its reward
            }
            break;
        case Dialog::Lose:
            if (LoseLayer* lost = LoseLayer::create(level)) {
                screen->addChild(lost, LoseLayer::Z_ORDER);
                if (gameLayer)
                    lost->setTarget(targetKinds, gameLayer->getTargetStr(), gameLayer->getSuccessArray(),
                                    gameLayer->getIndex());
                lost->setMatchClear(this);
            }
            break;
        case Dialog::Rate:
            if (RateLayer* rate = RateLayer::create()) screen->addChild(rate, RateLayer::Z_ORDER);
            break;
        case Dialog::Shop:
            if (ShopLayer* shop = ShopLayer::create()) {
                screen->addChild(shop, 100);
                shop->setMatchClear(this);
            }
            break;
        case Dialog::None: break;
    }
}
