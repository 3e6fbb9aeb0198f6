// The bot's speed: greedy games played to their end on one core, through the real level screen
// and board on the virtual clock (reef-sim bot's own game loop), for an early, a middle and a late
// level. games/s is per CPU second of the process.
#include <benchmark/benchmark.h>

#include "BenchIterations.h"
#include "Bot.h"
#include "engine/Engine.h"

namespace {

void BM_BotGreedyGame(benchmark::State& state) {
    engine::Director::instance().reset();
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    bot::preload();
    const int level = int(state.range(0));
    long seed = 1, games = 0, won = 0, stuck = 0;
    for (auto _ : state) {
        const bot::GameResult r = bot::playGame(level, bot::Policy::Greedy, seed++);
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
BENCHMARK(BM_BotGreedyGame)->Arg(10)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Apply(benchiterations::fromEnvironment);

}  // namespace
