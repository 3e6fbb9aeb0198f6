/*
 * Turns a screen's requests into messages to the host, and the host's text answers into calls of
 * virtual hooks. The constructor registers the callbacks under the instance's own group name,
 * requests that expect an answer carry that name, and the destructor takes the callbacks down;
 * most advertisement requests go out under a shared group instead. Callbacks that carry data first
 * update the shared FaceBookUtil state or the purchase ledger and then call a hook, so an
 * overriding screen finds the new state in place.
 */
#include "QuorvexUtil.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "AnswerUtil.h"
#include "FaceBookUtil.h"
#include "PurchaseUtil.h"
#include "engine/Platform.h"

namespace {

// Counts up and never back, so a late answer for a closed screen's group cannot land on a newer
// screen.
int groupCounter = 0;

engine::String* textOrNull(const std::string& text) { return text.empty() ? nullptr : engine::String::create(text); }

}   // namespace

QuorvexUtil::QuorvexUtil() {
    char name[32];
    std::snprintf(name, sizeof name, "group_%d", ++groupCounter);
    groupName = name;
    // The lambdas hold a bare `this`, so the object must keep its address, which the deleted copy
    // operations ensure, and must unregister before it goes. Virtual callbacks are looked up when
    // an answer comes, so overrides are reached although the base constructor registers them.
    AddSelectorOpt("FbStatusCallBack", [this](const std::string& data) { FbStatusCallBack(data); });
    AddSelectorOpt("FbLoginCallBack", [this](const std::string& data) { FbLoginCallBack(data); });
    AddSelectorOpt("FbLogoutCallBack", [this](const std::string& data) { FbLogoutCallBack(data); });
    AddSelectorOpt("FbMsgCallBack", [this](const std::string& data) { FbMsgCallBack(data); });
    AddSelectorOpt("FbUserCallBack", [this](const std::string& data) { FbUserCallBack(data); });
    AddSelectorOpt("BuyCallBack", [this](const std::string& data) { BuyCallBack(data); });
}

QuorvexUtil::~QuorvexUtil() { RemoveSelector(groupName); }

void QuorvexUtil::AddSelectorOpt(const std::string& name, const NDKCallback& callback) {
    AddSelector(groupName, name, callback);
}

void QuorvexUtil::sendUserActionsOpt(const char* action, const std::string& callback, const std::string& info) {
    engine::logDebug("QuorvexUtil::sendUserActionsOpt-----EventStr:%s,FunName:%s,info:%s", action, callback.c_str(),
                     info.c_str());
    sendUserActions(engine::String::create(groupName), engine::String::create(action), textOrNull(callback),
                    textOrNull(info));
}

const char* QuorvexUtil::actionName(USER_ACTION action) {
    switch (action) {
        case USER_ACTION_SHOW_ADMOB_B: return "showAdmobB";
        case USER_ACTION_SHOW_ADMOB_I: return "showAdmobI";
        case USER_ACTION_SHOW_FULL: return "showFull";
        case USER_ACTION_SHOW_EXIT: return "showExit";
        case USER_ACTION_HIDE_ADMOB_B: return "hideAdmobB";
        case USER_ACTION_HIDE_ADMOB_I: return "hideAdmobI";
        case USER_ACTION_MORE: return "More";
        case USER_ACTION_RATING: return "Rating";
        case USER_ACTION_SHOW_STAR: return "ShowStar";
        case USER_ACTION_GOOGLE_JIA: return "GoogleJia";
        case USER_ACTION_GOOGLE_SB_LEADER: return "GoogleSbLeader";
        case USER_ACTION_SHOW_CHARTBOOST_I: return "showChartboostI";
        case USER_ACTION_FB_LOGIN: return "fb_login";
        case USER_ACTION_FB_LOGOUT: return "fb_logout";
        case USER_ACTION_FB_SEND_HEART: return "fb_sendSheart";
        case USER_ACTION_FB_ASK_LIVES: return "fb_askLives";
        case USER_ACTION_FB_GET_MSG_INFO: return "fb_getMsgInfo";
        case USER_ACTION_FB_INVITE: return "fb_inviteFb";
        case USER_ACTION_FB_GET_STATE: return "fb_getState";
        case USER_ACTION_FB_DEL_MSG: return "fb_delMsg";
    }
    // Reached by values without a case, such as 13 to 19 and 22; a caller that takes any value
    // must check for null.
    return nullptr;
}

void QuorvexUtil::addAdEvent(USER_ACTION action, const std::string& info) {
    if (action == USER_ACTION_GOOGLE_SB_LEADER) {
        sendUserActionsOpt(actionName(action), "", info);
        return;
    }
    // Values 1 to 10 are contiguous and 12 stands alone; 11 has already returned. Each value let
    // through has a name, so create() gets no null here.
    if ((action >= USER_ACTION_SHOW_ADMOB_B && action <= USER_ACTION_GOOGLE_JIA) ||
        action == USER_ACTION_SHOW_CHARTBOOST_I)
        sendUserActions(engine::String::create(ADS_GROUP), engine::String::create(actionName(action)), nullptr,
                        nullptr);
}

void QuorvexUtil::addBuyEvent(int pack) { addBuyEvent(std::to_string(pack)); }

void QuorvexUtil::addBuyEvent(const std::string& pack) {
    char* end = nullptr;
    const long number = std::strtol(pack.c_str(), &end, 10);
    // Recorded before it is sent, so that an answer coming straight back finds its entry. Text
    // such as "3a" or "-1" is still sent but leaves no entry to credit.
    if (!pack.empty() && *end == '\0' && number >= 0 && number <= INT_MAX) PurchaseUtil::request(int(number));
    sendUserActionsOpt("buyGoods", "BuyCallBack", pack);
}

void QuorvexUtil::addFaceBookEvent(USER_ACTION action, const std::string& callback, const std::string& info) {
    engine::logDebug("QuorvexUtil::addFaceBookEvent,uAction:%d,callBackMethod:%s,actionInfo:%s", int(action),
                     callback.c_str(), info.c_str());
    // Asking for the state and logging in are the steps that lead to a login, so they must pass
    // while logged out; every other request stops here.
    if (action != USER_ACTION_FB_GET_STATE && action != USER_ACTION_FB_LOGIN &&
        !FaceBookUtil::getInstance()->getIsFbLogin()) {
        engine::logDebug("QuorvexUtil::addFaceBookEvent,NO LOGIN");
        return;
    }
    engine::logDebug("QuorvexUtil::addFaceBookEvent,will SendUserActionsOpt");
    // The advertisement actions below 20 have names too, so the range is checked first; 22 passes
    // it and still yields null.
    const char* name = action >= USER_ACTION_FB_LOGIN ? actionName(action) : nullptr;
    if (!name) {
        engine::logWarning("---->>>>>> addFaceBookEvent err ");
        return;
    }
    sendUserActionsOpt(name, callback, info);
}

void QuorvexUtil::autoLoginFaceBook() {
    engine::logDebug("QuorvexUtil::autoLoginFaceBook");
    if (!FaceBookUtil::getInstance()->IsFbNeedToAutoLogin()) return;
    addFaceBookEvent(USER_ACTION_FB_GET_STATE, "", "");
    // Works once: the next status answer that can be read asks for the login and clears the flag.
    autoLoginPending = true;
}

void QuorvexUtil::FbStatusCallBack(std::string data) {
    engine::logDebug("QuorvexUtil::FbStatusCallBack");
    rapidjson::Document doc;
    if (!AnswerUtil::open(doc, data, "QuorvexUtil::FbStatusCallBack------data size is 0=======")) return;
    int state = 0;
    if (!AnswerUtil::integer(AnswerUtil::object(AnswerUtil::payload(doc), "callBack"), "mState", state)) {
        // Returning here leaves autoLoginPending set, so a later readable answer can still start
        // the login.
        engine::logWarning("QuorvexUtil::FbStatusCallBack------no integer mState: ignored");
        return;
    }
    FaceBookUtil::getInstance()->setFaceBookState(state);
    engine::logDebug("QuorvexUtil::FbStatusCallBack-------State : %d", state);
    if (autoLoginPending) {
        addFaceBookEvent(USER_ACTION_FB_LOGIN, "", "");
        autoLoginPending = false;
    }
    getFbState(state);
}

void QuorvexUtil::FbLoginCallBack(const std::string&) { engine::logDebug("QuorvexUtil :: FbLoginCallBack"); }

void QuorvexUtil::FbLogoutCallBack(const std::string&) { engine::logDebug("QuorvexUtil :: FbLogoutCallBack"); }

void QuorvexUtil::FbUserCallBack(std::string data) {
    engine::logDebug("QuorvexUtil::FbUserCallBack");
    rapidjson::Document doc;
    if (!AnswerUtil::open(doc, data, "QuorvexUtil::FbUserCallBack------data size is 0=======")) return;
    const rapidjson::Value* user = AnswerUtil::object(AnswerUtil::payload(doc), "callBack");
    if (!user) {
        engine::logWarning("QuorvexUtil::FbUserCallBack------no callBack object: ignored");
        return;
    }
    const char* userId = AnswerUtil::string(user, "mUserId");
    const char* userName = AnswerUtil::string(user, "mUser");
    const char* path = AnswerUtil::string(user, "path");
    // The record keeps the path as the host gave it; FaceBookUtil::setUserPic refuses one that
    // would leave the writable directory when the picture is shown.
    engine::RefPtr<UserInfo> info(new UserInfo(userId ? userId : "", userName ? userName : "", path ? path : ""));
    // The object starts with one reference from `new` and RefPtr holds its own, so the first is
    // given up here; `info` keeps the object alive to the end of the method.
    info->release();
    engine::logDebug("QuorvexUtil::FbUserCallBack-------UserId : %s", info->userId.c_str());
    engine::logDebug("QuorvexUtil::FbUserCallBack-------mUser : %s", info->userName.c_str());
    engine::logDebug("QuorvexUtil::FbUserCallBack-------path : %s", info->picturePath.c_str());

    FaceBookUtil* social = FaceBookUtil::getInstance();
    // The login flag set below is what addFaceBookEvent checks, so from then on the other social
    // requests go out. setUserPic comes last so that an override can read the finished record.
    social->setMyUserInfo(info.get());
    social->setFaceBookState(1);
    social->setIsFbLogin(true);
    social->setFaceBookEverLogin(true);
    setUserPic();
}

void QuorvexUtil::FbMsgCallBack(const std::string& data) {
    engine::logDebug("QuorvexUtil :: FbMsgCallBack");
    if (data.empty()) return;
    FaceBookUtil::getInstance()->parseMsg(data);
    getMsgResult();
}

// A failure reaches the hook even without a pending entry. If pack 3 is asked for once and
// answered twice with 1, the first answer removes the entry and is shown; the second finds none
// and is dropped before the hook.
void QuorvexUtil::BuyCallBack(const std::string& data) {
    engine::logDebug("QuorvexUtil :: BuyCallBack");
    int sku = -1, result = -1;
    if (PurchaseUtil::readAnswer(data, sku, result)) engine::logDebug("%s", result == 1 ? "购买成功" : "购买失败");
    // The ledger credits what the game asked for, once; a success it did not credit (twice, or
    // never asked for) is not the screen's to show.
    if (!PurchaseUtil::answer(sku, result) && result == 1) return;
    getBuyResult(sku, result);   // may destroy this screen: nothing after it
}

// The default hooks only log or do nothing, so a screen overrides just those it needs.
void QuorvexUtil::setUserPic() { engine::logDebug("UserPic :: setUserPic"); }

void QuorvexUtil::getBuyResult(int, int) {}

void QuorvexUtil::getMsgResult() { engine::logDebug("FbMsgCallBack getMsgResult"); }

int QuorvexUtil::getDiamonds() {
    engine::logDebug("QuorvexUtil :: getDiamonds");
    return 0;
}

void QuorvexUtil::getFbState(int state) { engine::logDebug("QuorvexUtil::getFbState,state is %d", state); }
