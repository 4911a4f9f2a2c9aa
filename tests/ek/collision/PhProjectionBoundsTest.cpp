#include "ek/collision/PhProjectionBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The tests answer as the minimum and maximum through the library's fmin
// and fmax do, over every order of three projections drawn from a table of
// ordinary values, both zeros, the infinities and NaN, against bounds that
// sit on, between and beyond them.
TEST(PhProjectionBounds, AnswerAsTheLibrarysMinimumAndMaximum)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {-2.0f, -1.0f, -0.0f, 0.0f, 1e-7f, 1.0f, 2.0f, inf, -inf, nan};
    const std::vector<float> bounds = {-2.0f, -1.0f, -0.5f, -0.0f, 0.0f, 1e-7f, 0.5f, 1.0f, 2.0f, inf, -inf, nan};
    int checked = 0;
    for (float a : values)
        for (float b : values)
            for (float c : values)
                for (float bound : bounds) {
                    const float mn = std::fmin(a, std::fmin(b, c));
                    const float mx = std::fmax(a, std::fmax(b, c));
                    ASSERT_EQ(PhAllAbove(a, b, c, bound), mn > bound) << a << " " << b << " " << c << " > " << bound;
                    ASSERT_EQ(PhAllBelow(a, b, c, bound), mx < bound) << a << " " << b << " " << c << " < " << bound;
                    ++checked;
                }
    EXPECT_EQ(checked, 10 * 10 * 10 * 12);
}

// The edges spelled out: the last value refused and the first accepted.
TEST(PhProjectionBounds, Edges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float above = std::nextafter(1.0f, 2.0f);
    EXPECT_FALSE(PhAllAbove(1.0f, 2.0f, 3.0f, 1.0f)) << "one on the bound";
    EXPECT_TRUE(PhAllAbove(above, 2.0f, 3.0f, 1.0f)) << "all just beyond";
    EXPECT_TRUE(PhAllAbove(nan, 2.0f, nan, 1.0f)) << "a NaN is passed over";
    EXPECT_FALSE(PhAllAbove(nan, nan, nan, -1.0f)) << "nothing but NaN";
    const float below = std::nextafter(-1.0f, -2.0f);
    EXPECT_FALSE(PhAllBelow(-1.0f, -2.0f, -3.0f, -1.0f));
    EXPECT_TRUE(PhAllBelow(below, -2.0f, -3.0f, -1.0f));
    EXPECT_TRUE(PhAllBelow(-2.0f, nan, -3.0f, -1.0f));
    EXPECT_FALSE(PhAllBelow(nan, nan, nan, 1.0f));
}

} // namespace
