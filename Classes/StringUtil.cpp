/*
 * Converts between text and numbers without state, apart from the counter that other code
 * advances.
 */
#include "StringUtil.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

int StringUtil::_playCount = 0;

std::string StringUtil::intToStr(int value) { return std::to_string(value); }

int StringUtil::strToInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void StringUtil::split(const std::string& text, const std::string& separators, std::vector<std::string>& fields) {
    std::string::size_type p = 0;
    while (true) {
        // With separator ",", "a,,b," gives "a" and "b", while ",a" gives an empty field and "a".
        // Fields are appended, so earlier contents of the vector stay.
        const std::string::size_type sep = text.find_first_of(separators, p);
        if (sep == std::string::npos) {
            fields.push_back(text.substr(p));
            return;
        }
        fields.push_back(text.substr(p, sep - p));
        p = text.find_first_not_of(separators, sep);
        if (p == std::string::npos) return;
    }
}

std::string StringUtil::timeToStr(int seconds) {
    const int m = seconds / 60;
    const int s = seconds % 60;
    char text[32];
    // The leading 0 of the minutes is literal, so 600 seconds would print as "010:00".
    std::snprintf(text, sizeof text, s <= 9 ? "0%d:0%d" : "0%d:%d", m, s);
    return text;
}
