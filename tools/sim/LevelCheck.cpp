#include "LevelCheck.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "GameScene.h"
#include "LevelFileUtil.h"
#include "LevelHeader.h"
#include "MatchClear.h"
#include "engine/Resources.h"

namespace levels {

namespace {

// Owns the parsed tree: the element pointers that entries() hands out stay valid only while this
// object lives. An XMLDocument cannot be copied, so load() fills one in place.
struct Document {
    std::string file;
    tinyxml2::XMLDocument xml;
    bool readable = false;
};

bool load(Document& doc, const std::string& file) {
    doc.file = file;
    std::optional<std::string> text = engine::FileUtils::instance().getStringFromFile(file);
    // The order matters: the text is tested before it is dereferenced, and a document counts as
    // readable only with a root element, which entries() then uses without a null test.
    doc.readable = text && doc.xml.Parse(text->data(), text->size()) == tinyxml2::XML_SUCCESS && doc.xml.RootElement();
    return doc.readable;
}

// The entry of `level` in `doc` (the game reads the first), or the problem: none, one whose id
// only starts with the level's number (which the game refuses), or more than one.
std::string findEntry(const Document& doc, int level, const tinyxml2::XMLElement*& entry) {
    entry = nullptr;
    if (!doc.readable) return doc.file + " is not readable";
    int count = 0;
    const char* nearMiss = nullptr;
    for (const auto* e = doc.xml.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (LevelFileUtil::isEntryOf(e, level)) {
            if (!entry) entry = e;
            ++count;
        } else if (const char* id = e->Attribute("id"); id && !nearMiss && std::strtol(id, nullptr, 10) == level) {
            nearMiss = id;
        }
    }
    if (count > 1)
        return doc.file + " has " + std::to_string(count) + " entries for the level; the game plays the first";
    if (entry) return "";
    if (nearMiss) return doc.file + " has no entry: the id \"" + nearMiss + "\" is not a number";
    return doc.file + " has no entry";
}

// The eight rows of the level in a map file (row 7 first); the problem, or "".
std::string readRows(const Document& doc, int level, const char* allowed, std::vector<std::string>& rows) {
    const tinyxml2::XMLElement* entry = nullptr;
    if (std::string problem = findEntry(doc, level, entry); !problem.empty()) return problem;
    rows.assign(8, "00000000");
    int r = 0;
    for (const auto* e = entry->FirstChildElement(); e; e = e->NextSiblingElement(), ++r) {
        const char* t = e->GetText();
        const std::string text = t ? t : "";
        if (r >= 8) return doc.file + " has more than eight rows";
        if (text.size() != 8)
            return doc.file + " row " + std::to_string(7 - r) + " has " + std::to_string(text.size()) +
                   " characters, not 8";
        for (char ch : text)
            if (!std::strchr(allowed, ch))
                return doc.file + " row " + std::to_string(7 - r) + " has the unknown character '" + ch + "'";
        rows[size_t(r)] = text;
    }
    if (r < 8) return doc.file + " has " + std::to_string(r) + " rows, not 8";
    return "";
}

// Length of the run that `kind` would form at (r, c) along (dr, dc). The square itself counts as 1
// without being read, so it may still be empty: kind 3 put in the gap of 3 3 _ 3 gives 1 + 2 + 1 =
// 4.
int runThrough(const int kinds[8][8], int r, int c, int kind, int dr, int dc) {
    int n = 1;
    for (int y = r - dr, x = c - dc; y >= 0 && y < 8 && x >= 0 && x < 8 && kinds[y][x] == kind; y -= dr, x -= dc) ++n;
    for (int y = r + dr, x = c + dc; y >= 0 && y < 8 && x >= 0 && x < 8 && kinds[y][x] == kind; y += dr, x += dc) ++n;
    return n;
}

// The start fill: squares row 0 to 7, columns 0 to 7, each empty one takes a spawn kind that
// completes no run with the pieces already there. It loops for ever on a square where every
// spawn kind completes one; the draws decide which squares those are, so many fills are tried.
std::string fillProblem(const int map[8][8], const std::string& rand) {
    // A fixed seed, so that repeated checks of a level reach the same verdict.
    std::mt19937 draw(12345);
    for (int attempt = 0; attempt < 50; ++attempt) {
        int kinds[8][8];
        std::memcpy(kinds, map, sizeof kinds);
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                // Only 0 is filled; holes (-1) and pieces set by the map stay as they are.
                if (kinds[r][c] != 0) continue;
                std::vector<int> fits;
                for (char letter : rand) {
                    // 'a' is 97, so 'a' to 'f' give kinds 1 to 6. A letter repeated in `rand`
                    // enters `fits` twice and is drawn more often.
                    const int kind = letter - 96;
                    // With "abc", a pair of 1s to the left, 2s below and 3s above leave nothing
                    // that fits.
                    if (runThrough(kinds, r, c, kind, 0, 1) < 3 && runThrough(kinds, r, c, kind, 1, 0) < 3)
                        fits.push_back(kind);
                }
                if (fits.empty())
                    return "the start fill cannot fill square (" + std::to_string(r) + ", " + std::to_string(c) + ")";
                kinds[r][c] = fits[std::uniform_int_distribution<size_t>(0, fits.size() - 1)(draw)];
            }
        }
    }
    return "";
}

// A run needs three squares side by side in a row or a column; holes alone decide where they are.
std::string runProblem(const int map[8][8]) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            if (map[r][c] == -1) continue;
            if (c + 2 < 8 && map[r][c + 1] != -1 && map[r][c + 2] != -1) return "";
            if (r + 2 < 8 && map[r + 1][c] != -1 && map[r + 2][c] != -1) return "";
        }
    return "no three squares side by side in a row or a column: no run can ever form";
}

// New pieces enter where the board lets them in and fall straight or diagonally through squares
// that are no holes; a square that no such path reaches stays empty once cleared.
std::string refillProblem(const int map[8][8]) {
    // The ninth row leaves room for an entry row above the board.
    bool reached[9][8] = {};
    const int entry = MatchClear::entryRow([map](int r, int c) { return map[r][c] == -1; });
    for (int c = 0; c < 8; ++c) reached[entry][c] = true;
    // Downwards, since each row reads the finished row above it. A hole at (5, 3) alone does not
    // cut off (4, 3), which is still reached from (5, 2) or (5, 4); holes at all three would.
    for (int r = entry - 1; r >= 0; --r)
        for (int c = 0; c < 8; ++c)
            if (map[r][c] != -1)
                for (int dc = -1; dc <= 1; ++dc)
                    if (c + dc >= 0 && c + dc < 8 && reached[r + 1][c + dc]) reached[r][c] = true;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (map[r][c] != -1 && !reached[r][c])
                return "square (" + std::to_string(r) + ", " + std::to_string(c) + ") can never be refilled";
    return "";
}

// Every level is a board of its own: both maps equal to an earlier level's make a repeat.
std::string sameBoardProblem(const Document& map, const Document& covers, int level,
                             const std::vector<std::string>& kindRows, const std::vector<std::string>& coverRows) {
    for (int earlier = 1; earlier < level; ++earlier) {
        std::vector<std::string> kinds, coverMap;
        // An earlier level whose rows cannot be read is skipped here, as its fault belongs to its
        // own check. The character sets must match those in checkLevel.
        if (readRows(map, earlier, "0123456789abc", kinds).empty() &&
            readRows(covers, earlier, "0abcde", coverMap).empty() && kinds == kindRows && coverMap == coverRows)
            return "the same board as level " + std::to_string(earlier);
    }
    return "";
}

}   // namespace

std::vector<std::string> levelProblems(int level) {
    Document target, map, covers;
    load(target, LevelHeader::FILE_NAME);
    load(map, "mapdata.xml");
    load(covers, "mapdata2.xml");
    std::vector<std::string> problems;
    // Adds a problem; "" adds nothing. True when it added one.
    auto add = [&problems](const std::string& problem) {
        if (!problem.empty()) problems.push_back(problem);
        return !problem.empty();
    };

    // The header. Without its entry or attributes nothing else can be read.
    const tinyxml2::XMLElement* entry = nullptr;
    if (add(findEntry(target, level, entry))) return problems;
    for (const char* name : {"moves", "rand", "sleep"})
        if (!entry->Attribute(name)) add(std::string("missing attribute \"") + name + "\"");
    if (!problems.empty()) return problems;
    int goalElements = 0;
    for (const auto* g = entry->FirstChildElement(); g; g = g->NextSiblingElement()) {
        if (LevelHeader::goalKind(g->Name()) == 0) continue;
        ++goalElements;
        long number = 0;
        if (LevelFileUtil::readNumber(g->GetText(), number) && number > LevelHeader::MAX_GOAL_NUMBER)
            add(std::string("goal \"") + g->Name() + "\" asks for " + std::to_string(number) +
                ", more than the game counts: it is cut to " + std::to_string(LevelHeader::MAX_GOAL_NUMBER));
    }
    if (goalElements > LevelHeader::MAX_GOALS)
        add(std::to_string(goalElements) + " goals, more than " + std::to_string(LevelHeader::MAX_GOALS));
    LevelHeader header;
    const std::string headerProblem = LevelHeader::load(level, header);
    const std::set<char> letters(header.rand.begin(), header.rand.end());
    std::string randProblem;
    for (char letter : header.rand)
        if (randProblem.empty() && (letter < 'a' || letter > 'f'))
            randProblem = std::string("\"rand\" letter '") + letter + "' is no colour";
    if (randProblem.empty() && letters.size() < 3) randProblem = "fewer than three spawn letters in \"rand\"";
    if (randProblem.empty() && letters.size() > 6) randProblem = "more than six spawn letters in \"rand\"";
    // The header reader's own words for the spawn letters would say the same again.
    if (!add(randProblem)) add(headerProblem);

    // The boards. Without their rows nothing more can be told.
    std::vector<std::string> kindRows, coverRows;
    if (add(readRows(map, level, "0123456789abc", kindRows)) || add(readRows(covers, level, "0abcde", coverRows)))
        return problems;
    int kinds[8][8];
    std::set<int> onBoard;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            kinds[r][c] = LevelFileUtil::mapKind(kindRows[size_t(7 - r)][size_t(c)], 0);
            onBoard.insert(kinds[r][c]);
        }
    }
    std::set<int> goals(header.kinds, header.kinds + header.count);
    for (int frozen : {11, 12})
        if (onBoard.count(frozen) && !goals.count(frozen))
            add("frozen kind " + std::to_string(frozen) + " on the board but no goal \"" + (frozen == 11 ? "h" : "i") +
                "\"");
    for (int goal : goals) {
        if (goal == 9) {
            if (!onBoard.count(7) && !onBoard.count(8)) add("a goal of 9s without 7s or 8s on the board");
        } else if (goal == 11 || goal == 12) {
            if (!onBoard.count(goal)) add("goal kind " + std::to_string(goal) + " cannot appear: no such frozen piece");
        } else if (!letters.count(char('a' + goal - 1)) && !onBoard.count(goal)) {
            add("goal kind " + std::to_string(goal) + " cannot appear: not spawned, not on the board");
        }
    }
    // The game's refusal repeats a header problem already told.
    if (headerProblem.empty()) add(GameScene::refusal(level));
    add(runProblem(kinds));
    add(refillProblem(kinds));
    add(fillProblem(kinds, header.rand));
    add(sameBoardProblem(map, covers, level, kindRows, coverRows));
    return problems;
}

std::string checkLevel(int level) {
    const std::vector<std::string> problems = levelProblems(level);
    return problems.empty() ? "" : problems.front();
}

}   // namespace levels
