// One level as the level files hold it, apart from them: its board ("mapdata.xml": pieces and
// holes), its frame ("mapdata2.xml": covers and repair squares) and its header ("target.xml").
// The level editor passes levels around in this form, and a shared level travels in a link as
// its code, a short text of URL-safe characters:
//
//   ID.BOARD.FRAME.MOVES.RAND.SLEEP.GOALS    e.g. 5.<64 letters>.<64 letters>.12.abcde.0.a18b18
//
// BOARD and FRAME are the map files' letters, row 7 first, eight to a row; GOALS is each goal
// element's name followed by its number.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct LevelEntries {
    static constexpr const char* BOARD_FILE = "mapdata.xml";
    static constexpr const char* FRAME_FILE = "mapdata2.xml";
    static constexpr const char* BOARD_LETTERS = "0123456789abc";
    static constexpr const char* FRAME_LETTERS = "0abcde";
    static constexpr int MAX_GOALS = 4;

    int id = 0;
    std::string board = std::string(64, '0');   // "mapdata.xml" letters, row 7 first
    std::string frame = std::string(64, '0');   // "mapdata2.xml" letters, row 7 first
    int moves = 0;
    std::string rand;
    int sleep = 0;
    std::vector<std::pair<char, int>> goals;   // goal element name ('a'-'i'), number

    // The three entries' XML text, laid out as the shipped level files lay them out.
    std::string boardXml() const;
    std::string frameXml() const;
    std::string headerXml() const;
    std::string code() const;

    // Each "" when the text was read into `out`, else what stands in the way.
    static std::string fromXml(const std::string& board, const std::string& frame, const std::string& header,
                               LevelEntries& out);
    static std::string fromCode(const std::string& code, LevelEntries& out);
    // Level `level` of the level files the file search finds.
    static std::string fromFiles(int level, LevelEntries& out);

    // Writes the three level files into `dir`: each the one the file search finds, with its
    // entries of `level` taken out and the given entry text put in (read or not: a broken entry
    // makes a broken file, as it would in resources/). False, with one log line, when a file
    // cannot be read or written.
    static bool install(const std::string& dir, int level, const std::string& board, const std::string& frame,
                        const std::string& header);
    // The same with these entries, renumbered as `level`.
    bool install(const std::string& dir, int level) const;
};
