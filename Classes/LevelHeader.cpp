/*
 * Turns one level's entry into moves, spawn letters, sleep and goals, either leniently or with a
 * verdict. The four readers all end in scanRoot: read and load pass it the shared parsed file,
 * while readText and loadText parse a given text through scan. load and loadText also hand over a
 * Problems, and checked combines it with the filled header into the reason returned. The lenient
 * pair passes null and accepts whatever atoi and strtol make of a text.
 */
#include "LevelHeader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include <tinyxml2.h>

#include "LevelFileUtil.h"
#include "LevelFiles.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace {
// The range test matters where long is wider than int: there 3000000000 passes readNumber but
// would not survive the cast.
bool strictInt(const char* text, int& value) {
    long v = 0;
    if (!LevelFileUtil::readNumber(text, v) || v < INT_MIN || v > INT_MAX) return false;
    value = int(v);
    return true;
}

// Checks what read() cannot see once it has turned texts into numbers.
struct Problems {
    std::string first;
    // Only the first problem is kept, so the order of the checks in scanRoot decides which one is
    // reported: moves, sleep, rand, then the goals in file order.
    void add(const std::string& problem) {
        if (first.empty()) first = problem;
    }
};
}   // namespace

// The letter's distance from 'a' is the index: "g" gives index 6 and kind 9, "h" index 7 and kind
// 11. An empty name fails the range test, and "ab" fails because its second character is not the
// terminator.
int LevelHeader::goalKind(const char* name) {
    static const int KINDS[9] = {1, 2, 3, 4, 5, 6, 9, 11, 12};
    if (!name || name[0] < 'a' || name[0] > 'i' || name[1] != '\0') return 0;
    return KINDS[name[0] - 'a'];
}

// Reads the entry of `level` under `root`, the root element of the header file `file` (null when
// it is not readable XML).
static bool scanRoot(int level, LevelHeader& out, const tinyxml2::XMLElement* root, const std::string& file,
                     Problems* problems) {
    if (!root) {
        engine::logWarning("LevelHeader: %s is not readable XML", file.c_str());
        return false;
    }
    const tinyxml2::XMLElement* entry = LevelFileUtil::entryOf(root, level, file);
    if (!entry) return false;
    const char* moves = entry->Attribute("moves");
    const char* rand = entry->Attribute("rand");
    const char* sleep = entry->Attribute("sleep");
    // A text such as "12x" is stored as 12 here; strictInt reports it below, but only when
    // problems is given.
    out.moves = moves ? std::atoi(moves) : 0;
    out.rand = rand ? rand : "";
    out.sleep = sleep ? std::atoi(sleep) : 0;
    if (problems) {
        int value = 0;
        if (!strictInt(moves, value) || value < 1) problems->add("\"moves\" is not a positive number");
        if (!strictInt(sleep, value)) problems->add("\"sleep\" is not a number");
        if (!rand) problems->add("\"rand\" is missing");
    }
    // Goals are appended from out.count on and nothing here resets it, so out needs to be a fresh
    // header.
    for (const tinyxml2::XMLElement* goal = entry->FirstChildElement(); goal; goal = goal->NextSiblingElement()) {
        int kind = LevelHeader::goalKind(goal->Name());
        if (kind == 0) continue;
        // Tested before the write, so count cannot run past the ends of kinds and numbers. Unknown
        // names were skipped above and do not bring this limit nearer.
        if (out.count == LevelHeader::MAX_GOALS) {
            engine::logWarning("LevelHeader: level %d has more than %d goals, the rest are ignored", level,
                               LevelHeader::MAX_GOALS);
            break;
        }
        long number = 0;
        if (problems && (!LevelFileUtil::readNumber(goal->GetText(), number) || number < 1))
            problems->add(std::string("goal \"") + goal->Name() + "\" is not a positive number");
        out.kinds[out.count] = kind;
        // "20x" gives 20, a goal without text gives 0, and "12000" is cut to 9999 below.
        long value = goal->GetText() ? std::strtol(goal->GetText(), nullptr, 10) : 0;
        if (value > LevelHeader::MAX_GOAL_NUMBER) {
            engine::logWarning("LevelHeader: level %d goal \"%s\" of %s is more than %d, read as %d", level,
                               goal->Name(), goal->GetText(), LevelHeader::MAX_GOAL_NUMBER,
                               LevelHeader::MAX_GOAL_NUMBER);
            value = LevelHeader::MAX_GOAL_NUMBER;
        }
        // The upper end is already capped, so only a long below INT_MIN still needs clamping
        // before the cast.
        out.numbers[out.count] = int(std::max(value, long(INT_MIN)));
        ++out.count;
    }
    return true;
}

// The document dies when this returns, which is fine because scanRoot copies the attribute texts
// and numbers into out.
static bool scan(int level, LevelHeader& out, const std::string& text, const std::string& file, Problems* problems) {
    tinyxml2::XMLDocument doc;
    const bool parsed = doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    return scanRoot(level, out, parsed ? doc.RootElement() : nullptr, file, problems);
}

bool LevelHeader::read(int level, LevelHeader& out, const std::string& file) {
    const std::shared_ptr<const LevelFiles::File> read = LevelFiles::instance().file(file);
    return read && scanRoot(level, out, read->root(), file, nullptr);
}

bool LevelHeader::readText(int level, LevelHeader& out, const std::string& text, const std::string& file) {
    return scan(level, out, text, file, nullptr);
}

std::string LevelHeader::load(int level, LevelHeader& out, const std::string& file) {
    const std::shared_ptr<const LevelFiles::File> read = LevelFiles::instance().file(file);
    if (!read) return "the file cannot be read";
    Problems problems;
    // checked takes out and problems.first by reference, so it sees what scanRoot stored whichever
    // argument is evaluated first. Passed by value, the problem could be copied while still empty.
    return checked(out, scanRoot(level, out, read->root(), file, &problems), problems.first);
}

std::string LevelHeader::loadText(int level, LevelHeader& out, const std::string& text, const std::string& file) {
    Problems problems;
    return checked(out, scan(level, out, text, file, &problems), problems.first);
}

std::string LevelHeader::checked(const LevelHeader& out, bool found, const std::string& problem) {
    // Comes first because without an entry the later tests would only be judging defaults.
    if (!found) return "no entry";
    if (!problem.empty()) return problem;
    if (out.rand.empty() || out.rand.size() > size_t(MAX_RAND))
        return "\"rand\" needs 1 to " + std::to_string(MAX_RAND) + " letters";
    // Kinds 1-10 can fall into the board; three matchable kinds (or a blocker, which never
    // matches) are what the start fill needs to avoid ready-made runs.
    std::set<char> matchable;
    bool blocker = false;
    for (char letter : out.rand) {
        if (letter < 'a' || letter > 'j') return std::string("\"rand\" letter '") + letter + "' is no piece";
        if (letter == 'j')
            blocker = true;
        else
            matchable.insert(letter);
    }
    // Blockers alone never match: such a level could never end.
    if (matchable.empty()) return "\"rand\" spawns only blockers";
    // The set counts distinct letters: "aabb" holds two and is refused, "abc" passes with three,
    // and "abj" passes because of its blocker.
    if (matchable.size() < 3 && !blocker) return "\"rand\" needs three different colours";
    if (out.count == 0) return "no goals";
    return "";
}
