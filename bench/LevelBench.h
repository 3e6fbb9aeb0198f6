// Shared by the level-screen benchmarks and measuring programs: the headless engine over the
// committed resources with what the loading screen leaves loaded, a level screen in a scene of its
// own, the heaviest cascade armed on its board, and a greedy player's turn.
#pragma once

#include <functional>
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

// The greedy player's choice: the swap that marks most pieces, the first in scan order on ties;
// false when the board offers none.
struct Swap {
    int row, col, row2, col2;
};
bool greedySwap(const MatchClear& board, Swap& swap);
// Plays `level` greedily to its end from seed `seed`; returns the turns played (-1 when the level
// could not be built or the board stopped answering). `draw`, when given, runs after every frame.
int playGreedyGame(int level, long seed, const std::function<void()>& draw = {});

}  // namespace levelbench
