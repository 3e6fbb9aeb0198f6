// The bodies of the host bridge's fuzz targets, shared by the libFuzzer programs
// (fuzz_host_message, fuzz_facade_answer, fuzz_social_store) and by the test that replays their
// corpora (tests/host/test_FuzzCorpus.cpp). Each trap marks a broken promise, not bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FaceBookUtil.h"
#include "NDKHelper.h"
#include "PurchaseUtil.h"
#include "QuorvexUtil.h"
#include "RecordingHost.h"
#include "SaveUtil.h"
#include "engine/Base.h"
#include "engine/Jni.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace hostfuzz {

// A screen whose answers are also registered under the fixed group "fuzz", so that corpus
// inputs address it whatever group number it drew.
class Screen : public QuorvexUtil {
public:
    static constexpr const char* GROUP = "fuzz";
    Screen() {
        AddSelector(GROUP, "FbStatusCallBack", [this](const std::string& d) { FbStatusCallBack(d); });
        AddSelector(GROUP, "FbLoginCallBack", [this](const std::string& d) { FbLoginCallBack(d); });
        AddSelector(GROUP, "FbLogoutCallBack", [this](const std::string& d) { FbLogoutCallBack(d); });
        AddSelector(GROUP, "FbMsgCallBack", [this](const std::string& d) { FbMsgCallBack(d); });
        AddSelector(GROUP, "FbUserCallBack", [this](const std::string& d) { FbUserCallBack(d); });
        AddSelector(GROUP, "BuyCallBack", [this](const std::string& d) { BuyCallBack(d); });
    }
    ~Screen() { RemoveSelector(GROUP); }
    void getBuyResult(int sku, int result) override { lastBuy = {sku, result}; }
    std::pair<int, int> lastBuy{-2, -2};
};

// Quiet log, an empty store and a fresh social state for each input.
inline void beginInput() {
    engine::setLogSink([](const std::string&) {});
    FaceBookUtil::destroyInstance();
    engine::Store::instance().removeKey(FaceBookUtil::MESSAGES_KEY);
    engine::Store::instance().removeKey(FaceBookUtil::EVER_LOGIN_KEY);
}

inline void endInput() {
    FaceBookUtil::destroyInstance();
    engine::AutoreleasePool::instance().drain();
}

// Stored messages always read back as the list they were written from.
inline void checkStoredList() {
    FaceBookUtil* social = FaceBookUtil::getInstance();
    std::string text = social->getMsgCountInfoString();
    MsgInfoVector before = social->getMsgLsit();
    social->setMsgLsit({});
    social->parseMsgCountInfoString(text);
    MsgInfoVector after = social->getMsgLsit();
    if (after.size() != before.size()) __builtin_trap();
    for (size_t i = 0; i < after.size(); ++i) {
        const MsgInfo& a = *after[i];
        const MsgInfo& b = *before[i];
        if (a.rid != b.rid || a.uid != b.uid || a.uname != b.uname || a.action != b.action || a.heart != b.heart)
            __builtin_trap();
    }
    social->setMsgLsit(before);
}

// Any text handed to the exported native entry, with screens and a recording host in place.
inline int hostMessage(const uint8_t* data, size_t size) {
    beginInput();
    {
        RecordingHost host;
        Screen first, second;
        std::string text(reinterpret_cast<const char*>(data), size);
        engine::jni::callNative(&Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler, text);
        checkStoredList();
    }
    if (engine::jni::liveLocalStrings() != 0) __builtin_trap();
    endInput();
    return 0;
}

// One answer of the facade, chosen by the first byte, called with the rest as its whole text.
inline int facadeAnswer(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    beginInput();
    {
        RecordingHost host;
        Screen screen;
        if (data[0] & 0x80) screen.autoLoginFaceBook();   // a pending auto-login changes the status answer
        std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        switch (data[0] % 6) {
            case 0: screen.BuyCallBack(text); break;
            case 1: screen.FbStatusCallBack(text); break;
            case 2: screen.FbUserCallBack(text); break;
            case 3: screen.FbMsgCallBack(text); break;
            case 4: screen.FbLoginCallBack(text); break;
            default: screen.FbLogoutCallBack(text); break;
        }
        if (data[0] % 6 == 0) {
            // The hook runs for every answer but a success, which the ledger credits only
            // against a purchase asked for: none was, so no answer credits anything.
            int sku = -1, result = -1;
            PurchaseUtil::readAnswer(text, sku, result);
            if (screen.lastBuy.first == -2 && result != 1) __builtin_trap();
            if (screen.lastBuy.first != -2 && result == 1) __builtin_trap();
            if (SaveUtil::getCoinNum() != 0) __builtin_trap();
        }
        // The record keeps the host's path; a path that would leave the writable directory is
        // never shown.
        if (UserInfo* me = FaceBookUtil::getInstance()->getMyUserInfo()) {
            const std::string& path = me->picturePath;
            engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create());
            if (!FaceBookUtil::isPlainFileName(path) && FaceBookUtil::getInstance()->setUserPic(sprite.get(), path))
                __builtin_trap();
        }
        checkStoredList();
    }
    endInput();
    return 0;
}

// A stored message text, then messages to add (fields split at 0x01, messages at 0x02, after
// the first NUL): what is stored always reads back as the list.
inline int socialStore(const uint8_t* data, size_t size) {
    beginInput();
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t nul = input.find('\0');
    engine::Store::instance().setStringForKey(FaceBookUtil::MESSAGES_KEY, input.substr(0, nul));
    FaceBookUtil* social = FaceBookUtil::getInstance();
    checkStoredList();
    if (nul != std::string::npos) {
        std::string rest = input.substr(nul + 1);
        size_t start = 0;
        bool saved = false;
        while (start <= rest.size()) {
            size_t end = rest.find('\x02', start);
            if (end == std::string::npos) end = rest.size();
            std::vector<std::string> f;
            std::string record = rest.substr(start, end - start);
            size_t from = 0;
            while (f.size() < 5) {
                size_t sep = record.find('\x01', from);
                f.push_back(record.substr(from, sep == std::string::npos ? std::string::npos : sep - from));
                if (sep == std::string::npos) break;
                from = sep + 1;
            }
            f.resize(5);
            engine::RefPtr<MsgInfo> m(new MsgInfo(f[1], f[2], f[3], f[4], f[0]));
            m->release();
            if (f[0].size() % 3 == 1) {
                social->delLMsg(f[0]);
                saved = true;
            } else {
                saved = social->addLMsg(m.get()) || saved;
            }
            start = end + 1;
        }
        // What was stored is what the next run loads.
        std::string listed = social->getMsgCountInfoString();
        FaceBookUtil::destroyInstance();
        std::string stored = engine::Store::instance().getStringForKey(FaceBookUtil::MESSAGES_KEY, "");
        if (saved && (stored != listed || FaceBookUtil::getInstance()->getMsgCountInfoString() != stored))
            __builtin_trap();
        checkStoredList();
    }
    endInput();
    return 0;
}

}   // namespace hostfuzz
