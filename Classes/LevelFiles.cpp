/*
 * Caches parsed XML files by full path and checks the kept copy against the disk on each request.
 * file() resolves the name, compares a new stat with the one in Kept, and either returns the
 * shared File or reads, parses and replaces it. Callers hold shared pointers, so a replaced or
 * cleared file lives until its last user lets go.
 */
#include "LevelFiles.h"

#include <sys/stat.h>

#include <tinyxml2.h>

#include "engine/Director.h"
#include "engine/Resources.h"

// What a kept file was read from: a file written anew differs in one of these.
struct LevelFiles::Kept {
    struct stat seen {};
    std::shared_ptr<const File> file;
};

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}   // namespace

const tinyxml2::XMLElement* LevelFiles::File::root() const { return doc_ ? doc_->RootElement() : nullptr; }

LevelFiles& LevelFiles::instance() {
    static LevelFiles* files = new LevelFiles();   // outlives the director's reset services
    return *files;
}

LevelFiles::LevelFiles() {
    engine::Director::instance().addResetService([] { LevelFiles::instance().clear(); });
}

void LevelFiles::clear() { files_.clear(); }

std::shared_ptr<const LevelFiles::File> LevelFiles::file(const std::string& name) {
    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string path = files.fullPathForFilename(name);
    struct stat seen {};
    if (!path.empty() && ::stat(path.c_str(), &seen) == 0) {
        auto it = files_.find(path);
        if (it != files_.end() && sameFile(it->second->seen, seen)) return it->second->file;
    }
    std::optional<std::string> text = files.getStringFromFile(name);
    if (!text) {
        files_.erase(path);
        return nullptr;
    }
    auto file = std::make_shared<File>();
    auto doc = std::make_shared<tinyxml2::XMLDocument>();
    // Broken XML is kept too, with doc_ left null, so it is not parsed again while the file stays
    // unchanged.
    if (doc->Parse(text->data(), text->size()) == tinyxml2::XML_SUCCESS && doc->RootElement()) file->doc_ = doc;
    auto kept = std::make_shared<Kept>();
    // This stat was taken before the read, so a file rewritten in between carries an older stamp
    // here and is read again next time.
    kept->seen = seen;
    kept->file = file;
    files_[path] = kept;
    return file;
}
