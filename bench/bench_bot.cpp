// The bot's speed: games played to their end on one core, through the real level screen and board
// on the virtual clock (reef-sim bot's own game loop), for an early, a middle and a late level.
// Greedy's games/s is per CPU second of the process; lookahead plays its candidate swaps in forked
// copies of the game, whose CPU the process does not see, so its games/s is per wall-clock second.
#include <benchmark/benchmark.h>

#include "BenchIterations.h"
#include "Bot.h"
#include "engine/Engine.h"

namespace {

void botGames(benchmark::State& state, bot::Policy policy) {
    engine::Director::instance().reset();
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    bot::preload();
    const int level = int(state.range(0));
    long seed = 1, games = 0, won = 0, stuck = 0;
    for (auto _ : state) {
        const bot::GameResult r = bot::playGame(level, policy, seed++);
        ++games;
        won += r.won;
        stuck += r.stuck;
    }
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
    state.counters["won"] = benchmark::Counter(double(won), benchmark::Counter::kAvgIterations);
    state.counters["stuck"] = benchmark::Counter(double(stuck), benchmark::Counter::kAvgIterations);
    engine::Director::instance().reset();
    engine::setLogSink(nullptr);
}
void BM_BotGreedyGame(benchmark::State& state) { botGames(state, bot::Policy::Greedy); }
void BM_BotLookaheadGame(benchmark::State& state) { botGames(state, bot::Policy::Lookahead); }
BENCHMARK(BM_BotGreedyGame)
    ->Arg(10)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Apply(benchiterations::fromEnvironment);
BENCHMARK(BM_BotLookaheadGame)
    ->Arg(10)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(benchiterations::fromEnvironment);

}   // namespace
