/*
 * Finds a level's element in a parsed level file and walks its rows. readNumber is the strict test
 * beneath isEntryOf, which entryOf applies to the root's children; forEachRow takes the shared
 * parsed file from LevelFiles, gets the entry through entryOf and hands padded rows to its
 * callback. No state is kept here, and mapKind stands apart as a pure letter table.
 */
#include "LevelFileUtil.h"

#include <tinyxml2.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "LevelFiles.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

bool LevelFileUtil::readNumber(const char* text, long& value) {
    if (!text) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // strtol shows a text without digits only by leaving end at its start, and an overflow only
    // through errno, hence the reset before the call. On failure the caller's value stays
    // untouched.
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end) return false;
    value = v;
    return true;
}

bool LevelFileUtil::isEntryOf(const tinyxml2::XMLElement* entry, int level) {
    long id = 0;
    return entry && readNumber(entry->Attribute("id"), id) && id == level;
}

const tinyxml2::XMLElement* LevelFileUtil::entryOf(const tinyxml2::XMLElement* root, int level, const std::string& file,
                                                   bool quiet) {
    const tinyxml2::XMLElement* first = nullptr;
    for (auto* entry = root ? root->FirstChildElement() : nullptr; entry; entry = entry->NextSiblingElement()) {
        if (!isEntryOf(entry, level)) continue;
        if (!first) {
            first = entry;
            // Without quiet the search goes on past the match, but only to warn about a second
            // entry.
            if (quiet) break;
            continue;
        }
        engine::logWarning("%s: level %d has a second entry on line %d, the one on line %d is used", file.c_str(),
                           level, entry->GetLineNum(), first->GetLineNum());
        break;
    }
    return first;
}

void LevelFileUtil::forEachRow(int level, const std::string& file, const RowFn& row, bool quiet) {
    // Holding this pointer keeps the entry and its rows alive even if the callback makes
    // LevelFiles drop the file.
    const std::shared_ptr<const LevelFiles::File> read = LevelFiles::instance().file(file);
    if (!read) return;
    if (!read->root()) {
        if (!quiet) engine::logWarning("%s: not readable as XML, level %d keeps its defaults", file.c_str(), level);
        return;
    }
    const tinyxml2::XMLElement* entry = entryOf(read->root(), level, file, quiet);
    if (!entry) return;
    int r = 7;
    for (auto* e = entry->FirstChildElement(); e && r >= 0; e = e->NextSiblingElement(), --r) {
        const char* t = e->GetText();
        // The row "12a" arrives as "12a00000"; the ninth char stays the terminator.
        char chars[9] = "00000000";
        size_t n = t ? std::strlen(t) : 0;
        if (n < 8 && !quiet) {
            engine::logWarning("%s: level %d row %d has %zu characters, the missing squares read as 0", file.c_str(),
                               level, r, n);
        }
        if (t) std::memcpy(chars, t, n < 8 ? n : 8);
        row(r, chars, t && std::strcmp(t, "aaaaaaaa") == 0);
    }
}

int LevelFileUtil::mapKind(char ch, int kind) {
    if (ch == '0') return 0;
    if (ch >= '1' && ch <= '8') return ch - '0';
    if (ch == '9') return 10;
    if (ch == 'a') return -1;
    if (ch == 'b') return 11;
    if (ch == 'c') return 12;
    return kind;
}
