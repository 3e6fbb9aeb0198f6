// The body of the level-map fuzz target, shared by the libFuzzer program and by the test that
// replays its corpus (tests/game/test_MatchClear_fuzz.cpp). Each trap marks a broken promise,
// not bad input.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "MatchClear.h"
#include "engine/Engine.h"

namespace boardfuzz {

inline void checkBoard(const MatchClear* b) {
    if (b->realRows < 0 || b->realRows > 8 || (b->realCols != 7 && b->realCols != 8)) __builtin_trap();
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const BoardCell& cell = b->cells[r][c];
            if (cell.kind < -1 || cell.kind > 12) __builtin_trap();
            if (cell.special < 0 || cell.special > 5) __builtin_trap();
            if (cell.cover < -1 || cell.cover > 2 || cell.repair < 0 || cell.repair > 1) __builtin_trap();
            if ((cell.kind == 11 || cell.kind == 12) && cell.cover != 2) __builtin_trap();
            if (cell.kind > 0 && cell.status == 1 && !b->eggs[r][c]) __builtin_trap();
            if (cell.kind == -1 && b->eggs[r][c]) __builtin_trap();
        }
    }
}

// Level maps: "mapdata.xml", then after a NUL byte "mapdata2.xml", for level 9. Whatever the
// text, the board is built, every square holds a known code, and its first two seconds run.
inline int levelMaps(const uint8_t* data, size_t size, const std::string& resources) {
    // One folder for the process's map files, removed with them at exit.
    static const struct Folder {
        Folder() {
            char name[] = "/tmp/reef-fuzz-maps-XXXXXX";
            path = mkdtemp(name) ? name : "";
        }
        ~Folder() {
            if (path.empty()) return;
            std::remove((path + "/mapdata.xml").c_str());
            std::remove((path + "/mapdata2.xml").c_str());
            std::remove(path.c_str());
        }
        std::string path;
    } folder;
    if (folder.path.empty()) return 0;
    const std::string& dir = folder.path;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t nul = text.find('\0');
    std::ofstream(dir + "/mapdata.xml", std::ios::binary | std::ios::trunc) << text.substr(0, nul);
    std::ofstream(dir + "/mapdata2.xml", std::ios::binary | std::ios::trunc)
        << (nul == std::string::npos ? std::string() : text.substr(nul + 1));

    engine::setLogSink([](const std::string&) {});
    engine::Director::instance().reset();
    engine::FileUtils::instance().setSearchPaths({dir, resources});
    engine::random::setFixedSeed(1);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    MatchClear* board = MatchClear::create(9, "abc", 1);
    if (!board) __builtin_trap();
    scene->addChild(board);
    board->setMoves(3);
    checkBoard(board);
    for (int frame = 0; frame < 120; ++frame) {
        engine::Director::instance().step(1.0f / 60);
        checkBoard(board);
    }
    engine::Director::instance().reset();
    engine::random::clearFixedSeed();
    engine::setLogSink(nullptr);
    return 0;
}

}   // namespace boardfuzz
