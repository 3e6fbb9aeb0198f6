/*
 * Shows a one-time card for a level that has an entry in a fixed table. `createFor` decides from
 * the table and the stored flag whether there is a card at all, and `init` builds its parts
 * without placing them. `onEnter` lays them out once the card is in the running scene, and the
 * release of a touch leads to `takeAway`, which stores the flag, tells the owner and dismisses the
 * card.
 */
#include "LessonLayer.h"

#include <algorithm>

#include "ScreenUtil.h"
#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/Store.h"

using namespace engine;

namespace {
// The tutorial sentence's backing and text size.
const Color4B BACKING(8, 24, 48, 215);
constexpr float TEXT_SCALE = 0.62f;
constexpr float HINT_SCALE = 0.5f;
// The picture's squares a little larger than the board's, so the thing reads at a glance.
constexpr float PICTURE_SCALE = 1.2f;
constexpr float PAD = 26, GAP = 22;
}   // namespace

const std::vector<LessonLayer::Lesson>& LessonLayer::lessons() {
    // The table lives until the program ends, so pointers to its entries, as `lessonOf` returns
    // them, stay valid. The name is part of the stored flag's key: renaming an entry would show
    // its card again to players who have seen it.
    static const std::vector<Lesson> all = {
        {4, "numbers", "Goal pieces next to a clear grow a *2, *3...\neach counts that many when collected."},
        {21, "blockers", "Iron plates never match: swap them\naside, or blast them with a marker."},
        {31, "cages", "A caged piece cannot move: match it\nor hit it with a marker to open the cage."},
        {41, "merge", "Match three small eggs for a big one, three\nbig ones for a pearl: collect the pearls!"},
        {51, "ice", "Frozen pieces break free after three hits:\nclear pieces right next to their ice."},
        {61, "sleep", "Sleeping pieces never count: move them\nonto a sand square to wake them up."},
    };
    return all;
}

const LessonLayer::Lesson* LessonLayer::lessonOf(int level) {
    for (const Lesson& lesson : lessons())
        if (lesson.level == level) return &lesson;
    return nullptr;
}

LessonLayer* LessonLayer::createFor(int level) {
    const Lesson* lesson = lessonOf(level);
    // Null has two meanings here, no lesson for the level or a lesson already taken away; the
    // caller goes on without a card in both.
    if (!lesson || Store::instance().getBoolForKey(flagKey(*lesson), false)) return nullptr;
    return createAndInit<LessonLayer>(*lesson);
}

bool LessonLayer::init(const Lesson& value) {
    if (!BaseLayer::init()) return false;
    // Only the address is kept, so `value` must outlive the card, as the entries of `lessons()`
    // do.
    lesson = &value;
    backing = LayerColor::create(BACKING, 100, 100);
    addChild(backing, 1);
    picture = Sprite::create(pictureFile(value));
    if (picture) addChild(picture, 2, "lesson_picture");
    sentence = Label::createWithBMFont("fnt/gold_font.fnt", value.sentence);
    if (sentence) addChild(sentence, 2, "lesson_sentence");
    hint = Label::createWithBMFont("fnt/blue_font.fnt", "Tap to go on");
    if (hint) {
        addChild(hint, 2, "lesson_hint");
        hint->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.6f, 140), FadeTo::create(0.6f, 255))));
    }

    // Taken away at the release of a touch that began on the card, so the finger that lifts
    // cannot start a swap on the board.
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch*, Event*) {
        pressed = true;
        return true;
    };
    listener->onTouchEnded = [this](Touch*, Event*) {
        if (pressed) takeAway();
    };
    // A cancelled touch counts as a release, so the card goes then too.
    listener->onTouchCancelled = listener->onTouchEnded;
    EventDispatcher::instance().addTouchListener(listener, this);
    return true;
}

void LessonLayer::onEnter() {
    BaseLayer::onEnter();
    layOut();
}

void LessonLayer::layOut() {
    const Rect visible = ScreenUtil::visibleRect(this);

    // The backing as wide as the visible area leaves room for, everything inside it centred.
    const float width = std::min(680.0f, visible.size.width - 40);
    const float inner = width - 2 * PAD;
    auto fit = [inner](Node* node, float most) {
        if (!node) return 0.0f;
        const float w = std::max(node->getContentSize().width, 1.0f);
        // `most` is the upper limit, and a wider node shrinks to the inner width. A missing node
        // counts as height 0, but its gap stays in the sum and in `place`, so the two agree.
        node->setScale(std::min(most, inner / w));
        return node->getContentSize().height * node->getScale();
    };
    const float pictureHeight = fit(picture, PICTURE_SCALE);
    const float textHeight = fit(sentence, TEXT_SCALE);
    const float hintHeight = fit(hint, HINT_SCALE);
    const float height = 2 * PAD + pictureHeight + textHeight + hintHeight + 2 * GAP;
    const Vec2 centre(visible.getMidX(), visible.getMidY());
    backing->setContentSize(Size(width, height));
    backing->setPosition(centre.x - width / 2, centre.y - height / 2);

    // Stacks downwards from the upper padding. With heights 240, 60 and 20 the backing is 52 + 320
    // + 44 = 416 high: the first top is 182 above the centre, the picture's middle 62 above it,
    // the text's 110 below and the hint's 172 below, which leaves the padding of 26 at the bottom.
    float top = centre.y + height / 2 - PAD;
    auto place = [&top, &centre](Node* node, float h) {
        if (node) node->setPosition(centre.x, top - h / 2);
        top -= h + GAP;
    };
    place(picture, pictureHeight);
    place(sentence, textHeight);
    place(hint, hintHeight);
}

void LessonLayer::takeAway() {
    // The flag is stored before the callback runs, so a `createFor` for this level from inside the
    // callback already returns null.
    Store::instance().setBoolForKey(flagKey(*lesson), true);
    // The local variable keeps the callback alive while it runs, even if it sets another one on
    // the card.
    if (auto gone = std::move(whenGone)) gone();
    dismiss();
}
