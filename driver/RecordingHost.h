// A stand-in for the host's Java side that records every message the game sends and hands the
// game any text, as the host would. The tests and reef-sim's `host` commands use it.
//
// While one exists it is the receiver of com/quorvex/bridge/HostBridge.RecieveCppMessage; make
// one at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

class RecordingHost {
public:
    // Each outgoing text is recorded, then handed to `forward` when one is given (a host that
    // answers as well, like the browser page's).
    explicit RecordingHost(std::function<void(const std::string& text)> forward = nullptr);
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // Every outgoing text, oldest first.
    const std::vector<std::string>& messages() const { return messages_; }
    // The outgoing texts since the last call.
    std::vector<std::string> takeNew();
    void clear();

    // Hands `text` to the game's native entry now, as an incoming message.
    static void deliver(const std::string& text);
    // The "to_group" of the newest outgoing message whose "to_be_called" is `callback`; false
    // when none asked for it.
    bool groupForCallback(const std::string& callback, std::string& group) const;
    // The answer {"to_group": G, "calling_method_name": CALLBACK, "calling_method_params": PARAMS}
    // to the newest request naming CALLBACK, with PARAMS spliced in as written; "" when none asked.
    std::string replyText(const std::string& callback, const std::string& paramsJson) const;

private:
    std::vector<std::string> messages_;
    size_t taken_ = 0;
};
