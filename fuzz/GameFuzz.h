// The bodies of the game's fuzz targets, shared by the libFuzzer programs and by the test that
// replays their corpora (tests/game/test_GameFuzzCorpus.cpp). Each trap marks a broken promise, not
// bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <vector>

#include "DataUtil.h"
#include "GameFrame.h"
#include "LevelEntries.h"
#include "LevelHeader.h"
#include "StringUtil.h"
#include "engine/Base.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace gamefuzz {

// Level headers ("target.xml"): any text is refused or gives a header a board can be built
// from; the lenient reading of the start dialog never overfills the goal slots.
inline int levelHeader(const uint8_t* data, size_t size) {
    engine::setLogSink([](const std::string&) {});
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int level : {1, 2}) {
        LevelHeader header;
        if (LevelHeader::loadText(level, header, text).empty()) {
            if (header.moves < 1 || header.rand.empty() || header.rand.size() > size_t(LevelHeader::MAX_RAND))
                __builtin_trap();
            for (char letter : header.rand)
                if (letter < 'a' || letter > 'j') __builtin_trap();
            if (header.count < 1 || header.count > LevelHeader::MAX_GOALS) __builtin_trap();
            for (int i = 0; i < header.count; ++i) {
                const int k = header.kinds[i];
                if (!((k >= 1 && k <= 6) || k == 9 || k == 11 || k == 12) || header.numbers[i] < 1) __builtin_trap();
            }
        }
        LevelHeader lenient;
        LevelHeader::readText(level, lenient, text);
        if (lenient.count < 0 || lenient.count > LevelHeader::MAX_GOALS) __builtin_trap();
    }
    engine::setLogSink(nullptr);
    return 0;
}

// Board shapes ("mapdata.xml") as the frame reads them: any text frames a 10 × 10 map with a
// container in every hole and a background under every square, nothing else.
inline int boardFrame(const uint8_t* data, size_t size) {
    engine::setLogSink([](const std::string&) {});
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameFrame* frame = GameFrame::createWithText(1, text);
    if (!frame) __builtin_trap();
    if (frame->getRealCols() != 7 && frame->getRealCols() != 8) __builtin_trap();
    size_t squares = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const bool hole = frame->getFrameMap(r, c) != 0;
            if (hole != (frame->getHoleContainer(r, c) != nullptr)) __builtin_trap();
            if (hole && frame->getHoleContainer(r, c)->getChildrenCount() > 12) __builtin_trap();
            squares += !hole;
        }
    }
    if (frame->getChildrenCount() != squares * 2 + (100 - squares)) __builtin_trap();
    engine::AutoreleasePool::instance().drain();
    engine::setLogSink(nullptr);
    return 0;
}

// Stored dates ("LifeTime" "y-m-d-h-m-s", "reward_time" and "spin_time" "y-m-d"), read as the
// map, the start dialog and the wheel read them, against a clock whose start is taken from the
// first four bytes: the elapsed seconds are never negative, a day count is -1 or more, and the
// arithmetic never overflows (UBSan).
inline int dateStrings(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    engine::setLogSink([](const std::string&) {});
    uint32_t start = 0;
    for (int i = 0; i < 4; ++i) start = start << 8 | data[i];
    engine::clock::setNow(time_t(start));
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    std::vector<std::string> parts;
    StringUtil::split(text, "-", parts);
    int f[6] = {};
    for (size_t i = 0; i < 6 && i < parts.size(); ++i) f[i] = StringUtil::strToInt(parts[i]);
    if (DataUtil::diffTime(f[0], f[1], f[2], f[3], f[4], f[5]) < 0) __builtin_trap();
    if (DataUtil::diffCountData(f[0], f[1], f[2], false) < -1) __builtin_trap();
    if (DataUtil::diffCountData(f[0], f[1], f[2], true) < -1) __builtin_trap();
    if (DataUtil::count_year(f[0], f[1], f[2], f[3], f[4], f[5], true) < -1) __builtin_trap();
    DataUtil::count_day(f[0], f[1], f[2], true);
    DataUtil::count_day(f[0], f[1], f[2], false);
    engine::Store::instance().removeKey("LifeTime");
    engine::clock::useSystemClock();
    engine::setLogSink(nullptr);
    return 0;
}

// Levels that travel apart from the level files (a link's code, an editor's three entries, split
// here at the first two 0x01 bytes): any text is refused, or gives a level that its own code and
// its own entries give back unchanged.
inline int levelEntries(const uint8_t* data, size_t size) {
    engine::setLogSink([](const std::string&) {});
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto roundTrips = [](const LevelEntries& level) {
        LevelEntries fromCode, fromXml;
        if (!LevelEntries::fromCode(level.code(), fromCode).empty() || fromCode.code() != level.code())
            __builtin_trap();
        if (!LevelEntries::fromXml(level.boardXml(), level.frameXml(), level.headerXml(), fromXml).empty() ||
            fromXml.code() != level.code())
            __builtin_trap();
    };
    LevelEntries level;
    if (LevelEntries::fromCode(text, level).empty()) roundTrips(level);
    const size_t a = text.find('\x01'), b = a == std::string::npos ? a : text.find('\x01', a + 1);
    if (b != std::string::npos &&
        LevelEntries::fromXml(text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1), level).empty())
        roundTrips(level);
    return 0;
}

}   // namespace gamefuzz
