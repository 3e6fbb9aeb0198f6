/*
 * Finds resource files, reads them whole and picks the directory for saved data. A relative name
 * is tried in the search paths in order, then under the default root, which is searched for on
 * first use if none was set. Stored directories end in a slash, so a path is made by plain
 * joining.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empty stays empty, since a slash alone would mean the root of the file system.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// "/a/b" gives "/a", while "/a" and a name without a slash give "/".
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

// The first "resources" directory in `start` or one of its ancestors.
std::string findResourcesUpward(std::string dir) {
    // Looks in at most eight directories, the first included. The test for "/" ends the walk
    // early, as the parent of "/" is "/" again.
    for (int depth = 0; depth < 8 && !dir.empty(); ++depth) {
        std::string candidate = withSlash(dir) + "resources";
        if (isDirectory(candidate)) return withSlash(candidate);
        if (dir == "/") break;
        dir = parentOf(dir);
    }
    return "";
}

// Compares whole components: "a/../b" has one, "a..b" does not.
bool hasParentComponent(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// Creates each prefix in turn: "/a/b/" makes "/a/" and then "/a/b/". For a prefix that exists
// mkdir just fails, and its result is ignored.
void makeDirectories(const std::string& dir) {
    std::string path;
    for (size_t i = 0; i < dir.size(); ++i) {
        path += dir[i];
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) ::mkdir(path.c_str(), 0700);
    }
}

}   // namespace

FileUtils& FileUtils::instance() {
    // Never deleted, so code that runs during exit can still use it.
    static FileUtils* files = new FileUtils();
    return *files;
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (dir.empty()) return;
    std::string d = withSlash(dir);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), d);
    else
        searchPaths_.push_back(d);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    for (const auto& d : dirs) addSearchPath(d);
}

// An empty `dir` clears the root, and the next getDefaultResourceRoot() searches again.
void FileUtils::setDefaultResourceRoot(const std::string& dir) { defaultRoot_ = withSlash(dir); }

const std::string& FileUtils::getDefaultResourceRoot() const {
    if (defaultRoot_.empty()) {
        char exe[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            // readlink writes no closing zero; the buffer size passed to it left one byte free for
            // this.
            exe[n] = '\0';
            defaultRoot_ = findResourcesUpward(parentOf(exe));
        }
        if (defaultRoot_.empty()) {
            char cwd[PATH_MAX];
            if (::getcwd(cwd, sizeof cwd)) defaultRoot_ = findResourcesUpward(cwd);
        }
        // The fallback is relative to the working directory. Being non-empty, it also keeps later
        // calls from repeating the search.
        if (defaultRoot_.empty()) defaultRoot_ = "resources/";
    }
    return defaultRoot_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // An absolute name is taken as it stands and does not fall back to the search paths.
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    if (hasParentComponent(name)) {
        logWarning("FileUtils: refusing resource name outside the resources: %s", name.c_str());
        return "";
    }
    for (const auto& dir : searchPaths_) {
        std::string path = dir + name;
        if (isRegularFile(path)) return path;
    }
    std::string path = getDefaultResourceRoot() + name;
    return isRegularFile(path) ? path : "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        logWarning("FileUtils: file not found: %s", name.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    if (in) out << in.rdbuf();
    // For an empty file the copy sets the fail bit on `out`, not on `in`, so the result is an
    // empty string and not nullopt.
    if (!in || in.bad()) {
        logWarning("FileUtils: cannot read %s", path.c_str());
        return std::nullopt;
    }
    return out.str();
}

std::string FileUtils::getWritablePath() const {
    // A path that was set wins, then XDG_DATA_HOME, then HOME. The last resort under /tmp carries
    // the user id, so that users get separate directories.
    std::string dir = writablePath_;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dir = withSlash(xdg) + "reef/";
        else if (home && *home)
            dir = withSlash(home) + ".local/share/reef/";
        else
            dir = "/tmp/reef-" + std::to_string(::getuid()) + "/";
    }
    // Checked on each call, so a directory removed in the meantime is made again. The path is
    // returned even if it could not be created.
    if (!isDirectory(dir)) makeDirectories(dir);
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(dir); }

}   // namespace engine
