// The game clock's formulas, folds, fixed steps and limits.
#include "app/GameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Feeds a clock hand-picked counter values instead of a running timer, so the expected
// milliseconds are exact. Each test resets its own clock with a base and this frequency, then
// changes scale or mode at a stated counter value and compares what the next steps return. Counter
// values go in as microseconds, and times come out as whole milliseconds.
constexpr int64_t kFrequency = 1000000; // a counter in microseconds

TEST(GameClock, VariableStepsFollowTheFormulas)
{
    // Game time counts from base and is scaled, while real time counts from counter zero and
    // ignores both: at 1500000 with base 1000000 and scale 0.5, game is 250 and real 1500.
    const struct {
        int64_t base, now;
        double scale;
        int64_t game, real;
    } cases[] = {
        {0, 0, 1.0, 0, 0},
        {1000000, 1500000, 1.0, 500, 1500},
        {1000000, 1500000, 0.5, 250, 1500},
        {1000000, 1500999, 1.0, 500, 1500},   // truncated
        {1000000, 3000000, 2.0, 4000, 3000},
        {1000000, 2000000, 0.0015, 1, 2000},  // trunc(1.5) = 1 per second
        {0, 1000000, 0.0, 0, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        GameClock clock;
        clock.Reset(c.base, kFrequency);
        // The scale is set at the base itself, so no time has yet passed at the old scale and the
        // whole step runs at the new one.
        ASSERT_TRUE(clock.SetScale(c.scale, c.base));
        const GameClock::Times t = clock.Step(c.now);
        EXPECT_EQ(t.game, c.game);
        EXPECT_EQ(t.real, c.real);
    }
}

// A scale change must keep the time gathered so far and apply the new scale only from its own
// counter value: 2000, plus 0 for three seconds, plus 3000, plus 500 gives 5500.
TEST(GameClock, TwoScaleChangesInARowKeepGameTimeContinuous)
{
    GameClock clock;
    clock.Reset(0, kFrequency);
    EXPECT_EQ(clock.Step(2000000).game, 2000);
    ASSERT_TRUE(clock.SetScale(0.0, 2000000));
    EXPECT_EQ(clock.Step(5000000).game, 2000); // time at scale 0 adds nothing
    ASSERT_TRUE(clock.SetScale(3.0, 5000000));
    // Stepping at the very counter value of the change shows that the change itself makes no jump.
    EXPECT_EQ(clock.Step(5000000).game, 2000);
    EXPECT_EQ(clock.Step(6000000).game, 5000);
    ASSERT_TRUE(clock.SetScale(1.0, 6000000));
    EXPECT_EQ(clock.Step(6500000).game, 5500);
}

TEST(GameClock, FixedStepsAdvanceOneFrameWhateverTheCounter)
{
    GameClock clock;
    clock.Reset(0, kFrequency);
    ASSERT_TRUE(clock.SetScale(4.0, 0)); // the scale does not apply
    ASSERT_TRUE(clock.SetFixed(30, 1000000));
    // The first step continues from offset + (now - base) unscaled.
    EXPECT_EQ(clock.Step(9999999).game, 1033);
    // Even a counter that runs backwards adds one frame. The fractions are carried, since 66666
    // microseconds give 66 ms.
    const GameClock::Times t = clock.Step(0);
    EXPECT_EQ(t.game, 1066); // 2 x 33333 microseconds
    EXPECT_EQ(t.real, t.game);
    // fps_dynamic: the game time goes on from the engine's.
    clock.SetDynamic(50000000, 1066);
    EXPECT_FALSE(clock.IsFixed());
    // The scale of 4 set before the fixed steps is still held and applies again, so one second
    // adds 4000.
    EXPECT_EQ(clock.Step(51000000).game, 1066 + 4000);
}

TEST(GameClock, FixedStepRatesAreBetweenOneAndAThousand)
{
    const struct {
        int fps;
        bool accepted;
    } cases[] = {{std::numeric_limits<int>::min(), false}, {-25, false}, {0, false}, {1, true},
                 {25, true}, {1000, true}, {1001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        GameClock clock;
        clock.Reset(0, kFrequency);
        EXPECT_EQ(clock.SetFixed(c.fps, 0), c.accepted);
        // A refused rate leaves the clock in variable steps.
        EXPECT_EQ(clock.IsFixed(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(clock.Step(0).game, 1000 / c.fps);
        }
    }
}

TEST(GameClock, TimeScalesFromZeroUpAreKeptAndHeldAtTheMost)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Refused scales leave the 1.0 in place after the reset, whereas scales above 1000, even
    // infinity, are accepted but held at 1000.
    const struct {
        double scale;
        bool accepted;
        float kept;
    } cases[] = {{-0.001, false, 1.0f}, {-1.0, false, 1.0f}, {nan, false, 1.0f}, {0.0, true, 0.0f},
                 {1000.0, true, 1000.0f}, {1000.001, true, 1000.0f}, {1e300, true, 1000.0f}, {inf, true, 1000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        GameClock clock;
        clock.Reset(0, kFrequency);
        EXPECT_EQ(clock.SetScale(c.scale, 0), c.accepted);
        EXPECT_EQ(clock.GetScale(), c.kept);
    }
}

TEST(GameClock, LongRunsAtTheLargestScaleDoNotOverflow)
{
    GameClock clock;
    const int64_t year = int64_t(365) * 24 * 3600 * kFrequency;
    clock.Reset(0, kFrequency);
    ASSERT_TRUE(clock.SetScale(GameClock::kMaxScale, 0));
    // A hundred years of real time at a thousand times: 3.15e15 ms.
    EXPECT_EQ(clock.Step(100 * year).game, 100 * year / kFrequency * 1000 * 1000);
    // The product does not fit in 64 bits though the quotient does.
    EXPECT_EQ(GameClock::MulDiv(INT64_MAX, 1000, 1000), INT64_MAX);
    // The exact value is -10.5, which rounding down would turn into -11.
    EXPECT_EQ(GameClock::MulDiv(-7, 3, 2), -10); // toward zero
}

} // namespace
