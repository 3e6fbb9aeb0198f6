// The game shell's commands: start, goto, wait, touch, tap, key, store, and the prints of the
// screen, dialogs, store, sounds, music, labels, visibility and log.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "GameApp.h"
#include "MenuScene.h"
#include "SceneManager.h"
#include "SimCommands.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Store.h"
#include "engine/UI.h"

namespace {

// The application object of a session that ran `start`.
std::unique_ptr<GameApp>& app() {
    // A function-local static is built on first use, which avoids any dependence on initialization
    // order between files. It stays null until `start` fills it through the returned reference.
    static std::unique_ptr<GameApp> instance;
    return instance;
}

// Nothing is built when a session begins, since the application exists only once `start` runs. The
// end hook destroys it, so app() is empty again for the next session.
const sim::SessionHooks appLifetime(nullptr, [](sim::Context&) { app().reset(); });

// Launch to main menu, with room for slow loads.
constexpr double kStartSeconds = 120;
// A scene switch takes 0.5 s; anything far beyond that did not happen.
constexpr double kSwitchSeconds = 10;

// The condition that `start` and `goto` wait for. The scene must be the director's running one, no
// transition may be in progress, and the driver must see the same scene; a null scene never counts
// as shown.
bool shows(sim::Context& sim, const engine::Scene* scene) {
    const engine::Director& director = engine::Director::instance();
    return scene != nullptr && director.getRunningScene() == scene && !director.isInTransition() &&
           sim.scene() == scene;
}

const sim::Command start("start", [](sim::Context& sim, const sim::Args& args) {
    // Counts include the command word itself, so 1 means no arguments.
    args.expectCount(1, "start");
    // The host may have launched the game itself (the Java host's window).
    if (app() || engine::Application::getInstance()) sim.fail("start: the game has already started");
    // Stored before the launch and kept if the wait below fails, so a second `start` in the same
    // session is refused.
    app() = std::make_unique<GameApp>();
    app()->applicationDidFinishLaunching();
    const bool shown = sim.runUntil(
        [&sim] { return dynamic_cast<MenuScene*>(sim.screen()) != nullptr && shows(sim, sim.scene()); }, kStartSeconds);
    if (!shown) sim.fail("start: the main menu did not show within 120 s");
});

// Requests the switch, then runs frames until a different scene object is fully shown. Scenes are
// compared by address, not by class, so `goto menu` from the menu succeeds only when a new menu
// scene replaces the old one.
const sim::Command gotoCommand("goto", [](sim::Context& sim, const sim::Args& args) {
    const char* usage = "goto menu | goto map [N SHOW] | goto level N";
    engine::Director& director = engine::Director::instance();
    // Held so that the old scene's address cannot come back as the new one's.
    const engine::RefPtr<engine::Scene> before(director.getRunningScene());
    if (args[1] == "menu") {
        args.expectCount(2, usage);
        SceneManager::goToMenu();
    } else if (args[1] == "map" && args.size() == 2) {
        SceneManager::goToLevel();
    } else if (args[1] == "map") {
        // Four words are goto, map, N and SHOW. N alone is a usage error, because the bare `goto
        // map` was handled above.
        args.expectCount(4, usage);
        const int level = args.integer(2, "goto map N");
        const int show = args.integer(3, "goto map SHOW");
        if (show != 0 && show != 1) sim.fail("goto map: SHOW is 0 or 1, not '" + args[3] + "'");
        SceneManager::goToLevel(level, show == 1);
    } else if (args[1] == "level") {
        args.expectCount(3, usage);
        SceneManager::goToPlay(args.integer(2, "goto level N"));
    } else {
        sim.fail(std::string("usage: ") + usage);
    }
    const bool switched = sim.runUntil(
        [&] {
            // Read again at each check, because the running scene changes while the frames run.
            engine::Scene* now = director.getRunningScene();
            return now != nullptr && now != before.get() && shows(sim, now);
        },
        kSwitchSeconds);
    if (!switched) sim.fail("goto " + args.rest(1) + ": the screen did not change");
});

const sim::Command wait("wait", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "wait S");
    const double seconds = args.number(1, "wait S");
    if (seconds < 0 || seconds > 1e6) sim.fail("wait: S must lie between 0 and 1000000");
    // Seconds become whole frames at 60 per second, rounded to the nearest: 0.5 gives 30 frames,
    // 0.01 gives 1 (from 0.6) and 0.005 gives none (from 0.3). The upper limit of 1000000 s gives
    // 60000000 frames, which still fits an int.
    sim.stepFrames(int(std::lround(seconds * 60)));
});

const sim::Command touch("touch", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(4, "touch down|move|up X Y");
    // Both numbers are parsed before the verb is looked at, so a bad coordinate is reported ahead
    // of a bad verb.
    const engine::Vec2 at(float(args.number(2, "touch X")), float(args.number(3, "touch Y")));
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    if (args[1] == "down") {
        input.dispatchTouchBegan(at);
    } else if (args[1] == "move") {
        input.dispatchTouchMoved(at);
    } else if (args[1] == "up") {
        input.dispatchTouchEnded(at);
    } else {
        sim.fail("usage: touch down|move|up X Y");
    }
    // One frame follows each event, so a scripted down, move and up fall on separate frames.
    sim.stepFrame();
});

// Shared by `tap NAME` and `print label NAME`: the leading word "print" moves the name from index
// 1 to index 2 and raises the expected count from 2 to 3. Callers use the result without a null
// check, relying on sim.fail not returning.
engine::Node* visibleNode(sim::Context& sim, const sim::Args& args, const char* usage) {
    args.expectCount(args[0] == "print" ? 3 : 2, usage);
    const std::string& name = args[args[0] == "print" ? 2 : 1];
    engine::Node* node = sim.findVisibleNode(name);
    if (node == nullptr) sim.fail("no visible node named '" + name + "'");
    return node;
}

const sim::Command tap("tap", [](sim::Context& sim, const sim::Args& args) {
    engine::Node* node = visibleNode(sim, args, "tap NAME");
    const engine::Size size = node->getContentSize();
    // The centre is taken in the node's own coordinates and then converted, so the position and
    // scale of its parents count. A 100 x 40 node is touched at its local point (50, 20).
    const engine::Vec2 centre = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    input.dispatchTouchBegan(centre);
    // The press and the release are one frame apart. No frame is run here after the release.
    sim.stepFrame();
    input.dispatchTouchEnded(centre);
});

const sim::Command keyCommand("key", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "key back");
    if (args[1] != "back") sim.fail("usage: key back");
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    // Press and release arrive together, with no frame between them.
    input.dispatchKeyPressed(engine::KeyCode::Back);
    input.dispatchKeyReleased(engine::KeyCode::Back);
});

const sim::Command storeCommand("store", [](sim::Context& sim, const sim::Args& args) {
    const char* usage = "store set KEY int|bool|float|string VALUE";
    // Four words are enough at this point because a string value may be empty. The other types
    // require the fifth word below.
    if (args[1] != "set" || args.size() < 4) sim.fail(std::string("usage: ") + usage);
    const std::string& key = args[2];
    const std::string& type = args[3];
    engine::Store& store = engine::Store::instance();
    if (type == "string") {
        // Takes the rest of the line, so the value may contain spaces; hence the return before the
        // exact count is checked.
        store.setStringForKey(key, args.rest(4));
        return;
    }
    args.expectCount(5, usage);
    if (type == "int") {
        store.setIntegerForKey(key, args.integer(4, "store set int"));
    } else if (type == "bool") {
        if (args[4] != "0" && args[4] != "1") sim.fail("store set bool: VALUE is 0 or 1, not '" + args[4] + "'");
        store.setBoolForKey(key, args[4] == "1");
    } else if (type == "float") {
        const float value = float(args.number(4, "store set float"));
        // Tested after the narrowing to float: 1e39 is finite as a double but becomes infinite as
        // a float, and is refused.
        if (!std::isfinite(value)) sim.fail("store set float: out of range: '" + args[4] + "'");
        store.setFloatForKey(key, value);
    } else {
        sim.fail(std::string("usage: ") + usage);
    }
});

// --- prints -----------------------------------------------------------------------------------

const sim::Print scenePrint("scene", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print scene");
    engine::Node* screen = sim.screen();
    // Falls back to the class of the scene itself when it holds no screen node.
    sim.print(screen != nullptr ? sim::className(screen) : sim::className(sim.scene()));
});

const sim::Print dialogsPrint("dialogs", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print dialogs");
    const engine::Node* screen = sim.screen();
    std::string line;
    sim::forEachInDrawOrder(sim.scene(), [&](engine::Node* node) {
        // The screen is left out even if a dialog rule accepts it, so only what lies over it is
        // listed.
        if (node == screen || !sim::isDialog(node)) return;
        if (!line.empty()) line += ' ';
        line += sim::className(node);
    });
    sim.print(line.empty() ? "-" : line);
});

const sim::Print storePrint("store", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(3, "print store KEY");
    // A key without a value prints "-", which looks the same as a stored "-".
    sim.print(engine::Store::instance().getText(args[2]).value_or("-"));
});

const sim::Print soundsPrint("sounds", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print sounds");
    // Taking the list empties it, so each print shows only the effects played since the previous
    // one.
    const std::vector<std::string> played = engine::Audio::instance().takePlayedEffects();
    if (played.empty()) sim.print("-");
    for (const std::string& name : played) sim.print(name);
});

const sim::Print musicPrint("music", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print music");
    const engine::Audio& audio = engine::Audio::instance();
    switch (audio.getMusicState()) {
        case engine::Audio::MusicState::None: sim.print("-"); break;
        case engine::Audio::MusicState::Playing: sim.print(audio.getMusicName() + " playing"); break;
        case engine::Audio::MusicState::Paused: sim.print(audio.getMusicName() + " paused"); break;
    }
});

const sim::Print labelPrint("label", [](sim::Context& sim, const sim::Args& args) {
    engine::Node* node = visibleNode(sim, args, "print label NAME");
    // A label gives its string and a button its title; a node of another kind fails the command
    // instead of printing an empty line.
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        sim.print(label->getString());
    } else if (auto* button = dynamic_cast<engine::Button*>(node)) {
        sim.print(button->getTitleText());
    } else {
        sim.fail("print label: the node '" + args[2] + "' (" + sim::className(node) + ") shows no text");
    }
});

const sim::Print visiblePrint("visible", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(3, "print visible NAME");
    // Unlike `tap` and `print label`, a missing node is an answer here and not a failure, so a
    // script can check that something is gone.
    sim.print(sim.findVisibleNode(args[2]) != nullptr ? "1" : "0");
});

const sim::Print logPrint("log", [](sim::Context& sim, const sim::Args& args) {
    args.expectCount(2, "print log");
    // An empty log prints nothing at all, not the "-" used by the sounds and dialogs prints.
    for (const std::string& line : sim.takeLog()) sim.print(line);
});

}   // namespace
