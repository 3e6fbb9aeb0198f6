/*
 * Checks the bridge between game and host in both directions. An incoming JSON text names a group
 * and a callback, and the first matching entry of the selector list is called with the whole text;
 * an outgoing call turns its parameters into one JSON message and passes it to a static Java
 * method through the engine's JNI layer. The selector list is static and may hold entries from
 * elsewhere, so tests measure against its size at the start. Once a main thread is claimed,
 * answers from other threads wait in a queue for the next frames.
 */
#include <jansson.h>

#include <thread>

#include "HostTestUtil.h"
#include "NDKHelper.h"
#include "QuorvexUtil.h"
#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Scheduler.h"
#include "engine/Value.h"

namespace {

class NDKHelperTest : public HostTest {
protected:
    // The callbacks capture the fixture, so they have to leave the static list before the fixture
    // is destroyed.
    void TearDown() override {
        for (const char* g : {"g", "h", "other"}) NDKHelper::RemoveSelectorsInGroup(g);
        HostTest::TearDown();
    }
    std::vector<std::string> calls;
    // The tag is copied into the callback and put before the text, so one list shows both who was
    // called and in what order.
    NDKCallback record(const std::string& tag) {
        return [this, tag](const std::string& text) { calls.push_back(tag + ":" + text); };
    }
};

TEST_F(NDKHelperTest, FirstOfTwoSameNamedCallbacksIsCalledWithTheWholeText) {
    AddSelector("g", "Cb", record("first"));
    AddSelector("g", "Cb", record("second"));
    AddSelector("h", "Cb", record("other group"));
    std::string text = answer("g", "Cb", "{\"x\":1}");
    RecordingHost::deliver(text);
    EXPECT_EQ(calls, std::vector<std::string>{"first:" + text});
    // One line for the answer, at debug: the host's text is not shown by default.
    EXPECT_TRUE(log.has("NDKHelper>>>>> HandleMessageNew,methodParams: " + text + " "));
    // The text may turn up in one line only, and the next check wants that line at debug level.
    EXPECT_EQ(log.countContaining(text), 1u);
    EXPECT_EQ(log.countShownByDefaultContaining(text), 0u);
}

TEST_F(NDKHelperTest, MessagesWithoutAMatchOrWithBadMembersCallNothing) {
    AddSelector("g", "Cb", record("cb"));
    // The first two are well formed and simply match nobody: group and name must both agree with
    // an entry. The others lack one of the two, hold it as something other than a string, or are
    // no object at all.
    const std::vector<std::string> texts = {
        answer("g", "Other", "{}"),
        answer("other", "Cb", "{}"),
        "{\"calling_method_name\":\"Cb\"}",                  // no group
        "{\"to_group\":\"g\"}",                              // no callback name
        "{\"to_group\":5,\"calling_method_name\":\"Cb\"}",   // a group that is not a string
        "{\"to_group\":\"g\",\"calling_method_name\":[\"Cb\"]}",
        "[\"g\",\"Cb\"]",   // not an object
    };
    for (const auto& text : texts) RecordingHost::deliver(text);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.countStartingWith("NDKHelper>>>>> to_group and calling_method_name must be strings"), 2u);
}

TEST_F(NDKHelperTest, InvalidJsonPrintsTheParserLineAndMessageAndCallsNothing) {
    AddSelector("g", "Cb", record("cb"));
    struct Case {
        std::string text;
        int line;
    };
    // In the first case the parser trips over the brace after the trailing comma, which stands on
    // the third line. The last one starts with a complete object naming a real callback, yet the
    // text after it makes the whole answer invalid.
    const Case cases[] = {
        {"{\"to_group\":\"g\",\n\"calling_method_name\":\"Cb\",\n}", 3},
        {"not json", 1},
        {"", 1},
        {"{\"to_group\":\"g\",\"calling_method_name\":\"Cb\"} trailing", 1},
    };
    for (const auto& c : cases) {
        json_error_t expected;
        // Takes the expected wording from the parser itself, so the test holds whatever message
        // the library in use gives.
        EXPECT_EQ(json_loads(c.text.c_str(), 0, &expected), nullptr);
        RecordingHost::deliver(c.text);
        const std::string line = "error: on line " + std::to_string(c.line) + ": " + expected.text;
        EXPECT_EQ(log.lines.back(), line) << c.text;
        EXPECT_EQ(log.levels.back(), engine::LogLevel::Warning) << c.text;
        EXPECT_EQ(expected.line, c.line) << c.text;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(NDKHelperTest, RemovingAGroupKeepsTheOrderOfTheOthers) {
    AddSelector("g", "A", record("gA"));
    AddSelector("h", "A", record("hA"));
    AddSelector("g", "B", record("gB"));
    AddSelector("h", "B", record("hB"));
    AddSelector("other", "C", record("oC"));
    // Measured after adding, so the two entries of "g" account for the whole difference.
    size_t before = NDKHelper::getSelectorList().size();
    RemoveSelector("g");
    const auto& list = NDKHelper::getSelectorList();
    ASSERT_EQ(list.size(), before - 2);
    std::vector<std::string> tail;
    // Reads the last three entries, because the list may begin with entries that are not from this
    // test. Five were added and two removed, which leaves hA, hB and otherC in their old order.
    for (size_t i = list.size() - 3; i < list.size(); ++i) tail.push_back(list[i].getGroup() + list[i].getName());
    EXPECT_EQ(tail, (std::vector<std::string>{"hA", "hB", "otherC"}));
    // One event, one line.
    EXPECT_EQ(log.countStartingWith("NDKHelper::RemoveSelectorsInGroup"), 1u);
    EXPECT_TRUE(log.has("NDKHelper::RemoveSelectorsInGroup groupName is g----selectorList Size " +
                        std::to_string(before) + "----selectorList Left Size " + std::to_string(before - 2)));
}

TEST_F(NDKHelperTest, RemoveAtIndexMovesTheLastNodeIntoTheSlot) {
    size_t base = NDKHelper::getSelectorList().size();
    AddSelector("g", "A", record("a"));
    AddSelector("g", "B", record("b"));
    AddSelector("g", "C", record("c"));
    // Removal by index does not keep the order, unlike removal by group: from a, b, c the first
    // goes, the last takes its slot, and c, b remain. The two calls after it are out of range and
    // must change nothing.
    NDKHelper::RemoveAtIndex(int(base));
    NDKHelper::RemoveAtIndex(-1);
    NDKHelper::RemoveAtIndex(int(base) + 5);
    const auto& list = NDKHelper::getSelectorList();
    ASSERT_EQ(list.size(), base + 2);
    EXPECT_EQ(list[base].getName(), "C");
    EXPECT_EQ(list[base + 1].getName(), "B");
}

TEST_F(NDKHelperTest, ACallbackMayRemoveItsOwnGroupWhileItRuns) {
    AddSelector("g", "Cb", [this](const std::string& text) {
        // This erases the list entry the call came from. The bridge must keep the callable alive
        // until it returns, or the captured pointer used on the next line would already be gone.
        RemoveSelector("g");
        calls.push_back("ran:" + text);   // the callback object must still be alive here
    });
    RecordingHost::deliver(answer("g", "Cb", "{}"));
    // The second answer finds no entry any more, so the count stays at one.
    RecordingHost::deliver(answer("g", "Cb", "{}"));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NDKHelperTest, SendUserActionsWithoutCallbackAndInfoSendsExactlyGroupAndEventCode) {
    sendUserActions(engine::String::create("AdsNormalGroup"), engine::String::create("showFull"), nullptr, nullptr);
    ASSERT_EQ(host.messages().size(), 1u);
    // Compares the whole text, which fixes the order of the members as well and shows that a null
    // callback or info leaves no member behind.
    EXPECT_EQ(host.messages()[0],
              "{\"calling_method_name\":\"userActions\",\"calling_method_params\":"
              "{\"to_group\":\"AdsNormalGroup\",\"eventcode\":\"showFull\"}}");

    sendUserActions(engine::String::create("g"), engine::String::create("buyGoods"),
                    engine::String::create("BuyCallBack"), engine::String::create("3"));
    EXPECT_EQ(sentParams(host.messages()[1]), (std::map<std::string, std::string>{{"", "userActions"},
                                                                                  {"to_group", "g"},
                                                                                  {"eventcode", "buyGoods"},
                                                                                  {"to_be_called", "BuyCallBack"},
                                                                                  {"info", "3"}}));

    // Group and event code are both required. With either one null nothing goes out, so the count
    // stays at the two messages sent above.
    sendUserActions(nullptr, engine::String::create("showFull"), nullptr, nullptr);
    sendUserActions(engine::String::create("g"), nullptr, nullptr, nullptr);
    EXPECT_EQ(host.messages().size(), 2u);
}

TEST_F(NDKHelperTest, NonAsciiTextGoesOutAsUnicodeEscapes) {
    sendUserActions(engine::String::create("g"), engine::String::create("x"), nullptr,
                    engine::String::create("Привет ☃ 😀 é"));
    ASSERT_EQ(host.messages().size(), 1u);
    const std::string& text = host.messages()[0];
    // A character beyond U+FFFF takes two escapes. For the emoji U+1F600, taking away 0x10000
    // leaves 0xF600; its upper ten bits are 0x3D and its lower ten 0x200, which gives D83D and
    // DE00.
    EXPECT_NE(text.find("\"info\":\"\\u041F\\u0440\\u0438\\u0432\\u0435\\u0442 \\u2603 \\uD83D\\uDE00 \\u00E9\""),
              std::string::npos)
        << text;
    // The cast matters where char is signed: there a byte from 0x80 up is negative, and without
    // the cast it would pass the comparison.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; }));
}

TEST_F(NDKHelperTest, ParametersConvertInKeyOrderAndLeaveOutOtherObjects) {
    // A reference-counted object that is neither string, array nor dictionary, so the conversion
    // has no JSON form for it and skips it.
    class Opaque : public engine::Ref {};
    auto* inner = engine::Array::create();
    inner->addObject(engine::String::create("a"));
    inner->addObject(new Opaque());   // left out
    // The array holds its own reference; this drops the one from new, leaving the array as sole
    // owner. The object put into the dictionary is treated the same way below.
    inner->items().back()->release();
    auto* nested = engine::Dictionary::create();
    nested->setObject(engine::String::create("v"), "k");
    inner->addObject(nested);
    auto* params = engine::Dictionary::create();
    params->setObject(engine::String::create("1"), "zeta");
    params->setObject(inner, "alpha");
    auto* opaque = new Opaque();
    params->setObject(opaque, "gone");
    opaque->release();
    // These bytes are not UTF-8 and cannot be written as a JSON string, so the entry is left out
    // while the rest of the message still goes.
    params->setObject(engine::String::create(std::string("\xff\xfe", 2)), "not utf8");
    params->setObject(engine::String::create("tab\t\"q\""), "mid");

    SendMessageWithParams("m", params);
    SendMessageWithParams("bare", nullptr);
    SendMessageWithParams("", params);   // no method: nothing
    ASSERT_EQ(host.messages().size(), 2u);
    // Members go out in the order they were set, not sorted: "zeta" comes before "alpha". Of the
    // array's three items the unknown object leaves no gap and no null.
    EXPECT_EQ(host.messages()[0],
              "{\"calling_method_name\":\"m\",\"calling_method_params\":"
              "{\"zeta\":\"1\",\"alpha\":[\"a\",{\"k\":\"v\"}],\"mid\":\"tab\\t\\\"q\\\"\"}}");
    EXPECT_EQ(host.messages()[1], "{\"calling_method_name\":\"bare\"}");
}

// Uses no fixture, because HostTest holds a RecordingHost for the whole test and the Java method
// would then be there.
TEST(NDKHelperNoHost, WithoutTheJavaMethodNothingIsSentAndNothingLeaks) {
    LogCapture log;
    size_t strings = engine::jni::liveLocalStrings();
    sendUserActions(engine::String::create("g"), engine::String::create("x"), nullptr, nullptr);
    EXPECT_EQ(log.countStartingWith("jni: "), 1u);
    {
        // The method exists while this host lives. After the block it is gone again, and the next
        // send fails as the first did, with one more log line.
        RecordingHost host;
        sendUserActions(engine::String::create("g"), engine::String::create("x"), nullptr, nullptr);
        EXPECT_EQ(host.messages().size(), 1u);
    }
    sendUserActions(engine::String::create("g"), engine::String::create("x"), nullptr, nullptr);
    EXPECT_EQ(log.countStartingWith("jni: "), 2u);
    // Sends with and without the method must both give back their local strings; under JNI these
    // are freed only when deleted or when the native call returns.
    EXPECT_EQ(engine::jni::liveLocalStrings(), strings);
    // There is no fixture here to drain the pool, so the strings created above are let go by hand.
    engine::AutoreleasePool::instance().drain();
}

TEST(NDKHelperJni, TheEnvironmentFindsOnlyInstalledStringMethods) {
    JNIEnv* env = engine::jni::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env, engine::jni::getEnv());
    std::vector<std::string> got;
    engine::jni::setStaticStringMethod("a/B", "m", [&](const std::string& s) { got.push_back(s); });

    engine::jni::StaticMethodInfo info;
    // Class, method name and signature are each wrong once, and any one of them is enough to make
    // the lookup fail.
    EXPECT_FALSE(engine::jni::getStaticMethodInfo(info, "a/C", "m", engine::jni::STRING_METHOD_SIGNATURE));
    EXPECT_FALSE(engine::jni::getStaticMethodInfo(info, "a/B", "n", engine::jni::STRING_METHOD_SIGNATURE));
    EXPECT_FALSE(engine::jni::getStaticMethodInfo(info, "a/B", "m", "(I)V"));
    // A failed lookup must not leave an exception pending, since most JNI calls are not allowed
    // while one is.
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_TRUE(engine::jni::getStaticMethodInfo(info, "a/B", "m", engine::jni::STRING_METHOD_SIGNATURE));
    jstring s = env->NewStringUTF("héllo");
    // Counts bytes and not characters: the é takes two in UTF-8, so five letters give 6.
    EXPECT_EQ(env->GetStringUTFLength(s), 6);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, s);
    env->DeleteLocalRef(s);
    EXPECT_EQ(got, std::vector<std::string>{"héllo"});

    // The installed function refers to a local vector, so it has to be taken out before the test
    // returns.
    engine::jni::setStaticStringMethod("a/B", "m", nullptr);
    EXPECT_FALSE(engine::jni::getStaticMethodInfo(info, "a/B", "m", engine::jni::STRING_METHOD_SIGNATURE));
}

}   // namespace

namespace {

// Texts cross the boundary through a string's UTF-16 code units, as a Java VM holds them.
TEST(NDKHelperJni, TextsCrossAsUtf16BothWays) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string chars;
        std::string back;   // the UTF-8 read back from the String
    };
    // Text that is not valid UTF-8 is replaced, not refused, and so does not come back as it went
    // in. A stray byte becomes one U+FFFD, while a surrogate encoded in three bytes becomes three,
    // one for each byte.
    const Case cases[] = {
        {"ascii", "plain", u"plain", "plain"},
        {"latin", "h\xC3\xA9", u"h\u00E9", "h\xC3\xA9"},
        {"emoji outside the BMP", "\xF0\x9F\x98\x80!", u"\xD83D\xDE00!", "\xF0\x9F\x98\x80!"},
        {"a stray byte",
         "a\xFF"
         "b",
         u"a\uFFFDb",
         "a\xEF\xBF\xBD"
         "b"},
        {"an encoded surrogate", "\xED\xA0\xBD", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", "", u"", ""},
    };
    JNIEnv* env = engine::jni::getEnv();
    const size_t live = engine::jni::liveLocalStrings();
    for (const Case& c : cases) {
        jstring s = engine::jni::newString(env, c.utf8);
        ASSERT_NE(s, nullptr) << c.name;
        const jsize length = env->GetStringLength(s);
        std::u16string chars(size_t(length), u'\0');
        // Copies exactly the given number of units and no terminator. The empty string is skipped,
        // as there is nothing to copy.
        if (length > 0) env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(&chars[0]));
        EXPECT_EQ(chars, c.chars) << c.name;
        EXPECT_EQ(engine::jni::toUtf8(env, s), c.back) << c.name;
        env->DeleteLocalRef(s);
    }
    // A lone surrogate in a Java string is not a character: it reads as U+FFFD.
    const jchar lone[] = {u'x', 0xD83D, u'y'};
    jstring s = env->NewString(lone, 3);
    EXPECT_EQ(engine::jni::toUtf8(env, s), "x\xEF\xBF\xBDy");
    env->DeleteLocalRef(s);
    EXPECT_EQ(engine::jni::liveLocalStrings(), live);
}

TEST_F(NDKHelperTest, AnAnswerFromAnotherThreadWaitsForTheClaimedMainThread) {
    AddSelector("g", "Cb", record("cb"));
    const std::string text = answer("g", "Cb", "{}");
    // Without a claim an answer runs its callback at once; with one, an answer from another thread
    // is only queued. The claim is global, so it is released again before the test ends.
    engine::Scheduler::instance().claimMainThread();
    std::thread other([&] { RecordingHost::deliver(text); });
    // Joining first makes the check certain: the answer has been delivered, and the callback is
    // still waiting for a frame on this thread.
    other.join();
    EXPECT_TRUE(calls.empty());
    engine::Director::instance().step(1.0f / 60);
    engine::Scheduler::instance().releaseMainThread();
    EXPECT_EQ(calls, std::vector<std::string>{"cb:" + text});
}

// A host answering without pause: each frame hands over a bounded share of what waited when it
// began, oldest first; answers queued meanwhile wait; none is lost nor handled twice.
TEST_F(NDKHelperTest, AFrameHandsOverABoundedShareOfTheQueuedAnswersInOrder) {
    // Two full frames and a rest of five, so both the limit and a partly filled frame are seen.
    const size_t total = NDKHelper::MOST_ANSWERS_PER_FRAME * 2 + 5;
    AddSelector("g", "Cb", [this, total](const std::string& text) {
        calls.push_back(text);
        // The last callback queues one more answer from inside a frame. That frame must not take
        // it, although it is well below its limit by then.
        if (calls.size() == total) NDKHelper::QueueAnswer(answer("g", "Cb", "{\"n\":\"late\"}"));
    });
    engine::Scheduler::instance().claimMainThread();
    std::thread producer([&] {
        for (size_t i = 0; i < total; ++i)
            RecordingHost::deliver(answer("g", "Cb", "{\"n\":" + std::to_string(i) + "}"));
    });
    producer.join();
    ASSERT_TRUE(calls.empty());
    std::vector<size_t> perFrame;
    // Ten frames are more than enough; the bound keeps the test from running forever should the
    // queue not empty.
    while (NDKHelper::QueuedAnswers() > 0 && perFrame.size() < 10) {
        const size_t before = calls.size();
        engine::Director::instance().step(1.0f / 60);
        perFrame.push_back(calls.size() - before);
    }
    engine::Scheduler::instance().releaseMainThread();
    const size_t most = NDKHelper::MOST_ANSWERS_PER_FRAME;
    // The third frame finds five answers waiting and handles those; the late one was queued during
    // it and gets a fourth frame to itself.
    EXPECT_EQ(perFrame, (std::vector<size_t>{most, most, 5, 1}));
    ASSERT_EQ(calls.size(), total + 1);
    for (size_t i = 0; i < total; ++i) EXPECT_EQ(calls[i], answer("g", "Cb", "{\"n\":" + std::to_string(i) + "}"));
    EXPECT_EQ(calls.back(), answer("g", "Cb", "{\"n\":\"late\"}"));
}

TEST_F(NDKHelperTest, AnAnswerWithAnEmojiReachesItsCallbackIntact) {
    AddSelector("g", "Cb", record("cb"));
    // The emoji goes in as raw UTF-8, not as an escape, and the callback must get the very same
    // bytes after the trip through the string's UTF-16 form.
    const std::string text = answer("g", "Cb", "{\"uname\":\"Ann \xF0\x9F\x98\x80\"}");
    RecordingHost::deliver(text);
    EXPECT_EQ(calls, std::vector<std::string>{"cb:" + text});
}

}   // namespace
