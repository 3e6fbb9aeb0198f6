// The tutorial steps on the real level screen: each says its sentence beside its cut-out, inside
// the visible area of a phone-sized and a narrower window, and the idle hint agrees with the hand.
#include <algorithm>

#include "Bot.h"
#include "GameScene.h"
#include "GuideLayer.h"
#include "LevelScreenFixture.h"
#include "MatchClear.h"

using namespace engine;

namespace {

// Opens a real level screen, finds the tutorial overlay on its board and compares world-space
// boxes of the sentence, its backing and the visible area. A test calls openLevel first, which
// returns null when no scene could be made, then guideOf, which returns null when the board has no
// overlay. Touches and time go through the inherited fixture, so the overlay meets them as it
// would in play. The frame size is shared by the tests in the process and has to be set before the
// level is opened.
class GuideSentenceTest : public LevelScreenTest {
protected:
    // The game's own levels and pictures: the sentences are placed from the real frames' sizes.
    MatchClear* openLevel(int level) {
        FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
        SpriteFrameCache::instance().removeAll();
        bot::preload();
        Scene* screen = GameScene::createScene(level);
        if (!screen) return nullptr;
        Director::instance().replaceScene(screen);
        seconds(1);
        return dynamic_cast<GameScene*>(screen->getChildren().at(0))->getMatchClear();
    }
    void swipeUp(MatchClear* board, int row, int col) {
        const Vec2 from = board->positions[row][col];
        touchDown(board->convertToWorldSpace(from));
        // Nine moves, 5 to 45 units above the start, make a drag rather than one jump. Rows count
        // upwards, so a swipe from row 2 swaps with row 3.
        for (int d = 5; d <= 45; d += 5) touchMove(board->convertToWorldSpace(from + Vec2(0, float(d))));
        touchUp(board->convertToWorldSpace(from + Vec2(0, 45)));
    }
    static GuideLayer* guideOf(MatchClear* board) {
        return dynamic_cast<GuideLayer*>(board->getChildByName("guide_layer"));
    }
    // A node's drawn box in world space.
    static Rect worldBox(const Node* node) {
        const Size& s = node->getContentSize();
        // Only two opposite corners are converted, which gives the full box for a node that is not
        // tilted. The min and abs keep the size positive when a negative scale swaps the corners.
        Vec2 a = node->convertToWorldSpace(Vec2(0, 0)), b = node->convertToWorldSpace(Vec2(s.width, s.height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    static bool contains(const Rect& outer, const Rect& r) {
        // The slack absorbs float rounding: with an outer edge at 720, a box ending at 720.005 is
        // inside and one ending at 720.02 is not.
        return r.getMinX() >= outer.getMinX() - 0.01f && r.getMaxX() <= outer.getMaxX() + 0.01f &&
               r.getMinY() >= outer.getMinY() - 0.01f && r.getMaxY() <= outer.getMaxY() + 0.01f;
    }
};

TEST_F(GuideSentenceTest, EveryStepSaysItsSentenceBesideTheCutOutInsideTheVisibleArea) {
    const struct {
        int level;
        bool secondStep;
        const char* sentence;
    } steps[] = {
        {1, false, "Swap to line up three"},
        {2, false, "Four in a row leave a line marker"},
        {2, true, "Match on the marker to fire it"},
        {3, false, "Five in a row leave a colour marker"},
        {4, false, "Drag the harpoon onto a piece"},
        {5, false, "Drag the tornado onto a row"},
        {6, false, "Drag the potion onto a goal piece"},
        {7, false, "Drag the bomb to clear a colour"},
    };
    for (float width : {800.0f, 720.0f}) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.sentence) + " at width " + std::to_string(int(width)));
            // Levels 5 and 6 come round again at the second width, and a booster lesson is not
            // repeated on a replay, so the second pass depends on this reset.
            resetWorld();
            Director::instance().setFrameSize(width, 1280);
            MatchClear* board = openLevel(step.level);
            ASSERT_NE(board, nullptr);
            if (step.secondStep) {
                // Plays the run of four that the first step teaches. The second overlay appears
                // only once the board has settled, hence the long wait, and the overlay is looked
                // up after it because the first one is gone by then.
                swipeUp(board, 2, 4);
                seconds(8);
            }
            GuideLayer* guide = guideOf(board);
            ASSERT_NE(guide, nullptr);
            ASSERT_NE(guide->sentenceLabel, nullptr);
            EXPECT_EQ(guide->sentenceLabel->getString(), step.sentence);

            const Director& director = Director::instance();
            const Rect visible(director.getVisibleOrigin().x, director.getVisibleOrigin().y,
                               director.getVisibleSize().width, director.getVisibleSize().height);
            const Rect text = worldBox(guide->sentenceLabel), backing = worldBox(guide->sentenceBacking);
            EXPECT_TRUE(contains(visible, backing)) << "the sentence fits the screen";
            EXPECT_TRUE(contains(backing, text)) << "the text sits on its backing";
            // The height is in world units with any scaling included, so a sentence shrunk for the
            // narrower window must still reach 24.
            EXPECT_GE(text.size.height, 24) << "readable on the phone";

            // The cut-out's parts, in the overlay's space: the sentence covers none of them.
            const Vec2 at = guide->sentenceBacking->getPosition();
            const Size size = guide->sentenceBacking->getContentSize();
            // Takes the backing's position as its lower left corner and its size as unscaled,
            // which fits a backing anchored at (0, 0) and placed directly in the overlay.
            const Rect layerText(at.x, at.y, size.width, size.height);
            for (const Rect& part : guide->cutOutParts()) EXPECT_FALSE(part.intersectsRect(layerText));
        }
    }
    Director::instance().setFrameSize(800, 1280);
}

TEST_F(GuideSentenceTest, TheIdleHintPulsesOnlyTheTaughtSwap) {
    MatchClear* board = openLevel(1);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(guideOf(board), nullptr);
    seconds(5.5f);
    std::vector<std::pair<int, int>> pulsing;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (board->eggs[r][c] && ActionManager::instance().getActionByTag(200, board->eggs[r][c]))
                pulsing.emplace_back(r, c);
    // The piece the hand moves and the run it lines up with in row 5, however long the seed made it.
    ASSERT_GE(pulsing.size(), 3u);
    // The scan goes row by row from 0, so (4, 4) coming first also proves that nothing in rows 0
    // to 3, or left of it in row 4, pulses.
    EXPECT_EQ(pulsing[0], std::make_pair(4, 4));
    for (size_t i = 1; i < pulsing.size(); ++i) EXPECT_EQ(pulsing[i].first, 5);
    // Moving (4, 4) up puts it at (5, 4), between these two, so both must belong to the run
    // whatever else extends it.
    EXPECT_NE(std::find(pulsing.begin(), pulsing.end(), std::make_pair(5, 3)), pulsing.end());
    EXPECT_NE(std::find(pulsing.begin(), pulsing.end(), std::make_pair(5, 5)), pulsing.end());
}

}   // namespace
