// The native side of the message bridge to the Android host.
//
// The game sends a message by calling the host's static Java method
// com/quorvex/bridge/HostBridge.RecieveCppMessage(String) with a JSON text
//   {"calling_method_name": NAME, "calling_method_params": PARAMS}
// and the host answers through the exported native function below with
//   {"to_group": GROUP, "calling_method_name": CALLBACK, "calling_method_params": {...}}.
// An answer reaches the first callback registered under that group and callback name, with the
// whole text (the callback reads its own payload); one that no callback takes goes to the
// receiver kept for its callback name, if there is one. Callbacks run on the engine's thread
// only, where registration happens too: an answer handed to the native function on any other
// thread is queued, and the next frame starts by handing over what waited. Under a real Java VM
// the engine's thread is the one inside a run or frame (engine::Scheduler's claim), so an answer
// from any other thread, between runs too, waits for the next frame; with the stand-in, while no
// thread claims the engine, every thread counts as its thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Jni.h"
#include "engine/Value.h"

struct json_t;

using NDKCallback = std::function<void(const std::string&)>;

// One registered callback.
class NDKCallbackNode {
public:
    NDKCallbackNode(const std::string& groupName, const std::string& name, const NDKCallback& callback)
        : callback_(callback), name_(name), groupName_(groupName) {}
    const NDKCallback& getCallback() const { return callback_; }
    const std::string& getName() const { return name_; }
    const std::string& getGroup() const { return groupName_; }

private:
    NDKCallback callback_;
    std::string name_;
    std::string groupName_;
};

class NDKHelper {
public:
    static constexpr const char* HOST_CLASS = "com/quorvex/bridge/HostBridge";
    static constexpr const char* HOST_METHOD = "RecieveCppMessage";
    static constexpr const char* HOST_SIGNATURE = "(Ljava/lang/String;)V";

    // Appends; duplicates are kept and the first one registered wins.
    static void AddSelector(const std::string& groupName, const std::string& name, const NDKCallback& callback);
    // The receiver of the messages named `name` that no registered callback takes (the group's
    // screen has gone, or the group is none of this run's): one per name, for the life of the
    // process; an empty callback removes it.
    static void SetReceiver(const std::string& name, const NDKCallback& callback);
    // Erases every callback of the group, keeping the order of the others.
    static void RemoveSelectorsInGroup(const std::string& groupName);
    // Moves the last callback into the slot (order not kept); an index out of range does nothing.
    static void RemoveAtIndex(int index);
    // Calls the first callback registered under the two members (strings) with the whole text,
    // or else the receiver of the callback name; absent or non-string members drop the message.
    static void HandleMessageNew(json_t* groupName, json_t* methodName, const std::string& text);
    // An incoming message: parses it (a parse error goes to standard error with the parser's
    // line and message) and dispatches it.
    static void HandleIncoming(const std::string& text);
    // The host's answer {"to_group": GROUP, "calling_method_name": CALLBACK,
    // "calling_method_params": PARAMS}, with PARAMS (a JSON object) spliced in as written, so
    // that a test host can hand the game a malformed payload on purpose.
    static std::string AnswerText(const std::string& group, const std::string& callback, const std::string& params);

    static const std::vector<NDKCallbackNode>& getSelectorList() { return selectorList(); }

    // The answer queue. A frame hands over at most this many of the answers queued before it
    // began, oldest first, so that a host answering without pause cannot hold up a frame; the
    // rest wait for the frames after it, none lost.
    static constexpr size_t MOST_ANSWERS_PER_FRAME = 64;
    static void QueueAnswer(std::string text);   // any thread
    static size_t DeliverQueuedAnswers();        // the engine's thread; how many it handed over
    static size_t QueuedAnswers();

    // The host's method threw `thrown` (its class and message): logged once per class of
    // exception until ForgetHostFailures(), which a host calls as each run begins.
    static void ReportHostFailure(const std::string& thrown);
    static void ForgetHostFailures();

private:
    static std::vector<NDKCallbackNode>& selectorList();
    static std::map<std::string, NDKCallback>& receivers();
};

// Converts a dictionary, array or string object to JSON (new reference); anything else, and a
// string that is not valid UTF-8, converts to nothing (null).
json_t* NDKValueToJson(const engine::Ref* value);

// Sends method `methodName` with the conversion of `params` (may be null). Nothing is sent for an
// empty name or when the host's Java method cannot be found.
extern "C" void SendMessageWithParams(const std::string& methodName, engine::Ref* params);

// Sends "userActions" with "to_group" and "eventcode", and "to_be_called" and "info" when given.
// The first two are required: without them nothing is sent (one log line).
void sendUserActions(engine::String* group, engine::String* eventCode, engine::String* callback, engine::String* info);
void AddSelector(const std::string& groupName, const std::string& name, const NDKCallback& callback);
void RemoveSelector(const std::string& groupName);

// The host's way in: the native method CPPNativeCallHandler of com/quorvex/bridge/HostBridge.
extern "C" JNIEXPORT void JNICALL Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler(JNIEnv* env, jobject thiz,
                                                                                          jstring text);
