/*
 * Drives QuorvexUtil from both ends against a recording host: a test sends requests and checks the
 * messages the host got, or delivers answers addressed to a group and a callback name and checks
 * which hooks ran. RecordingScreen keeps what its hooks were told, so the routing and reading of
 * answers can be compared as plain values. The selector list and the group numbering are shared by
 * the screens, which is why tests compare against a size or name taken while running, not fixed
 * numbers. Host messages and log lines pile up until a test clears them.
 */
#include "HostTestUtil.h"
#include "NDKHelper.h"
#include "QuorvexUtil.h"

namespace {

using Params = std::map<std::string, std::string>;

// A screen that records its hooks.
class RecordingScreen : public QuorvexUtil {
public:
    // Records without calling the base, unlike the other three hooks here. The pair is sku first,
    // then result, the reverse of the field order in the JSON answers below.
    void getBuyResult(int sku, int result) override { buys.push_back({sku, result}); }
    void getFbState(int state) override {
        QuorvexUtil::getFbState(state);
        states.push_back(state);
    }
    void setUserPic() override {
        QuorvexUtil::setUserPic();
        ++pictures;
    }
    void getMsgResult() override {
        QuorvexUtil::getMsgResult();
        ++messageResults;
    }
    std::vector<std::pair<int, int>> buys;
    std::vector<int> states;
    int pictures = 0;
    int messageResults = 0;
};

class QuorvexUtilTest : public HostTest {};

// Turns "group_12" into 12. A wrong prefix is reported but does not stop the function, because
// ASSERT cannot be used where a value is returned; std::stoi then throws if no number starts at
// the seventh character.
int groupNumber(const std::string& group) {
    EXPECT_EQ(group.rfind("group_", 0), 0u) << group;
    return std::stoi(group.substr(6));
}

TEST_F(QuorvexUtilTest, EachInstanceHasTheNextGroupAndRegistersItsSixCallbacks) {
    size_t before = NDKHelper::getSelectorList().size();
    std::string firstGroup;
    {
        // a is built before b, so a's entries sit at before to before + 5 and b's at before + 6 to
        // before + 11.
        RecordingScreen a, b;
        EXPECT_EQ(groupNumber(b.getGroupName()), groupNumber(a.getGroupName()) + 1);
        firstGroup = a.getGroupName();
        const auto& list = NDKHelper::getSelectorList();
        // Must be an ASSERT: the loop below indexes up to before + 11.
        ASSERT_EQ(list.size(), before + 12);
        const char* names[] = {"FbStatusCallBack", "FbLoginCallBack", "FbLogoutCallBack",
                               "FbMsgCallBack",    "FbUserCallBack",  "BuyCallBack"};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(list[before + i].getGroup(), a.getGroupName());
            EXPECT_EQ(list[before + i].getName(), names[i]);
            EXPECT_EQ(list[before + 6 + i].getGroup(), b.getGroupName());
        }
    }
    // Both screens ended with the scope above, and their twelve entries must have gone with them.
    EXPECT_EQ(NDKHelper::getSelectorList().size(), before);
    // The dashes close the group name, so that group_1 does not also match the line of group_12.
    EXPECT_EQ(log.countStartingWith("NDKHelper::RemoveSelectorsInGroup groupName is " + firstGroup + "----"), 1u);
    RecordingScreen c;   // numbers are never reused
    // With a at N and b at N + 1, c gets N + 2 although both earlier groups are gone.
    EXPECT_EQ(groupNumber(c.getGroupName()), groupNumber(firstGroup) + 2);
}

TEST_F(QuorvexUtilTest, AdEventsSendWhatTheTableSays) {
    RecordingScreen screen;
    screen.addAdEvent(USER_ACTION_GOOGLE_SB_LEADER, "12");
    screen.addAdEvent(USER_ACTION_SHOW_FULL, "ignored");
    screen.addAdEvent(USER_ACTION(13), "");
    // Three events but two messages: value 13 sends nothing.
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(sentParams(host.messages()[0]), (Params{{"", "userActions"},
                                                      {"to_group", screen.getGroupName()},
                                                      {"eventcode", "GoogleSbLeader"},
                                                      {"info", "12"}}));
    // Compared as raw text, which also pins the order of the keys and shows that "ignored" was not
    // passed on.
    EXPECT_EQ(host.messages()[1],
              "{\"calling_method_name\":\"userActions\",\"calling_method_params\":"
              "{\"to_group\":\"AdsNormalGroup\",\"eventcode\":\"showFull\"}}");
    EXPECT_TRUE(log.has("QuorvexUtil::sendUserActionsOpt-----EventStr:GoogleSbLeader,FunName:,info:12"));

    const std::pair<int, const char*> plain[] = {{1, "showAdmobB"}, {2, "showAdmobI"},      {3, "showFull"},
                                                 {4, "showExit"},   {5, "hideAdmobB"},      {6, "hideAdmobI"},
                                                 {7, "More"},       {8, "Rating"},          {9, "ShowStar"},
                                                 {10, "GoogleJia"}, {12, "showChartboostI"}};
    for (auto& [value, name] : plain) {
        host.clear();
        // The "x" must not turn up in the message: the expected parameters hold no info for these
        // events.
        screen.addAdEvent(USER_ACTION(value), "x");
        ASSERT_EQ(host.messages().size(), 1u) << value;
        EXPECT_EQ(sentParams(host.messages()[0]),
                  (Params{{"", "userActions"}, {"to_group", "AdsNormalGroup"}, {"eventcode", name}}))
            << value;
    }
    host.clear();
    // Values outside the table at both ends and gaps within it. Nothing is cleared between the
    // calls, so the one check afterwards covers them all.
    for (int value : {0, -1, 13, 19, 20, 24, 27, 28, 1000}) screen.addAdEvent(USER_ACTION(value), "x");
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(QuorvexUtilTest, BuyEventAsksForTheBuyCallBackWithThePackAsText) {
    RecordingScreen screen;
    screen.addBuyEvent(4);
    // The text overload must send the same message as the int one, differing only in info.
    screen.addBuyEvent(std::string("5"));
    ASSERT_EQ(host.messages().size(), 2u);
    Params expected{{"", "userActions"},
                    {"to_group", screen.getGroupName()},
                    {"eventcode", "buyGoods"},
                    {"to_be_called", "BuyCallBack"},
                    {"info", "4"}};
    EXPECT_EQ(sentParams(host.messages()[0]), expected);
    expected["info"] = "5";
    EXPECT_EQ(sentParams(host.messages()[1]), expected);
}

TEST_F(QuorvexUtilTest, ABuyAnswerReachesOnlyTheScreenOfItsGroup) {
    // lives registers first, so matching on the callback name alone, without the group, would find
    // the wrong screen.
    RecordingScreen lives, shop;
    shop.addBuyEvent(2);
    RecordingHost::deliver(host.replyText("BuyCallBack", "{\"buyCallBack\":{\"resultCode\":1,\"sku\":2}}"));
    EXPECT_EQ(shop.buys, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_TRUE(lives.buys.empty());
    EXPECT_TRUE(log.has("购买成功"));
}

TEST_F(QuorvexUtilTest, AnAnswerForAClosedScreenIsDropped) {
    std::string group;
    {
        RecordingScreen shop;
        group = shop.getGroupName();
    }
    // Has a live BuyCallBack under another group, so the late answer has somewhere wrong to go.
    RecordingScreen other;
    RecordingHost::deliver(answer(group, "BuyCallBack", "{\"buyCallBack\":{\"resultCode\":1,\"sku\":2}}"));
    EXPECT_TRUE(other.buys.empty());
    EXPECT_EQ(log.countStartingWith("NDKHelper>>>>> begin"), 0u);
    for (const auto& node : NDKHelper::getSelectorList()) EXPECT_NE(node.getGroup(), group);
}

TEST_F(QuorvexUtilTest, BuyAnswersAreReadDefensively) {
    struct Case {
        const char* params;
        int sku, result;     // what the hook hears
        const char* line;    // the result line logged, or null
        bool heard = true;   // a success the ledger did not credit is not the screen's to show
    };
    // A field that is absent or no int is heard as -1: the text "3" gives sku -1, and 1.5 gives
    // result -1. 4294967296 is 2^32, which cut to 32 bits would pass for 0, so -1 shows it is
    // refused and not wrapped. When buyCallBack is not an object at all, no result line is logged,
    // yet the hook still hears -1, -1.
    const Case cases[] = {
        {"{\"buyCallBack\":{\"resultCode\":1,\"sku\":3}}", 3, 1, "购买成功"},
        {"{\"buyCallBack\":{\"resultCode\":0,\"sku\":3}}", 3, 0, "购买失败"},
        {"{\"buyCallBack\":{\"resultCode\":1,\"sku\":\"3\"}}", -1, 1, "购买成功", false},
        {"{\"buyCallBack\":{\"resultCode\":1.5,\"sku\":3}}", 3, -1, "购买失败"},
        {"{\"buyCallBack\":{\"resultCode\":4294967296,\"sku\":3}}", 3, -1, "购买失败"},
        {"{\"buyCallBack\":{}}", -1, -1, "购买失败"},
        {"{\"buyCallBack\":[1,3]}", -1, -1, nullptr},
        {"{\"buyCallBack\":\"ok\"}", -1, -1, nullptr},
        {"{}", -1, -1, nullptr},
        {"[]", -1, -1, nullptr},
        {"\"text\"", -1, -1, nullptr},
        {"null", -1, -1, nullptr},
    };
    for (const auto& c : cases) {
        // A new screen for each case, so that buys holds at most this case's answer.
        RecordingScreen shop;
        shop.addBuyEvent(3);   // the purchase pending, so that a success of pack 3 is credited
        // Cleared after the request, so the counts below see only what the answer logged.
        log.lines.clear();
        RecordingHost::deliver(answer(shop.getGroupName(), "BuyCallBack", c.params));
        if (!c.heard) {
            EXPECT_TRUE(shop.buys.empty()) << c.params;
        } else {
            // Must stop here on failure, since the next check reads buys[0].
            ASSERT_EQ(shop.buys.size(), 1u) << c.params;
            EXPECT_EQ(shop.buys[0], std::make_pair(c.sku, c.result)) << c.params;
        }
        EXPECT_TRUE(log.has("QuorvexUtil :: BuyCallBack")) << c.params;
        // Both result lines begin with these two characters, so one count catches a success line,
        // a failure line, or both at once.
        EXPECT_EQ(log.countStartingWith("购买"), c.line ? 1u : 0u) << c.params;
        if (c.line) {
            EXPECT_TRUE(log.has(c.line)) << c.params;
        }
    }
    RecordingScreen shop;
    // Called directly, without a host message around the text. Both calls reach the hook with -1,
    // -1, but only one parse error line is expected; the log was last cleared in the final case
    // above.
    shop.BuyCallBack("");
    shop.BuyCallBack("{broken");
    EXPECT_EQ(shop.buys, (std::vector<std::pair<int, int>>{{-1, -1}, {-1, -1}}));
    EXPECT_EQ(log.countStartingWith("GetParseError "), 1u);
}

TEST_F(QuorvexUtilTest, DefaultHooksLogTheirLines) {
    RecordingScreen screen;
    QuorvexUtil& base = screen;
    // The qualified name bypasses virtual dispatch; a plain call through base would land in
    // RecordingScreen's override.
    base.QuorvexUtil::getBuyResult(1, 1);
    EXPECT_EQ(base.QuorvexUtil::getDiamonds(), 0);
    base.QuorvexUtil::setUserPic();
    base.QuorvexUtil::getMsgResult();
    base.QuorvexUtil::getFbState(7);
    // RecordingScreen does not override the login and logout callbacks, so a delivered answer runs
    // the inherited ones.
    RecordingHost::deliver(answer(screen.getGroupName(), "FbLoginCallBack", "{}"));
    RecordingHost::deliver(answer(screen.getGroupName(), "FbLogoutCallBack", "{}"));
    for (const char* line :
         {"QuorvexUtil :: getDiamonds", "UserPic :: setUserPic", "FbMsgCallBack getMsgResult",
          "QuorvexUtil::getFbState,state is 7", "QuorvexUtil :: FbLoginCallBack", "QuorvexUtil :: FbLogoutCallBack"})
        EXPECT_TRUE(log.has(line)) << line;
}

}   // namespace
