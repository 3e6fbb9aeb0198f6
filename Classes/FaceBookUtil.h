// The social state the host fills through its answers: whether the player is logged in now and
// ever was, the host's state number, the player's own user record and the received messages,
// which persist in the store under "loadMsg" as "rid|uid|name|action|heart;" records.
//
// A message whose fields hold "|" or ";" would break that format and is not stored (one log
// line). One instance for the process, created on first use.
#pragma once

#include <string>
#include <vector>

#include "MsgInfo.h"
#include "UserInfo.h"
#include "engine/Base.h"

namespace engine {
class Sprite;
}

using MsgInfoVector = std::vector<engine::RefPtr<MsgInfo>>;
using UserInfoVector = std::vector<engine::RefPtr<UserInfo>>;

class FaceBookUtil {
public:
    static constexpr const char* MESSAGES_KEY = "loadMsg";
    static constexpr const char* EVER_LOGIN_KEY = "FaceBookEverLogin";

    static FaceBookUtil* getInstance();
    // Tests: forgets the instance; the next getInstance() reads the store again.
    static void destroyInstance();
    virtual ~FaceBookUtil();

    virtual bool getIsFbLogin() { return isFbLogin; }
    virtual void setIsFbLogin(bool login) { isFbLogin = login; }
    virtual int getFaceBookState() { return faceBookState; }
    virtual void setFaceBookState(int state) { faceBookState = state; }
    virtual UserInfo* getMyUserInfo() { return myUserInfo.get(); }
    // Holds a reference to `user` and lets go of the previous record.
    virtual void setMyUserInfo(UserInfo* user) { myUserInfo = user; }
    virtual UserInfoVector getUserInfoGroup() { return userInfoGroup; }
    virtual void setUserInfoGroup(UserInfoVector group) { userInfoGroup = std::move(group); }
    virtual MsgInfoVector getMsgLsit() { return msgList; }
    virtual void setMsgLsit(MsgInfoVector list) { msgList = std::move(list); }
    virtual bool getFaceBookEverLogin() { return faceBookEverLogin; }
    // Also stores the flag under "FaceBookEverLogin".
    void setFaceBookEverLogin(bool everLogin);

    // Not logged in now, but at some earlier run.
    bool IsFbNeedToAutoLogin();

    void loadMsg();
    void saveStringMsg();
    // The "FbMsgCallBack" answer: {"list": [{"uid", "uname", "action", "heart", "rid"}, ...]}
    // under "calling_method_params". Elements without string "action", "uid", "uname" and "rid"
    // are skipped; a missing "heart" is empty.
    void parseMsg(const std::string& text);
    // Adds and stores `message` unless its request id is listed or a field breaks the stored
    // format; true when added.
    bool addLMsg(MsgInfo* message);
    void delLMsg(const std::string& requestId);
    std::string getMsgCountInfoString();
    // Appends the records of a stored text (no duplicate check, nothing stored).
    void parseMsgCountInfoString(const std::string& text);

    // Shows the picture `fileName` of the writable directory on `sprite`. False without a
    // sprite, for a name that is not a plain file name (a separator or ".."; one log line), a
    // missing file or one that cannot be read.
    bool setUserPic(engine::Sprite* sprite, const std::string& fileName);

    // A field may be stored when it holds neither "|" nor ";".
    static bool isStorableField(const std::string& field);
    // A plain file name: not empty, no "/", "\\", ".." or NUL.
    static bool isPlainFileName(const std::string& name);

protected:
    FaceBookUtil() = default;

    bool isFbLogin = false;
    int faceBookState = 0;
    engine::RefPtr<UserInfo> myUserInfo;
    UserInfoVector userInfoGroup;
    MsgInfoVector msgList;
    bool faceBookEverLogin = false;
};
