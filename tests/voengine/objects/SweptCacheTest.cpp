// World collision of an actor through its swept cache: the static triangles
// around and ahead of the body are kept while the body stays inside the box
// they came from, so a fast actor is told of a thin wall on the tick it has
// already jumped past it; water and height limits never reach it that way;
// moving objects are searched on every call; a crowded cache gives way to a
// direct test.
#include "ObjectsTestKit.h"
#include "ek/TestWorld.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "voengine/core/types/NfActorType.h"
#include "voengine/core/types/VoSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DartType : public NfActorType {
public:
    explicit DartType(NfDatabase* database) : NfActorType(database)
    {
        SetName("Dart");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// A small box flying straight at a fixed speed. On each contact report it
// looks for a listed face crossed by its last step and stops in front of
// it, as the vehicles' own collision does with what the cache hands them.
class Dart : public NfActor {
public:
    Dart(NfUIDHeap* heap, NfMain* main, NfType* type, EkRoom* room) : NfActor(heap, main, type, 0), room(room)
    {
        Activate();
    }
    PhOBB GetBody() override
    {
        PhOBB box;
        box.room = room;
        box.centre = pos;
        box.extents = EkCoord3d(0.1f, 0.1f, 0.1f);
        return box;
    }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return room; }
    EkCoord3d GetSpeed() override { return speed; }
    void WorldCollision(PhCollidedPolyList* list) override
    {
        ++reports;
        kinds.clear();
        for (PhCollidedPoly* p = list->head; p; p = p->GetNext())
            kinds.push_back(VoSurfaceOf(p->polygon));
        if (list->GetCollision(last, pos)) {
            pos = last + (pos - last) * list->t - speed * 0.0001f;
            speed = EkCoord3d();
        }
        // The list is the actor's to use up.
        while (list->head)
            delete list->head;
    }
    // One step of dt seconds, then the world's answer.
    void Step(float dt)
    {
        last = pos;
        pos += speed * dt;
        DetectCollisions();
    }

    EkRoom* room;
    EkCoord3d pos;
    EkCoord3d last;
    EkCoord3d speed;
    int reports = 0;
    std::vector<int> kinds;
};

struct SweptFixture : ::testing::Test {
    objtest::Game game;
    ektest::TestWorld kit;
    EkRoom* room = nullptr;
    DartType* type = nullptr;

    void SetUp() override
    {
        kit.world = game.world;
        room = game.roomA;
        type = new DartType(game.database);
    }
    EkMaterial* Material(int kind)
    {
        EkMaterial m;
        m.kind = kind;
        return m.AddToWorld(kit.world);
    }
    // A wall of no thickness across z = z, facing an actor that flies +z.
    void Wall(float z, int kind = kSurfacePlaster, bool isStatic = true)
    {
        ektest::TriSoup s;
        s.Quad(EkCoord3d(-2, -2, z), EkCoord3d(2, -2, z), EkCoord3d(2, 2, z), EkCoord3d(-2, 2, z),
               EkCoord3d(0, 0, 1));
        kit.Place(kit.Mesh(s, "wall", Material(kind)), room, EkCoord3d(), isStatic);
    }
    // n small triangles in a row along x at height y, none touching the
    // dart at the origin.
    void Chips(int n, float y)
    {
        EkMaterial* plaster = Material(kSurfacePlaster);
        for (int i = 0; i < n; ++i) {
            ektest::TriSoup s;
            const float x = -0.4f + 0.025f * float(i);
            s.Tri(EkCoord3d(x, y, 0), EkCoord3d(x + 0.01f, y, 0), EkCoord3d(x, y, 0.01f), EkCoord3d(0, 1, 0));
            kit.Place(kit.Mesh(s, "chip", plaster), room, EkCoord3d());
        }
    }
    Dart* MakeDart(const EkCoord3d& at, const EkCoord3d& speed, bool swept)
    {
        Dart* d = new Dart(game.mission, game.main.get(), type, room);
        d->pos = d->last = at;
        d->speed = speed;
        d->SetSweptCache(swept);
        return d;
    }
};

TEST_F(SweptFixture, AFastActorStopsAtAThinWallOnlyThroughTheCache)
{
    Wall(0.0f);
    kit.BuildBsps();
    // 40 units a second at 25 ms steps: 1 unit a step, five times the body.
    struct Case {
        bool swept;
        bool stops;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        Dart* d = MakeDart(EkCoord3d(0, 0, -2.55f), EkCoord3d(0, 0, 40), c.swept);
        for (int step = 0; step < 5; ++step)
            d->Step(0.025f);
        if (c.stops) {
            EXPECT_LT(d->pos.z, 0.0f) << "stopped in front of the wall";
            EXPECT_GT(d->pos.z, -0.01f);
            EXPECT_EQ(d->speed.z, 0.0f);
        } else {
            EXPECT_GT(d->pos.z, 1.0f) << "without the cache the step jumps the wall unseen";
            EXPECT_EQ(d->reports, 0);
        }
        delete d;
    }
}

TEST_F(SweptFixture, TheCacheIsKeptWhileTheBodyFitsAndBuiltAnewWhenItLeavesOrIsInvalidated)
{
    Wall(3.0f);
    kit.BuildBsps();
    Dart* d = MakeDart(EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 2), true);
    d->Step(0.0f);
    const PhOBB first = d->GetCollisionCache();
    // r = |(0.1, 0.1, 0.1)| + 0.01; z grows by three quarters of the speed.
    const float r = 0.18320508f;
    EXPECT_NEAR(first.extents.x, 2.5f * r - 0.005f, 1e-5f);
    EXPECT_NEAR(first.extents.y, 1.5f * r - 0.005f, 1e-5f);
    EXPECT_NEAR(first.extents.z, 2.5f * r + 1.5f - 0.005f, 1e-5f);
    EXPECT_GT(first.centre.z, 0.0f) << "stretched ahead of the motion";
    EXPECT_EQ(d->reports, 1) << "the wall ahead is in the cache and reported";
    EXPECT_EQ(d->kinds.size(), 2u);

    // Small steps inside the box: the same cache, even at another speed.
    d->speed = EkCoord3d(0, 0, 0.5f);
    d->Step(0.1f);
    EXPECT_EQ(d->GetCollisionCache().centre.z, first.centre.z);
    EXPECT_EQ(d->GetCollisionCache().extents.z, first.extents.z);

    // Told to forget it: built anew round the slower body.
    d->InvalidateCollisionCache();
    d->Step(0.0f);
    EXPECT_NEAR(d->GetCollisionCache().extents.z, 2.5f * r + 0.375f - 0.005f, 1e-5f);
    const float rebuilt = d->GetCollisionCache().centre.z;

    // Out of the box: built anew where the body is now.
    d->pos = EkCoord3d(0, 0, 1.8f);
    d->Step(0.0f);
    EXPECT_NE(d->GetCollisionCache().centre.z, rebuilt);
    EXPECT_GT(d->GetCollisionCache().centre.z, 1.8f);

    // Switching the mode on again also forgets the cache.
    d->speed = EkCoord3d();
    d->SetSweptCache(true);
    d->Step(0.0f);
    EXPECT_EQ(d->GetCollisionCache().centre.z, d->pos.z);
    delete d;
}

TEST_F(SweptFixture, WaterAndHeightLimitsStayOutOfTheCache)
{
    Wall(0.2f, kSurfaceWater);
    Wall(0.25f, kSurfaceHeightLimit);
    Wall(0.3f, kSurfaceWood);
    kit.BuildBsps();
    Dart* d = MakeDart(EkCoord3d(), EkCoord3d(), true);
    d->Step(0.0f);
    EXPECT_EQ(d->kinds, (std::vector<int>{kSurfaceWood, kSurfaceWood}));
    EXPECT_EQ(d->GetCollisionCache().polyList->count, 2) << "deleted from the cache for good";
    d->Step(0.0f);
    EXPECT_EQ(d->kinds.size(), 2u);
    delete d;
}

TEST_F(SweptFixture, MovingObjectsAreSearchedOnEveryCall)
{
    // A moving wall the body touches, and no static triangle at all.
    Wall(0.05f, kSurfaceWood, false);
    kit.BuildBsps();
    Dart* d = MakeDart(EkCoord3d(), EkCoord3d(), true);
    d->Step(0.0f);
    EXPECT_EQ(d->GetCollisionCache().polyList->count, 0);
    EXPECT_EQ(d->reports, 1);
    EXPECT_EQ(d->kinds, (std::vector<int>{kSurfaceWood, kSurfaceWood}));
    delete d;
}

TEST_F(SweptFixture, ThirtyOneCachedTrianglesAreHandedOnThirtyTwoGiveWayToADirectTest)
{
    struct Case {
        int chips;
        int reports; // untouched chips reach the actor only through the cache
    };
    const Case cases[] = {{31, 1}, {32, 0}};
    for (const Case& c : cases) {
        objtest::Game fresh;
        kit.world = fresh.world;
        room = fresh.roomA;
        type = new DartType(fresh.database);
        Chips(c.chips, 0.2f);
        kit.BuildBsps();
        Dart* d = new Dart(fresh.mission, fresh.main.get(), type, room);
        d->SetSweptCache(true);
        d->Step(0.0f);
        EXPECT_EQ(d->GetCollisionCache().polyList->count, c.chips);
        EXPECT_EQ(d->reports, c.reports) << c.chips;
        if (c.reports) {
            EXPECT_EQ(int(d->kinds.size()), c.chips);
        }
        delete d;
    }
}

} // namespace
