/*
 * Runs two separate 48-bit linear congruential generators, one for lrand48() and drand48() and one
 * for uniform(), so draws from one do not shift the other. Seeding from time uses the clock, or a
 * counting sequence once a fixed seed is set.
 */
#include <ctime>

#include "engine/Platform.h"

namespace engine {
namespace random {

namespace {
constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
constexpr uint64_t kMul = 0x5DEECE66DULL;
constexpr uint64_t kAdd = 0xB;

// Only the low 32 bits of the seed count: seed 1 gives 0x1330E.
uint64_t seedState(long seed) { return ((uint64_t(uint32_t(seed)) << 16) | 0x330E) & kMask; }

uint64_t next(uint64_t& x) {
    x = (kMul * x + kAdd) & kMask;
    return x;
}

uint64_t state48 = seedState(0);
uint64_t uniformState = seedState(0);
bool fixedSeed = false;
long nextSeed = 0;

long takeSeed() {
    if (!fixedSeed) return long(std::time(nullptr));
    const long seed = nextSeed;
    nextSeed = long(static_cast<unsigned long>(nextSeed) + 1u);   // wraps past the largest long
    return seed;
}
}   // namespace

void srand48(long seed) { state48 = seedState(seed); }

// Dropping 17 of the 48 bits leaves 31, so the result is 0 to 2147483647.
long lrand48() { return long(next(state48) >> 17); }

double drand48() { return double(next(state48)) / double(uint64_t(1) << 48); }

void seedFromTime() { srand48(takeSeed()); }

float uniform() {
    // The top 24 bits: exactly representable, so the result never rounds up to 1.
    return float(next(uniformState) >> 24) / float(1 << 24);
}

void seedUniformFromTime() { uniformState = seedState(takeSeed()); }

void setFixedSeed(long firstSeed) {
    fixedSeed = true;
    nextSeed = firstSeed;
}

void clearFixedSeed() { fixedSeed = false; }

}   // namespace random
}   // namespace engine
