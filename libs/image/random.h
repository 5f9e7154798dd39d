// The pseudo-random generator of the filters: seven 32-bit linear congruential words whose
// rotated values are XORed together. A seeded generator gives the same sequence on every run and
// platform, which seeded filters rely on to repeat a picture.
#pragma once

#include "image/types.h"

class RandomGenerator {
public:
    static constexpr int kWords = 7;

    // Each word is x -> x * m + a mod 2^32. A multiplier that is 1 mod 4 with an odd addend gives
    // each word the full period of 2^32. These values are frozen: every seeded picture depends on them.
    static constexpr u32 kMultiplier[kWords] = {1664525u,   22695477u, 69069u,     1103515245u,
                                                134775813u, 214013u,   1140671485u};
    static constexpr u32 kAddend[kWords] = {1013904223u, 1u, 1u, 12345u, 1u, 2531011u, 12820163u};
    // The seeding base: word i starts as (kSeedBase << 4i) ^ seed, so even seed 0 gives seven
    // different words.
    static constexpr u32 kSeedBase = 0x9;

    explicit RandomGenerator(u32 seed) { Seed(seed); }
    // Seeded from the process-wide seed chain, so two generators made in a row differ.
    RandomGenerator() { Randomize(); }

    void Seed(u32 s);
    void Randomize();

    u32 Next();
    // Next() mod n; 0 when n is 0, and then no number is drawn.
    u32 Next(u32 n) { return n ? Next() % n : 0; }
    // In [0, scale).
    double NextDouble(double scale);
    // a + (b - a) * r with r in [0, 1), computed in single precision (so it may round to b).
    float NextFloat(float a, float b);
    // a < b: in [a, b); b < a: in (b, a]; a == b: a, and no number is drawn.
    i32 NextInt(i32 a, i32 b);

    // The processor clock mixed with a constant; the start of the process-wide seed chain.
    static u32 ClockSeed();

    u32 Word(int i) const { return w_[i]; }

private:
    u32 w_[kWords];
};

// The process-wide generator, seeded by Randomize at first use. It is not locked: code that may run
// beside another thread draws through GlobalRandomNext instead.
RandomGenerator& GlobalRandom();

// GlobalRandom().Next() under a lock shared by all callers of this function.
u32 GlobalRandomNext();
