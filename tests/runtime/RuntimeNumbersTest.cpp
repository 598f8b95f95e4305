/*
 * Calls the runtime's number functions directly, with no screen or fixture, and concentrates on
 * the edges: halves, values beyond 64 bits, NaN, and ranges that are reversed, empty or as wide as
 * the type. The random tests seed first, because the generator keeps its state between calls and a
 * fixed seed makes a failure repeatable.
 */
#include "MorvaneRuntime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

TEST(RuntimeNumbersTest, RoundHalvesAwayFromZeroAndClampsToTheIntegerRange) {
    // 2.5 giving 3 rules out rounding halves to even. The last value is 2^52 + 1, where adding 0.5
    // and taking the floor would give ...498, since doubles there are 1 apart.
    const std::vector<std::pair<double, long long>> cases = {
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {2.5, 3},
        {-2.5, -3},
        {2.4, 2},
        {-2.6, -3},
        {0.0, 0},
        {1e30, LLONG_MAX},
        {-1e30, LLONG_MIN},
        {INFINITY, LLONG_MAX},
        {std::nan(""), 0},
        {4503599627370497.0, 4503599627370497},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(MorvaneRuntime_Round(value), expected) << value;
}

TEST(RuntimeNumbersTest, FloorAndCeilClampToTheIntegerRange) {
    EXPECT_EQ(MorvaneRuntime_Floor(-1.5), -2);
    EXPECT_EQ(MorvaneRuntime_Ceil(-1.5), -1);
    EXPECT_EQ(MorvaneRuntime_Floor(2.0), 2);
    EXPECT_EQ(MorvaneRuntime_Ceil(2.000001), 3);
    EXPECT_EQ(MorvaneRuntime_Floor(1e300), LLONG_MAX);
    EXPECT_EQ(MorvaneRuntime_Ceil(-INFINITY), LLONG_MIN);
    // This literal is not representable as a double and becomes 2^63, one above LLONG_MAX, so it
    // has to clamp; -2^63 below is exact.
    EXPECT_EQ(MorvaneRuntime_Floor(9223372036854775807.0), LLONG_MAX);
    EXPECT_EQ(MorvaneRuntime_Ceil(-9223372036854775808.0), LLONG_MIN);
}

TEST(RuntimeNumbersTest, InterpolationsMeetTheirEnds) {
    EXPECT_EQ(MorvaneRuntime_Min(2.0, -3.0), -3.0);
    EXPECT_EQ(MorvaneRuntime_Max(2.0, -3.0), 2.0);
    EXPECT_EQ(MorvaneRuntime_Lerp(10.0, 20.0, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(MorvaneRuntime_Slerp(10.0, 20.0, 0.0), 10.0);
    EXPECT_DOUBLE_EQ(MorvaneRuntime_Slerp(10.0, 20.0, 0.5), 15.0);
    EXPECT_DOUBLE_EQ(MorvaneRuntime_Slerp(10.0, 20.0, 1.0), 20.0);
    // Slerp meets Lerp at the ends and the middle but starts more slowly, so at 0.25 it lies below
    // 12.5.
    EXPECT_LT(MorvaneRuntime_Slerp(10.0, 20.0, 0.25), MorvaneRuntime_Lerp(10.0, 20.0, 0.25));
    EXPECT_EQ(MorvaneRuntime_Pow(2.0, 10.0), 1024.0);
    EXPECT_EQ(MorvaneRuntime_Sqrt(2.25), 1.5);
}

TEST(RuntimeNumbersTest, RandIsInclusiveAtBothEnds) {
    MorvaneRuntime_SeedRnd(7);
    std::set<long long> seen;
    for (int i = 0; i < 3000; ++i) {
        const long long value = MorvaneRuntime_Rand(1, 3);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(MorvaneRuntime_Rand(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const long long reversed = MorvaneRuntime_Rand(3, 1);
        EXPECT_GE(reversed, 1);
        EXPECT_LE(reversed, 3);
    }
    // This span holds 2^64 values, one more than an unsigned 64-bit count can express; the call
    // only has to return.
    MorvaneRuntime_Rand(LLONG_MIN, LLONG_MAX);
    const long long nearTop = MorvaneRuntime_Rand(LLONG_MAX - 1, LLONG_MAX);
    EXPECT_GE(nearTop, LLONG_MAX - 1);
}

TEST(RuntimeNumbersTest, RndStaysInTheHalfOpenRange) {
    MorvaneRuntime_SeedRnd(11);
    for (int i = 0; i < 10000; ++i) {
        const double value = MorvaneRuntime_Rnd(2.0, 5.0);
        ASSERT_GE(value, 2.0);
        ASSERT_LT(value, 5.0);
        const double unit = MorvaneRuntime_RndDouble();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
        // A double just below 1 can round up to 1.0f when narrowed, which the upper check would
        // catch.
        const float single = MorvaneRuntime_RndFloat();
        ASSERT_GE(single, 0.0f);
        ASSERT_LT(single, 1.0f);
    }
    EXPECT_EQ(MorvaneRuntime_Rnd(1.0, 1.0), 1.0);
    // No double lies between these bounds, so 1.0 is the only result that keeps the upper end
    // excluded.
    const double tiny = MorvaneRuntime_Rnd(1.0, std::nextafter(1.0, 2.0));
    EXPECT_EQ(tiny, 1.0);
}

TEST(RuntimeNumbersTest, SeedRepeatsTheSequenceAndIsReported) {
    MorvaneRuntime_SeedRnd(42);
    EXPECT_EQ(MorvaneRuntime_RndSeed(), 42);
    std::vector<long long> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(MorvaneRuntime_Rand(0, 1000000));
    MorvaneRuntime_SeedRnd(42);
    std::vector<long long> second;
    for (int i = 0; i < 5; ++i)
        second.push_back(MorvaneRuntime_Rand(0, 1000000));
    EXPECT_EQ(first, second);
    // Two seeds could share a first value by chance; this holds for 42 and 43, not as a general
    // rule.
    MorvaneRuntime_SeedRnd(43);
    EXPECT_NE(MorvaneRuntime_Rand(0, 1000000), first[0]);
}
