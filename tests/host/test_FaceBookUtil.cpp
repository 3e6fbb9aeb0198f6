/*
 * Feeds the social state with the JSON answers a host would give and reads back what it keeps,
 * stores, logs and sends. An answer travels from RecordingHost to the callback of the screen whose
 * group it names; the callback updates the FaceBookUtil singleton, and the screen's overridden
 * hooks record that they ran. The singleton and the key-value store are shared between tests, so
 * the fixture clears both before and after each one. Destroying the instance while leaving the
 * store alone plays the part of a new run of the game.
 */
#include "FaceBookUtil.h"
#include "HostTestUtil.h"
#include "QuorvexUtil.h"
#include "engine/Node.h"
#include "engine/Resources.h"

namespace {

// Records which hooks a callback reached. A refused status or user answer leaves its hook
// uncalled, so an empty list or a zero count is how the tests see that nothing was taken.
class SocialScreen : public QuorvexUtil {
public:
    void getFbState(int state) override { states.push_back(state); }
    void setUserPic() override { ++pictures; }
    void getMsgResult() override { ++messageResults; }
    // Keeps the values in order of arrival, so a state reported twice would show as two entries.
    std::vector<int> states;
    int pictures = 0;
    int messageResults = 0;
};

// Asks for the singleton anew at each use. Several tests destroy the instance halfway, and a
// pointer kept from before would then dangle.
class FaceBookUtilTest : public HostTest {
protected:
    FaceBookUtil* social() { return FaceBookUtil::getInstance(); }
    // The default text tells a missing key from a stored empty text, which is what stays behind
    // once the last message has been deleted.
    std::string stored() { return engine::Store::instance().getStringForKey(FaceBookUtil::MESSAGES_KEY, "<none>"); }
    // Pastes the elements in without escaping or checking them, so a test can put anything into
    // the list, including values that are not objects.
    static std::string messageList(const std::string& elements) { return "{\"list\":[" + elements + "]}"; }
    std::vector<std::string> rids() {
        std::vector<std::string> out;
        for (auto& m : social()->getMsgLsit()) out.push_back(m->rid);
        return out;
    }
    // Addresses the answer to the group of this one screen. The params are inserted as raw JSON,
    // which lets callers send the wrong shapes on purpose.
    void deliver(SocialScreen& screen, const char* callback, const std::string& params) {
        RecordingHost::deliver(answer(screen.getGroupName(), callback, params));
    }
    static constexpr const char* USER = "{\"callBack\":{\"mUserId\":\"42\",\"mUser\":\"Ann\",\"path\":\"ann.png\"}}";
};

// The stored record orders the fields differently from this JSON: the request id comes first, so
// this message is saved as "r1|u1|Ann|ask|1;".
const char* const MSG_A = "{\"uid\":\"u1\",\"uname\":\"Ann\",\"action\":\"ask\",\"heart\":\"1\",\"rid\":\"r1\"}";
const char* const MSG_B = "{\"uid\":\"u2\",\"uname\":\"Bob\",\"action\":\"send\",\"heart\":\"2\",\"rid\":\"r2\"}";

TEST_F(FaceBookUtilTest, MessageListAnswerAddsNewRequestIdsAndStoresThem) {
    SocialScreen screen;
    deliver(screen, "FbMsgCallBack", messageList(std::string(MSG_A) + "," + MSG_B));
    EXPECT_EQ(rids(), (std::vector<std::string>{"r1", "r2"}));
    // Five fields are joined by '|' and each record is closed by ';', the last one too, so records
    // can be appended without looking at what stands before them.
    EXPECT_EQ(stored(), "r1|u1|Ann|ask|1;r2|u2|Bob|send|2;");
    EXPECT_EQ(screen.messageResults, 1);
    EXPECT_TRUE(log.has("QuorvexUtil :: FbMsgCallBack"));
    EXPECT_TRUE(log.has("FaceBookUtil::saveStringMsg-----strMsg is r1|u1|Ann|ask|1;r2|u2|Bob|send|2;"));

    // A repeated request id adds nothing and stores nothing.
    log.lines.clear();
    // A save would overwrite the marker with the text of both records, so finding it intact proves
    // that the repeated id caused no write.
    engine::Store::instance().setStringForKey(FaceBookUtil::MESSAGES_KEY, "marker");
    deliver(screen, "FbMsgCallBack", messageList(MSG_B));
    EXPECT_EQ(rids(), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(stored(), "marker");
    EXPECT_EQ(log.countStartingWith("FaceBookUtil::saveStringMsg"), 0u);
    // The screen is told about the answer even though it brought nothing new; a screen waiting for
    // the result would otherwise get no sign of it.
    EXPECT_EQ(screen.messageResults, 2);
}

TEST_F(FaceBookUtilTest, ListElementsAreTakenOnlyWhenComplete) {
    SocialScreen screen;
    // Of these eleven elements two survive. Sender id, name, action and request id must be
    // strings, and a '|' or ';' inside a field refuses the element, because those characters
    // separate fields and records in the stored text. The heart count is optional: missing (r4) or
    // not a string (r7), it becomes empty.
    const std::string elements =
        "{\"uid\":\"u1\",\"action\":\"ask\",\"heart\":\"1\",\"rid\":\"r1\"},"                     // no uname
        "{\"uid\":\"u2\",\"uname\":7,\"action\":\"ask\",\"heart\":\"1\",\"rid\":\"r2\"},"         // uname not text
        "{\"uid\":\"u3\",\"uname\":\"C\",\"action\":\"ask\",\"heart\":\"1\"},"                    // no request id
        "{\"uid\":\"u4\",\"uname\":\"D\",\"action\":\"ask\",\"rid\":\"r4\"},"                     // no hearts: empty
        "{\"uid\":\"u5\",\"uname\":\"E|x\",\"action\":\"ask\",\"heart\":\"1\",\"rid\":\"r5\"},"   // breaks the format
        "{\"uid\":\"u6\",\"uname\":\"F\",\"action\":\"a;b\",\"heart\":\"1\",\"rid\":\"r6\"},"
        "{\"uid\":\"u7\",\"uname\":\"G\",\"action\":\"ask\",\"heart\":5,\"rid\":\"r7\"},"   // hearts not text
        "[1,2], 3, \"x\", null";
    deliver(screen, "FbMsgCallBack", messageList(elements));
    EXPECT_EQ(rids(), (std::vector<std::string>{"r4", "r7"}));
    // An empty heart field still gets its separator, so each record keeps five fields:
    // "r4|u4|D|ask|" and then the closing ';'.
    EXPECT_EQ(stored(), "r4|u4|D|ask|;r7|u7|G|ask|;");
    EXPECT_EQ(log.countStartingWith("FaceBookUtil::addLMsg-- message r"), 2u);
}

TEST_F(FaceBookUtilTest, MalformedMessageAnswersChangeNothing) {
    SocialScreen screen;
    // The request id is the last argument. This one record is the witness: it has to be there,
    // alone, after all the malformed answers.
    social()->addLMsg(new MsgInfo("u", "n", "a", "h", "keep"));
    // The list holds a reference of its own, so the one that came with new is dropped here. The
    // record lives on in the list.
    social()->getMsgLsit()[0]->release();
    // In turn: an object in place of the array, a string in place of it, no list at all, params
    // that are an array or a string, and a list nested one level too deep.
    const char* params[] = {
        "{\"list\":{\"0\":"
        "{}"
        "}}",
        "{\"list\":\"r1\"}",
        "{}",
        "[]",
        "\"list\"",
        "{\"calling_method_params\":{\"list\":[]}}"};
    for (const char* p : params) deliver(screen, "FbMsgCallBack", p);
    // Without the closing bracket the whole answer stops being JSON, so it fails in the bridge
    // before reaching the callback. This is why it adds no "GetParseError" line to the count
    // below.
    deliver(screen, "FbMsgCallBack", "{\"list\":[" + std::string(MSG_A));   // cut short
    // Here the list itself is good but sits beside the place for the params instead of inside it.
    RecordingHost::deliver("{\"to_group\":\"" + screen.getGroupName() +
                           "\",\"calling_method_name\":\"FbMsgCallBack\",\"list\":[" + MSG_A + "]}");
    EXPECT_EQ(rids(), std::vector<std::string>{"keep"});
    // The bridge refuses empty and unparsable texts before any callback runs, so these branches
    // can only be reached by direct calls.
    screen.FbMsgCallBack("");
    social()->parseMsg("");
    social()->parseMsg("{bad");
    EXPECT_TRUE(log.has("FaceBookUtil::parseMsg 0"));
    EXPECT_EQ(log.countStartingWith("GetParseError "), 1u);
    EXPECT_EQ(rids(), std::vector<std::string>{"keep"});
}

TEST_F(FaceBookUtilTest, StoredRecordsLoadInOrderAndSaveBackTheSameText) {
    const std::string text = "r1|u1|Ann|ask|1;r2|u2|Bob|send|2;";
    // The text must be in the store before the first use of social(): SetUp destroyed the
    // instance, and the new one takes its records from here.
    engine::Store::instance().setStringForKey(FaceBookUtil::MESSAGES_KEY, text);
    auto list = social()->getMsgLsit();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->uid, "u1");
    EXPECT_EQ(list[0]->uname, "Ann");
    EXPECT_EQ(list[0]->action, "ask");
    EXPECT_EQ(list[0]->heart, "1");
    EXPECT_EQ(list[1]->rid, "r2");
    // Blanks the key first, so that the equality below can come from the save alone and not from
    // the text written at the start.
    engine::Store::instance().setStringForKey(FaceBookUtil::MESSAGES_KEY, "");
    social()->saveStringMsg();
    EXPECT_EQ(stored(), text);

    // Deleting writes the remaining records at once, with no separate save. After the last one the
    // key holds an empty text.
    social()->delLMsg("r1");
    EXPECT_EQ(stored(), "r2|u2|Bob|send|2;");
    social()->delLMsg("r2");
    EXPECT_EQ(stored(), "");
}

// A record with too few fields repeats its last one: "r|u;" gives r, u, u, u, u. Fields after the
// fifth are dropped, an empty field between two separators stays empty, and a missing final ';'
// still ends a record. An empty text yields no record at all.
TEST_F(FaceBookUtilTest, ShortAndLongRecordsOfTheStoredText) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;   // rid uid uname action heart of each record, flattened
    };
    const Case cases[] = {
        {"r|u;", {"r", "u", "u", "u", "u"}},
        {"solo", {"solo", "solo", "solo", "solo", "solo"}},
        {"a|b|c|d|e|f|g;x|y|z|w|v;", {"a", "b", "c", "d", "e", "x", "y", "z", "w", "v"}},
        {"r||n||;", {"r", "", "n", "", ""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Each case needs a new instance, since the records of the case before would otherwise
        // still be in the list.
        FaceBookUtil::destroyInstance();
        engine::Store::instance().setStringForKey(FaceBookUtil::MESSAGES_KEY, c.text);
        std::vector<std::string> got;
        for (auto& m : social()->getMsgLsit())
            for (auto* f : {&m->rid, &m->uid, &m->uname, &m->action, &m->heart}) got.push_back(*f);
        EXPECT_EQ(got, c.fields) << c.text;
    }
}

// Auto login is wanted when the store remembers a login and the current run has none yet. The
// first block is a run that logs in, the rest is the run after it.
TEST_F(FaceBookUtilTest, AutoLoginIsNeededOnlyAfterAnEarlierRunsLogin) {
    {
        SocialScreen screen;
        EXPECT_FALSE(social()->IsFbNeedToAutoLogin());
        // With no earlier login this sends nothing and leaves nothing pending, so a player who has
        // not logged in before is not asked.
        screen.autoLoginFaceBook();
        EXPECT_TRUE(host.messages().empty());
        EXPECT_FALSE(screen.isAutoLoginPending());
        deliver(screen, "FbUserCallBack", USER);
        EXPECT_TRUE(social()->getIsFbLogin());
        EXPECT_FALSE(social()->IsFbNeedToAutoLogin());
        EXPECT_TRUE(engine::Store::instance().getBoolForKey(FaceBookUtil::EVER_LOGIN_KEY, false));
    }
    // Forgets the login held in memory, while the stored "ever logged in" flag stays.
    FaceBookUtil::destroyInstance();   // the next run
    SocialScreen screen;
    EXPECT_TRUE(social()->getFaceBookEverLogin());
    EXPECT_FALSE(social()->getIsFbLogin());
    EXPECT_TRUE(social()->IsFbNeedToAutoLogin());

    host.clear();
    // Sends just the state request. The login request follows when the state answer arrives, and
    // the pending flag carries that intention from one to the other.
    screen.autoLoginFaceBook();
    EXPECT_TRUE(screen.isAutoLoginPending());
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(sentParams(host.messages()[0]),
              (std::map<std::string, std::string>{
                  {"", "userActions"}, {"to_group", screen.getGroupName()}, {"eventcode", "fb_getState"}}));

    // Uses up the pending flag and sends the login. If the flag stayed set, the next state answer
    // would send a second login request.
    deliver(screen, "FbStatusCallBack", "{\"callBack\":{\"mState\":3}}");
    EXPECT_EQ(social()->getFaceBookState(), 3);
    EXPECT_EQ(screen.states, std::vector<int>{3});
    EXPECT_FALSE(screen.isAutoLoginPending());
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(sentParams(host.messages()[1])["eventcode"], "fb_login");

    deliver(screen, "FbStatusCallBack", "{\"callBack\":{\"mState\":0}}");   // no longer pending
    EXPECT_EQ(host.messages().size(), 2u);
    deliver(screen, "FbUserCallBack", USER);
    EXPECT_FALSE(social()->IsFbNeedToAutoLogin());
}

TEST_F(FaceBookUtilTest, UserAnswerFillsThePlayersRecord) {
    SocialScreen screen;
    deliver(screen, "FbUserCallBack", USER);
    UserInfo* me = social()->getMyUserInfo();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->userId, "42");
    EXPECT_EQ(me->userName, "Ann");
    EXPECT_EQ(me->picturePath, "ann.png");
    EXPECT_TRUE(me->filled);
    // The user answer counts as a login, so the state becomes 1 although no status answer came.
    EXPECT_EQ(social()->getFaceBookState(), 1);
    EXPECT_EQ(screen.pictures, 1);
    for (const char* line :
         {"QuorvexUtil::FbUserCallBack-------UserId : 42", "QuorvexUtil::FbUserCallBack-------mUser : Ann",
          "QuorvexUtil::FbUserCallBack-------path : ann.png"})
        EXPECT_TRUE(log.has(line)) << line;

    // A second answer replaces the record (the first one is let go, not leaked).
    deliver(screen, "FbUserCallBack", "{\"callBack\":{\"mUserId\":\"43\",\"mUser\":\"Bo\",\"path\":\"b.png\"}}");
    // Fetches the record again, because the pointer taken above belonged to the record that has
    // just been replaced.
    EXPECT_EQ(social()->getMyUserInfo()->userId, "43");
}

TEST_F(FaceBookUtilTest, APicturePathThatLeavesTheWritableDirectoryIsKeptButRefusedWhereUsed) {
    SocialScreen screen;
    auto* sprite = engine::Sprite::create();
    // The check looks at the text and not at where the path leads: "a..b.png" is refused as well,
    // so two dots inside a name are enough, as is a slash or a backslash.
    for (const char* path : {"../secret.png", "a/b.png", "/etc/passwd", "..", "x\\\\y.png", "a..b.png"}) {
        log.lines.clear();
        deliver(screen, "FbUserCallBack",
                std::string("{\"callBack\":{\"mUserId\":\"1\",\"mUser\":\"A\",\"path\":\"") + path + "\"}}");
        UserInfo* me = social()->getMyUserInfo();
        // The backslash case is written escaped for JSON: the host sends two backslashes, the
        // parser turns them into one, and the record holds x\y.png.
        ASSERT_NE(me, nullptr);
        // The record holds what the host said; showing the picture is what refuses it.
        const std::string expected = std::string(path) == "x\\\\y.png" ? "x\\y.png" : path;
        EXPECT_EQ(me->picturePath, expected) << path;
        EXPECT_TRUE(log.has("QuorvexUtil::FbUserCallBack-------path : " + expected)) << path;
        EXPECT_TRUE(social()->getIsFbLogin());
        EXPECT_FALSE(social()->setUserPic(sprite, me->picturePath)) << path;
        EXPECT_EQ(log.countStartingWith("FaceBookUtil::setUserPic-- refused"), 1u) << path;
        // The full path is logged just before loading, so its absence shows that the refusal came
        // first.
        EXPECT_FALSE(log.has("path:" + engine::FileUtils::instance().getWritablePath() + expected)) << path;
    }
    log.lines.clear();
    EXPECT_FALSE(social()->setUserPic(sprite, "../x.png"));
    EXPECT_FALSE(social()->setUserPic(sprite, "sub/x.png"));
    // A null sprite and an absent picture fail too, but without the "refused" line: four calls
    // return false and two of them are counted. The absent picture passes the name check and fails
    // on loading, after its full path was logged.
    EXPECT_FALSE(social()->setUserPic(nullptr, "x.png"));
    EXPECT_FALSE(social()->setUserPic(sprite, "absent-picture.png"));
    EXPECT_EQ(log.countStartingWith("FaceBookUtil::setUserPic-- refused"), 2u);
    EXPECT_TRUE(log.has("path:" + engine::FileUtils::instance().getWritablePath() + "absent-picture.png"));
}

TEST_F(FaceBookUtilTest, MalformedStatusAndUserAnswersChangeNothing) {
    SocialScreen screen;
    // The state counts only as a whole number inside an object named "callBack"; text, a fraction,
    // an array around it or a missing wrapper leaves it at its starting value 0 and does not call
    // the hook.
    const char* statuses[] = {"{\"callBack\":{\"mState\":\"2\"}}",
                              "{\"callBack\":[{\"mState\":2}]}",
                              "{\"callBack\":{\"mState\":2.5}}",
                              "{\"mState\":2}",
                              "[]",
                              "7"};
    for (const char* p : statuses) deliver(screen, "FbStatusCallBack", p);
    screen.FbStatusCallBack("");
    screen.FbStatusCallBack("{x");
    EXPECT_EQ(social()->getFaceBookState(), 0);
    EXPECT_TRUE(screen.states.empty());
    EXPECT_TRUE(log.has("QuorvexUtil::FbStatusCallBack------data size is 0======="));

    const char* users[] = {"{\"callBack\":[\"42\",\"Ann\"]}", "{\"callBack\":\"42\"}", "{}", "[]"};
    for (const char* p : users) deliver(screen, "FbUserCallBack", p);
    screen.FbUserCallBack("");
    EXPECT_EQ(social()->getMyUserInfo(), nullptr);
    EXPECT_FALSE(social()->getIsFbLogin());
    EXPECT_FALSE(social()->getFaceBookEverLogin());
    EXPECT_EQ(screen.pictures, 0);
    EXPECT_TRUE(log.has("QuorvexUtil::FbUserCallBack------data size is 0======="));

    // A good answer after all the bad ones shows that the screen still listens and that none of
    // them left it stuck.
    deliver(screen, "FbStatusCallBack", "{\"callBack\":{\"mState\":2}}");
    EXPECT_EQ(social()->getFaceBookState(), 2);
    EXPECT_TRUE(log.has("QuorvexUtil::FbStatusCallBack-------State : 2"));
}

TEST_F(FaceBookUtilTest, SocialRequestsNeedTheLoginExceptStateAndLogin) {
    SocialScreen screen;
    // The request is logged, with the action as its number, before the login is checked. A refused
    // request therefore leaves two lines and no message.
    screen.addFaceBookEvent(USER_ACTION_FB_ASK_LIVES, "FbMsgCallBack", "");
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(log.has("QuorvexUtil::addFaceBookEvent,uAction:24,callBackMethod:FbMsgCallBack,actionInfo:"));
    EXPECT_TRUE(log.has("QuorvexUtil::addFaceBookEvent,NO LOGIN"));

    // State and login have to pass without a login, or there would be no way to reach one. An
    // empty info is left out of the message instead of being sent as an empty text.
    screen.addFaceBookEvent(USER_ACTION_FB_GET_STATE, "FbStatusCallBack", "");
    screen.addFaceBookEvent(USER_ACTION_FB_LOGIN, "", "");
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(sentParams(host.messages()[0]),
              (std::map<std::string, std::string>{{"", "userActions"},
                                                  {"to_group", screen.getGroupName()},
                                                  {"eventcode", "fb_getState"},
                                                  {"to_be_called", "FbStatusCallBack"}}));
    EXPECT_EQ(sentParams(host.messages()[1])["eventcode"], "fb_login");

    // With the login in place, the next two refusals can come only from the action itself, which
    // is not one of the social ones.
    social()->setIsFbLogin(true);
    host.clear();
    log.lines.clear();
    screen.addFaceBookEvent(USER_ACTION(22), "", "");
    screen.addFaceBookEvent(USER_ACTION_SHOW_FULL, "", "");
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(log.countStartingWith("---->>>>>> addFaceBookEvent err"), 2u);

    // From here on this array hides the fixture's social(), so the singleton cannot be reached by
    // that name further down in the test.
    const std::pair<USER_ACTION, const char*> social[] = {
        {USER_ACTION_FB_LOGOUT, "fb_logout"},      {USER_ACTION_FB_SEND_HEART, "fb_sendSheart"},
        {USER_ACTION_FB_ASK_LIVES, "fb_askLives"}, {USER_ACTION_FB_GET_MSG_INFO, "fb_getMsgInfo"},
        {USER_ACTION_FB_INVITE, "fb_inviteFb"},    {USER_ACTION_FB_DEL_MSG, "fb_delMsg"}};
    for (auto& [value, name] : social) {
        host.clear();
        screen.addFaceBookEvent(value, "Cb", "info");
        ASSERT_EQ(host.messages().size(), 1u) << name;
        EXPECT_EQ(sentParams(host.messages()[0]),
                  (std::map<std::string, std::string>{{"", "userActions"},
                                                      {"to_group", screen.getGroupName()},
                                                      {"eventcode", name},
                                                      {"to_be_called", "Cb"},
                                                      {"info", "info"}}));
    }
}

}   // namespace
