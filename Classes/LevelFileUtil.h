// What the level files "target.xml", "mapdata.xml" and "mapdata2.xml" have in common: under the
// root, one element per level entry, which belongs to the level named by its "id" attribute
// (whatever the order of its attributes); a map file's entry holds rows of eight characters, the
// top row (row 7) first.
#pragma once

#include <functional>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

class LevelFileUtil {
public:
    // Whether `entry` belongs to `level`: its "id" attribute reads as that decimal number.
    static bool isEntryOf(const tinyxml2::XMLElement* entry, int level);

    // Calls `row(rowIndex, chars, allHoles)` for the first eight rows (row 7 first) of every entry
    // of `level` in the map file `file`, in document order. `chars` holds eight characters, a
    // short row padded with '0'; `allHoles` says the row's text is exactly "aaaaaaaa". A short row
    // and an unreadable file log one line each unless `quiet`.
    using RowFn = std::function<void(int rowIndex, const char* chars, bool allHoles)>;
    static void forEachRow(int level, const std::string& file, const RowFn& row, bool quiet = false);

    // The kind a "mapdata.xml" character gives a square that now holds `kind`: '0' 0 (a random
    // spawn colour), '1'-'8' 1-8, '9' 10 (blocker), 'a' -1 (hole), 'b' and 'c' the frozen 11 and
    // 12; any other character leaves `kind`.
    static int mapKind(char ch, int kind);
};
