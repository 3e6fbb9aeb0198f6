// The game in a browser page: the same game and SDL backend as the desktop program, with the
// frame loop on the browser's animation frames, the store on IndexedDB (page.js keeps it there),
// and the host's Java side played by the page's JavaScript host.
//
//   arguments (page.js makes them from the address): [--seed N] [--now Y-M-D-h-m-s] [--level CODE]
//   (ads=0 and fresh=1 are the page's own: its host shows no advertisements, its store starts empty)
//
// --level CODE (the address's #level=CODE) plays a level that travels in a link (LevelEntries) as
// level EDITED_LEVEL: past the menu the page opens its start dialog, against a store kept in
// memory, so that none of the player's progress changes.
//
// Resources are preloaded at /resources; the store is /data/reef.sqlite on the IndexedDB-backed
// file system page.js mounts at /data before main runs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "GameApp.h"
#include "GameScene.h"
#include "HostServices.h"
#include "LevelEntries.h"
#include "MapScene.h"
#include "MatchClear.h"
#include "MenuScene.h"
#include "RecordingHost.h"
#include "SceneManager.h"
#include "Sim.h"
#include "TargetLayer.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SdlBackend.h"

// The page's side (page.js); each is a method of Module.reefPage.
EM_JS(void, page_host_receive, (const char* text), { Module.reefPage.hostReceive(UTF8ToString(text)); });
EM_JS(void, page_store_changed, (const char* key, int type, const char* text),
      { Module.reefPage.storeChanged(UTF8ToString(key), type, text ? UTF8ToString(text) : null); });
EM_JS(char*, page_store_journal, (), {
    var text = Module.reefPage.storeJournal();
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, page_store_replayed, (int count), { Module.reefPage.storeReplayed(count); });
EM_JS(void, page_menu_shown, (), { Module.reefPage.menuShown(); });
EM_JS(void, page_level_shown, (), { Module.reefPage.levelShown(); });
EM_JS(int, page_level_left, (), { return Module.reefPage.levelLeft() ? 1 : 0; });
EM_JS(void, page_level_unreadable, (const char* why), { Module.reefPage.levelUnreadable(UTF8ToString(why)); });

namespace {

const char* const kStorePath = "/data/reef.sqlite";
// Where a level from a link is installed beside the shipped ones, and its number: past the map's,
// and named by no lesson or tutorial.
const char* const kEditedDir = "/edited";
constexpr int EDITED_LEVEL = 100;

struct Page {
    std::unique_ptr<GameApp> app;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<sim::LiveDriver> driver;
    std::deque<std::string> answers;   // from the page's host, delivered at the next frame
    int backPresses = 0;               // the browser's Back, delivered at the next frame
    double lastFrame = 0;              // ms, emscripten_get_now()
    bool menuShown = false;
    bool paused = false;   // the page's loop draws but does not step (tests)
    // Milliseconds spent in step and in draw, summed since the last reef_frame_times call.
    double stepMs = 0, drawMs = 0;
    int frames = 0;
    std::string result;   // of the last reef_run
    // A level from a link (--level): its code, and where its play stands.
    std::string levelCode;
    enum class Edited { None, Waiting, Opening, Shown, Left } edited = Edited::None;
    const engine::Node* dialogMap = nullptr;   // the map its start dialog was last seen on
    bool levelShown = false;                   // its start dialog has shown once
};

Page& page() {
    static Page* p = new Page();   // lives as long as the page
    return *p;
}

void parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--seed" && value) {
            errno = 0;
            char* end = nullptr;
            long seed = std::strtol(value, &end, 10);
            if (errno != 0 || *end != '\0' || !*value) {
                engine::logWarning("reef: seed=%s is not an integer; ignored", value);
            } else {
                engine::random::setFixedSeed(seed);
            }
            ++i;
        } else if (arg == "--now" && value) {
            time_t moment = 0;
            if (sim::parseMoment(value, moment)) {
                engine::clock::setNow(moment);
            } else {
                engine::logWarning("reef: now=%s is not Y-M-D-h-m-s; the system clock is used", value);
            }
            ++i;
        } else if (arg == "--level" && value) {
            page().levelCode = value;
            ++i;
        } else if (arg == "--log" && value) {
            engine::LogLevel level = engine::LogLevel::Info;
            if (engine::parseLogLevel(value, level)) {
                engine::setLogLevel(level);
            } else {
                engine::logWarning("reef: log=%s is not a level (error, warning, info, debug); ignored", value);
            }
            ++i;
        } else {
            engine::logWarning("reef: unknown argument %s; ignored", arg.c_str());
        }
    }
}

// One journalled value, as the store wrote it as text; false when the text is not one of `type`.
bool replayValue(engine::Store& store, const std::string& key, int type, const std::string& value) {
    const char* text = value.c_str();
    char* end = nullptr;
    errno = 0;
    switch (engine::Store::Type(type)) {
        case engine::Store::Type::Integer: {
            const long n = std::strtol(text, &end, 10);
            if (!*text || *end || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
            store.setIntegerForKey(key, int(n));
            return true;
        }
        case engine::Store::Type::Boolean:
            if (value != "0" && value != "1") return false;
            store.setBoolForKey(key, value == "1");
            return true;
        case engine::Store::Type::Float: {
            const float f = std::strtof(text, &end);
            if (!*text || *end || !std::isfinite(f)) return false;
            store.setFloatForKey(key, f);
            return true;
        }
        case engine::Store::Type::String: store.setStringForKey(key, value); return true;
        default: return false;
    }
}

// Writes a killed page would lose before the database reaches IndexedDB are journalled by the
// page (synchronously, in localStorage); a journal left by the last visit is replayed here.
void replayStoreJournal() {
    char* text = page_store_journal();
    rapidjson::Document doc;
    doc.Parse(text);
    std::free(text);
    if (doc.HasParseError() || !doc.IsArray()) {
        engine::logWarning("Store: the page's write journal is not a JSON array; ignored");
        page_store_replayed(0);
        return;
    }
    engine::Store& store = engine::Store::instance();
    int count = 0;
    for (const rapidjson::Value& entry : doc.GetArray()) {
        ++count;
        if (!entry.IsArray() || entry.Size() != 3 || !entry[0].IsString() || !entry[1].IsInt()) {
            engine::logWarning("Store: a journal entry of the page is malformed; skipped");
            continue;
        }
        const std::string key = entry[0].GetString();
        const int type = entry[1].GetInt();
        if (entry[2].IsNull()) {
            store.removeKey(key);
            continue;
        }
        if (!entry[2].IsString() || !replayValue(store, key, type, entry[2].GetString())) {
            engine::logWarning("Store: the page's journal gives %s a value that is not of its type %d; skipped",
                               key.c_str(), type);
        }
    }
    if (count > 0) engine::log("Store: %d writes of the last visit replayed from the page's journal", count);
    page_store_replayed(count);
}

void openStore() {
    engine::FileUtils::instance().setWritablePath("/data/");
    engine::Store& store = engine::Store::instance();
    store.open(kStorePath);
    replayStoreJournal();
    store.setWriteListener([](const std::string& key) {
        engine::Store& s = engine::Store::instance();
        std::optional<engine::Store::Type> type = s.getType(key);
        std::optional<std::string> text = s.getText(key);
        page_store_changed(key.c_str(), type ? int(*type) : 0, text ? text->c_str() : nullptr);
    });
}

void deliverPageInput() {
    Page& p = page();
    while (!p.answers.empty()) {
        std::string text = std::move(p.answers.front());
        p.answers.pop_front();
        RecordingHost::deliver(text);
    }
    for (; p.backPresses > 0; --p.backPresses) {
        engine::EventDispatcher::instance().dispatchKeyPressed(engine::KeyCode::Back);
        engine::EventDispatcher::instance().dispatchKeyReleased(engine::KeyCode::Back);
    }
}

void checkMenuShown() {
    Page& p = page();
    if (p.menuShown) return;
    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = director.getRunningScene();
    if (!scene || director.isInTransition()) return;
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<MenuScene*>(child)) {
            p.menuShown = true;
            // A linked level's page is ready at the level's start dialog, past the menu.
            if (p.edited == Page::Edited::None) page_menu_shown();
            return;
        }
    }
}

// The level from the link: opened past the menu; shown while its start dialog, its screen or a
// new map about to open its dialog (a restart) is up; left otherwise. The page is told of both,
// and a page that wants the level again gets its start dialog again.
void watchEditedLevel() {
    Page& p = page();
    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = director.getRunningScene();
    if (!p.menuShown || !scene || director.isInTransition()) return;
    if (p.edited == Page::Edited::Waiting) {
        SceneManager::goToLevel(EDITED_LEVEL, true);
        p.edited = Page::Edited::Opening;
        return;
    }
    if (p.edited != Page::Edited::Opening && p.edited != Page::Edited::Shown) return;
    bool dialog = false, playing = false, reopening = false;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* map = dynamic_cast<MapScene*>(child)) {
            for (engine::Node* layer : map->getChildren())
                if (auto* target = dynamic_cast<TargetLayer*>(layer)) dialog |= target->getLevel() == EDITED_LEVEL;
            reopening = map->getLevel() == EDITED_LEVEL && map->getShowTarget() && map != p.dialogMap;
            if (dialog) p.dialogMap = map;
        }
        if (auto* screen = dynamic_cast<GameScene*>(child)) playing |= screen->getLevel() == EDITED_LEVEL;
    }
    if (p.edited == Page::Edited::Opening) {
        if (!dialog) return;
        p.edited = Page::Edited::Shown;
        if (!p.levelShown) page_menu_shown();
        p.levelShown = true;
        page_level_shown();
    } else if (!dialog && !playing && !reopening) {
        p.edited = page_level_left() ? Page::Edited::Waiting : Page::Edited::Left;
    }
}

void frame() {
    Page& p = page();
    auto* window = dynamic_cast<engine::sdl::SdlWindow*>(engine::getWindow());
    if (!window) return;
    const double now = emscripten_get_now();
    // A stall (a hidden tab, a long reef.run) is not replayed as one huge step.
    const double dt = std::min((now - p.lastFrame) / 1000.0, 0.1);
    p.lastFrame = now;
    window->pollEvents();
    if (!p.paused && !window->isMinimized()) {
        engine::Director::instance().step(float(dt));
        checkMenuShown();
    }
    const double stepped = emscripten_get_now();
    window->drawFrame();
    const double drawn = emscripten_get_now();
    p.stepMs += stepped - now;
    p.drawMs += drawn - stepped;
    ++p.frames;
}

}   // namespace

extern "C" {

// An answer of the page's host (a host-to-game message), delivered at the next frame.
EMSCRIPTEN_KEEPALIVE void reef_host_answer(const char* text) {
    if (text) page().answers.emplace_back(text);
}

// The browser's Back button: the Android back key, at the next frame.
EMSCRIPTEN_KEEPALIVE void reef_back_key() { ++page().backPresses; }

// The purchase prompt's question for shop pack `pack`, as the desktop host asks it.
EMSCRIPTEN_KEEPALIVE const char* reef_purchase_question(int pack) {
    static std::string text;
    text = HostServices::purchaseQuestion(pack);
    return text.c_str();
}

// The page's loop steps the game (0) or only draws it (1).
EMSCRIPTEN_KEEPALIVE void reef_set_paused(int paused) { page().paused = paused != 0; }

// The side of a board square of a level on the current screen, in canvas pixels (the page asks a
// sideways phone to turn when it is too small to touch).
EMSCRIPTEN_KEEPALIVE double reef_square_pixels() {
    return 100.0 * GameScene::boardScale() *
           engine::Director::instance().getContentScale();   // 100 board units a square
}

// Mean step and draw milliseconds of the frames since the last call, and their count.
EMSCRIPTEN_KEEPALIVE void reef_frame_times(double* stepMs, double* drawMs, int* frames) {
    Page& p = page();
    *frames = p.frames;
    *stepMs = p.frames ? p.stepMs / p.frames : 0;
    *drawMs = p.frames ? p.drawMs / p.frames : 0;
    p.stepMs = p.drawMs = 0;
    p.frames = 0;
}

// Where the centre of board square (row, col) of the running level is on the page, in CSS pixels
// from the canvas's top-left corner; 0 when no level runs.
EMSCRIPTEN_KEEPALIVE int reef_square_on_page(int row, int col, double* x, double* y) {
    if (row < 0 || row > 7 || col < 0 || col > 7) return 0;
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return 0;
    for (engine::Node* child : scene->getChildren()) {
        auto* level = dynamic_cast<GameScene*>(child);
        MatchClear* board = level ? level->getMatchClear() : nullptr;
        if (!board) continue;
        engine::Vec2 at = engine::Director::instance().convertDesignToFramePoint(
            board->convertToWorldSpace(board->positions[row][col]));
        *x = at.x;
        *y = at.y;
        return 1;
    }
    return 0;
}

// The current frame drawn `count` times, each waited for until the GPU (SwiftShader in headless
// Chromium) has finished it; the mean milliseconds a frame. Measuring only.
EMSCRIPTEN_KEEPALIVE double reef_measure_draw(int count) {
    auto* window = dynamic_cast<engine::sdl::SdlWindow*>(engine::getWindow());
    if (!window || count <= 0) return 0;
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i) {
        window->drawFrame(true);
        window->getRenderer().finish();
    }
    return (emscripten_get_now() - start) / count;
}

// Runs driver script lines on the virtual clock; the page's loop does not step meanwhile, and the
// time the call took is not replayed after it. Returns what `print` printed, or (with *failed set)
// the driver's "LINE: message".
EMSCRIPTEN_KEEPALIVE const char* reef_run(const char* script, int* failed) {
    Page& p = page();
    std::string out, error;
    *failed = 0;
    if (!p.driver) {
        *failed = 1;
        p.result = "0: the game has not started";
        return p.result.c_str();
    }
    const bool ok = p.driver->run(script ? script : "", out, error);
    checkMenuShown();
    p.lastFrame = emscripten_get_now();
    if (auto* window = dynamic_cast<engine::sdl::SdlWindow*>(engine::getWindow())) window->drawFrame();
    *failed = ok ? 0 : 1;
    p.result = ok ? out : error;
    return p.result.c_str();
}

}   // extern "C"

int main(int argc, char** argv) {
    Page& p = page();
    parseArguments(argc, argv);
    engine::FileUtils::instance().setSearchPaths({"/resources"});
    if (p.levelCode.empty()) {
        openStore();
    } else {
        // The store stays in memory: this play changes nothing the player keeps.
        engine::FileUtils::instance().setWritablePath("/data/");
        LevelEntries level;
        const std::string problem = LevelEntries::fromCode(p.levelCode, level);
        const std::string why = !problem.empty()                          ? problem
                                : level.install(kEditedDir, EDITED_LEVEL) ? ""
                                                                          : "it cannot be put beside the game's levels";
        if (why.empty()) {
            p.edited = Page::Edited::Waiting;
        } else {
            engine::logWarning("reef: the level in the link cannot be read (%s)", why.c_str());
            page_level_unreadable(why.c_str());
        }
    }

    p.host = std::make_unique<RecordingHost>([](const std::string& text) { page_host_receive(text.c_str()); });
    p.driver = std::make_unique<sim::LiveDriver>(*p.host, engine::writeLogToHost);
    engine::Director::instance().addFrameService(deliverPageInput);
    // Every frame, the page's and the driver's alike: a level left in a script is seen at once.
    if (p.edited != Page::Edited::None) engine::Director::instance().addFrameStartService(watchEditedLevel);
    engine::Audio::instance().setBackend(engine::sdl::createAudioBackend());
    engine::sdl::installWindowFactory();

    p.app = std::make_unique<GameApp>();
    if (!p.app->applicationDidFinishLaunching()) {
        engine::logError("reef: the game did not start");
        return 1;
    }
    p.lastFrame = emscripten_get_now();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
