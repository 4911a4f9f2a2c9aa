// The push-out loop over a list that refills: each push hands the caller a
// face, and the caller links a new floor just under the moved sphere, as a
// query that keeps finding faces would. The loop must end at its cap and
// say so, whatever the list holds.
#include "PhysicsTestUtil.h"

#include "ek/collision/PhPushOut.h"
#include "ek/collision/PhSphere.h"

#include <gtest/gtest.h>

namespace {

constexpr float kRefillRadius = 0.5f;
// How deep each new floor cuts the sphere, so each pass lifts it by this.
constexpr float kRefillDepth = 0.1f;

// How deep the list's faces still cut the sphere.
float DepthLeft(PhCollidedPolyList& list, PhSphere& s)
{
    list.GetCollisionAndBestFree(s);
    return list.deepest;
}

void FloorUnder(PhCollidedPolyList& list, const PhSphere& s)
{
    const float y = s.centre.y - kRefillRadius + kRefillDepth;
    phystest::Face(list, EkCoord3d(s.centre.x - 4, y, s.centre.z - 4), EkCoord3d(s.centre.x + 4, y, s.centre.z - 4),
                   EkCoord3d(s.centre.x, y, s.centre.z + 4), EkCoord3d(0, 1, 0));
}

TEST(EkPushOutCap, ARefillingListStopsAtTheCapAndSaysSo)
{
    const struct {
        const char* name;
        int refills;    // new floors linked by the pushes, one per push
        int pushes;     // passes taken
        bool capped;    // ended by the cap with a floor still cutting
    } cases[] = {
        {"one floor", 0, 1, false},
        {"one pass short of the cap", kPhMaxPushOuts - 2, kPhMaxPushOuts - 1, false},
        {"the last pass the cap allows frees it", kPhMaxPushOuts - 1, kPhMaxPushOuts, false},
        {"one floor more than the cap", kPhMaxPushOuts, kPhMaxPushOuts, true},
        {"a list that never stops refilling", 1000, kPhMaxPushOuts, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhCollidedPolyList list;
        PhSphere s;
        s.centre = EkCoord3d(0, 2, 0);
        s.radius = kRefillRadius;
        FloorUnder(list, s);
        int refills = 0;
        bool capped = !c.capped;
        const int pushes = PhPushOut(
            list, s,
            [&](const PhCollidedPoly&, const EkCoord3d& n) {
                EXPECT_FLOAT_EQ(n.y, -1.0f);
                if (refills < c.refills) {
                    ++refills;
                    FloorUnder(list, s);
                }
            },
            &capped);
        EXPECT_EQ(pushes, c.pushes);
        EXPECT_EQ(capped, c.capped);
        // The refused pass leaves its floor cutting the sphere.
        EXPECT_NEAR(DepthLeft(list, s), c.capped ? kRefillDepth : 0.0f, 1e-3f);
        // Every pass taken lifted the sphere once; the refused one did not.
        EXPECT_NEAR(s.centre.y, 2.0f + kRefillDepth * float(c.pushes), 1e-3f);
    }
}

// Without the report the loop ends the same way.
TEST(EkPushOutCap, TheReportIsOptional)
{
    PhCollidedPolyList list;
    PhSphere s;
    s.centre = EkCoord3d(0, 2, 0);
    s.radius = kRefillRadius;
    FloorUnder(list, s);
    const int pushes = PhPushOut(list, s, [&](const PhCollidedPoly&, const EkCoord3d&) { FloorUnder(list, s); });
    EXPECT_EQ(pushes, kPhMaxPushOuts);
    EXPECT_NEAR(DepthLeft(list, s), kRefillDepth, 1e-3f);
}

} // namespace
