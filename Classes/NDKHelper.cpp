/*
 * Carries JSON messages between the game and its Java host. Outgoing values are converted to a
 * JSON tree, dumped as ASCII and passed to a static Java method. Incoming text is parsed at once
 * on the engine's thread, or queued on another thread until a frame starts, and then routed by
 * group and callback name to a registered callback or, failing that, to a receiver. Only the queue
 * has a lock; the callback list and the receiver map have none, so they must be used from the
 * engine's thread alone.
 */
#include "NDKHelper.h"

#include <jansson.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Scheduler.h"

namespace {

struct JsonDeleter {
    // Gives back one reference, so a JsonPtr may hold only a reference it owns. The members that
    // json_object_get returns are borrowed and must stay raw pointers.
    void operator()(json_t* json) const { json_decref(json); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

}   // namespace

std::vector<NDKCallbackNode>& NDKHelper::selectorList() {
    // Created on first use, so a static initialiser elsewhere can register before this file's own
    // statics are ready.
    static std::vector<NDKCallbackNode>* list = new std::vector<NDKCallbackNode>();   // outlives statics
    return *list;
}

void NDKHelper::AddSelector(const std::string& groupName, const std::string& name, const NDKCallback& callback) {
    engine::logDebug("NDKHelper::AddSelector>>> groupName: %s,FunName: %s", groupName.c_str(), name.c_str());
    // Appending may move the vector's storage, so references into getSelectorList() do not survive
    // a registration.
    selectorList().emplace_back(groupName, name, callback);
}

std::map<std::string, NDKCallback>& NDKHelper::receivers() {
    static auto* map = new std::map<std::string, NDKCallback>();   // outlives statics
    return *map;
}

// Unlike AddSelector, a second call for the same name replaces the first. Empty callbacks are
// never stored, which lets HandleMessageNew call what it finds without testing it.
void NDKHelper::SetReceiver(const std::string& name, const NDKCallback& callback) {
    if (callback)
        receivers()[name] = callback;
    else
        receivers().erase(name);
}

void NDKHelper::RemoveSelectorsInGroup(const std::string& groupName) {
    auto& list = selectorList();
    const int before = int(list.size());
    std::vector<NDKCallbackNode> kept;
    kept.reserve(list.size());
    for (auto& node : list)
        if (node.getGroup() != groupName) kept.push_back(node);
    // After the swap, kept holds the old nodes until the function returns. A groupName that refers
    // into one of them is therefore still valid for the log line, and the callbacks are destroyed
    // only once the list is complete again.
    list.swap(kept);
    engine::logDebug(
        "NDKHelper::RemoveSelectorsInGroup groupName is %s----selectorList Size %i----selectorList Left Size "
        "%i",
        groupName.c_str(), before, int(list.size()));
}

void NDKHelper::RemoveAtIndex(int index) {
    auto& list = selectorList();
    if (index < 0 || size_t(index) >= list.size()) return;
    // Removing index 1 from A, B, C, D leaves A, D, C. Among duplicates this can change which one
    // is found first.
    list[size_t(index)] = list.back();
    list.pop_back();
}

void NDKHelper::HandleMessageNew(json_t* groupName, json_t* methodName, const std::string& text) {
    engine::logDebug("NDKHelper>>>>> HandleMessageNew,methodParams: %s ", text.c_str());
    // A message lacking either member is dropped without a log line; one whose member has the
    // wrong type is logged below.
    if (!groupName || !methodName) return;
    // Both pointers borrow from the parsed message, so the caller must keep its JSON root alive
    // until dispatch is over.
    const char* group = json_string_value(groupName);
    const char* method = json_string_value(methodName);
    if (!group || !method) {
        engine::logWarning("NDKHelper>>>>> to_group and calling_method_name must be strings: message dropped");
        return;
    }
    for (const auto& node : selectorList()) {
        if (node.getGroup() == group && node.getName() == method) {
            // A copy: the callback may close its screen, which removes this very node.
            NDKCallback callback = node.getCallback();
            // A matching node with an empty callback still uses up the message: neither a later
            // duplicate nor the receiver gets it.
            if (callback) callback(text);
            // The callback may have added or removed nodes, which invalidates the loop's
            // iterators, so the loop must not continue.
            return;
        }
    }
    auto receiver = receivers().find(method);
    if (receiver == receivers().end()) return;
    engine::logDebug("NDKHelper>>>>> no screen of group %s takes %s: its receiver does", group, method);
    // Copied because the receiver may replace or remove itself through SetReceiver while it runs.
    NDKCallback callback = receiver->second;
    callback(text);
}

void NDKHelper::HandleIncoming(const std::string& text) {
    json_error_t error;
    // The length is passed, so the text needs no terminator. Without flags the parser accepts only
    // an object or an array at the top; an array has no members to look up, so it ends as a silent
    // drop in HandleMessageNew.
    JsonPtr root(json_loadb(text.data(), text.size(), 0, &error));
    if (!root) {
        engine::logWarning("error: on line %d: %s", error.line, error.text);
        return;
    }
    json_t* group = json_object_get(root.get(), "to_group");
    json_t* method = json_object_get(root.get(), "calling_method_name");
    HandleMessageNew(group, method, text);
}

// Works depth first and tests the type at run time; a null pointer matches no type and gives null.
// The values must form a tree, since a container that held itself would never finish.
json_t* NDKValueToJson(const engine::Ref* value) {
    if (auto* dict = dynamic_cast<const engine::Dictionary*>(value)) {
        json_t* object = json_object();
        for (const auto& entry : dict->entries()) {
            json_t* member = NDKValueToJson(entry.second);
            // The _new calls take over the member's reference even when they fail, so it must not
            // be released here.
            if (member) json_object_setn_new(object, entry.first.data(), entry.first.size(), member);
        }
        return object;
    }
    if (auto* array = dynamic_cast<const engine::Array*>(value)) {
        json_t* list = json_array();
        for (const engine::Ref* item : array->items()) {
            json_t* element = NDKValueToJson(item);
            // Skipped elements leave no gap: if the middle one of three cannot be converted, the
            // third moves to index 1.
            if (element) json_array_append_new(list, element);
        }
        return list;
    }
    if (auto* string = dynamic_cast<const engine::String*>(value)) {
        const std::string& text = string->getString();
        // Jansson checks the bytes and returns null when they are not valid UTF-8.
        json_t* json = json_stringn(text.data(), text.size());
        if (!json) engine::logWarning("NDKHelper: a text that is not UTF-8 is left out of the message");
        return json;
    }
    return nullptr;
}

extern "C" void SendMessageWithParams(const std::string& methodName, engine::Ref* params) {
    if (methodName.empty()) return;
    JsonPtr root(json_object());
    json_object_set_new(root.get(), "calling_method_name", json_stringn(methodName.data(), methodName.size()));
    if (params) {
        json_t* converted = NDKValueToJson(params);
        // Parameters that convert to nothing leave the key out; the message itself is still sent.
        if (converted) json_object_set_new(root.get(), "calling_method_params", converted);
    }
    engine::jni::StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD,
                                          NDKHelper::HOST_SIGNATURE))
        return;
    char* text = json_dumps(root.get(), JSON_COMPACT | JSON_ENSURE_ASCII);
    if (!text) return;
    // The text is ASCII (every other character escaped), which modified UTF-8 spells alike.
    jstring javaText = info.env->NewStringUTF(text);
    // json_dumps allocates with malloc by default, and NewStringUTF has made its own copy by now.
    std::free(text);
    if (!javaText) {
        // A failed NewStringUTF leaves a Java exception pending, and most JNI calls are not
        // allowed until it is cleared.
        info.env->ExceptionClear();
        engine::logError("NDKHelper: no Java String for the message; nothing sent");
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID, javaText);
    // Taken off straight after the call, so that it neither disturbs later JNI calls nor surfaces
    // in Java code further up.
    const std::string thrown = engine::jni::takeException(info.env);
    if (!thrown.empty()) NDKHelper::ReportHostFailure(thrown);
    // Local references are otherwise freed only on return to Java, so a long native run that sends
    // many messages would pile them up.
    info.env->DeleteLocalRef(javaText);
}

void sendUserActions(engine::String* group, engine::String* eventCode, engine::String* callback, engine::String* info) {
    if (!group || !eventCode) {
        engine::logWarning("sendUserActions: a group and an event code are required; nothing sent");
        return;
    }
    engine::Dictionary* params = engine::Dictionary::create();
    params->setObject(group, "to_group");
    params->setObject(eventCode, "eventcode");
    // An optional argument that is null leaves its key out rather than sending an empty value.
    if (callback) params->setObject(callback, "to_be_called");
    if (info) params->setObject(info, "info");
    SendMessageWithParams("userActions", params);
}

void AddSelector(const std::string& groupName, const std::string& name, const NDKCallback& callback) {
    NDKHelper::AddSelector(groupName, name, callback);
}

// Removes the whole group, not a single callback.
void RemoveSelector(const std::string& groupName) { NDKHelper::RemoveSelectorsInGroup(groupName); }

namespace {

std::set<std::string>& reportedHostFailures() {
    static auto* kinds = new std::set<std::string>();
    return *kinds;
}

}   // namespace

void NDKHelper::ReportHostFailure(const std::string& thrown) {
    // The class name is the part before the first colon: "java.lang.IllegalStateException: no
    // activity" counts as "java.lang.IllegalStateException". Without a colon, find gives npos and
    // the whole text is the kind.
    const std::string kind = thrown.substr(0, thrown.find(':'));
    // insert reports false for a kind already in the set, which silences repeats even when their
    // messages differ.
    if (!reportedHostFailures().insert(kind).second) return;
    engine::logWarning("NDKHelper: the host's %s threw %s; the game goes on", HOST_METHOD, thrown.c_str());
}

void NDKHelper::ForgetHostFailures() { reportedHostFailures().clear(); }

namespace {

// Answers handed in off the engine's thread, oldest first, for the start of its next frame.
struct AnswerQueue {
    // Guards answers; held only while texts are moved in, moved out or counted, never while a
    // callback runs.
    std::mutex mutex;
    std::deque<std::string> answers;
};

AnswerQueue& answerQueue() {
    static auto* queue = new AnswerQueue();   // a host thread may still answer during exit
    return *queue;
}

// Each frame starts by handing over what waited; registered before any frame can run.
const bool answerDeliveryInstalled = [] {
    engine::Director::instance().addFrameStartService([] { NDKHelper::DeliverQueuedAnswers(); });
    return true;
}();

// Under a real VM only the thread inside a run or frame is the engine's; with the stand-in, while
// no thread claims the engine, every thread counts as its thread.
bool onEnginesThread() {
    const engine::Scheduler& scheduler = engine::Scheduler::instance();
    return engine::jni::underJavaVM() ? scheduler.isClaimedByThisThread() : scheduler.isMainThread();
}

}   // namespace

void NDKHelper::QueueAnswer(std::string text) {
    AnswerQueue& queue = answerQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.answers.push_back(std::move(text));
}

size_t NDKHelper::DeliverQueuedAnswers() {
    (void)answerDeliveryInstalled;
    AnswerQueue& queue = answerQueue();
    std::deque<std::string> due;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        // With 150 answers waiting, three frames take 64, 64 and 22.
        const size_t n = std::min(queue.answers.size(), MOST_ANSWERS_PER_FRAME);
        due.insert(due.end(), std::make_move_iterator(queue.answers.begin()),
                   std::make_move_iterator(queue.answers.begin() + std::ptrdiff_t(n)));
        // The moves above left hollow strings at the front, which must go before the lock is
        // released.
        queue.answers.erase(queue.answers.begin(), queue.answers.begin() + std::ptrdiff_t(n));
    }
    // Runs without the lock, because a callback may lead to QueueAnswer, which locks the same
    // non-recursive mutex. Anything queued meanwhile waits for the next call.
    for (const std::string& text : due) HandleIncoming(text);
    return due.size();
}

size_t NDKHelper::QueuedAnswers() {
    AnswerQueue& queue = answerQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // Other threads may add answers as soon as the lock is released, so the count is only a
    // snapshot.
    return queue.answers.size();
}

extern "C" JNIEXPORT void JNICALL Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler(JNIEnv* env, jobject,
                                                                                          jstring text) {
    if (!env || !text) return;
    // Converted before the thread check because the jstring is a local reference, valid only on
    // this thread and during this call; the queue needs its own copy.
    std::string message = engine::jni::toUtf8(env, text);
    // The callbacks change screens and the store: only the engine's thread runs them.
    if (!onEnginesThread()) {
        NDKHelper::QueueAnswer(std::move(message));
        return;
    }
    // Dispatched before control returns to Java, so it can overtake answers still in the queue.
    NDKHelper::HandleIncoming(message);
}

std::string NDKHelper::AnswerText(const std::string& group, const std::string& callback, const std::string& params) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("to_group");
    writer.String(group.c_str(), rapidjson::SizeType(group.size()));
    writer.Key("calling_method_name");
    writer.String(callback.c_str(), rapidjson::SizeType(callback.size()));
    writer.Key("calling_method_params");
    // RawValue copies the text without checking or escaping it, whereas the two names above are
    // escaped as JSON strings.
    writer.RawValue(params.c_str(), params.size(), rapidjson::kObjectType);
    writer.EndObject();
    return buffer.GetString();
}
