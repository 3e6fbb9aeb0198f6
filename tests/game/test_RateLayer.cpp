// The rating prompt: yes asks the host once and closes, no only closes; the dialog beneath
// does not react while it is shown.
#include "LevelScreenFixture.h"
#include "RateLayer.h"
#include "SuccessLayer.h"

using namespace engine;

class RateLayerTest : public LevelScreenTest {};

TEST_F(RateLayerTest, YesRatesOnceAndCloses) {
    scene()->addChild(SuccessLayer::create(5), SuccessLayer::Z_ORDER);
    RateLayer* prompt = RateLayer::create();
    ASSERT_NE(prompt, nullptr);
    scene()->addChild(prompt, RateLayer::Z_ORDER);
    seconds(1);
    takeHostRequests();

    // The won dialog's share button lies under the prompt's backdrop.
    tap(find<Node>("Button_3"));
    EXPECT_TRUE(takeHostRequests().empty());

    tapAndSlideOff(find("Button_11"));
    EXPECT_TRUE(takeHostRequests().empty());
    EXPECT_NE(prompt->getParent(), nullptr);

    tap(find("Button_11"));
    auto sent = takeHostRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].eventcode, "Rating");
    EXPECT_EQ(sent[0].group, "AdsNormalGroup");
    EXPECT_EQ(countLogs("this write rate 5 star codes!!"), 1);
    EXPECT_EQ(find("Button_11"), nullptr);

    tap(find<Node>("Button_3"));   // the won dialog works again
    EXPECT_EQ(takeHostRequests().size(), 2u);
}

TEST_F(RateLayerTest, NoClosesWithoutAsking) {
    RateLayer* prompt = RateLayer::create();
    scene()->addChild(prompt, RateLayer::Z_ORDER);
    frames(1);
    takeHostRequests();
    tap(find("Button_12"));
    EXPECT_EQ(find("Button_12"), nullptr);
    EXPECT_TRUE(takeHostRequests().empty());
}
