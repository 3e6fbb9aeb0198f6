/*
 * Plays the game against HostServices, the host that answers requests with its own prompts and a
 * test login. A Screen sends a request, the host hangs a named overlay in the running scene, a
 * simulated click or key chooses the answer, and that answer reaches the screen's callback at a
 * later frame. Nothing arrives until a test steps the director. The director, the store, the
 * writable path and the host are shared, so the fixture sets them up for each test and takes them
 * down again.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "HostServices.h"
#include "HostTestUtil.h"
#include "QuorvexUtil.h"
#include "ShopLayer.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Resources.h"

namespace {

// Keeps each purchase answer as a pair of pack number and result, where 1 means bought and 0 means
// cancelled or refused.
class Screen : public QuorvexUtil {
public:
    void getBuyResult(int sku, int result) override { buys.push_back({sku, result}); }
    std::vector<std::pair<int, int>> buys;
};

class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's directory.
        // Whatever an earlier process with the same id left there is removed first.
        writable = std::filesystem::temp_directory_path() / ("reef-host-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(writable);
        engine::FileUtils::instance().setWritablePath(writable.string());
        engine::Director::instance().reset();
        engine::Director::instance().runWithScene(engine::Scene::create());
        // shown() follows the running scene without a null check, so a scene must be up before a
        // test body starts.
        engine::Director::instance().stepFrames(1);
        resetSocialState();
        // The argument turns the placeholder advertisements on; one test installs the host again
        // with them off.
        HostServices::install(true);
    }
    void TearDown() override {
        // The host goes first, while the scene holding its overlays still exists. The directory is
        // deleted last, after the file utilities have stopped pointing at it.
        HostServices::uninstall();
        resetSocialState();
        engine::Director::instance().reset();
        engine::FileUtils::instance().setWritablePath("");
        std::filesystem::remove_all(writable);
    }
    std::filesystem::path writable;
    // Valid only between install and uninstall, as the pointer is followed without a check.
    HostServices& host() { return *HostServices::getInstance(); }
    static void frame() { engine::Director::instance().stepFrames(1); }
    static engine::Scene* scene() { return engine::Director::instance().getRunningScene(); }
    // Null when the scene has no such overlay among its direct children, which is how the tests
    // see that a prompt has closed.
    static engine::Node* shown(const char* name) { return scene()->getChildByName(name); }
    // A click at the centre of the node `name` inside the overlay `overlay`.
    static void click(const char* overlay, const char* name) {
        // The overlay must be on show, since its pointer is used at once. The button may sit
        // deeper inside it, so it is searched for by name.
        engine::Node* node = shown(overlay)->findChildByName(name);
        ASSERT_NE(node, nullptr) << name;
        engine::Size s = node->getContentSize();
        // The centre is taken in the node's own coordinates and then converted, so nesting and
        // position do not matter: a button of 200 by 80 is hit at its local point (100, 40).
        clickAt(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }
    static void clickAt(const engine::Vec2& at) {
        engine::EventDispatcher::instance().dispatchTouchBegan(at);
        engine::EventDispatcher::instance().dispatchTouchEnded(at);
    }

    LogCapture log;
};

TEST_F(HostServicesTest, APurchaseIsConfirmedOrCancelledAndAnsweredAtTheNextFrame) {
    struct Case {
        const char* button;   // nullptr: the back key
        int result;
    };
    // The screen below, as the map is: the back key would leave it.
    auto* screenBelow = engine::Node::create();
    scene()->addChild(screenBelow);
    int backKeysBelow = 0;
    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [&backKeysBelow](engine::KeyCode key, engine::Event*) {
        // Adds one for the back key and zero for any other key, the comparison counting as a
        // number.
        backKeysBelow += key == engine::KeyCode::Back;
    };
    engine::EventDispatcher::instance().addKeyListener(keys, screenBelow);

    // The same screen below serves all three rounds, so its back key count must stay 0 through
    // each of them.
    for (const Case& c : {Case{HostServices::BUY_BUTTON, 1}, Case{HostServices::CANCEL_BUTTON, 0}, Case{nullptr, 0}}) {
        const std::string label = c.button ? c.button : "back key";
        // The second screen asks for nothing and must hear nothing: the answer goes to the group
        // that made the request.
        Screen shop, other;
        shop.addBuyEvent(3);
        engine::Node* overlay = shown(HostServices::PURCHASE_NODE);
        ASSERT_NE(overlay, nullptr);
        EXPECT_GE(overlay->getLocalZOrder(), HostServices::OVERLAY_Z);

        clickAt(engine::Vec2(20, 20));   // outside both buttons: still asking
        ASSERT_NE(shown(HostServices::PURCHASE_NODE), nullptr);
        if (c.button) {
            click(HostServices::PURCHASE_NODE, c.button);
        } else {
            // The listener below counts releases, so both halves of the key press are sent to show
            // that the prompt keeps the release from it.
            engine::EventDispatcher::instance().dispatchKeyPressed(engine::KeyCode::Back);
            engine::EventDispatcher::instance().dispatchKeyReleased(engine::KeyCode::Back);
        }
        EXPECT_EQ(shown(HostServices::PURCHASE_NODE), nullptr) << label;
        EXPECT_EQ(backKeysBelow, 0) << label;   // the prompt took it
        EXPECT_TRUE(shop.buys.empty());         // not before the next frame
        frame();
        EXPECT_EQ(shop.buys, (std::vector<std::pair<int, int>>{{3, c.result}})) << label;
        EXPECT_TRUE(other.buys.empty());
    }
    // Without a prompt the back key reaches the screen.
    engine::EventDispatcher::instance().dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(backKeysBelow, 1);
}

TEST_F(HostServicesTest, ThePurchasePromptNamesWhatThePackHolds) {
    // The labels of the prompt, whatever nodes the overlay draws them with.
    auto texts = [](engine::Node* node, auto&& self, std::vector<std::string>& out) -> void {
        if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->getString());
        for (engine::Node* child : node->getChildren()) self(child, self, out);
    };
    for (int pack : {0, 5}) {
        Screen shop;
        shop.addBuyEvent(pack);
        std::vector<std::string> shownTexts;
        texts(shown(HostServices::PURCHASE_NODE), texts, shownTexts);
        std::string coins = std::to_string(ShopLayer::packCoins(pack));
        // Puts the comma before the last three digits, so "25000" would read "25,000". This fits
        // amounts of four to six digits; with fewer than three, the position would wrap round and
        // insert would throw.
        coins.insert(coins.size() - 3, ",");
        const std::string expected = "Buy " + coins + " coins" + (pack == 5 ? " and boosters?" : "?");
        EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), expected), shownTexts.end()) << pack;
        click(HostServices::PURCHASE_NODE, HostServices::CANCEL_BUTTON);
        // Lets the cancelled answer out while the shop that asked still exists, and before the
        // next pack is asked for.
        frame();
    }
}

TEST_F(HostServicesTest, APurchaseOfNoPackNumberIsRefusedWithoutAsking) {
    Screen shop;
    shop.addBuyEvent(std::string("two"));
    EXPECT_EQ(shown(HostServices::PURCHASE_NODE), nullptr);
    frame();
    // A text that is no number is reported as pack -1 with result 0. The caller still gets an
    // answer and is not left waiting.
    EXPECT_EQ(shop.buys, (std::vector<std::pair<int, int>>{{-1, 0}}));
}

TEST_F(HostServicesTest, ASecondPurchaseWhileOneIsAskedIsAnsweredAsCancelled) {
    // One store sheet at a time: the second request is answered at once, so that no pending
    // purchase waits for an answer that never comes; the first is still asked and answered.
    Screen shop;
    shop.addBuyEvent(2);
    shop.addBuyEvent(4);
    frame();
    EXPECT_EQ(shop.buys, (std::vector<std::pair<int, int>>{{4, 0}}));
    ASSERT_NE(shown(HostServices::PURCHASE_NODE), nullptr);
    click(HostServices::PURCHASE_NODE, HostServices::BUY_BUTTON);
    frame();
    // Answers come in the order they were decided, not asked: pack 4 was turned away while pack 2
    // still stood open.
    EXPECT_EQ(shop.buys, (std::vector<std::pair<int, int>>{{4, 0}, {2, 1}}));
}

TEST_F(HostServicesTest, InterstitialsShowAPlaceholderThatAClickDismisses) {
    Screen screen;
    for (USER_ACTION ad : {USER_ACTION_SHOW_FULL, USER_ACTION_SHOW_ADMOB_I, USER_ACTION_SHOW_CHARTBOOST_I}) {
        screen.addAdEvent(ad);
        screen.addAdEvent(ad);   // one at a time
        ASSERT_NE(shown(HostServices::AD_NODE), nullptr) << ad;
        // The repeated request puts no second overlay on top, so a single click is enough to clear
        // the screen.
        EXPECT_EQ(host().getOverlays().size(), 1u) << ad;
        EXPECT_TRUE(log.has("host: " + std::string(QuorvexUtil::actionName(ad)) + ": placeholder advertisement shown"));
        clickAt(engine::Vec2(400, 640));
        EXPECT_EQ(shown(HostServices::AD_NODE), nullptr) << ad;
    }
    for (USER_ACTION quiet : {USER_ACTION_RATING, USER_ACTION_MORE, USER_ACTION_GOOGLE_JIA, USER_ACTION_SHOW_ADMOB_B,
                              USER_ACTION_HIDE_ADMOB_I})
        screen.addAdEvent(quiet);
    screen.addAdEvent(USER_ACTION_GOOGLE_SB_LEADER, "17");
    EXPECT_TRUE(host().getOverlays().empty());
    EXPECT_TRUE(log.has("host: Rating: the rating page would open"));
    EXPECT_TRUE(log.has("host: GoogleSbLeader: score 17 submitted to the leaderboard"));
    // Each request is logged on receipt, whether or not it shows anything: three advertisements
    // asked for twice make 6, the five quiet actions 5 and the score 1, together 12.
    EXPECT_EQ(log.countStartingWith("host: received {\"calling_method_name\":\"userActions\""), 12u);
}

TEST_F(HostServicesTest, WithoutAdsTheInterstitialsAreOnlyLogged) {
    // Replaces the host installed by SetUp; TearDown then removes this one.
    HostServices::install(false);
    Screen screen;
    screen.addAdEvent(USER_ACTION_SHOW_FULL);
    EXPECT_EQ(shown(HostServices::AD_NODE), nullptr);
    EXPECT_TRUE(log.has("host: showFull: advertisements are off"));
}

TEST_F(HostServicesTest, OverlaysFollowTheShownSceneThroughASwitch) {
    Screen screen;
    screen.addAdEvent(USER_ACTION_SHOW_FULL);
    engine::Scene* next = engine::Scene::create();
    engine::Director::instance().replaceScene(next);
    // The switch takes effect while frames run, so a few are stepped before looking at the new
    // scene.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(scene(), next);
    engine::Node* overlay = shown(HostServices::AD_NODE);
    ASSERT_NE(overlay, nullptr);
    // Being a child of the new scene is not enough: the overlay must also be running there, and
    // the click below shows that it still takes touches.
    EXPECT_TRUE(overlay->isRunning());
    clickAt(engine::Vec2(400, 640));
    EXPECT_EQ(shown(HostServices::AD_NODE), nullptr);
}

TEST_F(HostServicesTest, TheExitPromptQuitsOnlyOnYes) {
    Screen screen;
    screen.addAdEvent(USER_ACTION_SHOW_EXIT);
    screen.addAdEvent(USER_ACTION_SHOW_EXIT);   // the back key again while asking
    // The second request finds the prompt already open and adds nothing, so one "no" closes it for
    // good.
    EXPECT_EQ(host().getOverlays().size(), 1u);
    click(HostServices::EXIT_NODE, HostServices::EXIT_NO_BUTTON);
    EXPECT_EQ(shown(HostServices::EXIT_NODE), nullptr);
    EXPECT_FALSE(host().isQuitRequested());
    screen.addAdEvent(USER_ACTION_SHOW_EXIT);
    click(HostServices::EXIT_NODE, HostServices::EXIT_YES_BUTTON);
    // "Yes" merely sets a flag that can be read afterwards, so the test process itself goes on.
    EXPECT_TRUE(host().isQuitRequested());
}

TEST_F(HostServicesTest, AutoLoginRunsAgainstTheLoggedInTestUser) {
    // Pretends that an earlier run logged in; without this key autoLoginFaceBook() sends nothing.
    engine::Store::instance().setBoolForKey(FaceBookUtil::EVER_LOGIN_KEY, true);
    Screen screen;
    screen.autoLoginFaceBook();
    frame();   // the state answer, which asks for the login
    EXPECT_EQ(FaceBookUtil::getInstance()->getFaceBookState(), 1);
    EXPECT_FALSE(screen.isAutoLoginPending());
    // State 1 from the host is not yet a login of the game. That comes with the user answer, one
    // round trip and so one frame later.
    EXPECT_FALSE(FaceBookUtil::getInstance()->getIsFbLogin());
    frame();   // the login and user answers
    EXPECT_TRUE(FaceBookUtil::getInstance()->getIsFbLogin());
    UserInfo* me = FaceBookUtil::getInstance()->getMyUserInfo();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->userId, HostServices::TEST_USER_ID);
    EXPECT_EQ(me->userName, HostServices::TEST_USER_NAME);
    EXPECT_TRUE(log.has("QuorvexUtil :: FbLoginCallBack"));
    // The picture the host "downloaded" shows on a sprite.
    engine::Sprite* picture = engine::Sprite::create();
    // Succeeds only because the host has put a real picture into the writable directory, which
    // here is the temporary one.
    ASSERT_TRUE(FaceBookUtil::getInstance()->setUserPic(picture, me->picturePath));
    ASSERT_NE(picture->getTexture(), nullptr);
    EXPECT_GT(picture->getTexture()->getPixelsWide(), 0);

    screen.addFaceBookEvent(USER_ACTION_FB_GET_MSG_INFO, "", "");
    frame();
    auto list = FaceBookUtil::getInstance()->getMsgLsit();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(engine::Store::instance().getStringForKey(FaceBookUtil::MESSAGES_KEY, ""),
              "req-1|200001|Friend One|askLives|1;req-2|200002|Friend Two|sendHeart|1;");
}

TEST_F(HostServicesTest, MessagesThatAreNotUserActionsAreLoggedAndIgnored) {
    for (const char* text : {"{\"calling_method_name\":\"other\"}", "[1]", "{\"calling_method_name\":\"userActions\"}"})
        host().receive(text);
    // Two of the three texts end here: the one with another method name, and the one that says
    // "userActions" but has no params. The array is turned away earlier for not being an object.
    EXPECT_EQ(log.countStartingWith("host: unknown method"), 2u);
    EXPECT_TRUE(log.has("host: not a JSON object, ignored"));
    frame();
    EXPECT_TRUE(host().getOverlays().empty());
}

}   // namespace
