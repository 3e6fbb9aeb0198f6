// How reef-sim's script commands are found, and what a command can do.
//
// Each area of the game adds its commands in a file of its own, driver/Sim<Area>.cpp (the tools'
// modes, `bot` and `check-levels`, in tools/sim/SimBot.cpp), through static registration objects;
// nothing else needs to change:
//
//   static const sim::Command swapCommand("swap", [](sim::Context& sim, const sim::Args& args) {
//       args.expectCount(4, "swap R C DIR");
//       ...
//       sim.stepFrame();
//   });
//   static const sim::Print boardPrint("board", [](sim::Context& sim, const sim::Args& args) {
//       sim.print("...");            // args[0] is "print", args[1] "board", args[2] the field
//   });
//
// A command's first word selects it (`host send ...` and `host reply ...` are one command "host"
// that reads args[1]); `print WHAT ...` selects the print by its second word. A handler reports
// a script error by throwing sim::ScriptError (or calling Context::fail); the runner then prints
// "SCRIPT:LINE: message" on standard error and exits with 2. Standard output carries only what
// Context::print writes.
//
// Dialogs and overlays (`print dialogs`): a node counts when a registered sim::DialogRule accepts
// it. Every dialog derives from BaseLayer, whose rule stands in driver/SimDialogs.cpp; an
// overlay that is not a BaseLayer registers a rule next to its area's commands:
//
//   static const sim::DialogRule guide([](const engine::Node* n) {
//       return dynamic_cast<const GuideLayer*>(n) != nullptr;
//   });
//
// Dialogs are listed by class name (demangled) in draw order, bottom first, including dialogs
// opened inside other dialogs; the screen's own layer never counts.
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class Node;
class Scene;
}   // namespace engine
class RecordingHost;

namespace sim {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One script line, split at blanks, with its comment removed.
class Args {
public:
    explicit Args(const std::string& line);
    size_t size() const { return words_.size(); }
    const std::string& operator[](size_t i) const;   // "" past the end
    // The line from word i to its end, as written (inner blanks kept); "" past the end.
    std::string rest(size_t i) const;
    // Word i as a number; a ScriptError naming `what` when it is not one.
    int integer(size_t i, const char* what) const;
    double number(size_t i, const char* what) const;
    // A ScriptError "usage: USAGE" unless there are exactly (or between) that many words.
    void expectCount(size_t count, const char* usage) const { expectCount(count, count, usage); }
    void expectCount(size_t least, size_t most, const char* usage) const;

private:
    std::string line_;
    std::vector<std::string> words_;
    std::vector<size_t> starts_;
};

// What a command sees of the running simulation.
class Context {
public:
    virtual ~Context() = default;

    // One line on standard output.
    virtual void print(const std::string& line) = 0;
    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(message); }

    // Frames of 1/60 s on the virtual clock.
    virtual void stepFrames(int frames) = 0;
    void stepFrame() { stepFrames(1); }
    // Runs frames until `done` holds, at most `seconds` of virtual time; false if it never did.
    virtual bool runUntil(const std::function<bool()>& done, double seconds) = 0;

    // The scene input goes to (the incoming one during a transition), and its screen layer (the
    // layer createScene() put in it); null when nothing runs.
    virtual engine::Scene* scene() const = 0;
    virtual engine::Node* screen() const = 0;
    // The node named `name` drawn last among the visible ones of the scene, or null.
    virtual engine::Node* findVisibleNode(const std::string& name) const = 0;
    // The log lines since the last call.
    virtual std::vector<std::string> takeLog() = 0;
};

using Handler = std::function<void(Context&, const Args&)>;
// A whole run mode of the command line (`bot`, `check-levels`): gets the words after the mode's
// name and returns the exit code. The session (store, clock, resources) is set up first.
using ModeHandler = std::function<int(Context&, const std::vector<std::string>& args, std::ostream& out)>;
using DialogTest = std::function<bool(const engine::Node*)>;
// Set-up and tear-down of a session (a recording host, for example).
using SessionHook = std::function<void(Context&)>;

void registerCommand(const std::string& word, Handler handler);
void registerPrint(const std::string& what, Handler handler);
void registerMode(const std::string& name, ModeHandler handler);
void registerDialogRule(DialogTest test);
void registerSessionHooks(SessionHook begin, SessionHook end);

struct Command {
    Command(const std::string& word, Handler handler) { registerCommand(word, std::move(handler)); }
};
struct Print {
    Print(const std::string& what, Handler handler) { registerPrint(what, std::move(handler)); }
};
struct Mode {
    Mode(const std::string& name, ModeHandler handler) { registerMode(name, std::move(handler)); }
};
struct DialogRule {
    explicit DialogRule(DialogTest test) { registerDialogRule(std::move(test)); }
};
struct SessionHooks {
    SessionHooks(SessionHook begin, SessionHook end) { registerSessionHooks(std::move(begin), std::move(end)); }
};

// Helpers for commands.
std::string className(const std::type_info& type);   // demangled ("MenuScene")
std::string className(const engine::Node* node);     // of the dynamic type; "-" for null
// Visits `root` and its subtree in draw order (children below zero, the node, the others).
void forEachInDrawOrder(engine::Node* root, const std::function<void(engine::Node*)>& visit);
bool isDialog(const engine::Node* node);
// Makes `host` the recording host of the `host` commands (the session's own, or the one a
// LiveDriver runs with); null for none.
void setRecordingHost(RecordingHost* host);

}   // namespace sim
