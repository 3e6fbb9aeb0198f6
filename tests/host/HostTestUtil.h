// Shared by the host suite: a recording host, the captured log and the reading of what the game
// sent.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FaceBookUtil.h"
#include "RecordingHost.h"
#include "engine/Base.h"
#include "engine/Platform.h"
#include "engine/Store.h"

// Collects log lines, with their levels, while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            lines.push_back(line);
            levels.push_back(level);
        });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    size_t countStartingWith(const std::string& prefix) const {
        return size_t(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    size_t countContaining(const std::string& part) const {
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    // Lines at a level more urgent than debug, that is shown by default, holding `part`.
    size_t countShownByDefaultContaining(const std::string& part) const {
        size_t n = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (levels[i] != engine::LogLevel::Debug && lines[i].find(part) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;
    std::vector<engine::LogLevel> levels;
};

// The members of an outgoing message's "calling_method_params", each as text (strings as they
// are, other values as JSON), and its method name under "".
inline std::map<std::string, std::string> sentParams(const std::string& text) {
    std::map<std::string, std::string> out;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        ADD_FAILURE() << "not a JSON object: " << text;
        return out;
    }
    if (doc.HasMember("calling_method_name") && doc["calling_method_name"].IsString())
        out[""] = doc["calling_method_name"].GetString();
    if (!doc.HasMember("calling_method_params")) return out;
    const rapidjson::Value& params = doc["calling_method_params"];
    if (!params.IsObject()) return out;
    for (auto& m : params.GetObject())
        out[m.name.GetString()] = m.value.IsString() ? m.value.GetString() : "<not a string>";
    return out;
}

// A fresh social state over an empty store.
inline void resetSocialState() {
    FaceBookUtil::destroyInstance();
    engine::Store::instance().removeKey(FaceBookUtil::MESSAGES_KEY);
    engine::Store::instance().removeKey(FaceBookUtil::EVER_LOGIN_KEY);
}

// Every test starts with an empty store, a fresh social state and a recording host.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }
    void TearDown() override {
        resetState();
        engine::AutoreleasePool::instance().drain();
    }
    static void resetState() { resetSocialState(); }
    // The answer text of the bridge for `group` and `callback`.
    static std::string answer(const std::string& group, const std::string& callback, const std::string& params) {
        return "{\"to_group\":\"" + group + "\",\"calling_method_name\":\"" + callback +
               "\",\"calling_method_params\":" + params + "}";
    }

    LogCapture log;
    RecordingHost host;
};
