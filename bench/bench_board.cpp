// The board's share of a frame: the heaviest cascade (a colour marker firing on a full board, the
// chained pass it causes and the refill that follows) and a whole turn from swap to idle.
#include <benchmark/benchmark.h>

#include "../tests/game/BoardLayout.h"

namespace {

using boardtest::Layout;

constexpr float FRAME = 1.0f / 60;

// Four colours, no run: kind 1 stands on 16 squares.
const Layout FULL = {
    "12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "12341234", "34123412",
};

struct Bench {
    Bench() {
        boardtest::setUpBoardEngine(REEF_SOURCE_DIR, 7);
        // What the loading screen leaves loaded: the game's atlases and armatures.
        for (const char* atlas : {"img/pic.plist", "img/pic2.plist", "img/ele.plist", "img/btn.plist"})
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
        for (const char* armature :
             {"ani/jiantou/jiantou.ExportJson", "ani/shuiliu/shuiliu.ExportJson", "ani/dahetun/dahetun.ExportJson"})
            engine::ArmatureDataManager::instance().addArmatureFileInfo(armature);
        scene = boardtest::runEmptyScene();
        makeBoard();
    }
    void makeBoard() {
        board = MatchClear::create(0, "abcd", 0);
        board->setPosition(400, 400);
        scene->addChild(board);
        board->setMoves(1000000);
        engine::Director::instance().step(FRAME);
    }
    ~Bench() { engine::Director::instance().reset(); }
    // A fresh board: what earlier iterations left flying is gone with the old one.
    void restart() {
        board->removeFromParent();
        engine::Director::instance().step(FRAME);
        makeBoard();
    }

    // The colour marker on (0,0) fires under a kind-1 piece: 16 squares are hit.
    void armColourMarker() {
        boardtest::layoutBoard(board, FULL);
        board->cells[0][0].special = 5;
        board->cells[0][0].status = 3;
    }

    engine::Scene* scene;
    MatchClear* board;
};

// The clear pass in which the colour marker fires, and the chained pass that clears its hits.
void BM_ColourMarkerPasses(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.restart();
        b.armColourMarker();
        state.ResumeTiming();
        b.board->clearEggs();
        b.board->reservedToPrepare();
        b.board->clearEggs();
    }
}
BENCHMARK(BM_ColourMarkerPasses)->Unit(benchmark::kMicrosecond);

// One frame (the whole engine step) while the refill after the colour marker falls.
void BM_RefillFallFrame(benchmark::State& state) {
    Bench b;
    long frames = 0;
    for (auto _ : state) {
        if (!b.board->isFalling) {
            state.PauseTiming();
            b.armColourMarker();
            b.board->clearEggs();
            b.board->reservedToPrepare();
            b.board->clearEggs();
            b.board->stopAllActions();
            b.board->fillAreaWithEggs();
            state.ResumeTiming();
        }
        engine::Director::instance().step(FRAME);
        ++frames;
        if (b.board->isFalling && !b.board->touchEnabled) continue;
        state.PauseTiming();
        b.board->isFalling = false;   // landed: the next iteration arms the next cascade
        b.board->unscheduleAllCallbacks();
        b.board->scheduleUpdate();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_RefillFallFrame)->Unit(benchmark::kMicrosecond);

// The per-frame fall step of the board alone, on a refill of every square from above.
void BM_FallUpdate(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        if (!b.board->isFalling || b.board->touchEnabled) {
            state.PauseTiming();
            Layout empty(8, "00000000");
            boardtest::layoutBoard(b.board, empty);
            b.board->fillAreaWithEggs();
            state.ResumeTiming();
        }
        b.board->isFalling = false;
        b.board->touchEnabled = true;
        for (int r = 7; r >= 0; --r)
            for (int c = 0; c < 8; ++c)
                if (b.board->cells[r][c].status == -3 && b.board->eggs[r][c] && b.board->eggs[r][c]->isDropping)
                    b.board->eggFallUpdate(FRAME, r, c);
    }
}
BENCHMARK(BM_FallUpdate)->Unit(benchmark::kNanosecond);

// A whole turn: a player's swap making a run of three, the cascade, the refill and the settle,
// until the board is idle again (every frame stepped, virtual time).
void BM_TurnSwapToIdle(benchmark::State& state) {
    Bench b;
    // (1,2) down makes the run; (6,6) down stays possible, so the turn ends without a reshuffle.
    const Layout turn = {
        "........", "......2.", "....22.2", "........", "........", "........", "..1.....", "11.4....",
    };
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        boardtest::layoutBoard(b.board, turn);
        state.ResumeTiming();
        b.board->touchEnabled = false;   // as the touch that started the swap left it
        b.board->exchangeEggs(2, 1, 2, 0);
        int n = 0;
        do {
            engine::Director::instance().step(FRAME);
            ++n;
        } while (!b.board->isSettled() && n < 60 * 30);
        frames += n;
    }
    state.counters["frames/turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurnSwapToIdle)->Unit(benchmark::kMicrosecond);

}   // namespace
