// The mix-in through which a screen asks the host for a service (an advertisement, the rating
// page, the leaderboard, a purchase, a social-network action) and receives the host's answers as
// virtual calls.
//
// Every instance takes a group name of its own ("group_1", "group_2", ... for the life of the
// process) and registers its six answer callbacks under it; its destructor removes them, so an
// answer reaches exactly the screen that asked and never one that has gone. Answers are read
// defensively: a member of the wrong type counts as absent, a malformed answer changes nothing.
#pragma once

#include <string>

#include "NDKHelper.h"

// The request kinds; the host sees only the action name, sent as "eventcode".
enum USER_ACTION : int {
    USER_ACTION_SHOW_ADMOB_B = 1,
    USER_ACTION_SHOW_ADMOB_I = 2,
    USER_ACTION_SHOW_FULL = 3,
    USER_ACTION_SHOW_EXIT = 4,
    USER_ACTION_HIDE_ADMOB_B = 5,
    USER_ACTION_HIDE_ADMOB_I = 6,
    USER_ACTION_MORE = 7,
    USER_ACTION_RATING = 8,
    USER_ACTION_SHOW_STAR = 9,
    USER_ACTION_GOOGLE_JIA = 10,
    USER_ACTION_GOOGLE_SB_LEADER = 11,
    USER_ACTION_SHOW_CHARTBOOST_I = 12,
    USER_ACTION_FB_LOGIN = 20,
    USER_ACTION_FB_LOGOUT = 21,
    USER_ACTION_FB_SEND_HEART = 23,
    USER_ACTION_FB_ASK_LIVES = 24,
    USER_ACTION_FB_GET_MSG_INFO = 25,
    USER_ACTION_FB_INVITE = 26,
    USER_ACTION_FB_GET_STATE = 27,
    USER_ACTION_FB_DEL_MSG = 28,
};

class QuorvexUtil {
public:
    // The group of the advertisements and other requests nobody answers.
    static constexpr const char* ADS_GROUP = "AdsNormalGroup";

    QuorvexUtil();
    virtual ~QuorvexUtil();
    QuorvexUtil(const QuorvexUtil&) = delete;
    QuorvexUtil& operator=(const QuorvexUtil&) = delete;

    // --- answers and hooks (in this order) -------------------------------------------------
    virtual void FbStatusCallBack(std::string data);
    virtual void FbLoginCallBack(const std::string& data);
    virtual void FbLogoutCallBack(const std::string& data);
    virtual void FbUserCallBack(std::string data);
    virtual void setUserPic();
    virtual void getBuyResult(int sku, int result);
    virtual void getMsgResult();
    virtual int getDiamonds();
    virtual void getFbState(int state);
    void FbMsgCallBack(const std::string& data);
    // The purchase answer: {"buyCallBack": {"resultCode": 1 on success, "sku": the pack}}, settled
    // with the purchase ledger (PurchaseUtil); then getBuyResult, unless it was a success the
    // ledger did not credit. Without a readable payload getBuyResult gets -1 and -1.
    void BuyCallBack(const std::string& data);

    // --- requests ----------------------------------------------------------------------------
    void AddSelectorOpt(const std::string& name, const NDKCallback& callback);
    // "userActions" under this instance's group; an empty callback or info is left out.
    void sendUserActionsOpt(const char* action, const std::string& callback, const std::string& info);
    // Values 1-10 and 12 go to "AdsNormalGroup" without callback or info; 11 ("GoogleSbLeader")
    // goes under this group with `info`; any other value sends nothing.
    void addAdEvent(USER_ACTION action, const std::string& info = "");
    // "buyGoods" with callback "BuyCallBack" and the pack as text, recorded first as a pending
    // purchase in the ledger.
    void addBuyEvent(int pack);
    void addBuyEvent(const std::string& pack);
    // Social requests: all but "fb_getState" and "fb_login" need the player logged in.
    void addFaceBookEvent(USER_ACTION action, const std::string& callback, const std::string& info);
    void autoLoginFaceBook();

    const std::string& getGroupName() const { return groupName; }
    bool isAutoLoginPending() const { return autoLoginPending; }
    // The action name of a value ("showFull"), null when the value names no action.
    static const char* actionName(USER_ACTION action);

protected:
    bool autoLoginPending = false;
    std::string groupName;
};
