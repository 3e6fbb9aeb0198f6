// `reef`, the desktop program: the game in an SDL window, the frame loop at 60 a second, the store
// in the user's data directory, sound through SDL_mixer.
//
//   reef [--resources DIR]... [--no-ads] [--help]
//
// Resources: every --resources directory (the first wins), then "resources" beside the binary,
// then the source tree's resources/ when the binary runs from a build directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameApp.h"
#include "HostServices.h"
#include "engine/Engine.h"
#include "engine/SdlBackend.h"

namespace fs = std::filesystem;

namespace {

// Filled by parse() and read by main(). The directories keep their command-line order, and main()
// puts them ahead of the built-in one, which is what makes the first win.
struct Options {
    std::vector<std::string> resources;
    bool noAds = false;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: reef [--resources DIR]... [--no-ads]\n"
                 "  --resources DIR  searched before the built-in resources (repeatable; the first wins)\n"
                 "  --no-ads         the desktop host shows no advertisement placeholders\n");
}

// 0 to go on, else the exit code.
int parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A trailing --resources with no value fails the i + 1 test and ends in the
        // unknown-argument branch, with exit code 2.
        if (arg == "--resources" && i + 1 < argc) {
            options.resources.push_back(argv[++i]);
        } else if (arg.rfind("--resources=", 0) == 0) {
            // 12 is the length of "--resources=", so "--resources=/tmp/a" yields "/tmp/a". An
            // empty value is stored too, and main() then rejects it as not a directory.
            options.resources.push_back(arg.substr(12));
        } else if (arg == "--no-ads") {
            options.noAds = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            // Zero would mean go on, so help returns a negative value that main() turns into exit
            // code 0.
            return -1;
        } else {
            std::fprintf(stderr, "reef: unknown argument %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    return 0;
}

// Follows Linux's /proc/self/exe link, so the result does not depend on where the program was
// started; only when the link cannot be read does the current directory stand in.
fs::path executableDir() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : exe.parent_path();
}

// The built-in resources: beside the binary, or the source tree's when run from build/host/.
std::string builtInResources() {
    const fs::path dir = executableDir();
    for (const fs::path& candidate : {dir / "resources", dir / ".." / ".." / "resources"}) {
        std::error_code error;
        // Requiring img/ inside passes over an unrelated directory named resources. With the
        // error_code overload a missing candidate counts as false instead of throwing. From
        // build/host, the second candidate resolves to the source tree's resources/.
        if (fs::is_directory(candidate / "img", error)) return fs::weakly_canonical(candidate).string();
    }
    return "";
}

// $XDG_DATA_HOME/reef/, else ~/.local/share/reef/; created when absent.
std::string dataDirectory() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty or relative XDG_DATA_HOME is ignored and HOME is tried next.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else if (home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = fs::temp_directory_path();
    }
    fs::path dir = base / "reef";
    std::error_code error;
    // Makes missing parents as well; a directory that already exists is not an error.
    fs::create_directories(dir, error);
    if (error) {
        engine::logWarning("reef: cannot make %s (%s); progress is not kept", dir.c_str(), error.message().c_str());
        // The empty string tells main() to leave the writable path unset and the store unopened;
        // the game still starts.
        return "";
    }
    // The trailing slash matters: main() appends the database's file name directly.
    return dir.string() + "/";
}

}   // namespace

int main(int argc, char** argv) {
    Options options;
    if (int rc = parse(argc, argv, options)) return rc < 0 ? 0 : rc;

    // One bad directory stops the start, so a mistyped path cannot silently fall back to the
    // built-in resources.
    for (const std::string& dir : options.resources) {
        std::error_code error;
        if (!fs::is_directory(dir, error)) {
            std::fprintf(stderr, "reef: no resource directory '%s'\n", dir.c_str());
            return 2;
        }
    }
    std::vector<std::string> paths;
    for (const std::string& dir : options.resources) paths.push_back(fs::absolute(dir).string());
    const std::string builtIn = builtInResources();
    if (!builtIn.empty()) paths.push_back(builtIn);
    if (paths.empty()) {
        std::fprintf(stderr, "reef: no resources beside the binary; give --resources DIR\n");
        return 2;
    }
    engine::FileUtils::instance().setSearchPaths(paths);

    const std::string data = dataDirectory();
    if (!data.empty()) {
        engine::FileUtils::instance().setWritablePath(data);
        engine::Store::instance().open(data + "reef.sqlite");
    }

    engine::Audio::instance().setBackend(engine::sdl::createAudioBackend());
    engine::sdl::installWindowFactory();
    HostServices& host = HostServices::install(!options.noAds);

    int exitCode = 0;
    {
        // This block ends the app's life before the audio backend is removed and the store closed
        // below.
        GameApp app;
        if (!app.applicationDidFinishLaunching()) {
            engine::logError("reef: the game did not start");
            exitCode = 1;
        }
        auto* window = dynamic_cast<engine::sdl::SdlWindow*>(engine::getWindow());
        if (exitCode == 0 && (!window || !window->isOnDisplay())) {
            engine::logError(
                "reef: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset?); "
                "./play.sh plays a scripted session headless instead");
            exitCode = 1;
        }
        // exitCode is still 0 only if the check above found a window, so the pointer is not null
        // here.
        if (exitCode == 0) window->runFrames([&] { return !host.isQuitRequested(); });
        // Reached after a failed start too, and while app still exists.
        engine::Director::instance().reset();
        engine::setWindow(nullptr);
    }
    engine::Audio::instance().setBackend(nullptr);
    engine::Store::instance().close();
    return exitCode;
}
