// Board set-up shared by the board tests and benchmarks (no test framework here): the headless
// engine with the fixture level files in front of the game's resources and every piece picture
// as a 100 x 100 frame, and laying out a board square by square.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "MatchClear.h"
#include "engine/Engine.h"

namespace boardtest {

// Kinds of a laid-out board, row 7 first, as the map files write them ('9' = 10, 'a' hole,
// 'b'/'c' frozen 11/12, '0' empty), plus '.' for a background square. The background uses kinds
// 3 to 6 in a pattern with no run and no possible move, so that pieces of kinds 1 and 2 placed by
// a test only match among themselves.
using Layout = std::vector<std::string>;

inline int backgroundKind(int row, int col) { return (col + 2 * row) % 4 + 3; }

// A background board with the given rows (row 0 at the bottom) written in.
inline Layout withRows(std::initializer_list<std::pair<int, const char*>> rows) {
    Layout l(8, "........");
    for (auto [row, text] : rows) l[size_t(7 - row)] = text;
    return l;
}

inline void setUpBoardEngine(const std::string& sourceDir, long seed) {
    engine::Director::instance().reset();
    engine::FileUtils::instance().setSearchPaths({sourceDir + "/tests/fixtures/levels", sourceDir + "/resources"});
    engine::SpriteFrameCache::instance().removeAll();
    auto* texture = new engine::Texture2D("pieces.png", 100, 100);
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("pieces.plist", texture);
    texture->release();
    engine::random::setFixedSeed(seed);
    engine::Audio::instance().reset();
}

inline engine::Scene* runEmptyScene() {
    auto* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    return scene;
}

// Replaces every square with the layout: settled pieces, no markers, numbers 1, no covers;
// whatever the board had scheduled is dropped, and it is idle.
inline void layoutBoard(MatchClear* board, const Layout& rows) {
    board->stopAllActions();
    board->unscheduleAllCallbacks();
    board->scheduleUpdate();
    board->isFalling = false;
    board->touchEnabled = true;
    board->selectedIndex = board->partnerIndex = -1;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            char ch = rows[7 - r][c];
            if (board->eggs[r][c]) board->eggs[r][c]->removeFromParent();
            board->eggs[r][c] = nullptr;
            if (board->specialSprites[r][c]) board->specialSprites[r][c]->removeFromParent();
            board->specialSprites[r][c] = nullptr;
            BoardCell& cell = board->cells[r][c];
            cell = BoardCell{0, 0, 0, 0, 0};
            board->eggNumbers[r][c] = 1;
            int kind = ch == '.'   ? backgroundKind(r, c)
                       : ch == '9' ? 10
                       : ch == 'a' ? -1
                       : ch == 'b' ? 11
                       : ch == 'c' ? 12
                                   : ch - '0';
            cell.kind = int8_t(kind);
            if (kind > 0) board->createEgg(r, c, kind);
        }
    }
}

}   // namespace boardtest
