/*
 * Turns each JSON message from the game into a log line, a modal overlay or a queued JSON answer.
 * The constructor hooks receive into the game's Java call; from there a message is routed by its
 * event code, and answers leave through the scheduler instead of calling the game from inside its
 * own request. Open overlays are held by strong references in overlays_, which decides what is
 * shown: a frame hook re-attaches that list to the active scene, and closing an overlay removes it
 * from both. The hooks and overlay listeners capture the host's raw pointer, so the destructor has
 * to undo them.
 */
#include "HostServices.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "NDKHelper.h"
#include "ShopLayer.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Jni.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Scheduler.h"

namespace {

// Owned here: null before install and again after uninstall, so callers of getInstance must expect
// null.
HostServices* installed = nullptr;
// Scheduling and unscheduling must use this same key with the same null target, or the callback
// would outlive the host.
constexpr const char* FRAME_HOOK = "HostServices.followActiveScene";
constexpr const char* FONT = "fnt/blue_font.fnt";
// The buttons' top edge is therefore at 135, which leaves 15 units before the text area starts.
constexpr float BUTTON_ROW_TOP = 150;   // buttons are centred at 90 with a height of 90

// A missing member and one that is not a string both give "", so a numeric 3 reads as empty, not
// as "3". The explicit length keeps embedded zero characters.
std::string member(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The pack number of a purchase request; false unless the whole text is an int.
bool packNumber(const std::string& text, int& pack) {
    // strtol would convert nothing here and leave end on the terminator, so empty text would pass
    // as pack 0.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success; a stale error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // "12a" fails because end stops at the 'a'. errno catches values too big for a long, and the
    // int bounds catch the rest where long is wider than int.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    pack = int(value);
    return true;
}

bool hits(engine::Node* overlay, const char* name, const engine::Vec2& world) {
    engine::Node* button = overlay->findChildByName(name);
    if (!button || !button->getParent()) return false;
    // A bounding box is expressed in the parent's coordinates, so the world point is converted to
    // the parent's space, not the button's own.
    return button->getBoundingBox().containsPoint(button->getParent()->convertToNodeSpace(world));
}

}   // namespace

HostServices& HostServices::install(bool adsEnabled) {
    // The old host must go before the new one is built: its destructor clears the Java method and
    // the frame hook, and run later it would remove the new host's registrations.
    uninstall();
    installed = new HostServices(adsEnabled);
    return *installed;
}

void HostServices::uninstall() {
    delete installed;
    installed = nullptr;
}

HostServices* HostServices::getInstance() { return installed; }

HostServices::HostServices(bool adsEnabled) : adsEnabled_(adsEnabled) {
    engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD,
                                       [this](const std::string& text) { receive(text); });
    engine::Scheduler::instance().schedule([this](float) { followActiveScene(); }, nullptr, 0,
                                           engine::Scheduler::REPEAT_FOREVER, 0, FRAME_HOOK);
    engine::log("host: desktop host services installed, advertisements %s", adsEnabled ? "on" : "off");
}

HostServices::~HostServices() {
    // Both callbacks capture this, so they are removed before the members they use are destroyed.
    engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD, nullptr);
    engine::Scheduler::instance().unschedule(FRAME_HOOK, nullptr);
    // Clearing the list alone would leave the overlays in the scene, with touch and key handlers
    // that still point at this host.
    for (auto& overlay : overlays_) overlay->removeFromParent();
    overlays_.clear();
}

// The pointers are borrowed; one may dangle once its overlay is closed, so don't keep them across
// frames.
std::vector<engine::Node*> HostServices::getOverlays() const {
    std::vector<engine::Node*> out;
    for (auto& overlay : overlays_) out.push_back(overlay.get());
    return out;
}

void HostServices::receive(const std::string& text) {
    engine::logDebug("host: received %s", text.c_str());
    rapidjson::Document doc;
    // The iterative parser keeps deeply nested input from using up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::logWarning("host: not a JSON object, ignored");
        return;
    }
    std::string method = member(doc, "calling_method_name");
    auto params = doc.FindMember("calling_method_params");
    if (method != "userActions" || params == doc.MemberEnd() || !params->value.IsObject()) {
        engine::logWarning("host: unknown method \"%s\", ignored", method.c_str());
        return;
    }
    const rapidjson::Value& p = params->value;
    // Absent or non-string parameters arrive as "". An empty event code matches no action and ends
    // in the unknown-action warning.
    handleUserAction(member(p, "eventcode"), member(p, "to_group"), member(p, "to_be_called"), member(p, "info"));
}

void HostServices::handleUserAction(const std::string& action, const std::string& group, const std::string& callback,
                                    const std::string& info) {
    if (action == "showAdmobI" || action == "showChartboostI" || action == "showFull") {
        if (adsEnabled_)
            showAdvertisement(action);
        else
            engine::log("host: %s: advertisements are off", action.c_str());
    } else if (action == "buyGoods") {
        showPurchase(group, info);
    } else if (action == "showExit") {
        showExitPrompt();
    } else if (action == "Rating") {
        engine::log("host: Rating: the rating page would open");
    } else if (action == "More") {
        engine::log("host: More: the more-games page would open");
    } else if (action == "GoogleSbLeader") {
        engine::log("host: GoogleSbLeader: score %s submitted to the leaderboard", info.c_str());
    } else if (action == "GoogleJia") {
        engine::log("host: GoogleJia: the leaderboard would open");
    } else if (action == "showAdmobB" || action == "hideAdmobB" || action == "hideAdmobI" || action == "ShowStar") {
        engine::log("host: %s: nothing to show on the desktop", action.c_str());
    } else if (action.rfind("fb_", 0) == 0) {
        // rfind with position 0 can match only at the start, so this branch takes every action
        // prefixed "fb_"; handleSocial warns about the ones it doesn't know.
        handleSocial(action, group, callback);
    } else {
        engine::logWarning("host: unknown action \"%s\", ignored", action.c_str());
    }
}

void HostServices::handleSocial(const std::string& action, const std::string& group, const std::string& callback) {
    // The request may name its own callback; the default applies when that name is empty. The
    // group is passed through unchanged.
    auto reply = [&](const char* defaultCallback, const std::string& params) {
        answer(group, callback.empty() ? defaultCallback : callback, params);
    };
    // The constants are inserted without JSON escaping, so a quote or backslash in one would break
    // the answer.
    const std::string user = std::string("{\"callBack\":{\"mUserId\":\"") + TEST_USER_ID + "\",\"mUser\":\"" +
                             TEST_USER_NAME + "\",\"path\":\"" + TEST_USER_PICTURE + "\"}}";
    if (action == "fb_getState") {
        reply("FbStatusCallBack", socialLoggedIn_ ? "{\"callBack\":{\"mState\":1}}" : "{\"callBack\":{\"mState\":0}}");
    } else if (action == "fb_login") {
        socialLoggedIn_ = true;
        // Done before the answers are queued, so the file has been put in place by the time the
        // game reads the record that names it.
        provideTestUserPicture();
        reply("FbLoginCallBack", "{}");
        // Login gives two answers, in this order. The second goes to FbUserCallBack even when the
        // request named a callback for the first.
        answer(group, "FbUserCallBack", user);
    } else if (action == "fb_logout") {
        socialLoggedIn_ = false;
        reply("FbLogoutCallBack", "{}");
    } else if (action == "fb_getMsgInfo") {
        reply("FbMsgCallBack",
              "{\"list\":["
              "{\"uid\":\"200001\",\"uname\":\"Friend One\",\"action\":\"askLives\",\"heart\":\"1\",\"rid\":\"req-1\"},"
              "{\"uid\":\"200002\",\"uname\":\"Friend "
              "Two\",\"action\":\"sendHeart\",\"heart\":\"1\",\"rid\":\"req-2\"}]}");
    } else if (action == "fb_askLives" || action == "fb_sendSheart" || action == "fb_inviteFb" ||
               action == "fb_delMsg") {
        engine::log("host: %s: done for the test user", action.c_str());
        // There is no default callback for these actions: a request that names none is logged and
        // gets no answer.
        if (!callback.empty()) answer(group, callback, "{\"callBack\":{\"result\":1}}");
    } else {
        engine::logWarning("host: unknown action \"%s\", ignored", action.c_str());
    }
}

void HostServices::provideTestUserPicture() {
    engine::FileUtils& files = engine::FileUtils::instance();
    // Joined without a separator, so the writable path has to end in one.
    const std::string target = files.getWritablePath() + TEST_USER_PICTURE;
    if (files.isFileExist(target)) return;
    std::optional<std::string> picture = files.getStringFromFile(TEST_USER_PICTURE);
    // A missing resource is not an error: the login answers are still sent, just without a picture
    // behind the path.
    if (!picture) return;
    // The error code is there to avoid an exception. If the directory cannot be made, opening the
    // file fails and the check after the write reports it.
    std::error_code error;
    std::filesystem::create_directories(files.getWritablePath(), error);
    std::ofstream out(target, std::ios::binary);
    out.write(picture->data(), std::streamsize(picture->size()));
    if (!out) engine::logWarning("host: fb_login: cannot write the test user's picture %s", target.c_str());
}

void HostServices::answer(const std::string& group, const std::string& callback, const std::string& params) {
    std::string text = NDKHelper::AnswerText(group, callback, params);
    engine::logDebug("host: answers %s", text.c_str());
    // The lambda owns a copy of the text and does not capture this, so a queued answer doesn't
    // depend on the host still being installed.
    engine::Scheduler::instance().performInMainThread(
        [text] { engine::jni::callNative(&Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler, text); });
}

void HostServices::showAdvertisement(const std::string& action) {
    // All three advertisement actions share one node name, so "showFull" is also refused while an
    // AdMob placeholder is up. The game gets no answer in either case.
    if (isShown(AD_NODE)) {
        engine::log("host: %s: an advertisement is already shown", action.c_str());
        return;
    }
    const char* network = action == "showFull" ? "full-screen" : action == "showAdmobI" ? "AdMob" : "Chartboost";
    engine::log("host: %s: placeholder advertisement shown", action.c_str());
    // The handler accepts any release point, so a click outside the panel closes it too.
    addOverlay(AD_NODE, 640, 900, {"ADVERTISEMENT", network, "Click to close"}, false,
               [](engine::Node*, const engine::Vec2&) { return true; });
}

std::string HostServices::purchaseQuestion(int pack) {
    int coins = ShopLayer::packCoins(pack);
    // Without a positive coin count there is no amount to name, so the question falls back to the
    // pack number.
    if (coins <= 0) return "Buy pack " + std::to_string(pack) + "?";
    std::string amount = std::to_string(coins);
    // Working from the right keeps the positions still to come valid: "1234567" becomes "1234,567"
    // at 4, then "1,234,567" at 1. Stopping at 0 keeps "600" from gaining a leading comma.
    for (int at = int(amount.size()) - 3; at > 0; at -= 3) amount.insert(size_t(at), ",");
    return "Buy " + amount + " coins" + (pack == ShopLayer::PACKS - 1 ? " and boosters?" : "?");
}

void HostServices::showPurchase(const std::string& group, const std::string& packText) {
    int pack = 0;
    if (!packNumber(packText, pack)) {
        engine::logWarning("host: buyGoods: \"%s\" is not a pack number, purchase refused", packText.c_str());
        // No pack could be read, so the sku is -1; resultCode 0 is the same as for a cancelled
        // purchase.
        answer(group, "BuyCallBack", "{\"buyCallBack\":{\"resultCode\":0,\"sku\":-1}}");
        return;
    }
    if (isShown(PURCHASE_NODE)) {
        // One store sheet at a time; the refused request is answered as cancelled, so that the
        // game's ledger does not keep it waiting.
        engine::logWarning("host: buyGoods: a purchase prompt is already open; pack %d refused", pack);
        answer(group, "BuyCallBack", "{\"buyCallBack\":{\"resultCode\":0,\"sku\":" + std::to_string(pack) + "}}");
        return;
    }
    // Shared by the buttons and the back key. The group and pack are copied because the decision
    // comes long after this call has returned.
    auto decide = [this, group, pack](bool buy) {
        engine::log("host: buyGoods: pack %d %s", pack, buy ? "bought" : "cancelled");
        answer(group, "BuyCallBack",
               "{\"buyCallBack\":{\"resultCode\":" + std::string(buy ? "1" : "0") + ",\"sku\":" + std::to_string(pack) +
                   "}}");
    };
    engine::Node* overlay = addOverlay(PURCHASE_NODE, 560, 380, {purchaseQuestion(pack)}, true,
                                       [decide](engine::Node* prompt, const engine::Vec2& at) {
                                           bool buy = hits(prompt, BUY_BUTTON, at);
                                           // A release that misses both buttons returns false,
                                           // which leaves the prompt open and the request
                                           // undecided.
                                           if (!buy && !hits(prompt, CANCEL_BUTTON, at)) return false;
                                           decide(buy);
                                           return true;
                                       });
    // Centres are in panel coordinates. With buttons 220 wide, BUY spans 40 to 260 and CANCEL 300
    // to 520, leaving 40 units at each side and between them on the 560 panel.
    addButton(overlay, BUY_BUTTON, "BUY", engine::Vec2(150, 90), engine::Color4B(40, 160, 70, 255));
    addButton(overlay, CANCEL_BUTTON, "CANCEL", engine::Vec2(410, 90), engine::Color4B(190, 50, 50, 255));

    // Modal for the back key too, as a store's purchase sheet is: the key cancels the purchase and
    // goes no further, so the screen that asked is still there to take the answer.
    auto* keys = engine::KeyListener::create();
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        // The press is only swallowed; the purchase is cancelled on release.
        if (key == engine::KeyCode::Back) event->stopPropagation();
    };
    keys->onKeyReleased = [this, overlay, decide](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::Back) return;
        event->stopPropagation();
        // Closing drops the host's and the scene's references. This one keeps the overlay alive
        // until the handler has finished.
        engine::RefPtr<engine::Node> keep(overlay);
        decide(false);
        closeOverlay(overlay);
    };
    engine::EventDispatcher::instance().addKeyListener(keys, overlay);
}

void HostServices::showExitPrompt() {
    if (isShown(EXIT_NODE)) {
        engine::log("host: showExit: already asking");
        return;
    }
    engine::log("host: showExit: asking whether to quit");
    engine::Node* overlay =
        addOverlay(EXIT_NODE, 560, 380, {"Quit the game?"}, true, [this](engine::Node* prompt, const engine::Vec2& at) {
            bool yes = hits(prompt, EXIT_YES_BUTTON, at);
            if (!yes && !hits(prompt, EXIT_NO_BUTTON, at)) return false;
            if (yes) {
                engine::log("host: showExit: quit requested");
                // Just a flag, and nothing here resets it. The prompt closes as it does for NO,
                // and the game is sent no answer.
                quitRequested_ = true;
            }
            return true;
        });
    addButton(overlay, EXIT_YES_BUTTON, "YES", engine::Vec2(150, 90), engine::Color4B(190, 50, 50, 255));
    addButton(overlay, EXIT_NO_BUTTON, "NO", engine::Vec2(410, 90), engine::Color4B(40, 160, 70, 255));
}

// The returned pointer is borrowed from overlays_. Buttons are added afterwards by the caller, so
// the overlay is already in the list, and usually in the scene, before they exist.
engine::Node* HostServices::addOverlay(const std::string& name, float panelWidth, float panelHeight,
                                       const std::vector<std::string>& lines, bool withButtons,
                                       std::function<bool(engine::Node*, const engine::Vec2&)> onRelease) {
    engine::Size win = engine::Director::instance().getWinSize();
    auto* overlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), win.width, win.height);
    overlay->setName(name);
    auto* panel = engine::LayerColor::create(engine::Color4B(24, 70, 130, 255), panelWidth, panelHeight);
    panel->setName(name + "Panel");
    panel->setPosition((win.width - panelWidth) / 2, (win.height - panelHeight) / 2);
    // The panel must stay the overlay's first child, because addButton finds it by that position.
    overlay->addChild(panel);
    // The lines share the panel evenly, above the row of buttons when there is one.
    const float bottom = withButtons ? BUTTON_ROW_TOP : 0;
    const float n = float(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* label = engine::Label::createWithBMFont(FONT, lines[i]);
        // Line i sits at (n - i) / (n + 1) of the free height. The advertisement's three lines on
        // 900 land at 675, 450 and 225; a single question on 380 with buttons lands at 150 + 230 /
        // 2 = 265.
        label->setPosition(panelWidth / 2, bottom + (panelHeight - bottom) * (n - float(i)) / (n + 1));
        panel->addChild(label);
    }

    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };   // modal
    listener->onTouchEnded = [this, overlay, onRelease](engine::Touch* touch, engine::Event*) {
        // onRelease may lead to closeOverlay, so the overlay is held until this handler is done
        // with it.
        engine::RefPtr<engine::Node> keep(overlay);
        if (onRelease(overlay, touch->getLocation())) closeOverlay(overlay);
    };
    engine::EventDispatcher::instance().addTouchListener(listener, overlay);

    overlays_.emplace_back(overlay);
    // Attaches the overlay now instead of at the next frame. With no active scene it waits in the
    // list until the frame hook finds one.
    followActiveScene();
    return overlay;
}

void HostServices::addButton(engine::Node* overlay, const std::string& name, const std::string& title,
                             const engine::Vec2& centre, const engine::Color4B& color) {
    engine::Node* panel = overlay->getChildren().front();
    auto* button = engine::LayerColor::create(color, 220, 90);
    button->setName(name);
    // Nodes are placed by their lower-left corner here, so half of the 220 by 90 size is taken off
    // the centre.
    button->setPosition(centre.x - 110, centre.y - 45);
    auto* label = engine::Label::createWithBMFont(FONT, title);
    label->setScale(0.8f);
    label->setPosition(110, 45);
    button->addChild(label);
    panel->addChild(button);
}

// Asks the list, not the scene, so an overlay still waiting for a scene counts as shown and blocks
// a second one.
bool HostServices::isShown(const char* name) const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [name](const engine::RefPtr<engine::Node>& o) { return o->getName() == name; });
}

void HostServices::closeOverlay(engine::Node* overlay) {
    auto it = std::find_if(overlays_.begin(), overlays_.end(),
                           [overlay](const engine::RefPtr<engine::Node>& o) { return o.get() == overlay; });
    // An overlay that is no longer listed has been closed already, so a repeated close does
    // nothing.
    if (it == overlays_.end()) return;
    // Erasing may release the last reference outside the scene; this copy keeps the pointer valid
    // for the removal below.
    engine::RefPtr<engine::Node> keep = *it;
    overlays_.erase(it);
    overlay->removeFromParent();
}

void HostServices::followActiveScene() {
    engine::Scene* scene = engine::Director::instance().getActiveScene();
    if (!scene) return;
    // Depth follows opening order, so later overlays lie on top: an advertisement at 100000, then
    // a purchase at 100001. When the advertisement closes, the purchase moves down to 100000 on
    // the next pass.
    int z = OVERLAY_Z;
    for (auto& overlay : overlays_) {
        if (overlay->getParent() != scene) {
            // This is a move to another scene, not a closing, so cleanup is off and the overlay
            // keeps working after it is added again. An overlay without a parent takes this path
            // too.
            overlay->removeFromParentAndCleanup(false);
            scene->addChild(overlay.get(), z);
        } else if (overlay->getLocalZOrder() != z) {
            overlay->setLocalZOrder(z);
        }
        ++z;
    }
}
