// The desktop stand-in for the Android host's services, answering the game's "userActions"
// messages the way the phone's host would:
//
// - every message is logged ("host: ..." lines);
// - "showAdmobI", "showChartboostI" and "showFull" show a full-screen placeholder advertisement
//   over the game that a click dismisses (only logged when ads are off, `--no-ads`), one at a time;
// - "buyGoods" asks to confirm the purchase (buy / cancel; the back key cancels and reaches no
//   screen below) and answers "BuyCallBack" with resultCode 1 or 0 and the pack as sku;
// - "showExit" asks whether to quit (once: a second request while asking is only logged); yes sets
//   the quit request the main loop reads;
// - "Rating", "More", "GoogleSbLeader", "GoogleJia" and the banner actions are logged only;
// - the social actions answer as for a test user who is logged in: state 1, the user record,
//   two friends' messages; logging in puts the test user's picture (the resource
//   "fb_test_user.png") in the writable directory, as a real host downloads it.
//
// Answers are queued and delivered to the game on the main thread at the next frame. Overlays sit
// at OVERLAY_Z in the scene being shown and follow it through scene switches.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Base.h"

namespace engine {
class Node;
struct Touch;
}   // namespace engine

class HostServices {
public:
    static constexpr int OVERLAY_Z = 100000;
    // Node names of the overlays and their buttons.
    static constexpr const char* AD_NODE = "HostAdvertisement";
    static constexpr const char* PURCHASE_NODE = "HostPurchase";
    static constexpr const char* BUY_BUTTON = "HostPurchaseBuy";
    static constexpr const char* CANCEL_BUTTON = "HostPurchaseCancel";
    static constexpr const char* EXIT_NODE = "HostExitPrompt";
    static constexpr const char* EXIT_YES_BUTTON = "HostExitYes";
    static constexpr const char* EXIT_NO_BUTTON = "HostExitNo";
    // The social test user.
    static constexpr const char* TEST_USER_ID = "100001";
    static constexpr const char* TEST_USER_NAME = "Test Player";
    static constexpr const char* TEST_USER_PICTURE = "fb_test_user.png";

    // Makes the desktop host the receiver of the game's messages (replacing any earlier one).
    static HostServices& install(bool adsEnabled);
    // Removes it, its overlays and its frame hook (tests; the program just exits).
    static void uninstall();
    static HostServices* getInstance();

    // The player confirmed the exit prompt.
    bool isQuitRequested() const { return quitRequested_; }
    bool isAdsEnabled() const { return adsEnabled_; }
    // The overlays now shown, bottom first.
    std::vector<engine::Node*> getOverlays() const;

    // One outgoing message of the game (what the Java method receives).
    void receive(const std::string& text);

    // What the store's own purchase sheet would ask: the pack and what it holds ("Buy 6,000 coins?").
    static std::string purchaseQuestion(int pack);

private:
    explicit HostServices(bool adsEnabled);
    ~HostServices();
    void handleUserAction(const std::string& action, const std::string& group, const std::string& callback,
                          const std::string& info);
    void handleSocial(const std::string& action, const std::string& group, const std::string& callback);
    // Puts the test user's picture where a real host downloads it: the writable directory.
    void provideTestUserPicture();
    // Queues NDKHelper::AnswerText(group, callback, params) for the next frame.
    void answer(const std::string& group, const std::string& callback, const std::string& params);

    void showAdvertisement(const std::string& action);
    void showPurchase(const std::string& group, const std::string& pack);
    void showExitPrompt();
    // A modal overlay named `name` with a centred panel; `onRelease` gets the release point in
    // the overlay's space and returns true to close it.
    engine::Node* addOverlay(const std::string& name, float panelWidth, float panelHeight,
                             const std::vector<std::string>& lines, bool withButtons,
                             std::function<bool(engine::Node* overlay, const engine::Vec2& at)> onRelease);
    void addButton(engine::Node* overlay, const std::string& name, const std::string& title, const engine::Vec2& centre,
                   const engine::Color4B& color);
    void closeOverlay(engine::Node* overlay);
    bool isShown(const char* name) const;
    void followActiveScene();

    bool adsEnabled_;
    bool quitRequested_ = false;
    bool socialLoggedIn_ = true;
    std::vector<engine::RefPtr<engine::Node>> overlays_;
};
