// The cost of one store write (its own transaction, on a file), of one read, and of a reward of
// several values written one by one or as one batch.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/Store.h"

namespace {

inline void state_ignored() {}

struct TempStore {
    TempStore() {
        char pattern[] = "/tmp/reef_bench_store_XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        engine::Store::instance().open(dir + "/store.db");
        for (int i = 0; i < 100; ++i)
            engine::Store::instance().setIntegerForKey("lv_star_num" + std::to_string(i), i % 4);
    }
    ~TempStore() {
        engine::Store::instance().close();
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) state_ignored();
    }
    std::string dir;
};

void BM_StoreWriteInteger(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) engine::Store::instance().setIntegerForKey("coin_num", ++i);
}
BENCHMARK(BM_StoreWriteInteger);

void BM_StoreWriteString(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state)
        engine::Store::instance().setStringForKey("LifeTime", "2026-12-22-19-" + std::to_string(++i % 60) + "-0");
}
BENCHMARK(BM_StoreWriteString);

void BM_StoreReadInteger(benchmark::State& state) {
    TempStore temp;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Store::instance().getIntegerForKey("lv_star_num42"));
}
BENCHMARK(BM_StoreReadInteger);

void BM_StoreReadAbsent(benchmark::State& state) {
    TempStore temp;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Store::instance().getIntegerForKey("absent", 1));
}
BENCHMARK(BM_StoreReadAbsent);

// A reward of several values (pack 5: coins and two booster stocks): three single writes, each
// its own transaction (batch:0), against one batch (batch:1).
void BM_StorePack(benchmark::State& state) {
    TempStore temp;
    engine::Store& store = engine::Store::instance();
    const bool batch = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        ++i;
        if (batch) store.beginBatch();
        store.setIntegerForKey("coin_num", i * 8000);
        store.setIntegerForKey("prog_1", i * 2);
        store.setIntegerForKey("prog_3", i * 2);
        if (batch) store.commitBatch();
    }
}
BENCHMARK(BM_StorePack)->ArgName("batch")->Arg(0)->Arg(1);

}   // namespace
