// reef-sim's host commands over the recording host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "QuorvexUtil.h"
#include "Sim.h"
#include "SimCommands.h"

namespace {

// A screen that buys, for this test binary only: `test-buy PACK` opens it and asks for the pack;
// `print test-buy` prints what its purchase answer said.
class Buyer final : public QuorvexUtil {
public:
    // Kept as "SKU RESULT", so an answer for pack 4 with result 1 reads "4 1"; it stays "none"
    // until an answer arrives.
    void getBuyResult(int sku, int result) override { answer = std::to_string(sku) + " " + std::to_string(result); }
    std::string answer = "none";
};

// Shared by the two commands and the session hook below. As a local static it is created on first
// use, whatever order the objects at namespace scope are set up in.
std::unique_ptr<Buyer>& buyer() {
    static std::unique_ptr<Buyer> b;
    return b;
}

// Constructing this object registers the command, before main runs the tests. On a second test-buy
// the new Buyer is built before the assignment destroys the old one, so both exist for a moment.
const sim::Command buyCommand("test-buy", [](sim::Context&, const sim::Args& args) {
    buyer() = std::make_unique<Buyer>();
    buyer()->addBuyEvent(args[1]);
});
const sim::Print buyPrint("test-buy", [](sim::Context& sim, const sim::Args&) {
    sim.print(buyer() ? buyer()->answer : "no buyer");
});
// Drops the buyer through the second hook. Without it the static would keep the screen alive after
// its session and show its answer to the next script.
const sim::SessionHooks buyerLifetime(nullptr, [](sim::Context&) { buyer().reset(); });

struct Result {
    int code;
    std::string out, err;
};

Result runScript(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    // The "-" makes the run read its script from the stream `in`, so everything happens inside the
    // test process.
    int code = sim::run({"run", "-"}, in, out, err);
    return {code, out.str(), err.str()};
}

TEST(SimHost, PrintHostListsEachOutgoingMessageOnce) {
    const Result r = runScript("start\nprint host\nprint host\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // Printing takes the messages: the second print host has nothing left and gives "-".
    EXPECT_EQ(r.out,
              "{\"calling_method_name\":\"userActions\",\"calling_method_params\":"
              "{\"to_group\":\"AdsNormalGroup\",\"eventcode\":\"showFull\"}}\n-\n");
}

TEST(SimHost, ReplyReachesTheGroupOfTheNewestRequestForTheCallback) {
    // Two screens ask under the same callback name, for pack 1 and then pack 4. The message to an
    // unknown group and the text that is not JSON must both leave the answer at "none"; only the
    // reply may change it.
    const Result r = runScript(
        "test-buy 1\n"
        "test-buy 4\n"   // a new screen, a new group: the reply goes to this one
        "print host\n"
        "host send "
        "{\"to_group\":\"nobody\",\"calling_method_name\":\"BuyCallBack\",\"calling_method_params\":{}}\n"
        "host send not json\n"
        "print test-buy\n"
        "host reply BuyCallBack {\"buyCallBack\":{\"resultCode\":1,\"sku\":4}}\n"
        "print test-buy\n"
        "print host\n");
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first, second, before, after, none;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, before);
    std::getline(lines, after);
    std::getline(lines, none);
    EXPECT_NE(first.find("\"eventcode\":\"buyGoods\",\"to_be_called\":\"BuyCallBack\",\"info\":\"1\""),
              std::string::npos)
        << first;
    EXPECT_NE(second.find("\"info\":\"4\""), std::string::npos) << second;
    EXPECT_EQ(before, "none");
    // Pack 4 with result 1, as the reply said.
    EXPECT_EQ(after, "4 1");
    EXPECT_EQ(none, "-");
    EXPECT_NE(r.err.find("error: on line 1: "), std::string::npos) << r.err;
}

TEST(SimHost, APurchaseInTheMapsShopIsCreditedWhenTheHostSaysSo) {
    std::istringstream in(
        "store set reward_time string 2030-1-1\n"   // no daily reward dialog in the way
        "start\n"
        "goto map\n"
        "wait 1\n"
        "tap Button_2\n"   // the coin counter's shop button
        "wait 1\n"
        "print host\n"
        "tap Button_1\n"   // the shop's first pack
        "wait 0.5\n"
        "print host\n"
        "host reply BuyCallBack {\"buyCallBack\":{\"resultCode\":0,\"sku\":0}}\n"
        "wait 0.5\n"
        "print store coin_num\n"
        "tap Button_1\n"   // asked again
        "wait 0.5\n"
        "host reply BuyCallBack {\"buyCallBack\":{\"resultCode\":1,\"sku\":0}}\n"
        "wait 0.5\n"
        "print store coin_num\n");
    std::ostringstream out, err;
    // The clock stands on the same day as the stored reward_time, which is what keeps the daily
    // reward dialog closed.
    ASSERT_EQ(sim::run({"--now", "2030-1-1-12-0-0", "run", "-"}, in, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    // One variable for each of the four prints. The first print host takes the advertisement out
    // of the way, so the second shows the purchase request alone.
    std::string ad, request, declined, bought;
    std::getline(lines, ad);
    std::getline(lines, request);
    std::getline(lines, declined);
    std::getline(lines, bought);
    EXPECT_NE(request.find("\"eventcode\":\"buyGoods\",\"to_be_called\":\"BuyCallBack\",\"info\":\"0\""),
              std::string::npos)
        << out.str();
    // A resultCode of 0 credits nothing: coin_num has still not been written and prints "-".
    EXPECT_EQ(declined, "-");
    // atoi turns "-" into 0, so a missing credit fails here too. The size of the pack is left
    // open.
    EXPECT_GT(std::atoi(bought.c_str()), 0) << out.str();
}

TEST(SimHost, ScriptErrors) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Both kinds of failure end in exit code 2: a command with the wrong arguments, and a
    // well-formed reply that no request is waiting for.
    const Case cases[] = {
        {"host reply BuyCallBack {}\n", "no outgoing message asked for BuyCallBack"},
        {"host reply BuyCallBack\n", "usage: host reply CALLBACK JSON"},
        {"host send\n", "usage: host send JSON"},
        {"host shout {}\n", "usage: host send JSON | host reply CALLBACK JSON"},
        {"print host now\n", "usage: print host"},
    };
    for (const auto& c : cases) {
        const Result r = runScript(c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << r.err;
    }
}

}   // namespace
