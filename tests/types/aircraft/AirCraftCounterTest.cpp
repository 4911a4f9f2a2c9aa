// The rolling counters of the cockpit display: four places, the short way
// round, easing with the display time, and values they cannot show.
#include "types/aircraft/AirCraftCounter.h"
#include "types/aircraft/AirCraftVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the digits through the static Digits and through counters built without an owner, whose
// places hold fractions while they roll. Place 0 is the thousands and place 3 the ones. A counter
// shows its first value at once, and later values are approached by SetValue according to the time
// passed in. The health dial's percentage is a static function and needs no aircraft.
TEST(AirCraftCounter, ValuesOutsideFourPlacesAreClampedNotPrinted)
{
    struct Case {
        float value;
        int digits[4];
    } cases[] = {
        {0.0f, {0, 0, 0, 0}},      {7.9f, {0, 0, 0, 7}},     {1234.0f, {1, 2, 3, 4}}, {9999.0f, {9, 9, 9, 9}},
        {10000.0f, {9, 9, 9, 9}},  {1e9f, {9, 9, 9, 9}},     {-1.0f, {0, 0, 0, 0}},   {-12345.0f, {0, 0, 0, 0}},
        {NAN, {0, 0, 0, 0}},       {INFINITY, {9, 9, 9, 9}}, {-INFINITY, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int d[4];
        AirCraftCounter::Digits(c.value, d);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d[i], c.digits[i]) << c.value << " place " << i;
        AirCraftCounter counter(nullptr, c.value);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(counter.GetPlace(i), float(c.digits[i])) << c.value << " place " << i;
    }
}

TEST(AirCraftCounter, DigitsRollTheShortWayRound)
{
    struct Case {
        float from, to;
        bool forward; // through 9 -> 0
    } cases[] = {{9.0f, 1.0f, true}, {1.0f, 9.0f, false}, {2.0f, 6.0f, true}, {6.0f, 2.0f, false}};
    for (const Case& c : cases) {
        AirCraftCounter counter(nullptr, c.from);
        counter.SetValue(c.to, 0.1f);
        const float shown = counter.GetPlace(3);
        // A tenth of a second covers about half the way.
        float moved = shown - c.from;
        // Undoes the wrap to get the signed way: from 9 to a shown 0.5 is -8.5, which becomes +1.5
        // and counts as forward.
        if (moved > 5.0f)
            moved -= 10.0f;
        if (moved < -5.0f)
            moved += 10.0f;
        EXPECT_EQ(moved > 0.0f, c.forward) << c.from << " -> " << c.to << " shows " << shown;
        EXPECT_GE(shown, 0.0f);
        EXPECT_LT(shown, 10.0f);
    }
}

TEST(AirCraftCounter, WithoutDisplayTimeNothingMovesAndASecondArrives)
{
    AirCraftCounter counter(nullptr, 0.0f);
    counter.SetValue(5555.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(counter.GetPlace(i), 0.0f);
    // Replaces the target 5555 before any place has moved, so the counter rolls from 0 to 3333.
    counter.SetValue(3333.0f, 1.0f);
    // A second may leave 0.05 percent of the way, since easing comes close without having to land
    // exactly.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(counter.GetPlace(i), 3.0f, 3.0f * 0.0005f + 1e-5f);
}

TEST(AirCraftCounter, TheHealthDialStaysBetweenEmptyAndFull)
{
    struct Case {
        float health, max, percent;
    } cases[] = {{0.0f, 75.0f, 0.0f},    {37.5f, 75.0f, 50.0f}, {75.0f, 75.0f, 100.0f}, {75.01f, 75.0f, 100.0f},
                 {300.0f, 75.0f, 100.0f}, {-5.0f, 75.0f, 0.0f},  {50.0f, 0.0f, 0.0f},    {NAN, 75.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AirCraftVehicle::DialPercent(c.health, c.max), c.percent) << c.health << " of " << c.max;
}

} // namespace
