// Number, split and countdown text helpers, and the process-wide pacing counter of the level
// result dialogs' advertisements (never stored).
#pragma once

#include <string>
#include <vector>

class StringUtil {
public:
    // Level won and lost dialogs count their openings here to pace interstitials; 0 at start-up.
    static int _playCount;

    static std::string intToStr(int value);
    // The leading decimal number as C's atoi reads it (spaces, a sign, digits); 0 when there is
    // none. Out-of-range numbers saturate instead of being undefined.
    static int strToInt(const std::string& text);
    // Appends the fields of `text` cut at any character of `separators`. Runs of separators count
    // as one, a leading separator gives an empty first field, trailing ones add nothing, and an
    // empty text gives one empty field.
    static void split(const std::string& text, const std::string& separators, std::vector<std::string>& fields);
    // A countdown below 600 seconds as "0m:ss" (599 -> "09:59", 65 -> "01:05", 0 -> "00:00").
    static std::string timeToStr(int seconds);
};
