// Shared by the level-screen benchmarks and measuring programs: the headless engine over the
// committed resources with what the loading screen leaves loaded, a level screen in a scene of its
// own, the heaviest cascade armed on its board, and a swap for a turn.
#pragma once

#include <string>
#include <vector>

#include "GameScene.h"
#include "MatchClear.h"
#include "engine/Engine.h"

namespace levelbench {

constexpr float FRAME = 1.0f / 60;

// Resources, atlases and armatures as after the loading screen; logs silenced; fresh store.
void setUpEngine(long seed);
// Runs a fresh scene holding the level screen of `level` and steps one frame.
GameScene* runLevelScreen(int level);
// Steps (and, when given, renders) frames until the board waits again; the frames stepped.
int stepUntilSettled(MatchClear& board, engine::Renderer* renderer = nullptr, int limit = 60 * 120);
void stepFrame(engine::Renderer* renderer = nullptr);

// A full board of four kinds, no run, kind 1 on every other square (32), and a colour marker
// under the kind-1 piece at (0,0) about to fire: the heaviest clear the board meets.
void armHeaviestCascade(MatchClear& board);
// The clear pass in which the marker fires and the chained pass that clears its hits, as the
// board's clear timer runs them.
void fireHeaviestCascade(MatchClear& board);

// A swap for a turn benchmark: the one whose runs mark most pieces (kinds alone, first in scan
// order on ties); false when the board offers none. The bot (tools/sim/Bot.h) plays whole games.
struct Swap {
    int row, col, row2, col2;
};
bool greedySwap(const MatchClear& board, Swap& swap);

}   // namespace levelbench
