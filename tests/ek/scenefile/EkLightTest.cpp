/*
 * Checks how EkLight lights a single point, how that light is baked into polygon paints, and how
 * lights move between rooms, blueprints and copies. LitPoint scales a colour that starts at 1 down
 * to the share still unlit, so several lights approach full brightness instead of adding past it.
 * Baking applies the same rule on top of the base colour or an existing paint, while VertexPaint
 * starts over from the base. The tests build the static and portal trees before they bake with
 * shadows or through portals.
 */
#include "SceneFileTestUtil.h"
#include "SceneKit.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using scenekit::MeshBuilder;
using scenetest::TestWorld;

namespace {

// A light whose position for LitPoint is set directly.
struct Probe {
    EkLight light;
    // range must be greater than inner for the division to make sense. With inner 2 and range 4
    // the factor is 0.5, so a point at distance 3 gets (4 - 3) * 0.5 = 0.5 of the light.
    Probe(const EkCoord3d& at, float inner, float range, float intensity = 1.0f)
    {
        light.relation.pos = at;
        light.innerRange = inner;
        light.range = range;
        light.intensity = intensity;
        light.rangeFactor = 1.0f / (range - inner);
    }
    // LitPoint leaves the unlit share in acc, so 1 minus the result is what this one light
    // contributed.
    float Received(const EkCoord3d& point, const EkCoord3d& normal)
    {
        EkColorFlt acc(1.0f, 1.0f, 1.0f);
        light.LitPoint(point, normal, acc);
        return 1.0f - acc.r;
    }
};

const EkCoord3d kUp(0.0f, 1.0f, 0.0f);

// The float colour of the corner at `at` among the mesh's type 4 paints, of
// a polygon lying in the plane y = `flatAt` when that is given.
bool CornerColour(EkMesh* m, const EkCoord3d& at, EkColorFltA& out, const float* flatAt = nullptr)
{
    // Returns the first match in polygon order and leaves out untouched when there is none, so
    // callers must check the result. Positions are compared as the mesh stores them, which works
    // because these tests place their meshes at the origin.
    for (int i = 0; i < m->GetNbPolygons(); ++i) {
        EkPolygon* p = m->GetPolygon(i);
        // Type 4 is what makes the cast to EkPolyPaintTriF below valid; unpainted polygons are
        // passed over too.
        if (!p->paint || p->paint->GetPaintType() != 4)
            continue;
        bool flat = true;
        // With a null flatAt the loop does not run and the polygon counts as flat. The filter
        // matters where faces share a corner, as on a box, and hold different colours there.
        for (int k = 0; flatAt && k < 3; ++k)
            flat = flat && m->GetVertex(p->vertices[k])->y == *flatAt;
        if (!flat)
            continue;
        for (int k = 0; k < 3; ++k) {
            if (ektest::Near(m->GetVertex(p->vertices[k])->GetPos(), at, 1e-4f)) {
                out = static_cast<EkPolyPaintTriF*>(p->paint)->color[k];
                return true;
            }
        }
    }
    return false;
}

// A floor of 1 x 1 quads from -n to n in x and z at height y, seen from
// above, in its own static object.
EkObject* Floor(EkWorld* w, EkRoom* room, EkMaterial* m, int n, float y, float z0 = 0.0f, const char* name = "floor")
{
    // Makes 2n by 2n quads, 4 for n = 1 and 100 for n = 5. z0 shifts the vertices and not the
    // object.
    MeshBuilder b(name);
    for (int x = -n; x < n; ++x)
        for (int z = -n; z < n; ++z)
            b.Quad(EkCoord3d(float(x), y, z0 + float(z)), EkCoord3d(float(x + 1), y, z0 + float(z)),
                   EkCoord3d(float(x + 1), y, z0 + float(z + 1)), EkCoord3d(float(x), y, z0 + float(z + 1)), kUp, m);
    return scenekit::Place(b.Finish(w), room, EkCoord3d());
}

} // namespace

TEST(EkLightPoint, ScreenRuleTable)
{
    struct Case {
        const char* what;
        EkCoord3d light;
        float inner, range, intensity;
        EkCoord3d normal;
        float expected;
    };
    const EkCoord3d origin;
    // The lit point is the origin. At (3, 3, 0) the cosine is 3 / sqrt(18) = 0.7071; at distance
    // 3, between 2 and 4, half the light is left. The last two rows have a zero normal and a zero
    // distance and must give 0, not an invalid number.
    const Case cases[] = {
        {"unlimited range, far away", EkCoord3d(0, 1000, 0), 0, FLT_MAX, 1, kUp, 1.0f},
        {"unlimited range, 45 degrees", EkCoord3d(3, 3, 0), 0, FLT_MAX, 1, kUp, 0.70710677f},
        {"at the inner range", EkCoord3d(0, 2, 0), 2, 4, 1, kUp, 1.0f},
        {"halfway to the range", EkCoord3d(0, 3, 0), 2, 4, 1, kUp, 0.5f},
        {"at the range", EkCoord3d(0, 4, 0), 2, 4, 1, kUp, 0.0f},
        {"facing away", EkCoord3d(0, -1, 0), 0, FLT_MAX, 1, kUp, 0.0f},
        {"half intensity", EkCoord3d(0, 1, 0), 0, FLT_MAX, 0.5f, kUp, 0.5f},
        {"no normal", EkCoord3d(0, 1, 0), 0, FLT_MAX, 1, EkCoord3d(), 0.0f},
        {"at the light itself", EkCoord3d(), 0, FLT_MAX, 1, kUp, 0.0f},
    };
    for (const Case& c : cases) {
        Probe p(c.light, c.inner, c.range, c.intensity);
        EXPECT_NEAR(p.Received(origin, c.normal), c.expected, 1e-5f) << c.what;
    }

    Probe off(EkCoord3d(0, 1, 0), 0, FLT_MAX);
    off.light.Hide(false);
    EXPECT_EQ(off.Received(origin, kUp), 0.0f);
    off.light.Unhide(false);
    EXPECT_EQ(off.Received(origin, kUp), 1.0f);
}

TEST(EkLightPoint, TwoHalfLightsMakeThreeQuarters)
{
    // 0.5 * 0.5 = 0.25 stays unlit, so 0.75 arrives and not 1. With an unlimited range the
    // distances 1 and 5 make no difference.
    Probe a(EkCoord3d(0, 1, 0), 0, FLT_MAX, 0.5f), b(EkCoord3d(0, 5, 0), 0, FLT_MAX, 0.5f);
    EkColorFlt acc(1, 1, 1);
    a.light.LitPoint(EkCoord3d(), kUp, acc);
    b.light.LitPoint(EkCoord3d(), kUp, acc);
    EXPECT_NEAR(1.0f - acc.g, 0.75f, 1e-6f);
}

TEST(EkLightPoint, AttenuationAtDistance)
{
    EkLight l;
    l.innerRange = 2;
    l.range = 4;
    l.rangeFactor = 0.5f;
    EXPECT_EQ(l.GetAttenuationAtDist(1.0f), 1.0f);
    EXPECT_EQ(l.GetAttenuationAtDist(3.0f), 0.5f);
    // rangeFactor still holds 0.5 from before, and the unlimited range gives full light all the
    // same.
    l.range = FLT_MAX;
    EXPECT_EQ(l.GetAttenuationAtDist(1e6f), 1.0f);
}

TEST(EkLightBake, GouraudFloorTakesTheScreenRule)
{
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    EkMaterial* mat = scenekit::Material(t.world, "floor", nullptr, 2, true, EkColorFlt(0.2f, 0.2f, 0.2f));
    mat->alphaValue = 0.75f;
    mat->diffuseColor = EkColorFlt(1.0f, 0.5f, 1.0f);
    EkObject* floor = Floor(t.world, room, mat, 1, 0.0f);
    EkLight* light = scenekit::PlaceLight(room, "lamp", EkCoord3d(0, 2, 0), EkColorFlt(1, 1, 1), 2.0f, 0, FLT_MAX);

    light->PaintRoom(room, false, false);
    // The lamp was placed with intensity 2; after the bake it is 1, and the values below are
    // worked out with 1.
    EXPECT_EQ(light->intensity, 1.0f);
    EkColorFltA c;
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(1, 0, 1), c));
    // The lamp is 2 above the corner at distance sqrt(1 + 4 + 1), so the cosine u is 0.816. The
    // base 0.2 leaves 0.8 to fill: red becomes 1 - 0.8 * 0.184 = 0.853, and green, with half the
    // diffuse colour, 1 - 0.8 * 0.592 = 0.527.
    const float u = 2.0f / std::sqrt(6.0f);
    EXPECT_NEAR(c.r, 1.0f - 0.8f * (1.0f - u), 1e-5f);
    EXPECT_NEAR(c.g, 1.0f - 0.8f * (1.0f - u * 0.5f), 1e-5f);
    EXPECT_NEAR(c.a, 0.75f, 1e-6f);

    // A second light starts from the first one's paint.
    EkLight* other = scenekit::PlaceLight(room, "lamp2", EkCoord3d(0, 2, 0), EkColorFlt(1, 1, 1), 1.0f, 0, FLT_MAX);
    other->PaintRoom(room, false, false);
    EkColorFltA twice;
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(1, 0, 1), twice));
    // The first lamp left 0.147 dark and the second leaves 0.184 of that, giving about 0.973.
    EXPECT_NEAR(twice.r, 1.0f - (1.0f - c.r) * (1.0f - u), 1e-5f);

    // Baking the world clears first, so it does not add up.
    t.world->VertexPaint(false);
    EkColorFltA again;
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(1, 0, 1), again));
    EXPECT_NEAR(again.r, twice.r, 1e-6f);
}

TEST(EkLightBake, FacingAwayOrHiddenKeepsTheBaseColour)
{
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    EkMaterial* mat = scenekit::Material(t.world, "floor", nullptr, 2, true, EkColorFlt(0.2f, 0.3f, 0.4f));
    EkObject* floor = Floor(t.world, room, mat, 1, 0.0f);
    // Lies under the floor, whose normal points up. The bake still creates a paint, holding the
    // plain base colour, so CornerColour finds the corner.
    EkLight* below = scenekit::PlaceLight(room, "below", EkCoord3d(0, -2, 0), EkColorFlt(1, 1, 1), 1.0f, 0, FLT_MAX);
    below->PaintRoom(room, false, false);
    EkColorFltA c;
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(0, 0, 0), c));
    EXPECT_NEAR(c.r, 0.2f, 1e-6f);
    EXPECT_NEAR(c.b, 0.4f, 1e-6f);

    EkLight* hidden = scenekit::PlaceLight(room, "hidden", EkCoord3d(0, 2, 0), EkColorFlt(1, 1, 1), 1.0f, 0, FLT_MAX);
    hidden->Hide(false);
    hidden->PaintRoom(room, false, false);
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(0, 0, 0), c));
    EXPECT_NEAR(c.r, 0.2f, 1e-6f);
}

TEST(EkLightBake, FlatPolygonTakesOneColourAtItsCentroid)
{
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    // The false turns gouraud off, which gives the polygon a paint of type 1 with a single colour
    // in place of three corner colours.
    EkMaterial* mat = scenekit::Material(t.world, "flat", nullptr, 2, false, EkColorFlt(0, 0, 0));
    MeshBuilder b("tri");
    b.Tri(EkCoord3d(0, 0, 0), EkCoord3d(3, 0, 0), EkCoord3d(0, 0, 3), kUp, mat);
    EkObject* o = scenekit::Place(b.Finish(t.world), room, EkCoord3d());
    EkLight* l = scenekit::PlaceLight(room, "lamp", EkCoord3d(1, 1, 1), EkColorFlt(1, 1, 1), 1.0f, 0, 2.0f);
    l->PaintRoom(room, false, false);
    EkPolygon* p = o->GetMesh()->GetPolygon(0);
    ASSERT_TRUE(p->paint);
    ASSERT_EQ(p->paint->GetPaintType(), 1);
    // The centroid (1, 0, 1) lies 1 below the light: half of the range.
    const EkColorInt& c = static_cast<EkPolyPaintFlat*>(p->paint)->color;
    EXPECT_EQ(c.r, EkPolyPaint::FloatToByte(0.5f));
    EXPECT_EQ(c.a, 255);
}

TEST(EkLightBake, ShadowRaysStopAtBlockers)
{
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    EkMaterial* mat = scenekit::Material(t.world, "floor", nullptr, 1, true, EkColorFlt(0, 0, 0));
    EkObject* floor = Floor(t.world, room, mat, 4, 0.0f);
    MeshBuilder block("block");
    block.Box(EkCoord3d(0, 1.25f, 0), EkCoord3d(1, 0.25f, 1), mat);
    EkObject* blocker = scenekit::Place(block.Finish(t.world), room, EkCoord3d());
    // Off the box's diagonal, so that no ray runs along an edge.
    EkLight* l = scenekit::PlaceLight(room, "lamp", EkCoord3d(0.3f, 3, 0.1f), EkColorFlt(1, 1, 1), 1.0f, 0, FLT_MAX);
    // Built after both objects are in the room and before the shadow bake, so that the tree
    // includes the blocker.
    room->CreateStaticBsp();

    l->PaintRoom(room, true, false);
    EkColorFltA under, open, onTop;
    const float top = 1.5f;
    // The ray to (0, 0, 0) passes the box's top height 1.5 at x 0.15, inside the box. The ray to
    // (4, 0, 4) is at x 2.15 there and misses it; its cosine 3 / 6.16 = 0.49 clears the bound of
    // 0.3.
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(0, 0, 0), under));
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(4, 0, 4), open));
    // Three faces meet at this corner, so the height picks the top, the one that looks towards the
    // lamp.
    ASSERT_TRUE(CornerColour(blocker->GetMesh(), EkCoord3d(1, 1.5f, 1), onTop, &top));
    EXPECT_EQ(under.r, 0.0f);
    EXPECT_GT(open.r, 0.3f);
    // A corner on the surface the ray hits (its own) is lit.
    EXPECT_GT(onTop.r, 0.5f);

    // Without the shadow test every facing corner is lit.
    t.world->VertexPaint(false);
    ASSERT_TRUE(CornerColour(floor->GetMesh(), EkCoord3d(0, 0, 0), under));
    EXPECT_GT(under.r, 0.99f);
}

namespace {
// Rooms A (z -5..5), B (z 5..15) and C (z 15..25), 10 wide and 4 high,
// joined by openings x -1..1, y 0..2 in the walls z = 5 and z = 15, each
// opening with a portal from both sides.
struct ThreeRooms {
    TestWorld t;
    EkRoom* a;
    EkRoom* b;
    EkRoom* c;
    EkObject* floorB;
    EkObject* floorC;

    ThreeRooms()
    {
        EkWorld* w = t.world;
        a = w->CreateRoom();
        b = w->CreateRoom();
        c = w->CreateRoom();
        EkMaterial* mat = scenekit::Material(w, "wall", nullptr, 1, true, EkColorFlt(0, 0, 0));
        EkMaterial* pm = scenekit::Material(w, "portal", nullptr, 0, false);
        EkMesh* portal = scenekit::PortalMesh(w, "portal", 2, 2, pm);
        EkRoom* rooms[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            const float z0 = -5.0f + 10.0f * float(i), z1 = z0 + 10.0f;
            MeshBuilder s("shell");
            const EkCoord3d in(0, 0, 0);
            // Builds a wall in the plane z with its normal along toward, into the room. With an
            // opening it is three quads: strips from x -5 to -1 and 1 to 5 at full height, and a
            // piece above y 2 between them.
            auto wallZ = [&](float z, bool opening, float toward) {
                // Hides the member t inside the lambda; here t is the wall's normal.
                const EkCoord3d t(0, 0, toward);
                if (!opening) {
                    s.Quad(EkCoord3d(-5, 0, z), EkCoord3d(5, 0, z), EkCoord3d(5, 4, z), EkCoord3d(-5, 4, z), t, mat);
                    return;
                }
                s.Quad(EkCoord3d(-5, 0, z), EkCoord3d(-1, 0, z), EkCoord3d(-1, 4, z), EkCoord3d(-5, 4, z), t, mat);
                s.Quad(EkCoord3d(1, 0, z), EkCoord3d(5, 0, z), EkCoord3d(5, 4, z), EkCoord3d(1, 4, z), t, mat);
                s.Quad(EkCoord3d(-1, 2, z), EkCoord3d(1, 2, z), EkCoord3d(1, 4, z), EkCoord3d(-1, 4, z), t, mat);
            };
            wallZ(z0, i > 0, 1.0f);
            wallZ(z1, i < 2, -1.0f);
            s.Quad(EkCoord3d(-5, 0, z0), EkCoord3d(-5, 0, z1), EkCoord3d(-5, 4, z1), EkCoord3d(-5, 4, z0),
                   EkCoord3d(1, 0, 0), mat);
            s.Quad(EkCoord3d(5, 0, z0), EkCoord3d(5, 0, z1), EkCoord3d(5, 4, z1), EkCoord3d(5, 4, z0),
                   EkCoord3d(-1, 0, 0), mat);
            s.Quad(EkCoord3d(-5, 4, z0), EkCoord3d(5, 4, z0), EkCoord3d(5, 4, z1), EkCoord3d(-5, 4, z1),
                   EkCoord3d(0, -1, 0), mat);
            scenekit::Place(s.Finish(w), rooms[i], in);
            // The shell has no floor quads. A separate object lets the tests look up floor corners
            // and polygons without meeting the walls.
            EkObject* f = Floor(w, rooms[i], mat, 5, 0.0f, z0 + 5.0f);
            if (i == 1)
                floorB = f;
            if (i == 2)
                floorC = f;
            if (i < 2) {
                // Centred at height 1, the 2 x 2 portal fills the opening. Both directions share
                // one mesh and differ in rooms and facing.
                scenekit::PlacePortal(portal, rooms[i], rooms[i + 1], EkCoord3d(0, 1, z1), EkCoord3d(0, 0, 1));
                scenekit::PlacePortal(portal, rooms[i + 1], rooms[i], EkCoord3d(0, 1, z1), EkCoord3d(0, 0, -1));
            }
        }
        // Done last, once the walls, floors and portals of all three rooms are placed.
        w->CreateAllStaticBsp();
        w->CreateAllPortalBsp();
    }
};
} // namespace

TEST(EkLightBake, LightReachesTheRoomsBehindItsPortalsOnly)
{
    ThreeRooms r;
    EkLight* l = scenekit::PlaceLight(r.a, "lamp", EkCoord3d(0, 1, 0), EkColorFlt(1, 1, 1), 1.0f, 0, FLT_MAX);
    l->PaintRoom(r.a, true, false);
    EkColorFltA seen, hidden;
    // (0, 0, 8) is seen through the opening; (4, 0, 14) only through a wall.
    ASSERT_TRUE(CornerColour(r.floorB->GetMesh(), EkCoord3d(0, 0, 8), seen));
    // The ray from the lamp crosses z = 5 at x = 4 * 5 / 14 = 1.43, beyond the opening's edge at
    // 1. For (0, 0, 8) it crosses at x 0, y 0.375.
    ASSERT_TRUE(CornerColour(r.floorB->GetMesh(), EkCoord3d(4, 0, 14), hidden));
    EXPECT_GT(seen.r, 0.0f);
    EXPECT_EQ(hidden.r, 0.0f);
    // The room behind B is not painted by A's light.
    EXPECT_FALSE(r.floorC->GetMesh()->GetPolygon(0)->paint);

    // Without shadows both corners of B are lit; with no-portals B is not
    // reached at all.
    l->PaintRoom(r.a, false, false);
    // This pass adds to the earlier paint, where the corner was exactly 0, so a value above 0
    // comes from leaving out the shadow test.
    ASSERT_TRUE(CornerColour(r.floorB->GetMesh(), EkCoord3d(4, 0, 14), hidden));
    EXPECT_GT(hidden.r, 0.0f);
    // A fresh set of rooms, because B in the first set already carries paint.
    ThreeRooms own;
    EkLight* kept = scenekit::PlaceLight(own.a, "lamp", EkCoord3d(0, 1, 0), EkColorFlt(1, 1, 1), 1.0f, 0, FLT_MAX);
    kept->PaintRoom(own.a, false, true);
    EXPECT_FALSE(own.floorB->GetMesh()->GetPolygon(0)->paint);
}

// A room lit only through a portal must come out of a second bake exactly
// as from the first: baking starts again from the base colours everywhere.
TEST(EkLightBake, RebakingARoomLitFromNextDoorGivesTheSameColours)
{
    ThreeRooms r;
    // Half colour and half intensity keep the corner well below 1, where a second bake added on
    // top would show as brighter.
    scenekit::PlaceLight(r.a, "lamp", EkCoord3d(0, 1, 0), EkColorFlt(0.5f, 0.5f, 0.5f), 0.5f, 0, FLT_MAX);
    // B has no light of its own, so its paint comes through A's portal, and clearing must reach
    // rooms without lights too.
    ASSERT_EQ(r.b->lights, nullptr);
    r.t.world->VertexPaint(false);
    EkColorFltA first, second;
    ASSERT_TRUE(CornerColour(r.floorB->GetMesh(), EkCoord3d(0, 0, 8), first));
    EXPECT_GT(first.r, 0.0f);
    r.t.world->VertexPaint(false);
    ASSERT_TRUE(CornerColour(r.floorB->GetMesh(), EkCoord3d(0, 0, 8), second));
    EXPECT_EQ(second.r, first.r);
    EXPECT_EQ(second.g, first.g);
    EXPECT_EQ(second.b, first.b);
}

TEST(EkLightBake, SmoothAllAveragesCornersThatMeet)
{
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    EkMaterial* mat = scenekit::Material(t.world, "m", nullptr, 1, true);
    MeshBuilder left("left"), right("right");
    left.Tri(EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(0, 0, 1), kUp, mat);
    // The first corner is 0.005 away from the left triangle's, near enough to count as meeting.
    right.Tri(EkCoord3d(0.005f, 0, 0), EkCoord3d(-1, 0, 0), EkCoord3d(0, 0, -1), kUp, mat);
    EkObject* l = scenekit::Place(left.Finish(t.world), room, EkCoord3d());
    EkObject* r = scenekit::Place(right.Finish(t.world), room, EkCoord3d());
    EkPolygon* pl = l->GetMesh()->GetPolygon(0);
    EkPolygon* pr = r->GetMesh()->GetPolygon(0);
    pl->SetPaint(new EkPolyPaintTriF(EkColorFltA(1, 0, 0, 0.5f), EkColorFltA(1, 0, 0, 0.5f),
                                     EkColorFltA(1, 0, 0, 0.5f)));
    pr->SetPaint(new EkPolyPaintTri(EkColorInt(0xff0000ffu), EkColorInt(0xff0000ffu), EkColorInt(0xff0000ffu)));

    testing::internal::CaptureStdout();
    t.world->SmoothAll();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Rooms without names print as "(null)".
    EXPECT_NE(printed.find("Room: (null)"), std::string::npos);

    const int k0 = 0; // the corner at the origin, first in both meshes
    const EkColorFltA& f = static_cast<EkPolyPaintTriF*>(pl->paint)->color[k0];
    const EkColorInt& b = static_cast<EkPolyPaintTri*>(pr->paint)->color[k0];
    // Red (1, 0, 0) and blue (0, 0, 1) average to 0.5 in both channels, across a float paint and a
    // byte paint. As a byte, 127.5 is cut to 127, and the byte corner's alpha goes from 0xff to 0.
    EXPECT_NEAR(f.r, 0.5f, 1e-6f);
    EXPECT_NEAR(f.b, 0.5f, 1e-6f);
    EXPECT_EQ(f.a, 0.5f); // float corners keep their alpha
    EXPECT_EQ(b.r, 127);
    EXPECT_EQ(b.b, 127);
    EXPECT_EQ(b.a, 0);
    // Corners that do not meet keep their colours.
    EXPECT_EQ(static_cast<EkPolyPaintTriF*>(pl->paint)->color[1].r, 1.0f);
    EXPECT_EQ(t.world->vertexList, nullptr);
    EXPECT_EQ(t.world->tempVertexList, nullptr);
}

TEST(EkLightNode, MoveIntoRoomMakesAndDropsTheLightMapMaterial)
{
    scenetest::TempFolder dir;
    ASSERT_TRUE(scenetest::WriteTexture(dir.Path(), "map"));
    TestWorld t;
    scenetest::Textures tex(dir.Path());
    GtTexture* map = GtTextureReference::GetTexture(tex.group.AddTexture("map", false, false));
    ASSERT_TRUE(map);

    EkRoom* room = t.world->CreateRoom();
    // A light on the stack: AddToRoom moves its name and light map into a new light held by the
    // room and leaves temp without them.
    EkLight temp;
    temp.name.SetName("lamp");
    temp.SetLightMap(map, GT_ALPHA_ADD);
    EXPECT_EQ(temp.lightMapMaterial, nullptr); // in no room yet
    EkLight* l = temp.AddToRoom(room);
    EXPECT_EQ(temp.name.GetName(), nullptr);
    EXPECT_EQ(temp.lightMap, nullptr);
    ASSERT_TRUE(l->lightMapMaterial);
    EXPECT_STREQ(l->lightMapMaterial->name.GetName(), "LightMap");
    EXPECT_EQ(l->lightMapMaterial->alpha, GT_ALPHA_ADD);
    EXPECT_EQ(l->lightMapMaterial->texture, map);
    EXPECT_EQ(room->GetNextLight(nullptr), l);
    EXPECT_EQ(t.world->GetLightByName("LAMP", nullptr), l);

    // Taking the map away also removes its material from the world; setting a map again makes a
    // material with the new blend mode.
    l->SetLightMap(nullptr, GT_ALPHA_ADD);
    EXPECT_EQ(l->lightMapMaterial, nullptr);
    EXPECT_EQ(t.world->GetNextMaterial(nullptr), nullptr);
    l->SetLightMap(map, GT_ALPHA_BLEND);
    ASSERT_TRUE(l->lightMapMaterial);
    EXPECT_EQ(l->lightMapMaterial->alpha, GT_ALPHA_BLEND);
    delete l;
    EXPECT_EQ(t.world->GetNextMaterial(nullptr), nullptr);
    EXPECT_EQ(room->lights, nullptr);

    // Lights of the world's own room are not found by name.
    scenekit::PlaceLight(t.world, "global", EkCoord3d(), EkColorFlt(1, 1, 1), 1, 0, FLT_MAX);
    EXPECT_EQ(t.world->GetLightByName("global", nullptr), nullptr);
}

TEST(EkLightNode, TemplatesAreClonedIntoRooms)
{
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    // On the heap because the blueprint takes it over; the test must not delete it.
    EkLight* tpl = new EkLight;
    tpl->name.SetName("spot");
    tpl->localPos = EkCoord3d(1, 2, 3);
    tpl->color = EkColorFlt(0.5f, 0.25f, 1.0f);
    tpl->intensity = 0.5f;
    tpl->range = 7.0f;
    tpl->innerCone = 0.5f;
    tpl->outerCone = 1.0f;
    tpl->paintsVertices = true;
    EkBlueprint* b = tpl->MakeBlueprint(t.world);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetLight(), tpl);
    // 0 means the template was refused: it stays outside any room, as tpl->room confirms below.
    EXPECT_EQ(tpl->AttachToRoom(room), 0);

    EkNamedSrtNode* n = b->MakeInstance(room, true);
    ASSERT_TRUE(n && n->IsLight());
    EkLight* inst = static_cast<EkLight*>(n);
    EXPECT_NE(inst, tpl);
    EXPECT_EQ(inst->room, room);
    EXPECT_STREQ(inst->name.GetName(), "spot");
    EXPECT_EQ(inst->intensity, 0.5f);
    EXPECT_EQ(inst->range, 7.0f);
    EXPECT_EQ(inst->outerCone, 1.0f);
    EXPECT_TRUE(inst->IsSpot());
    EXPECT_TRUE(inst->paintsVertices);
    inst->GetWorldRelation();
    EXPECT_TRUE(ektest::Near(inst->world.pos, EkCoord3d(1, 2, 3)));
    // AddToRoom of a template clones as well.
    EkLight* second = tpl->AddToRoom(room);
    EXPECT_NE(second, tpl);
    EXPECT_EQ(tpl->room, nullptr);
    // A light in a room cannot become a template.
    EXPECT_EQ(inst->MakeBlueprint(t.world), nullptr);

    // With null as the first argument the copy lands in its source's room, and the suffix is
    // appended to the name.
    EkLight* copy = static_cast<EkLight*>(inst->Duplicate(nullptr, false, "_2"));
    EXPECT_STREQ(copy->name.GetName(), "spot_2");
    EXPECT_EQ(copy->room, room);
    EXPECT_EQ(copy->color.g, 0.25f);
    int count = 0;
    for (EkLight* l = room->GetNextLight(nullptr); l; l = room->GetNextLight(l))
        ++count;
    // These are inst, second and copy; the template is not in the room's list.
    EXPECT_EQ(count, 3);
    // The world deletes the template with its blueprint, and the room its
    // lights (the sanitizer build checks that nothing is left).
}
