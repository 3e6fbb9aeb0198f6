/*
 * Registers itself as the static Java method the game calls and keeps each text in order of
 * arrival. A test can then read what is new, look up the newest request for a callback and build
 * the answer to it, which deliver() passes to the game's native entry.
 */
#include "RecordingHost.h"

#include <rapidjson/document.h>

#include "NDKHelper.h"
#include "engine/Jni.h"

RecordingHost::RecordingHost(std::function<void(const std::string& text)> forward) {
    // The handler holds `this`, so the destructor must take it away again.
    engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD,
                                       [this, forward = std::move(forward)](const std::string& text) {
                                           messages_.push_back(text);
                                           if (forward) forward(text);
                                       });
}

RecordingHost::~RecordingHost() {
    engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD, nullptr);
}

std::vector<std::string> RecordingHost::takeNew() {
    // taken_ counts the texts already handed out: with five recorded and three taken, the last two
    // are returned.
    std::vector<std::string> fresh(messages_.begin() + long(taken_), messages_.end());
    taken_ = messages_.size();
    return fresh;
}

void RecordingHost::clear() {
    messages_.clear();
    // Left as it was, taken_ would point past the end of the emptied list.
    taken_ = 0;
}

void RecordingHost::deliver(const std::string& text) {
    engine::jni::callNative(&Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler, text);
}

bool RecordingHost::groupForCallback(const std::string& callback, std::string& group) const {
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
        rapidjson::Document doc;
        doc.Parse(it->c_str());
        // Texts that are not requests of the expected shape are passed over.
        if (doc.HasParseError() || !doc.IsObject()) continue;
        auto params = doc.FindMember("calling_method_params");
        if (params == doc.MemberEnd() || !params->value.IsObject()) continue;
        auto called = params->value.FindMember("to_be_called");
        auto to = params->value.FindMember("to_group");
        if (called == params->value.MemberEnd() || to == params->value.MemberEnd()) continue;
        if (!called->value.IsString() || !to->value.IsString() || callback != called->value.GetString()) continue;
        group = to->value.GetString();
        return true;
    }
    return false;
}

std::string RecordingHost::replyText(const std::string& callback, const std::string& paramsJson) const {
    std::string group;
    if (!groupForCallback(callback, group)) return "";
    return NDKHelper::AnswerText(group, callback, paramsJson);
}
