// Shared fixture of the board tests: a running scene over the headless engine, the fixture level
// files in front of the game's resources, every piece picture as a 100 x 100 frame, a fixed seed,
// and helpers to lay out a board, touch it and step frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoardLayout.h"

namespace boardtest {

class BoardTest : public ::testing::Test {
public:
    void SetUp() override {
        setUpBoardEngine(REEF_SOURCE_DIR, seed);
        engine::Store::instance().close();
        logLines.clear();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = runEmptyScene();
    }

    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::random::clearFixedSeed();
        engine::Director::instance().reset();
    }

    // A board of `level` (0: all random) added to the scene so that board space is world space,
    // with plenty of moves; the first frame (the start settle) has run.
    MatchClear* makeBoard(int level = 0, const std::string& rand = "abcd", int sleep = 0) {
        if (board) board->removeFromParent();
        board = MatchClear::create(level, rand, sleep);
        if (!board) return nullptr;
        board->setPosition(400, 400);
        scene->addChild(board);
        board->setMoves(99);
        frames(1);
        return board;
    }

    // Replaces every square with the layout (see layoutBoard).
    void layout(const Layout& rows) { layoutBoard(board, rows); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().step(1.0f / 60);
    }

    // Frames until the game's clock has run `s` seconds more: a won level's ending runs several
    // steps of the clock a frame, and the rules tested here are timed on the clock.
    void seconds(double s) {
        const double until = engine::Director::instance().getTotalTime() + s - 1e-6;
        while (engine::Director::instance().getTotalTime() < until) frames(1);
    }

    // Frames until `done` holds, at most `limit`; the number of frames stepped, or -1.
    template <class F>
    int framesUntil(F done, int limit = 200) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            frames(1);
        }
        return -1;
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
    // A touch anywhere in board space: down at `from`, one move to `to`, up; a frame after each.
    void press(const engine::Vec2& from, const engine::Vec2& to) {
        touch = engine::Touch();
        touch.location = touch.startLocation = touch.previousLocation = world(from);
        board->onTouchBegan(&touch, &event);
        frames(1);
        touch.previousLocation = touch.location;
        touch.location = world(to);
        board->onTouchMoved(&touch, &event);
        frames(1);
        touchUp();
        frames(1);
    }
    // A cage or a sleeping mark on a laid-out piece, with its picture.
    void cover(int row, int col, int value) {
        board->eggs[row][col]->removeFromParent();
        board->cells[row][col].cover = int8_t(value);
        board->createEgg(row, col, board->cells[row][col].kind);
    }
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

}   // namespace boardtest
