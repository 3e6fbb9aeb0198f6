// The header of a level in "target.xml": moves, spawn colour letters, sleep setting and up to
// four goals. The level screen builds a level from it; the level start dialog shows its goals.
//
//   <levels>
//     <level id="12" moves="25" rand="abcde" sleep="0"><b>20</b><g>15</g></level>
//   </levels>
//
// An entry belongs to level N when its "id" attribute reads as N; the first such entry is the
// level's (LevelFileUtil). Goal elements "a"-"f" are kinds 1-6, "g" 9, "h" 11, "i" 12;
// other names take no slot. A goal number above MAX_GOAL_NUMBER is read as that (one log line):
// no level asks for more, and the display's counters and star sums stay in range.
#pragma once

#include <string>

struct LevelHeader {
    static constexpr const char* FILE_NAME = "target.xml";
    static constexpr int MAX_GOALS = 4;
    static constexpr int MAX_RAND = 8;
    static constexpr int MAX_GOAL_NUMBER = 9999;

    int moves = 0;
    std::string rand;
    int sleep = 0;
    int kinds[MAX_GOALS] = {};
    int numbers[MAX_GOALS] = {};
    int count = 0;

    // Fills `out` from the entries of `level`, leaving defaults where nothing matches. Returns
    // whether an entry matched. An unreadable file logs one line and matches nothing.
    static bool read(int level, LevelHeader& out, const std::string& file = FILE_NAME);
    // Reads and checks that a board can be built from the entry: "" when it can, else the
    // reason (the caller logs it).
    static std::string load(int level, LevelHeader& out, const std::string& file = FILE_NAME);
    // The same over the text of a header file (`file` names it in log lines).
    static bool readText(int level, LevelHeader& out, const std::string& text, const std::string& file = FILE_NAME);
    static std::string loadText(int level, LevelHeader& out, const std::string& text,
                                const std::string& file = FILE_NAME);
    // The goal kind of a goal element's name, 0 for any other name.
    static int goalKind(const char* name);

private:
    // load()'s verdict on what the scan of the entries found.
    static std::string checked(const LevelHeader& out, bool found, const std::string& problem);
};
