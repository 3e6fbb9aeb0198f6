// A writer killed at random moments never leaves a lost or torn value behind.
//
// A child process writes a stream of values (coins, stars, booster stocks, a date string) to one
// store file and acknowledges each write over a pipe once it returned; the parent kills it with
// SIGKILL at a random moment, opens the store and checks every key: it holds the last value the
// child acknowledged, or, for the one write that was in flight, the value being written. The
// kill count is REEF_STORE_KILLS (default 100; run 1000 for the full check).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "KilledChild.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

using engine::Store;

struct Key {
    const char* name;
    Store::Type type;
};

const Key kKeys[] = {
    {"coinCount", Store::Type::Integer}, {"prog_0", Store::Type::Integer},    {"level_star_7", Store::Type::Integer},
    {"LevelPos", Store::Type::Float},    {"daily_date", Store::Type::String}, {"soundable", Store::Type::Boolean},
};
constexpr long kKeyCount = long(sizeof(kKeys) / sizeof(kKeys[0]));

// The value written at step n, as the text Store::getText gives back.
std::string textFor(const Key& key, long n) {
    switch (key.type) {
        case Store::Type::Integer: return std::to_string(n);
        case Store::Type::Float: return std::to_string(n) + ".5";
        case Store::Type::String: return "2026-12-" + std::to_string(n);
        case Store::Type::Boolean: return n % 2 ? "1" : "0";
    }
    return "";
}

void writeStep(Store& store, long n) {
    const Key& key = kKeys[n % kKeyCount];
    switch (key.type) {
        case Store::Type::Integer: store.setIntegerForKey(key.name, int(n)); break;
        case Store::Type::Float: store.setFloatForKey(key.name, float(n) + 0.5f); break;
        case Store::Type::String: store.setStringForKey(key.name, textFor(key, n)); break;
        case Store::Type::Boolean: store.setBoolForKey(key.name, n % 2 != 0); break;
    }
}

// The child: writes steps first, first + 1, ... for ever, acknowledging each.
[[noreturn]] void writer(const std::string& path, long first, int ackFd) {
    engine::setLogSink([](const std::string&) {});
    Store& store = Store::instance();
    if (!store.open(path)) _exit(3);
    for (long n = first;; ++n) {
        writeStep(store, n);
        if (write(ackFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

long killCount() {
    const char* env = std::getenv("REEF_STORE_KILLS");
    long n = env ? std::atol(env) : 100;
    return n > 0 ? n : 100;
}

TEST(StoreDurability, KilledWriterLosesNothingCommitted) {
    char dir[] = "/tmp/reef-store-kill-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/store.db";

    std::mt19937 rng(20261222);
    std::map<long, long> lastAcked;   // key index -> step last acknowledged
    long next = 1;
    long totalWrites = 0;
    const long kills = killCount();

    for (long k = 0; k < kills; ++k) {
        KilledChild child([&path, next](int ackFd) { writer(path, next, ackFd); });
        ASSERT_GE(child.pid(), 0);

        // Let it get a random number of writes in, then kill it in the middle of whatever it does.
        long wanted = std::uniform_int_distribution<long>(1, 40)(rng);
        long got = 0, n = 0;
        while (got < wanted && read(child.readEnd(), &n, sizeof n) == sizeof n) {
            lastAcked[n % kKeyCount] = n;
            ++got;
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 300)(rng));
        ASSERT_TRUE(child.kill()) << "the writer stopped by itself";
        long lastStep = next - 1;
        while (read(child.readEnd(), &n, sizeof n) == sizeof n) lastAcked[n % kKeyCount] = n;
        for (const auto& [key, step] : lastAcked) lastStep = std::max(lastStep, step);
        const long inFlight = lastStep + 1;
        totalWrites += lastStep - next + 1;

        Store& store = Store::instance();
        ASSERT_TRUE(store.open(path));
        for (long i = 0; i < kKeyCount; ++i) {
            const Key& key = kKeys[i];
            auto stored = store.getText(key.name);
            auto acked = lastAcked.find(i);
            const bool wasInFlight = inFlight % kKeyCount == i;
            if (wasInFlight && stored && *stored == textFor(key, inFlight)) {
                lastAcked[i] = inFlight;   // it committed; from now on it is the value to keep
                continue;
            }
            if (acked == lastAcked.end()) {
                EXPECT_FALSE(stored.has_value()) << key.name << " appeared from nowhere after kill " << k;
                continue;
            }
            ASSERT_TRUE(stored.has_value()) << key.name << " lost after kill " << k;
            EXPECT_EQ(*stored, textFor(key, acked->second)) << key.name << " after kill " << k;
        }
        store.close();
        if (HasFailure()) break;
        // The in-flight step may have committed; the next writer starts past it.
        next = inFlight + 1;
    }
    RecordProperty("kills", std::to_string(kills));
    RecordProperty("writes", std::to_string(totalWrites));
    std::printf("store durability: %ld kills, %ld acknowledged writes, nothing lost\n", kills, totalWrites);
    std::filesystem::remove_all(dir);
}

}   // namespace
