// reef-sim's host commands: a recording host plays the Android host for the whole session.
//   host send JSON               the rest of the line, handed to the exported native entry
//   host reply CALLBACK JSON     the answer to the newest request whose "to_be_called" was CALLBACK
//   print host                   the outgoing messages since the last `print host`, or "-"
#include <memory>
#include <string>

#include "RecordingHost.h"
#include "SimCommands.h"

namespace {

RecordingHost* g_host = nullptr;

std::unique_ptr<RecordingHost>& sessionRecorder() {
    static std::unique_ptr<RecordingHost> host;
    return host;
}

RecordingHost& host(const sim::Context& sim) {
    if (!g_host) sim.fail("no host in this session");
    return *g_host;
}

const sim::SessionHooks hostLifetime(
    [](sim::Context&) {
        sessionRecorder() = std::make_unique<RecordingHost>();
        g_host = sessionRecorder().get();
    },
    [](sim::Context&) {
        g_host = nullptr;
        sessionRecorder().reset();
    });

const sim::Command hostCommand("host", [](sim::Context& sim, const sim::Args& args) {
    const std::string& verb = args[1];
    if (verb == "send") {
        std::string text = args.rest(2);
        if (text.empty()) sim.fail("usage: host send JSON");
        host(sim);
        RecordingHost::deliver(text);
    } else if (verb == "reply") {
        if (args.size() < 4) sim.fail("usage: host reply CALLBACK JSON");
        std::string reply = host(sim).replyText(args[2], args.rest(3));
        if (reply.empty()) sim.fail("no outgoing message asked for " + args[2]);
        RecordingHost::deliver(reply);
    } else {
        sim.fail("usage: host send JSON | host reply CALLBACK JSON");
    }
});

const sim::Print hostPrint("host", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print host");
    std::vector<std::string> fresh = host(sim).takeNew();
    if (fresh.empty()) sim.print("-");
    for (const std::string& text : fresh) sim.print(text);
});

}   // namespace

void sim::setRecordingHost(RecordingHost* host) { g_host = host; }
