/*
 * Parses script lines into words and hands each line to a handler found by name in a registry that
 * other code fills. The handlers see the game through a context, which steps frames on virtual
 * time and finds nodes in the active scene. A Session is a context that sets up the process-wide
 * engine state (director, store, clock, random seed, window, log sink) and puts it back at its
 * end; run() and Interpreter use one. LiveDriver uses a context without that set-up, for a game
 * that already runs. Because the engine state is shared, sessions and drivers must not overlap.
 */
#include "Sim.h"

#include <cxxabi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "SimCommands.h"
#include "SoundUtil.h"
#include "StringUtil.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Store.h"
#include "engine/Window.h"

namespace sim {

// --- registry ---------------------------------------------------------------------------------

namespace {

// `commands` is keyed by the first word of a line, `prints` by the word after `print`, and `modes`
// by the word after the options. Hooks are kept as pairs of begin and end.
struct Registry {
    std::map<std::string, Handler> commands;
    std::map<std::string, Handler> prints;
    std::map<std::string, ModeHandler> modes;
    std::vector<DialogTest> dialogRules;
    std::vector<std::pair<SessionHook, SessionHook>> hooks;
};

// A static inside the function is built on first use, so registrations made by static initialisers
// work in whatever order the files are initialised.
Registry& registry() {
    static Registry r;
    return r;
}

template <class Map, class Value>
void add(Map& map, const std::string& key, Value value, const char* kind) {
    // emplace keeps the first entry and drops the second, so a doubled name would go unnoticed
    // without the abort.
    if (!map.emplace(key, std::move(value)).second) {
        engine::logError("reef-sim: %s '%s' registered twice", kind, key.c_str());
        std::abort();
    }
}

}   // namespace

void registerCommand(const std::string& word, Handler handler) {
    add(registry().commands, word, std::move(handler), "command");
}
void registerPrint(const std::string& what, Handler handler) {
    add(registry().prints, what, std::move(handler), "print");
}
void registerMode(const std::string& name, ModeHandler handler) {
    add(registry().modes, name, std::move(handler), "mode");
}
void registerDialogRule(DialogTest test) { registry().dialogRules.push_back(std::move(test)); }
// Either hook may be empty; begin hooks run in the order of registration and end hooks in reverse.
void registerSessionHooks(SessionHook begin, SessionHook end) {
    registry().hooks.emplace_back(std::move(begin), std::move(end));
}

// --- helpers ----------------------------------------------------------------------------------

std::string className(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, so it is freed here; when demangling fails the
    // raw name is used and free() gets null, which it accepts.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return result;
}

// typeid of the dereferenced node gives the class of the object itself, not engine::Node.
std::string className(const engine::Node* node) { return node == nullptr ? "-" : className(typeid(*node)); }

void forEachInDrawOrder(engine::Node* root, const std::function<void(engine::Node*)>& visit) {
    if (root == nullptr) return;
    // A copy, so a visit that adds a child does not disturb the loop. The split below relies on
    // the children being sorted by z order: with children at -1, 0 and 2 the visits go -1, the
    // node itself, 0, 2.
    const std::vector<engine::Node*> children = root->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) forEachInDrawOrder(children[i], visit);
    visit(root);
    for (; i < children.size(); ++i) forEachInDrawOrder(children[i], visit);
}

bool isDialog(const engine::Node* node) {
    for (const DialogTest& rule : registry().dialogRules)
        if (rule(node)) return true;
    return false;
}

// --- script lines -----------------------------------------------------------------------------

Args::Args(const std::string& line) {
    // A '#' at the start or after a blank begins a comment, unless it stands inside a quoted
    // JSON string.
    bool quoted = false;
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A quote after a backslash is part of the string and does not end it.
        if (c == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        // "wait 1 # pause" is cut before the '#', while "a#b" stays one word.
        if (c == '#' && !quoted && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            end = i;
            break;
        }
    }
    line_ = line.substr(0, end);
    while (!line_.empty() && std::isspace(static_cast<unsigned char>(line_.back()))) line_.pop_back();
    size_t i = 0;
    while (i < line_.size()) {
        while (i < line_.size() && std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
        if (i >= line_.size()) break;
        const size_t start = i;
        while (i < line_.size() && !std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
        // starts_ runs parallel to words_, so rest() can return the text from a word on with its
        // inner blanks as written.
        starts_.push_back(start);
        words_.push_back(line_.substr(start, i - start));
    }
}

// A missing word reads as empty instead of failing, so handlers may look at optional words without
// checking the count.
const std::string& Args::operator[](size_t i) const {
    static const std::string none;
    return i < words_.size() ? words_[i] : none;
}

std::string Args::rest(size_t i) const { return i < starts_.size() ? line_.substr(starts_[i]) : std::string(); }

// strtol sets errno on overflow but never clears it, hence the reset. The end pointer refuses
// "12x", and the explicit range check is needed where long is wider than int.
int Args::integer(size_t i, const char* what) const {
    const std::string& word = (*this)[i];
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        throw ScriptError(std::string(what) + ": not an integer: '" + word + "'");
    return static_cast<int>(value);
}

// strtod also accepts "inf" and "nan" and turns an overflow into infinity; isfinite refuses all
// three.
double Args::number(size_t i, const char* what) const {
    const std::string& word = (*this)[i];
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(value))
        throw ScriptError(std::string(what) + ": not a number: '" + word + "'");
    return value;
}

// The count includes the command word itself: "print log" has two words.
void Args::expectCount(size_t least, size_t most, const char* usage) const {
    if (words_.size() < least || words_.size() > most) throw ScriptError(std::string("usage: ") + usage);
}

// --- the session ------------------------------------------------------------------------------

namespace {

// The optional fields tell an option that was not given from one given as zero: `--seed 0` still
// fixes the seed.
struct Options {
    std::vector<std::string> resources;
    std::string store;
    std::optional<time_t> now;
    std::optional<long> seed;
    std::optional<engine::Size> window;   // the phone's screen, in pixels
};

// Stands for a mistake in the options or the call, as opposed to one in a script. run() turns it
// into exit code 2 and Interpreter into std::invalid_argument.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* const kUsage =
    "usage: reef-sim [--resources DIR]... [--store FILE] [--now Y-M-D-h-m-s] [--seed N] "
    "[--window WxH] run SCRIPT|-";

// The commands' view of the game as it runs: frames on the virtual clock, the running scene.
class GameContext : public Context {
public:
    void stepFrames(int frames) override {
        engine::Director& director = engine::Director::instance();
        engine::ArmatureDataManager& armatures = engine::ArmatureDataManager::instance();
        for (int i = 0; i < frames; ++i) {
            // Virtual time outruns the loader thread; waiting for it keeps every run alike.
            armatures.waitForLoader();
            director.step(float(director.getAnimationInterval()));
        }
    }

    bool runUntil(const std::function<bool()>& done, double seconds) override {
        // Seconds become frames at 60 a second: 0.5 gives 30. The condition is tested before each
        // frame and once more after the last, so zero seconds still tests it once.
        const long frames = std::lround(seconds * 60);
        for (long i = 0; i < frames; ++i) {
            if (done()) return true;
            stepFrame();
        }
        return done();
    }

    engine::Scene* scene() const override { return engine::Director::instance().getActiveScene(); }

    engine::Node* screen() const override {
        engine::Scene* s = scene();
        if (s == nullptr) return nullptr;
        engine::Node* first = nullptr;
        // Children can be reordered by z order, so the earliest arrival is searched for rather
        // than taken from the front. An empty scene gives null.
        for (engine::Node* child : s->getChildren())
            if (first == nullptr || child->getOrderOfArrival() < first->getOrderOfArrival()) first = child;
        return first;
    }

    engine::Node* findVisibleNode(const std::string& name) const override {
        engine::Node* found = nullptr;
        forEachInDrawOrder(scene(), [&](engine::Node* node) {
            // Later matches replace earlier ones, so among visible nodes of the same name the one
            // drawn last, on top, is returned.
            if (node->getName() == name && node->isVisibleOnScreen()) found = node;
        });
        return found;
    }

    struct Failure {
        int line;
        std::string message;   // "internal error: ..." for anything but a script error
        bool scriptError;
    };

    // Runs the lines up to the first error, which it returns; the session stays open.
    std::optional<Failure> runLines(std::istream& script) {
        std::string line;
        int number = 0;
        while (std::getline(script, line)) {
            // Empty and comment lines are counted before they are skipped, so the number in an
            // error matches the script as an editor shows it.
            ++number;
            const Args args(line);
            if (args.size() == 0) continue;
            try {
                dispatch(args);
            } catch (const ScriptError& e) {
                return Failure{number, e.what(), true};
            } catch (const std::exception& e) {
                return Failure{number, std::string("internal error: ") + e.what(), false};
            }
        }
        return std::nullopt;
    }

protected:
    // A handler gets the whole line, its own name included. fail() must not return: the iterator
    // is used right after the check, and would otherwise be the end of the map.
    void dispatch(const Args& args) {
        Registry& r = registry();
        if (args[0] == "print") {
            if (args.size() < 2) fail("usage: print WHAT");
            auto it = r.prints.find(args[1]);
            if (it == r.prints.end()) fail("unknown print '" + args[1] + "'");
            it->second(*this, args);
            return;
        }
        auto it = r.commands.find(args[0]);
        if (it == r.commands.end()) fail("unknown command '" + args[0] + "'");
        it->second(*this, args);
    }
};

// The lines for `print log` since the last take, the newest kLines of them: a host that never
// asks (a window driven for hours) keeps a bounded log.
class KeptLog {
public:
    static constexpr size_t kLines = 10000;

    // Keeps `line` without its trailing newlines and returns it so.
    const std::string& keep(std::string line) {
        while (!line.empty() && line.back() == '\n') line.pop_back();
        lines_.push_back(std::move(line));
        // The oldest line goes after the new one is in, so the reference returned below still
        // names a kept line.
        if (lines_.size() > kLines) lines_.pop_front();
        return lines_.back();
    }
    std::vector<std::string> take() {
        std::vector<std::string> lines(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
        // Emptying the log here is what makes the next call return just the lines that came since.
        lines_.clear();
        return lines;
    }

private:
    std::deque<std::string> lines_;
};

// Both streams are borrowed and must outlive the session, whose destructor runs end() and may
// still log through them.
class Session : public GameContext {
public:
    // Without `err` the log lines of the log level go to the host's own output.
    Session(const Options& options, std::ostream& out, std::ostream* err) : options_(options), out_(out), err_(err) {}
    ~Session() override { end(); }

    void begin() {
        // Set before anything can throw, so that end() also undoes a start that failed halfway.
        began_ = true;
        // print log keeps every line; the error stream shows those of the log level.
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            const std::string& kept = log_.keep(line);
            if (!engine::logShows(level)) return;
            if (err_) {
                *err_ << kept << '\n';
            } else {
                engine::writeLogToHost(level, kept);
            }
        });
        // Saved before the first throw below, because end() writes these paths back whatever
        // happened in between.
        savedSearchPaths_ = engine::FileUtils::instance().getSearchPaths();
        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::Audio::instance().reset();
        engine::TextureCache::instance().setCompletionPicker(nullptr);

        // mkdtemp writes the final name over the X's, so this must be a modifiable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/reef-sim-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw UsageError("reef-sim: cannot make a temporary directory");
        tempDir_ = pattern;
        engine::FileUtils::instance().setWritablePath(tempDir_ + "/");
        // Without --store the store lives in memory: fresh, and gone at exit.
        engine::Store::instance().close();
        if (!options_.store.empty() && !engine::Store::instance().open(options_.store))
            throw UsageError("reef-sim: cannot open the store '" + options_.store + "'");

        // Both branches set the clock, as both below set the seed, so a choice made earlier in the
        // process does not leak into this session.
        if (options_.now) {
            engine::clock::setNow(*options_.now);
        } else {
            engine::clock::useSystemClock();
        }
        if (options_.seed) {
            engine::random::setFixedSeed(*options_.seed);
        } else {
            engine::random::clearFixedSeed();
        }
        // The directories are added last to first: for A then B, B is added first and A after it.
        for (auto it = options_.resources.rbegin(); it != options_.resources.rend(); ++it)
            engine::FileUtils::instance().addSearchPath(*it, true);

        if (options_.window) {
            engine::setWindow(engine::Window::create("Reef", options_.window->width, options_.window->height));
            ownsWindow_ = true;
        }
        // The frame follows the window, while the design resolution below stays 800 x 1280 for
        // every window size.
        director.setFrameSize(options_.window ? options_.window->width : 800,
                              options_.window ? options_.window->height : 1280);
        director.setDesignResolution(800, 1280);
        // runUntil() converts seconds at 60 frames each, so this interval and that factor must
        // change together.
        director.setAnimationInterval(1.0 / 60);
        director.startAnimation();
        // These are static variables that a previous session in the same process may have changed.
        SoundUtil::_soundEnabled = true;
        SoundUtil::_musicEnabled = true;
        StringUtil::_playCount = 0;
        // The hooks come last, when store, clock, window and director are ready for them.
        for (auto& hook : registry().hooks)
            if (hook.first) hook.first(*this);
    }

    // Runs once per begin(): runScript() may call it before the destructor does, and began_ turns
    // the second call into nothing.
    void end() {
        if (!began_) return;
        began_ = false;
        auto& hooks = registry().hooks;
        // In reverse, so that a hook is undone before those it may build on.
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
            if (it->second) it->second(*this);
        engine::Director::instance().reset();
        if (ownsWindow_) engine::setWindow(nullptr);
        ownsWindow_ = false;
        engine::Audio::instance().reset();
        engine::Store::instance().close();
        engine::FileUtils::instance().setSearchPaths(savedSearchPaths_);
        engine::clock::useSystemClock();
        engine::random::clearFixedSeed();
        // The sink holds `this`, so it must go before the session does; it stays until here so
        // that the steps above can still log.
        engine::setLogSink(nullptr);
        if (!tempDir_.empty()) {
            // The form with an error code reports a failure without throwing, which matters
            // because end() runs from the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(tempDir_, ignored);   // made by mkdtemp: ours alone
        }
    }

    // Context
    void print(const std::string& line) override { out_ << line << '\n'; }

    std::vector<std::string> takeLog() override { return log_.take(); }

    // Needs a session made with `err`, which is written to without a check. Returns 0 on success,
    // 2 for an error in the script and 1 for any other exception.
    int runScript(std::istream& script, const std::string& name) {
        const std::optional<Failure> failure = runLines(script);
        if (!failure) return 0;
        // The session's tear-down logs too (screens leaving): the error stays the last line.
        end();
        *err_ << name << ":" << failure->line << ": " << failure->message << '\n';
        return failure->scriptError ? 2 : 1;
    }

private:
    Options options_;
    std::ostream& out_;
    std::ostream* err_;
    KeptLog log_;
    std::vector<std::string> savedSearchPaths_;
    std::string tempDir_;
    bool began_ = false;
    bool ownsWindow_ = false;   // made for --window
};

// The driver over the page's game: lines for `print log` are kept from the driver's creation on.
class LiveContext : public GameContext {
public:
    void print(const std::string& line) override { out_ += line + '\n'; }
    std::vector<std::string> takeLog() override { return log_.take(); }
    void keepLog(const std::string& line) { log_.keep(line); }

    bool run(const std::string& script, std::string& out, std::string& error) {
        out_.clear();
        std::istringstream lines(script);
        const std::optional<Failure> failure = runLines(lines);
        // Copied on failure too, so the caller gets what was printed before the line that failed.
        // `error` is left untouched on success.
        out = out_;
        if (failure) error = std::to_string(failure->line) + ": " + failure->message;
        return !failure;
    }

private:
    std::string out_;
    KeptLog log_;
};

time_t parseMoment(const std::string& text) {
    time_t moment = 0;
    if (!sim::parseMoment(text, moment)) throw UsageError("reef-sim: --now wants Y-M-D-h-m-s, not '" + text + "'");
    return moment;
}

engine::Size parseWindow(const std::string& text) {
    int width = 0, height = 0;
    char tail = 0;
    // The extra %c catches trailing text: "800x1280" fills two fields and passes, "800x1280px"
    // fills three and is refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 1 || height < 1 || width > 10000 ||
        height > 10000)
        throw UsageError("reef-sim: --window wants WIDTHxHEIGHT in pixels, not '" + text + "'");
    return engine::Size(float(width), float(height));
}

long parseSeed(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError("reef-sim: --seed wants an integer, not '" + text + "'");
    return value;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a directory counts as one; a missing path gives false.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The options at the front of `args`, from `i` on; `i` is left at the first word that is not one.
Options parseOptions(const std::vector<std::string>& args, size_t& i) {
    Options options;
    // Moves `i` onto the value, and the loop's own step then moves past it. With "--seed 17 run",
    // `i` goes from 0 to 1 here and to 2 in the loop, where "run" ends the options.
    auto value = [&](const std::string& option) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError("reef-sim: " + option + " needs a value");
        return args[++i];
    };
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& option = args[i];
        if (option == "--resources") {
            const std::string& dir = value(option);
            if (!isDirectory(dir)) throw UsageError("reef-sim: no resource directory '" + dir + "'");
            options.resources.push_back(dir);
        } else if (option == "--store") {
            options.store = value(option);
        } else if (option == "--now") {
            options.now = parseMoment(value(option));
        } else if (option == "--seed") {
            options.seed = parseSeed(value(option));
        } else if (option == "--window") {
            options.window = parseWindow(value(option));
        } else {
            throw UsageError("reef-sim: unknown option '" + option + "'; " + kUsage);
        }
    }
    return options;
}

}   // namespace

struct Interpreter::State {
    // Declared before the session, which writes to it, so that it is destroyed after it.
    std::ostringstream out;
    std::unique_ptr<Session> session;
};

Interpreter::Interpreter(const std::vector<std::string>& options) : state_(new State) {
    try {
        size_t i = 0;
        const Options parsed = parseOptions(options, i);
        // There is no mode word here, so a word left over after the options is an error.
        if (i < options.size()) throw UsageError("reef-sim: '" + options[i] + "' is not an option");
        state_->session = std::make_unique<Session>(parsed, state_->out, nullptr);
        state_->session->begin();
    } catch (const UsageError& e) {
        // Destroying the session undoes what begin() had already set up. UsageError is local to
        // this file, so callers get a standard exception instead.
        state_->session.reset();
        throw std::invalid_argument(e.what());
    }
}

Interpreter::~Interpreter() = default;

std::string Interpreter::run(const std::string& script) {
    std::istringstream lines(script);
    state_->out.str("");
    // The session stays open between calls, after an error as well, so the next script goes on
    // from the state this one left.
    const auto failure = state_->session->runLines(lines);
    std::string printed = state_->out.str();
    state_->out.str("");
    if (failure) {
        const std::string message = std::to_string(failure->line) + ": " + failure->message;
        // On failure the collected output is dropped, and the exception type tells a script
        // mistake from an internal error.
        if (failure->scriptError) throw std::invalid_argument(message);
        throw std::runtime_error(message);
    }
    return printed;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        size_t i = 0;
        const Options options = parseOptions(args, i);
        if (i >= args.size()) throw UsageError(kUsage);
        const std::string mode = args[i++];
        const std::vector<std::string> rest(args.begin() + long(i), args.end());

        if (mode == "run") {
            if (rest.size() != 1) throw UsageError(kUsage);
            const std::string& name = rest[0];
            std::ifstream file;
            if (name != "-") {
                file.open(name);
                // The script is opened, and below the mode looked up, before a session begins, so
                // these mistakes are reported without touching the engine.
                if (!file) throw UsageError("reef-sim: cannot read the script '" + name + "'");
            }
            Session session(options, out, &err);
            session.begin();
            return session.runScript(name == "-" ? in : file, name);
        }
        auto it = registry().modes.find(mode);
        if (it == registry().modes.end()) throw UsageError("reef-sim: unknown mode '" + mode + "'; " + kUsage);
        Session session(options, out, &err);
        session.begin();
        return it->second(session, rest, out);
    } catch (const UsageError& e) {
        // By now unwinding has destroyed the session, so its tear-down has logged before this
        // message appears. Exceptions of other types pass on to the caller.
        err << e.what() << '\n';
        return 2;
    } catch (const ScriptError& e) {
        err << "reef-sim: " << e.what() << '\n';
        return 2;
    }
}

bool parseMoment(const std::string& text, time_t& moment) {
    int v[6];
    char tail = 0;
    // Exactly six numbers must be read: "2026-12-22-19-5-0" passes, while a missing field or text
    // after the seconds fails. `moment` is written only on success.
    if (std::sscanf(text.c_str(), "%d-%d-%d-%d-%d-%d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) != 6 ||
        v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] < 0 || v[3] > 23 || v[4] < 0 || v[4] > 59 || v[5] < 0 ||
        v[5] > 60)
        return false;
    moment = engine::clock::fromLocal(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

struct LiveDriver::Impl {
    LiveContext context;
};

// Takes over the process's log sink and recording host but leaves the running game as it is. The
// sink holds the address of the Impl, which stays put on the heap; an empty `forward` just keeps
// the lines.
LiveDriver::LiveDriver(RecordingHost& host, engine::LevelLogSink forward) : impl_(std::make_unique<Impl>()) {
    setRecordingHost(&host);
    engine::setLogSink(
        [impl = impl_.get(), forward = std::move(forward)](engine::LogLevel level, const std::string& line) {
            impl->context.keepLog(line);
            if (forward && engine::logShows(level)) forward(level, line);
        });
}

LiveDriver::~LiveDriver() {
    // The sink points into impl_, which is destroyed after this body, so it has to be removed
    // here.
    engine::setLogSink(nullptr);
    setRecordingHost(nullptr);
}

bool LiveDriver::run(const std::string& script, std::string& out, std::string& error) {
    return impl_->context.run(script, out, error);
}

}   // namespace sim
