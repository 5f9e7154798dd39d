/*
 * Checks a seeded pseudo-random generator and a global, lock-protected instance of it. The first
 * tests pin the state words, the update constants and the exact draws for known seeds, and later
 * ones check the ranges of the scaled draws. Where exact state matters, two generators get the
 * same seed and are drawn in step, so one serves as the reference for the other. The threaded test
 * does the same across threads, comparing global draws with those of a local generator.
 */
#include "image/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <thread>
#include <vector>

TEST(RandomGenerator, SeedSetsShiftedBaseXorSeed) {
    // Each base word is the one before moved up one hex digit. Seed 0 shows the bases themselves,
    // and 0xFFFFFFFF shows their complements.
    const u32 base[RandomGenerator::kWords] = {0x9, 0x90, 0x900, 0x9000, 0x90000, 0x900000, 0x9000000};
    for (u32 s : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        RandomGenerator g(s);
        for (int i = 0; i < RandomGenerator::kWords; i++) {
            EXPECT_EQ(g.Word(i), base[i] ^ s) << "seed " << s << " word " << i;
        }
    }
}

TEST(RandomGenerator, ConstantsGiveEveryWordTheFullPeriod) {
    for (int i = 0; i < RandomGenerator::kWords; i++) {
        // For a word stepped as word * multiplier + addend modulo 2^32, a multiplier of 1 mod 4
        // and an odd addend are what make it visit all 2^32 values before repeating.
        EXPECT_EQ(RandomGenerator::kMultiplier[i] % 4, 1u) << i;
        EXPECT_EQ(RandomGenerator::kAddend[i] % 2, 1u) << i;
    }
}

TEST(RandomGenerator, SeededSequencesAreFrozen) {
    // Seeded filters repeat their pictures only while these stay the same. Worked out apart from
    // this code from the word update and the 0, 11, 22, 1, 12, 23, 2 rotations.
    struct Case {
        u32 seed;
        u32 first[4];
    } cases[] = {
        {0, {0xA5E6378E, 0x7617D94B, 0x62ACD75B, 0x8B96944E}},
        {12345, {0xFAB806F7, 0xE421248B, 0xC93EF2C4, 0x172FD88E}},
        {0x7ACE07B1, {0xCC4D1EB3, 0xDD52E0E0, 0xEA4E2F98, 0xE10D6B42}},
    };
    for (const Case& c : cases) {
        RandomGenerator g(c.seed);
        for (u32 v : c.first) EXPECT_EQ(g.Next(), v) << "seed " << c.seed;
    }
    RandomGenerator g(0);
    g.Next();
    // With seed 0 word 0 starts as its base, 9, and one draw steps it once.
    EXPECT_EQ(g.Word(0), 0x3D5389D4u); // 9 * 1664525 + 1013904223
}

TEST(RandomGenerator, SameSeedSameSequenceOtherSeedOther) {
    RandomGenerator a(0x3AAF23), b(0x3AAF23), c(0x3AAF24);
    int differ = 0;
    for (int i = 0; i < 1000; i++) {
        const u32 va = a.Next();
        ASSERT_EQ(va, b.Next()) << "draw " << i;
        differ += va != c.Next();
    }
    EXPECT_GT(differ, 990);
}

TEST(RandomGenerator, NextIntStaysInItsRangeAndReachesBothEnds) {
    struct Case {
        // lo and hi are inclusive. The first argument can be drawn and the second cannot, so 10, 0
        // gives 1 to 10 and not 0 to 9.
        i32 a, b, lo, hi;
    } cases[] = {
        {0, 10, 0, 9}, {10, 0, 1, 10}, {-3, 3, -3, 2}, {3, -3, -2, 3}, {7, 8, 7, 7}, {8, 7, 8, 8},
    };
    for (const Case& c : cases) {
        RandomGenerator g(99);
        std::set<i32> seen;
        for (int i = 0; i < 2000; i++) {
            const i32 v = g.NextInt(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
            seen.insert(v);
        }
        // The bounds are already asserted, so a full count means that no value in the range was
        // missed.
        EXPECT_EQ(seen.size(), size_t(c.hi - c.lo + 1)) << c.a << ".." << c.b;
    }
}

TEST(RandomGenerator, NextIntOverTheWholeRangeDoesNotOverflow) {
    // The span b - a is 2^32 - 1, which no i32 holds; values worked out by hand from seed 5's draws.
    RandomGenerator g(5);
    for (i32 v : {192206761, 498844694, 1756511465}) EXPECT_EQ(g.NextInt(INT_MIN, INT_MAX), v);
    for (i32 v : {-2107730169, 2101756096, -1656553931}) EXPECT_EQ(g.NextInt(INT_MAX, INT_MIN), v);
}

TEST(RandomGenerator, EmptyRangesDrawNothing) {
    RandomGenerator g(17), fresh(17);
    EXPECT_EQ(g.NextInt(5, 5), 5);
    EXPECT_EQ(g.NextInt(-8, -8), -8);
    EXPECT_EQ(g.Next(0), 0u);
    // g matches the first draw of an untouched twin only if the three empty calls above left its
    // state alone.
    EXPECT_EQ(g.Next(), fresh.Next());
}

TEST(RandomGenerator, ScaledDrawsStayInRange) {
    RandomGenerator g(2024);
    double sumD = 0;
    for (int i = 0; i < 20000; i++) {
        const u32 n = g.Next(7);
        ASSERT_LT(n, 7u);
        const double d = g.NextDouble(3.0);
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 3.0);
        sumD += d;
        const float f = g.NextFloat(-2.0f, 6.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 6.0f);
        const float r = g.NextFloat(6.0f, -2.0f); // a reversed interval runs from a towards b
        ASSERT_LE(r, 6.0f);
        ASSERT_GE(r, -2.0f);
    }
    // The mean of 20000 uniform draws from 0 to 3 has a standard deviation of about 0.006, so 0.05
    // leaves ample room.
    EXPECT_NEAR(sumD / 20000, 1.5, 0.05);
}

TEST(RandomGenerator, DefaultGeneratorsMadeInARowDiffer) {
    RandomGenerator a, b;
    bool same = true;
    for (int i = 0; i < 4; i++) same &= a.Next() == b.Next();
    EXPECT_FALSE(same);
}

TEST(GlobalRandom, LockedDrawsFromTwoThreadsLoseNothing) {
    // Under the lock the two threads share one sequence: together they draw exactly its first values.
    constexpr int kPerThread = 20000;
    // Seeding comes before the threads start, so that both draw from the sequence of seed 77.
    GlobalRandom().Seed(77);
    std::vector<u32> drawn[2];
    auto draw = [](std::vector<u32>* out) {
        for (int i = 0; i < kPerThread; i++) out->push_back(GlobalRandomNext());
    };
    std::thread t0(draw, &drawn[0]), t1(draw, &drawn[1]);
    t0.join();
    t1.join();
    std::vector<u32> all = drawn[0];
    all.insert(all.end(), drawn[1].begin(), drawn[1].end());
    std::vector<u32> expected;
    RandomGenerator g(77);
    for (int i = 0; i < 2 * kPerThread; i++) expected.push_back(g.Next());
    // How the threads interleave is unknown, so only the sorted values can be compared. A lost or
    // doubled draw would still show.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}
