/*
 * Converts one level between its three XML entries (board, frame and header), a one-line text code
 * and the fields of `LevelEntries`, and installs such entries in a folder of level files. Reading
 * from files goes through `fromXml`, so it meets the same checks as XML handed in directly;
 * `fromCode` applies the same limits to the text code. The readers return "" or a sentence naming
 * the problem, and fill `out` only on success. `install` rebuilds the three files with the level's
 * entry replaced and puts the folder in front of the search paths.
 */
#include "LevelEntries.h"

#include <sys/stat.h>

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "LevelFileUtil.h"
#include "LevelHeader.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace {

constexpr int MAX_ID = 999999;
constexpr int MAX_NUMBER = 9999;

// A whole decimal number from `least` to `most` (no sign, no blanks).
std::optional<int> number(const std::string& text, int least, int most) {
    // Six digits at most keep `atoi` far from overflow. Leading zeros pass, so "007" is 7, while
    // "0000007" is too long.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    const int value = std::atoi(text.c_str());
    if (value < least || value > most) return {};
    return value;
}

std::optional<int> attribute(const tinyxml2::XMLElement* e, const char* name, int least, int most) {
    const char* value = e->Attribute(name);
    // A missing attribute and a value out of range look the same to the caller, an empty result.
    return value ? number(value, least, most) : std::nullopt;
}

const tinyxml2::XMLElement* parse(tinyxml2::XMLDocument& doc, const std::string& text) {
    // The returned element belongs to `doc` and is valid only while `doc` lives and is not parsed
    // again.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return nullptr;
    return doc.RootElement();
}

// The 64 letters of a map entry's eight rows, row 7 first; "" or the problem.
std::string readRows(const std::string& text, const char* what, const char* letters, int id, std::string& out) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* entry = parse(doc, text);
    if (!entry) return std::string("the ") + what + " entry is not one XML element";
    // An empty result is unequal to every number, so an entry without a usable id is refused here
    // as well.
    if (attribute(entry, "id", 1, MAX_ID) != id)
        return std::string("the ") + what + " entry is not level " + std::to_string(id);
    out.clear();
    int rows = 0;
    for (const auto* row = entry->FirstChildElement(); row; row = row->NextSiblingElement(), ++rows) {
        const char* t = row->GetText();
        const std::string chars = t ? t : "";
        // Stops at a ninth row, which also keeps the row number in the next message from falling
        // below 0.
        if (rows >= 8) return std::string("the ") + what + " entry has more than eight rows";
        // The file lists the top row first, so the first element is named row 7 and the eighth row
        // 0. An empty row has no text and fails on its length.
        if (chars.size() != 8 || chars.find_first_not_of(letters) != std::string::npos)
            return std::string("the ") + what + " row " + std::to_string(7 - rows) + " is not eight of \"" + letters +
                   "\"";
        out += chars;
    }
    if (rows != 8) return std::string("the ") + what + " entry has " + std::to_string(rows) + " rows, not 8";
    return "";
}

std::string mapXml(int id, const std::string& letters) {
    std::string xml = "<level id=\"" + std::to_string(id) + "\">\n";
    // `letters` must hold 64 characters: row element 0 takes 0 to 7, element 7 takes 56 to 63.
    // With fewer than 56, `substr` would throw.
    for (int r = 0; r < 8; ++r) xml += "    <row>" + letters.substr(size_t(r) * 8, 8) + "</row>\n";
    return xml + "  </level>";
}

bool rowsOk(const std::string& rows, const char* letters) {
    return rows.size() == 64 && rows.find_first_not_of(letters) == std::string::npos;
}

bool randOk(const std::string& rand) {
    // An empty string passes: a level may have no spawn letters.
    return rand.size() <= size_t(LevelHeader::MAX_RAND) &&
           std::all_of(rand.begin(), rand.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool goalOk(char name, int n) { return name >= 'a' && name <= 'i' && n >= 1 && n <= MAX_NUMBER; }

// Empty parts are kept, so "a..b" gives "a", "" and "b". A level code without spawn letters or
// goals therefore still has its seven parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The text of the element as the file holds it (tinyxml2's own layout).
std::string print(const tinyxml2::XMLElement* e) {
    tinyxml2::XMLPrinter printer;
    e->Accept(&printer);
    // `CStr` points into the printer; the returned string copies the text before the printer goes.
    return printer.CStr();
}

// The file's text with the entries of `level` taken out and `entry` put in at the end.
std::optional<std::string> replaced(const std::string& file, int level, const std::string& entry) {
    // Read through the search paths, so the folders set there decide which copy of the file is the
    // base.
    std::optional<std::string> text = engine::FileUtils::instance().getStringFromFile(file);
    if (!text) return {};
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = parse(doc, *text);
    if (!root) {
        engine::log("LevelEntries: %s is not readable XML", file.c_str());
        return {};
    }
    // Only the root's name and its child elements are carried over; attributes of the root and
    // comments between the entries are not.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + std::string(root->Name()) + ">\n";
    // Drops every entry of the level, so the new one is the only one left even if the file held
    // duplicates.
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        if (!LevelFileUtil::isEntryOf(e, level)) out += "  " + print(e);
    return out + "  " + entry + "\n</" + root->Name() + ">\n";
}

}   // namespace

std::string LevelEntries::boardXml() const { return mapXml(id, board); }

std::string LevelEntries::frameXml() const { return mapXml(id, frame); }

std::string LevelEntries::headerXml() const {
    // Nothing is escaped: the values are numbers and, once `randOk` and `goalOk` have passed them,
    // small letters.
    std::string xml = "<level id=\"" + std::to_string(id) + "\" moves=\"" + std::to_string(moves) + "\" rand=\"" +
                      rand + "\" sleep=\"" + std::to_string(sleep) + "\">";
    for (const auto& [name, n] : goals) xml += std::string("<") + name + ">" + std::to_string(n) + "</" + name + ">";
    return xml + "</level>";
}

std::string LevelEntries::code() const {
    std::string text = std::to_string(id) + "." + board + "." + frame + "." + std::to_string(moves) + "." + rand + "." +
                       std::to_string(sleep) + ".";
    // Goals follow each other without a separator, as a letter always starts the next one: a with
    // 10 and c with 5 become "a10c5".
    for (const auto& [name, n] : goals) text += name + std::to_string(n);
    return text;
}

std::string LevelEntries::fromXml(const std::string& board, const std::string& frame, const std::string& header,
                                  LevelEntries& out) {
    // Everything is collected in a local level, so `out` keeps its old value whatever check fails.
    LevelEntries level;
    tinyxml2::XMLDocument doc;
    // The header comes first because its id is the one the board and frame entries must carry.
    const tinyxml2::XMLElement* entry = parse(doc, header);
    if (!entry) return "the header entry is not one XML element";
    const std::optional<int> id = attribute(entry, "id", 1, MAX_ID);
    if (!id) return "the header entry has no level \"id\"";
    level.id = *id;
    const std::optional<int> moves = attribute(entry, "moves", 1, MAX_NUMBER);
    const std::optional<int> sleep = attribute(entry, "sleep", 0, MAX_NUMBER);
    const char* rand = entry->Attribute("rand");
    if (!moves) return "\"moves\" is not a number from 1 to " + std::to_string(MAX_NUMBER);
    if (!sleep) return "\"sleep\" is not a number from 0 to " + std::to_string(MAX_NUMBER);
    if (!rand || !randOk(rand)) return "\"rand\" is not up to eight small letters";
    level.moves = *moves;
    level.sleep = *sleep;
    level.rand = rand;
    for (const auto* goal = entry->FirstChildElement(); goal; goal = goal->NextSiblingElement()) {
        const char* name = goal->Name();
        const char* text = goal->GetText();
        const std::optional<int> n = text ? number(text, 1, MAX_NUMBER) : std::nullopt;
        if (std::strlen(name) != 1 || !n || !goalOk(name[0], *n))
            return std::string("goal <") + name + "> is not one of a-i with a number from 1 to " +
                   std::to_string(MAX_NUMBER);
        // Tested before the goal is added, so the fourth still goes in and a fifth is refused.
        if (level.goals.size() == size_t(MAX_GOALS)) return "more than " + std::to_string(MAX_GOALS) + " goals";
        level.goals.emplace_back(name[0], *n);
    }
    std::string problem = readRows(board, "board", BOARD_LETTERS, level.id, level.board);
    // The frame is read only when the board was good, so the first problem is the one reported.
    if (problem.empty()) problem = readRows(frame, "frame", FRAME_LETTERS, level.id, level.frame);
    if (!problem.empty()) return problem;
    out = level;
    return "";
}

std::string LevelEntries::fromCode(const std::string& code, LevelEntries& out) {
    const std::vector<std::string> parts = split(code, '.');
    // The order of the parts is that of `code()`: id, board, frame, moves, spawn letters, sleep,
    // goals.
    if (parts.size() != 7) return "a level code has seven parts separated by '.'";
    LevelEntries level;
    const std::optional<int> id = number(parts[0], 1, MAX_ID);
    const std::optional<int> moves = number(parts[3], 1, MAX_NUMBER);
    const std::optional<int> sleep = number(parts[5], 0, MAX_NUMBER);
    if (!id) return "the level code's id is not a number from 1 to " + std::to_string(MAX_ID);
    if (!rowsOk(parts[1], BOARD_LETTERS))
        return std::string("the level code's board is not 64 of \"") + BOARD_LETTERS + "\"";
    if (!rowsOk(parts[2], FRAME_LETTERS))
        return std::string("the level code's frame is not 64 of \"") + FRAME_LETTERS + "\"";
    if (!moves) return "the level code's moves are not a number from 1 to " + std::to_string(MAX_NUMBER);
    if (!randOk(parts[4])) return "the level code's spawn letters are not up to eight small letters";
    if (!sleep) return "the level code's sleep is not a number from 0 to " + std::to_string(MAX_NUMBER);
    const std::string& goals = parts[6];
    // Reads a letter and then its digits. In "a10c5" the first round takes a, finds the digits at
    // 1 and 2 and goes on at 3; the second takes c and 5. An empty part gives no goals and is
    // accepted.
    for (size_t i = 0; i < goals.size();) {
        const char name = goals[i++];
        // Stops after five digits, one more than the largest number has, so 10000 is read whole
        // and refused. A letter without digits gives an empty text, which `number` refuses too.
        size_t end = i;
        while (end < goals.size() && end - i < 5 && std::isdigit(static_cast<unsigned char>(goals[end]))) ++end;
        const std::optional<int> n = number(goals.substr(i, end - i), 1, MAX_NUMBER);
        if (!n || !goalOk(name, *n) || level.goals.size() == size_t(MAX_GOALS))
            return "the level code's goals are not up to four of a-i, each with a number from 1 to " +
                   std::to_string(MAX_NUMBER);
        level.goals.emplace_back(name, *n);
        i = end;
    }
    level.id = *id;
    level.board = parts[1];
    level.frame = parts[2];
    level.moves = *moves;
    level.rand = parts[4];
    level.sleep = *sleep;
    out = level;
    return "";
}

std::string LevelEntries::fromFiles(int level, LevelEntries& out) {
    std::string texts[3];
    // The order must match the first three parameters of `fromXml`.
    const char* files[3] = {BOARD_FILE, FRAME_FILE, LevelHeader::FILE_NAME};
    for (int i = 0; i < 3; ++i) {
        std::optional<std::string> text = engine::FileUtils::instance().getStringFromFile(files[i]);
        tinyxml2::XMLDocument doc;
        const tinyxml2::XMLElement* root = text ? parse(doc, *text) : nullptr;
        if (!root) return std::string(files[i]) + " is not readable";
        const tinyxml2::XMLElement* e = root->FirstChildElement();
        while (e && !LevelFileUtil::isEntryOf(e, level)) e = e->NextSiblingElement();
        if (!e) return std::string(files[i]) + " has no entry for level " + std::to_string(level);
        // The entry is copied out as text because its document ends with this round of the loop.
        // If the file has several entries for the level, the first one counts.
        texts[i] = print(e);
    }
    return fromXml(texts[0], texts[1], texts[2], out);
}

bool LevelEntries::install(const std::string& dir, int level, const std::string& board, const std::string& frame,
                           const std::string& header) {
    engine::FileUtils& files = engine::FileUtils::instance();
    // The slash at the end makes the folder match its own entry in the search paths and lets file
    // names be appended directly.
    const std::string folder = dir.empty() || dir.back() != '/' ? dir + "/" : dir;
    // The level files beside which these entries stand are the ones under the installed ones.
    std::vector<std::string> paths = files.getSearchPaths();
    paths.erase(std::remove(paths.begin(), paths.end(), folder), paths.end());
    // Without this a second install would build on the files of the first and keep its other
    // replaced levels. If a step below fails, the folder stays out of the search paths.
    files.setSearchPaths(paths);
    // The entries go in as given, without a check, so the caller must pass well-formed elements
    // that carry the id `level`.
    const std::pair<const char*, const std::string*> entries[3] = {
        {BOARD_FILE, &board}, {FRAME_FILE, &frame}, {LevelHeader::FILE_NAME, &header}};
    std::string texts[3];
    // All three texts are ready before the first file is written, so an unreadable source file
    // leaves the folder untouched.
    for (int i = 0; i < 3; ++i) {
        std::optional<std::string> text = replaced(entries[i].first, level, *entries[i].second);
        if (!text) return false;
        texts[i] = *text;
    }
    // A folder that already exists is fine. Only the last part of the path is made, so its parent
    // must exist.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        engine::log("LevelEntries: cannot make %s (%s)", folder.c_str(), std::strerror(errno));
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        std::ofstream out(folder + entries[i].first, std::ios::binary | std::ios::trunc);
        out << texts[i];
        // The flush pushes the buffered text out, so that a failed write, for example on a full
        // disk, shows here and not unnoticed when the stream closes. Files written in earlier
        // rounds stay in the folder.
        if (!out.flush()) {
            engine::log("LevelEntries: cannot write %s%s", folder.c_str(), entries[i].first);
            return false;
        }
    }
    // Done last, so the new files are put in front only when all three are complete.
    files.addSearchPath(folder, true);
    return true;
}

bool LevelEntries::install(const std::string& dir, int level) const {
    // Works on a copy, as the method is const. The new id goes into all three entries: a level
    // with id 31 installed as 4 replaces the entries of level 4 and is found under 4.
    LevelEntries renumbered = *this;
    renumbered.id = level;
    return install(dir, level, renumbered.boardXml(), renumbered.frameXml(), renumbered.headerXml());
}
