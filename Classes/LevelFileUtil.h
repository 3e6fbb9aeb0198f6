// What the level files "target.xml", "mapdata.xml" and "mapdata2.xml" have in common: under the
// root, one element per level entry, which belongs to the level named by its "id" attribute
// (whatever the order of its attributes); a map file's entry holds rows of eight characters, the
// top row (row 7) first. A level has one entry in each file: a second one with the same id is
// ignored, so an edit appended below an old entry cannot mix the two boards.
#pragma once

#include <functional>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

class LevelFileUtil {
public:
    // Reads `text` as a whole decimal integer (blanks around it allowed): "57abc" is none.
    static bool readNumber(const char* text, long& value);

    // Whether `entry` belongs to `level`: its "id" attribute reads as that decimal number.
    static bool isEntryOf(const tinyxml2::XMLElement* entry, int level);

    // The entry of `level` among the children of `root` (the first whose id is the level), or
    // null. A later entry of the same level is ignored; unless `quiet`, one line naming it and
    // `file` is logged.
    static const tinyxml2::XMLElement* entryOf(const tinyxml2::XMLElement* root, int level, const std::string& file,
                                               bool quiet = false);

    // Calls `row(rowIndex, chars, allHoles)` for the first eight rows (row 7 first) of the entry
    // of `level` in the map file `file`. `chars` holds eight characters, a short row padded with
    // '0'; `allHoles` says the row's text is exactly "aaaaaaaa". A short row, a second entry and
    // an unreadable file log one line each unless `quiet`.
    using RowFn = std::function<void(int rowIndex, const char* chars, bool allHoles)>;
    static void forEachRow(int level, const std::string& file, const RowFn& row, bool quiet = false);

    // The kind a "mapdata.xml" character gives a square that now holds `kind`: '0' 0 (a random
    // spawn colour), '1'-'8' 1-8, '9' 10 (blocker), 'a' -1 (hole), 'b' and 'c' the frozen 11 and
    // 12; any other character leaves `kind`.
    static int mapKind(char ch, int kind);
};
