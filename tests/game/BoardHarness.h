// Shared fixture of the board tests: a running scene over the headless engine, the fixture level
// files in front of the game's resources, every piece picture as a 100 x 100 frame, a fixed seed,
// and helpers to lay out a board, touch it and step frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MatchClear.h"
#include "engine/Engine.h"

namespace boardtest {

inline std::string fixtureDir() { return std::string(REEF_SOURCE_DIR) + "/tests/fixtures/levels"; }

// Kinds of a laid-out board, row 7 first, as the map files write them ('9' = 10, 'a' hole,
// 'b'/'c' frozen 11/12), plus '.' for a background square. The background uses kinds 3 to 6 in a
// pattern with no run and no possible move, so that pieces of kinds 1 and 2 placed by a test only
// match among themselves.
using Layout = std::vector<std::string>;

inline int backgroundKind(int row, int col) { return (col + 2 * row) % 4 + 3; }

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        engine::FileUtils::instance().setSearchPaths({fixtureDir(), std::string(REEF_SOURCE_DIR) + "/resources"});
        engine::SpriteFrameCache::instance().removeAll();
        auto* texture = new engine::Texture2D("pieces.png", 100, 100);
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile("pieces.plist", texture);
        texture->release();
        engine::random::setFixedSeed(seed);
        engine::Audio::instance().reset();
        engine::Store::instance().close();
        logLines.clear();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }

    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::random::clearFixedSeed();
        engine::Director::instance().reset();
    }

    // A board of `level` (0: all random) added to the scene so that board space is world space,
    // with plenty of moves; the first frame (the start settle) has run.
    MatchClear* makeBoard(int level = 0, const std::string& rand = "abcd", int sleep = 0) {
        board = MatchClear::create(level, rand, sleep);
        if (!board) return nullptr;
        board->setPosition(400, 400);
        scene->addChild(board);
        board->setMoves(99);
        frames(1);
        return board;
    }

    // Replaces every square with the layout: settled pieces, no markers, numbers 1, no covers;
    // whatever the board had scheduled is dropped, and it is idle.
    void layout(const Layout& rows) {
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
                int kind = ch == '.' ? backgroundKind(r, c) : ch == '9' ? 10 : ch == 'a' ? -1 : ch == 'b' ? 11
                         : ch == 'c' ? 12 : ch - '0';
                cell.kind = int8_t(kind);
                if (kind > 0) board->createEgg(r, c, kind);
            }
        }
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().step(1.0f / 60);
    }

    // Frames until the board waits for the player (or its level is over); false after `limit` s.
    bool settle(float limit = 30) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (board->isSettled()) return true;
            frames(1);
        }
        return board->isSettled();
    }

    // ---- touches, in board space --------------------------------------------------------
    engine::Vec2 world(const engine::Vec2& boardPoint) const { return board->convertToWorldSpace(boardPoint); }
    bool touchDown(int row, int col) {
        touch = engine::Touch();
        touch.location = touch.startLocation = touch.previousLocation = world(board->positions[row][col]);
        return board->onTouchBegan(&touch, &event);
    }
    void touchMove(float dx, float dy) {
        touch.previousLocation = touch.location;
        touch.location = touch.startLocation + engine::Vec2(dx, dy);
        board->onTouchMoved(&touch, &event);
    }
    void touchUp() { board->onTouchEnded(&touch, &event); }
    // A drag of `dx`, `dy` in steps of 5 units, one frame apart, then release.
    void drag(int row, int col, float dx, float dy) {
        touchDown(row, col);
        float length = std::max(std::fabs(dx), std::fabs(dy));
        for (float d = 5; d <= length; d += 5) {
            touchMove(dx * d / length, dy * d / length);
            frames(1);
        }
        touchUp();
    }

    int kind(int row, int col) const { return board->cells[row][col].kind; }
    int status(int row, int col) const { return board->cells[row][col].status; }
    int special(int row, int col) const { return board->cells[row][col].special; }

    std::vector<std::string> sounds() { return engine::Audio::instance().takePlayedEffects(); }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    long seed = 4242;
    engine::Scene* scene = nullptr;
    MatchClear* board = nullptr;
    engine::Touch touch;
    engine::Event event;
    std::vector<std::string> logLines;
};

}  // namespace boardtest
