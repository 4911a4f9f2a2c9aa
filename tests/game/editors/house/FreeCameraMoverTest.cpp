// The free camera's flight over a ledge: a drop deeper than the long floor
// probe stops it at the edge; a shallower one lets it fly on.
#include "editors/house/view/FreeCameraMover.h"

#include "SceneKit.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"

#include <gtest/gtest.h>

namespace {

// One room: a floor at height 0 for x < 0 and one `drop` lower for x > 0.
struct Ledge {
    // The room must exist before the floors are placed in it, and the BSP is built last so that it
    // covers both. The floors meet at x = 0 with no wall between them.
    explicit Ledge(float drop)
    {
        room = world->CreateRoom();
        room->name.SetName("ledge");
        Floor("upper", -20.0f, 0.0f, 0.0f);
        Floor("lower", 0.0f, 20.0f, -drop);
        world->CreateAllStaticBsp();
    }
    // The corners are already at their final coordinates, so the mesh is placed with no offset.
    void Floor(const char* name, float x0, float x1, float y)
    {
        scenekit::MeshBuilder b(name);
        b.Quad(EkCoord3d(x0, y, -10), EkCoord3d(x1, y, -10), EkCoord3d(x1, y, 10), EkCoord3d(x0, y, 10),
               EkCoord3d(0, 1, 0), nullptr);
        scenekit::Place(b.Finish(world), room, EkCoord3d());
    }

    // Must stay ahead of world, whose initializer takes its address.
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkRoom* room = nullptr;
};

TEST(FreeCameraMover, ADropDeeperThanTheLongProbeStopsTheCameraAtTheEdge)
{
    const struct {
        float drop;
        bool stops;
    } cases[] = {{20.0f, false}, {27.0f, false}, {40.0f, true}};
    // The camera starts 1 above the upper floor, so in level flight the lower one would lie 21, 28
    // or 41 beneath it; the limit is between the last two.
    for (const auto& c : cases) {
        Ledge ledge(c.drop);
        FreeCameraMover mover([](EkRoom*) { return true; });
        // Unhindered, the move runs from x = -5 to x = 5, crossing the edge halfway.
        const FreeCameraMover::Result r = mover.Move(EkCoord3d(-5.0f, 1.0f, 0.0f), ledge.room, EkCoord3d(10.0f, 0, 0));
        EXPECT_EQ(r.stopped, c.stops) << c.drop;
        if (c.stops) {
            // A stopped camera may not pass the edge, but must have come within one step of it.
            EXPECT_LE(r.pos.x, 0.0f) << c.drop;
            EXPECT_GT(r.pos.x, -FreeCameraMover::kStep - 0.01f) << c.drop;
        } else {
            EXPECT_NEAR(r.pos.x, 5.0f, 1e-4f) << c.drop;
        }
        EXPECT_EQ(r.room, ledge.room);
    }
}

TEST(FreeCameraMover, MovesBelowTheLeastLengthDoNothing)
{
    Ledge ledge(1.0f);
    FreeCameraMover mover([](EkRoom*) { return true; });
    // This length and the 0.0032 below lie close on either side of the least one, so a small
    // change to that limit shows up here.
    const FreeCameraMover::Result none = mover.Move(EkCoord3d(-5, 1, 0), ledge.room, EkCoord3d(0.00316f, 0, 0));
    EXPECT_EQ(none.steps, 0);
    EXPECT_FLOAT_EQ(none.pos.x, -5.0f);
    const FreeCameraMover::Result some = mover.Move(EkCoord3d(-5, 1, 0), ledge.room, EkCoord3d(0.0032f, 0, 0));
    EXPECT_EQ(some.steps, 1);
    // Runs along the edge over the upper floor, so no drop interferes. The five steps must add up
    // to exactly the length asked for.
    const FreeCameraMover::Result two = mover.Move(EkCoord3d(-5, 1, 0), ledge.room, EkCoord3d(0, 0, 2.0f));
    EXPECT_EQ(two.steps, 5);
    EXPECT_NEAR(two.pos.z, 2.0f, 1e-5f);
}

} // namespace
