/*
 * Pins down the random number generator from three sides: exact output for fixed seeds, the limits
 * its ranges keep, and how evenly the values spread. The generators are seeded with constants, so
 * the statistical checks give the same result on each run. Each draw advances the state of its
 * generator, which is why comparisons here use two generators seeded alike and drawn from equally
 * often, or one that has been reseeded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/services/Random.h"

namespace engine {
namespace {

// The generator is taken by reference and left advanced by count draws, so a second call on it
// continues the sequence instead of repeating it.
std::vector<std::uint32_t> Draws(Random& random, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextU32());
    return values;
}

// Replays and saved seeds depend on these exact numbers on every platform; they were
// computed with a separate implementation of splitmix64 and xoshiro128**.
TEST(Random, KnownSequencesForKnownSeeds) {
    struct Case {
        std::uint64_t seed;
        std::array<std::uint32_t, 5> first;
    };
    const Case cases[] = {
        {0, {0xdec9045d, 0x9a089d75, 0xab77d362, 0xc3e16405, 0x5c95a8da}},
        {42, {0x69e85a2a, 0xf843fad0, 0x0105185f, 0x8a1f1ea6, 0xa66be2a9}},
        {0xFFFFFFFFFFFFFFFFull, {0x1c78f79c, 0x94a7662a, 0x211f3ea0, 0x243a6ba3, 0x03a7fd33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Random random(c.seed);
        EXPECT_EQ(random.InitialSeed(), c.seed);
        for (std::uint32_t expected : c.first) EXPECT_EQ(random.NextU32(), expected);
    }
}

TEST(Random, SameSeedReplaysAndDifferentSeedsDiffer) {
    Random a(1234);
    Random b(1234);
    Random c(1235);
    const auto first = Draws(a, 64);
    EXPECT_EQ(first, Draws(b, 64));
    EXPECT_NE(first, Draws(c, 64));

    // Reseeding starts the sequence over, whatever was drawn before.
    a.Seed(1234);
    EXPECT_EQ(Draws(a, 64), first);
    EXPECT_EQ(a.InitialSeed(), 1234u);
}

TEST(Random, IntRangeStaysInsideItsBounds) {
    struct Case {
        int min;
        int maxExclusive;
    };
    // Several spans do not fit in an int: INT_MIN to INT_MAX covers 4294967295 values and
    // -1000000000 to 1500000000 covers 2500000000, so a plain int subtraction of the bounds would
    // overflow.
    const Case cases[] = {
        {0, 10},
        {-5, 5},
        {7, 8},
        {INT_MIN, INT_MAX},
        {INT_MIN, INT_MIN + 3},
        {INT_MAX - 2, INT_MAX},
        {-1, 0},
        {0, INT_MAX},
        {INT_MIN, 0},
        {-1000000000, 1500000000},
    };
    Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.maxExclusive << ")");
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.maxExclusive);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.maxExclusive);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        const long long span = static_cast<long long>(c.maxExclusive) - c.min;
        // Only narrow ranges, such as {7, 8} with one value or {INT_MIN, INT_MIN + 3} with three,
        // can be expected to show both ends within 2000 draws; a range of billions would hardly
        // ever hit its exact minimum.
        if (span <= 3) {
            EXPECT_EQ(lowest, c.min);
            EXPECT_EQ(highest, c.maxExclusive - 1);
        }
    }
}

TEST(Random, EmptyIntRangeGivesItsMinimumAndDrawsNothing) {
    const int bounds[][2] = {{5, 5}, {5, -3}, {INT_MAX, INT_MIN}, {0, 0}};
    for (const auto& b : bounds) {
        Random random(99);
        Random untouched(99);
        EXPECT_EQ(random.Range(b[0], b[1]), b[0]);
        // Equal next values show that Range took nothing from the sequence, since the twin was
        // seeded alike and never asked for a range.
        EXPECT_EQ(random.NextU32(), untouched.NextU32());
    }
}

TEST(Random, SmallIntRangeIsRoughlyUniform) {
    constexpr int kBuckets = 10;
    constexpr int kDraws = 20000;
    std::array<int, kBuckets> counts{};
    Random random(2024);
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(random.Range(0, kBuckets))];
    const double expected = static_cast<double>(kDraws) / kBuckets;
    double chiSquare = 0.0;
    // Each bucket expects 2000 draws; one holding 2100 would add 100 * 100 / 2000 = 5 to the sum.
    for (int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
    // 9 degrees of freedom: 27.9 is the 0.1% tail; the seed is fixed, so this never flakes.
    EXPECT_LT(chiSquare, 30.0);
}

// Reducing a 32-bit draw with a modulo would make the first 2^30 values of a 3 * 2^30
// wide range twice as likely as the rest.
TEST(Random, WideIntRangeHasNoModuloBias) {
    constexpr int kDraws = 30000;
    constexpr int kThirdEnd = INT_MIN + (1 << 30);
    Random random(5);
    int inFirstThird = 0;
    int negative = 0;
    for (int i = 0; i < kDraws; ++i) {
        // kThirdEnd is -1073741824, so a fair draw lands below it one time in three. A modulo
        // would raise that to one in two, far outside the 0.02 tolerance.
        if (random.Range(INT_MIN, 1 << 30) < kThirdEnd) ++inFirstThird;
        if (random.Range(INT_MIN, INT_MAX) < 0) ++negative;
    }
    EXPECT_NEAR(static_cast<double>(inFirstThird) / kDraws, 1.0 / 3.0, 0.02);
    EXPECT_NEAR(static_cast<double>(negative) / kDraws, 0.5, 0.02);
}

TEST(Random, FloatRangeIsClosedAndTakesBoundsInEitherOrder) {
    struct Case {
        float a;
        float b;
    };
    const Case cases[] = {{0.0f, 1.0f},    {2.0f, 5.0f},       {5.0f, 2.0f},  {-3.5f, -3.5f},
                          {-1e30f, 1e30f}, {1.0f, 1.0000001f}, {-1.0f, 0.0f}, {1e-30f, 3e-30f}};
    Random random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " .. " << c.b);
        const float low = std::min(c.a, c.b);
        const float high = std::max(c.a, c.b);
        float lowest = high;
        float highest = low;
        for (int i = 0; i < 5000; ++i) {
            const float value = random.Range(c.a, c.b);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Spread over (nearly) the whole range, not bunched at one end.
        const double width = static_cast<double>(high) - low;
        // For 1.0f and 1.0000001f, which are neighbouring floats, one percent of the width is less
        // than a single step, so both ends have to turn up. For equal bounds the width is 0 and
        // the value must be exact.
        EXPECT_LE(lowest - static_cast<double>(low), 0.01 * width);
        EXPECT_LE(static_cast<double>(high) - highest, 0.01 * width);
    }
}

TEST(Random, ValueCoversTheUnitInterval) {
    Random random(3);
    float lowest = 1.0f;
    float highest = 0.0f;
    double sum = 0.0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += value;
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

}  // namespace
}  // namespace engine
