// The level files ("target.xml", "mapdata.xml", "mapdata2.xml") read once a process: each is
// parsed the first time a level asks for it and kept, so that a level's start (its header, its
// board, its covers, its frame) parses nothing; LevelFileUtil::entryOf finds a level's entry in
// it. A file is read again only when the one the file search finds is another or has changed on
// disk (a new search path, a level installed anew), and after Director::reset().
#pragma once

#include <map>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}   // namespace tinyxml2

class LevelFiles {
public:
    static LevelFiles& instance();

    // One level file as read. A file found but not readable as XML has no root (the caller logs
    // that as it sees fit).
    class File {
    public:
        const tinyxml2::XMLElement* root() const;

    private:
        friend class LevelFiles;
        std::shared_ptr<tinyxml2::XMLDocument> doc_;
    };

    // The file `name` as the file search finds it now; null (and the file search's log line)
    // when there is none or it cannot be read.
    std::shared_ptr<const File> file(const std::string& name);

    // Forgets every file read (the next level reads them again).
    void clear();

private:
    LevelFiles();
    struct Kept;
    std::map<std::string, std::shared_ptr<Kept>> files_;   // by full path
};
