// The lesson cards: each at the first of the game's levels that brings its thing, with a picture
// the art made; shown once over the level screen, where it keeps every touch and the back key
// from the board until a touch takes it away.
#include <functional>
#include <string>

#include "GameScene.h"
#include "LessonLayer.h"
#include "LevelFileUtil.h"
#include "LevelHeader.h"
#include "LevelScreenFixture.h"
#include "MatchClear.h"
#include "PauseLayer.h"

using namespace engine;

namespace {
// Whether the map file's entry of `level` holds any of `chars`.
bool mapHolds(int level, const char* file, const std::string& chars) {
    bool found = false;
    LevelFileUtil::forEachRow(
        level, file,
        [&](int, const char* row, bool) {
            for (int c = 0; c < 8; ++c) found = found || chars.find(row[c]) != std::string::npos;
        },
        true);
    return found;
}

bool goalOf(int level, const std::function<bool(int kind)>& test) {
    LevelHeader header;
    if (!LevelHeader::read(level, header)) return false;
    for (int i = 0; i < header.count; ++i)
        if (test(header.kinds[i])) return true;
    return false;
}

LessonLayer* cardOn(Node* screen) {
    for (Node* child : screen->getChildren())
        if (auto* card = dynamic_cast<LessonLayer*>(child)) return card;
    return nullptr;
}
}   // namespace

class LessonLayerTest : public LevelScreenTest {
protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    }
    GameScene* play(int level) {
        Scene* s = GameScene::createScene(level);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        Director::instance().replaceScene(s);
        seconds(1);
        return dynamic_cast<GameScene*>(s->getChildren().at(0));
    }
};

TEST_F(LessonLayerTest, EachLessonComesWithTheFirstLevelThatBringsItsThing) {
    const struct {
        const char* name;
        std::function<bool(int level)> brings;
    } things[] = {
        // Levels 1 to 3 teach the swaps; goal pieces gain numbers from the first level after them.
        {"numbers", [](int level) { return level > 3 && goalOf(level, [](int k) { return k >= 1 && k <= 6; }); }},
        {"blockers", [](int level) { return mapHolds(level, "mapdata.xml", "9"); }},
        {"cages", [](int level) { return mapHolds(level, "mapdata2.xml", "ad"); }},
        {"merge",
         [](int level) { return mapHolds(level, "mapdata.xml", "78") || goalOf(level, [](int k) { return k == 9; }); }},
        {"ice",
         [](int level) {
             return mapHolds(level, "mapdata.xml", "bc") || goalOf(level, [](int k) { return k >= 11; });
         }},
        {"sleep",
         [](int level) {
             LevelHeader header;
             return mapHolds(level, "mapdata2.xml", "bcde") || (LevelHeader::read(level, header) && header.sleep != 0);
         }},
    };
    ASSERT_EQ(LessonLayer::lessons().size(), std::size(things));
    for (const auto& thing : things) {
        int first = 0;
        for (int level = 1; level <= 80 && !first; ++level)
            if (thing.brings(level)) first = level;
        const LessonLayer::Lesson* lesson = nullptr;
        for (const auto& l : LessonLayer::lessons())
            if (std::string(l.name) == thing.name) lesson = &l;
        ASSERT_NE(lesson, nullptr) << thing.name;
        EXPECT_EQ(lesson->level, first) << thing.name;
        EXPECT_EQ(LessonLayer::lessonOf(first), lesson) << thing.name;
        EXPECT_TRUE(FileUtils::instance().isFileExist(LessonLayer::pictureFile(*lesson))) << thing.name;
    }
    EXPECT_EQ(LessonLayer::lessonOf(22), nullptr);
}

TEST_F(LessonLayerTest, CardKeepsTouchesAndTheBackKeyFromTheBoardAndShowsOnce) {
    GameScene* screen = play(21);
    ASSERT_NE(screen, nullptr);
    LessonLayer* card = cardOn(screen);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getLocalZOrder(), LessonLayer::Z_ORDER);
    EXPECT_NE(card->getChildByName("lesson_picture"), nullptr) << "the picture loads";
    MatchClear* board = screen->getMatchClear();

    EventDispatcher::instance().dispatchKeyReleased(KeyCode::Back);
    frames(1);
    EXPECT_EQ(cardOn(screen), card);
    for (Node* child : screen->getChildren()) EXPECT_EQ(dynamic_cast<PauseLayer*>(child), nullptr);

    // A touch on a piece: the card takes it, the board never sees it, and the release ends the lesson.
    const Vec2 piece = board->convertToWorldSpace(board->positions[4][4]);
    touchDown(piece);
    EXPECT_EQ(board->selectedIndex, -1);
    EXPECT_EQ(cardOn(screen), card);
    EXPECT_FALSE(Store::instance().getBoolForKey("lesson_blockers", false));
    touchUp(piece);
    EXPECT_EQ(cardOn(screen), nullptr);
    EXPECT_TRUE(Store::instance().getBoolForKey("lesson_blockers", false));
    EXPECT_EQ(board->moves, screen->getMoves());

    screen = play(21);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(cardOn(screen), nullptr) << "shown once";
    screen = play(31);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(cardOn(screen), nullptr) << "each lesson has its own flag";
}

// Level 4 brings the numbers' card and the harpoon's tutorial: the tutorial's hand and sentence
// wait under the card and show once the card is taken away.
TEST_F(LessonLayerTest, TutorialWaitsUnderTheCard) {
    GameScene* screen = play(4);
    ASSERT_NE(screen, nullptr);
    LessonLayer* card = cardOn(screen);
    ASSERT_NE(card, nullptr);
    Node* guide = screen->getMatchClear()->getChildByName("guide_layer");
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->isVisible());
    const Vec2 middle(400, 640);
    touchDown(middle);
    touchUp(middle);
    EXPECT_EQ(cardOn(screen), nullptr);
    EXPECT_TRUE(guide->isVisible());
}
