#include "image/random.h"

#include <atomic>
#include <bit>
#include <ctime>
#include <mutex>

namespace {

constexpr u32 kClockSeedMix = 0x2545F491u;
// The seed chain's step: s -> rotr(s, (s & 7) + 6) * M + A. M is 1 mod 4 and A odd, so the affine
// step alone would have full period; the data-dependent rotation scrambles the low bits.
constexpr u32 kChainMultiplier = 0x2C9277B5u;
constexpr u32 kChainAddend = 0xAC564B05u;

constexpr u32 NextChainSeed(u32 s) {
    return std::rotr(s, int((s & 7) + 6)) * kChainMultiplier + kChainAddend;
}

} // namespace

void RandomGenerator::Seed(u32 s) {
    for (int i = 0; i < kWords; i++) w_[i] = (kSeedBase << (4 * i)) ^ s;
}

void RandomGenerator::Randomize() {
    // Generators are made on the filter thread and the GUI thread, so the chain advances atomically.
    static std::atomic<u32> chain{ClockSeed()};
    u32 s = chain.load(std::memory_order_relaxed);
    u32 next;
    do {
        next = NextChainSeed(s);
    } while (!chain.compare_exchange_weak(s, next, std::memory_order_relaxed));
    Seed(next);
}

u32 RandomGenerator::Next() {
    u32 r = 0;
    for (int i = 0; i < kWords; i++) {
        w_[i] = w_[i] * kMultiplier[i] + kAddend[i];
        r ^= std::rotr(w_[i], (11 * i) & 31);
    }
    return r;
}

double RandomGenerator::NextDouble(double scale) {
    return double(Next() & 0x7FFFFFFFu) / 2147483648.0 * scale;
}

float RandomGenerator::NextFloat(float a, float b) {
    return a + (b - a) * (float(Next() & 0x7FFFFFFFu) / 2147483648.0f);
}

i32 RandomGenerator::NextInt(i32 a, i32 b) {
    // The span and the step are taken in unsigned arithmetic: b - a may not fit in an i32.
    if (a < b) return i32(u32(a) + Next() % (u32(b) - u32(a)));
    if (b < a) return i32(u32(a) - Next() % (u32(a) - u32(b)));
    return a;
}

u32 RandomGenerator::ClockSeed() {
    return u32(std::clock()) ^ kClockSeedMix;
}

RandomGenerator& GlobalRandom() {
    static RandomGenerator instance;
    return instance;
}

u32 GlobalRandomNext() {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    return GlobalRandom().Next();
}
