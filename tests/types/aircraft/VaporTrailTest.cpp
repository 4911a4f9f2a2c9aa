// The wing-tip vapour ribbons of an aircraft flying the demo house, and the
// decorations the engine power and the room's darkness drive.
#include "AircraftTestKit.h"

#include "types/aircraft/AirCraftVaporTrail.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/mesh/EkVertex.h"

#include <cmath>
#include <string>

namespace {

using aircrafttest::House;

// A null node, or one that is not an EkObject, counts as hidden. An EXPECT_FALSE on this would
// therefore pass for a missing node too, so the tests below first assert that the node exists.
bool Shown(EkNamedSrtNode* node)
{
    auto* object = dynamic_cast<EkObject*>(node);
    return object && object->visible;
}

class AirCraftDecorations : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use the house without
    // checking it again.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(house.Open()); }
    House house;
};

TEST_F(AirCraftDecorations, RibbonsTrailBehindTheWingTipsAndFadeToTheirEnds)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    // 500 ticks of 12 ms are 6 seconds at full throttle. The aircraft has to be moving: with zero
    // speed the dot product below would be 0 and the check would fail.
    house.Control(a, EVENT_THRUST_SET, 255);
    for (int tick = 0; tick < 500; ++tick)
        a->Tick(12);
    for (int side = 0; side < AirCraftVehicle::kSideCount; ++side) {
        SCOPED_TRACE(side);
        AirCraftVaporTrail* trail = a->GetVaporTrail(side);
        ASSERT_NE(trail, nullptr);
        EkMesh* mesh = trail->GetTrailMesh();
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetNbVertices(), AirCraftVaporTrail::kSegments + 2);
        ASSERT_EQ(mesh->GetNbPolygons(), 2 * AirCraftVaporTrail::kSegments);
        a->PreRenderVehicle();
        // The wing tip sits out to the side of the anchor; the ribbon lies
        // behind it, against the velocity.
        const EkCoord3d v = a->GetSpeed();
        const EkVertex* tip = mesh->GetVertex(1);
        const EkVertex* end = mesh->GetVertex(mesh->GetNbVertices() - 1);
        // Runs from the tip to the far end, so a negative dot product with the velocity means
        // trailing. With a velocity of (0, 0, 2) and an end 3 units behind, it is -6.
        const EkCoord3d along(end->x - tip->x, end->y - tip->y, end->z - tip->z);
        EXPECT_LT(along.Dot(v), 0.0f);
        // Moving: opaque at the tip, faded to nothing at the end.
        int painted = 0;
        for (int i = 0; i < mesh->GetNbPolygons(); ++i) {
            // The cast is unchecked and the assert after it catches only null, so the ribbon's
            // polygons must keep this paint type.
            auto* paint = static_cast<EkPolyPaintTriF*>(mesh->GetPolygon(i)->paint);
            ASSERT_NE(paint, nullptr);
            // Colours are stored per polygon corner, not per vertex, so a vertex shared by several
            // triangles is checked in each of them. Fading shows as black here; alpha is not
            // looked at.
            for (int c = 0; c < 3; ++c) {
                const int vi = mesh->GetPolygon(i)->vertices[c];
                const EkColorFltA& k = paint->color[c];
                if (vi == 0 || vi == mesh->GetNbVertices() - 1)
                    EXPECT_EQ(k.r + k.g + k.b, 0.0f) << "corner at vertex " << vi;
                else if (k.r + k.g + k.b > 0.0f)
                    ++painted;
            }
        }
        // Without this a ribbon that is black all over would pass.
        EXPECT_GT(painted, 0);
    }
}

TEST_F(AirCraftDecorations, TheSameColourTwiceRecoloursOnceAndAStillRibbonStays)
{
    AirCraftVehicle* a = house.Spawn("AcBf109", "start2");
    ASSERT_NE(a, nullptr);
    // A ribbon of the test's own, apart from the aircraft's two, so nothing else recolours or
    // moves it. The aircraft only lends its room.
    AirCraftVaporTrail trail(a->GetRoom(), EkCoord3d(0.6f, 0.0f, 0.0f), AirCraftVaporTrail::kSegments);
    // Counted from here, as construction may already have coloured the ribbon. The second, equal
    // SetColor must add nothing.
    const int made = trail.GetRecolourCount();
    EkColorFltA green(0.0f, 0.498f, 0.0f, 0.5f);
    trail.SetColor(green, false);
    trail.SetColor(green, false);
    EXPECT_EQ(trail.GetRecolourCount(), made + 1);
    EkMatrixRot level;
    // With the anchor at the origin the tip's x is just the 0.6 offset given to the constructor.
    trail.SetAnchor(level, EkCoord3d());
    EXPECT_EQ(trail.GetColor().a, 0.0f) << "a still aircraft's ribbon is clear";
    EkMesh* mesh = trail.GetTrailMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->GetVertex(1)->x, 0.6f);
    // The pointer follows the vertex as the mesh changes, while the copy below keeps the old
    // position to compare with.
    const EkVertex* last = mesh->GetVertex(mesh->GetNbVertices() - 1);
    const EkCoord3d before(last->x, last->y, last->z);
    // This vector is about 0.07 long, too little to move the end; the one of length 1 below does
    // move it, towards negative z.
    trail.Drag(0.012f, EkCoord3d(0.05f, 0.0f, 0.05f));
    EXPECT_EQ(last->x, before.x);
    EXPECT_EQ(last->z, before.z);
    trail.Drag(0.012f, EkCoord3d(0.0f, 0.0f, 1.0f));
    EXPECT_LT(last->z, before.z) << "left behind as the aircraft moves";
}

TEST_F(AirCraftDecorations, PropellerBladesGiveWayToTheBlurDiscAsTheEngineRuns)
{
    AirCraftVehicle* a = house.Spawn("AcFw190", "start2");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetPropellerCount(), 1) << "a model with a plain \"propeller\" node";
    // Index 1 is the blades and index 2 the blurred disc, in the twin-engined test as well.
    EkNamedSrtNode* blades = a->GetPropellerNode(0, 1);
    EkNamedSrtNode* disc = a->GetPropellerNode(0, 2);
    ASSERT_NE(blades, nullptr);
    ASSERT_NE(disc, nullptr);
    a->PreRenderVehicle();
    EXPECT_TRUE(Shown(blades));
    EXPECT_FALSE(Shown(disc));
    house.Control(a, EVENT_THRUST_SET, 255);
    // Stops once the power passes the switch point, after at most 600 ticks (7.2 seconds). The
    // assert that follows tells an engine that never got there from a propeller that failed to
    // change.
    for (int tick = 0; tick < 600 && a->GetEnginePower() < 0.44f; ++tick)
        a->Tick(12);
    ASSERT_GE(a->GetEnginePower(), 0.44f);
    a->PreRenderVehicle();
    EXPECT_FALSE(Shown(blades)) << "from about 0.433 only the disc shows";
    EXPECT_TRUE(Shown(disc));
}

TEST_F(AirCraftDecorations, EachPropellerOfATwinEngineBlursWithTheEngine)
{
    // The generated twin-engined test model, flown as a type of its own.
    const AirCraftModel twin = {"AcTwinTest", 1.0f, 90.0f, 90.0f, 150.0f, 75.0f, 100.0f, 100.0f, 1, 0.06f, 0.05f};
    // Spawn asks for the type by name, so it has to be added to the database and synced first. The
    // test keeps no pointer to it.
    new AirCraftType(house.database, twin);
    ASSERT_TRUE(house.database->Sync());
    AirCraftVehicle* a = house.Spawn("AcTwinTest", "start2");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetPropellerCount(), 2) << "\"propeller0\" and \"propeller1\"";
    for (int g = 0; g < 2; ++g) {
        ASSERT_NE(a->GetPropellerNode(g, 1), nullptr) << g;
        ASSERT_NE(a->GetPropellerNode(g, 2), nullptr) << g;
        // The names count on across the pairs: prop1 and prop2 for the first propeller, prop3 and
        // prop4 for the second. Swapped pairs would show up here.
        EXPECT_EQ(std::string(a->GetPropellerNode(g, 1)->name.GetName()), "prop" + std::to_string(2 * g + 1));
        EXPECT_EQ(std::string(a->GetPropellerNode(g, 2)->name.GetName()), "prop" + std::to_string(2 * g + 2));
    }
    a->PreRenderVehicle();
    for (int g = 0; g < 2; ++g) {
        EXPECT_TRUE(Shown(a->GetPropellerNode(g, 1))) << g;
        EXPECT_FALSE(Shown(a->GetPropellerNode(g, 2))) << g;
    }
    house.Control(a, EVENT_THRUST_SET, 255);
    for (int tick = 0; tick < 600 && a->GetEnginePower() < 0.44f; ++tick)
        a->Tick(12);
    ASSERT_GE(a->GetEnginePower(), 0.44f);
    a->PreRenderVehicle();
    for (int g = 0; g < 2; ++g) {
        EXPECT_FALSE(Shown(a->GetPropellerNode(g, 1))) << g;
        EXPECT_TRUE(Shown(a->GetPropellerNode(g, 2))) << g;
    }
}

TEST_F(AirCraftDecorations, TheCockpitLightShinesInDarkRoomsOnly)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    EkLight* light = a->GetCockpitLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->intensity, 0.5f);
    EXPECT_EQ(light->innerRange, 5.0f);
    EXPECT_EQ(light->range, 9.0f);
    // The light is switched during the pre-render step, so each change of darkness needs another
    // call before the light is read.
    a->PreRenderVehicle();
    EXPECT_FALSE(light->on);
    a->GetRoom()->SetDarkness(true);
    a->PreRenderVehicle();
    EXPECT_TRUE(light->on);
    // Bright again, to show that the light also goes out and does not stay on after the first dark
    // room.
    a->GetRoom()->SetDarkness(false);
    a->PreRenderVehicle();
    EXPECT_FALSE(light->on);
}

} // namespace
