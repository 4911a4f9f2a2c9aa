// The packed spheres in front of the dynamic-object queries must visit
// exactly the objects, in exactly the order, that a walk over the room's
// list of objects with a dynamic BSP visits: every way an object's world
// can change has to reach its sphere before the next query.
#include "ek/TestWorld.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhQuerySupport.h"
#include "ek/scene/mesh/EkObjPolygon.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using ektest::TestWorld;

namespace {

// What the query did before the spheres: every listed object, its world
// brought up to date, tested against its own sphere.
std::vector<EkObject*> WalkEveryObject(EkRoom* room, const EkCoord3d& centre, float radius)
{
    std::vector<EkObject*> seen;
    for (EkObject* o = room->dynamicObjects; o; o = o->nextDynamic) {
        if (!o->GetDynamicBsp() || o->room != room || !o->mesh)
            continue;
        const EK_MESHTYPE type = o->mesh->GetType();
        if (type == EK_MESH_PORTAL || type == EK_MESH_BACKDROP)
            continue;
        o->GetWorldRelation();
        const float reach = o->GetCurrentRadius() + radius;
        if (reach * reach < (centre - o->world.pos).LengthSq())
            continue;
        seen.push_back(o);
    }
    return seen;
}

std::vector<EkObject*> Query(EkRoom* room, const EkCoord3d& centre, float radius)
{
    std::vector<EkObject*> seen;
    EkObject* current = nullptr;
    ph::ForDynamicObjects(room, centre, radius, current, [&](EkObject* o) {
        EXPECT_EQ(current, o);
        seen.push_back(o);
    });
    EXPECT_EQ(current, nullptr);
    return seen;
}

std::string Names(const std::vector<EkObject*>& objects)
{
    std::string s;
    for (EkObject* o : objects)
        s += std::string(o->name.GetName() ? o->name.GetName() : "?") + " ";
    return s;
}

// One room of 40 x 40 x 40 with dynamic boxes: small ones on a row, a
// large one, a parent box carrying a child, and a second room.
struct BoxRoom : TestWorld {
    EkRoom* room;
    EkRoom* other;
    std::vector<EkObject*> row;
    EkObject* large;
    EkObject* parent;
    EkObject* child;

    BoxRoom()
    {
        room = world->CreateRoom();
        other = world->CreateRoom();
        Place(ShellMesh(EkCoord3d(-20, -20, -20), EkCoord3d(20, 20, 20), false, false), room, EkCoord3d());
        EkMesh* small = BoxMesh(EkCoord3d(0.5f, 0.5f, 0.5f), "small");
        for (int i = 0; i < 8; ++i) {
            const std::string name = "row" + std::to_string(i);
            row.push_back(Place(small, room, EkCoord3d(-8.0f + 2.0f * i, 0, 0), false, name.c_str()));
        }
        large = Place(BoxMesh(EkCoord3d(6, 6, 6), "large"), room, EkCoord3d(0, 10, 0), false, "large");
        parent = Place(small, room, EkCoord3d(0, -10, 0), false, "parent");
        child = Place(small, room, EkCoord3d(3, -10, 0), false, "child");
        child->SetParent(parent);
        BuildBsps();
    }
};

struct Probe {
    const char* what;
    EkCoord3d centre;
    float radius;
};

// Every probe answered alike by the spheres and by the walk (the spheres
// first, so that a sphere left stale is not hidden by the walk's update).
void ExpectSameAsWalk(EkRoom* room, const std::vector<Probe>& probes, const char* after)
{
    for (const Probe& p : probes) {
        const std::vector<EkObject*> fast = Query(room, p.centre, p.radius);
        const std::vector<EkObject*> walk = WalkEveryObject(room, p.centre, p.radius);
        EXPECT_EQ(Names(fast), Names(walk)) << p.what << " after " << after;
    }
}

} // namespace

TEST(EkDynamicSpheres, VisitWhatTheWalkVisitsAfterEveryKindOfChange)
{
    BoxRoom w;
    const float smallRadius = w.row[0]->GetCurrentRadius();
    ASSERT_GT(smallRadius, 0.8f);
    const std::vector<Probe> probes = {
        {"a point on row2's centre", EkCoord3d(-4, 0, 0), 0.0f},
        {"touching row3 exactly", EkCoord3d(-2, 0, 0) + EkCoord3d(0, 0, 1.0f + smallRadius), 1.0f},
        {"just short of row3", EkCoord3d(-2, 0, 0) + EkCoord3d(0, 0, std::nextafter(1.0f + smallRadius, 10.0f)),
         1.0f},
        {"the whole row", EkCoord3d(0, 0, 0), 9.0f},
        {"between two of the row", EkCoord3d(-1, 0, 0), 0.2f},
        {"inside the large one's sphere only", EkCoord3d(9, 10, 9), 0.1f},
        {"where the parent and child are", EkCoord3d(1.5f, -10, 0), 1.0f},
        {"where the child goes", EkCoord3d(3, -4, 0), 0.5f},
        {"far from all", EkCoord3d(15, -15, 15), 1.0f},
        {"the whole room", EkCoord3d(0, 0, 0), 100.0f},
    };

    struct Change {
        const char* what;
        std::function<void(BoxRoom&)> apply;
    };
    const std::vector<Change> changes = {
        {"nothing", [](BoxRoom&) {}},
        {"a row box moved onto the probe between two",
         [](BoxRoom& b) {
             b.row[3]->localPos = EkCoord3d(-1, 0, 0.5f);
             b.row[3]->NotifyChange();
         }},
        {"the parent moved (its child with it)",
         [](BoxRoom& b) {
             b.parent->localPos = EkCoord3d(0, -4, 0);
             b.parent->NotifyChange();
         }},
        {"the large one scaled down",
         [](BoxRoom& b) {
             b.large->nodeScale = 0.25f;
             b.large->NotifyChange();
         }},
        {"a row box's world written directly",
         [](BoxRoom& b) {
             b.row[5]->GetWorldRelation();
             b.row[5]->world.pos = EkCoord3d(9, 10, 9);
             b.row[5]->CalcHashValue();
         }},
        {"a row box's BSP switched off", [](BoxRoom& b) { b.row[1]->DisableDynamicBsp(false); }},
        {"that BSP back on", [](BoxRoom& b) { b.row[1]->EnableDynamicBsp(false); }},
        {"a row box taken to the other room", [](BoxRoom& b) { b.row[6]->SetRoom(b.other, false); }},
        {"a row box deleted",
         [](BoxRoom& b) {
             delete b.row[2];
             b.row[2] = nullptr;
         }},
        {"a box added in the middle of the row",
         [](BoxRoom& b) {
             EkObject* o = b.Place(b.row[0]->mesh, b.room, EkCoord3d(-4, 0, 0), false, "added");
             o->CreateDynamicBsp(false);
         }},
        {"the row moved a little each, in turn",
         [](BoxRoom& b) {
             for (EkObject* o : b.row)
                 if (o && o->room == b.room) {
                     o->localPos = o->localPos + EkCoord3d(0.25f, 0, 0.125f);
                     o->NotifyChange();
                 }
         }},
    };
    for (const Change& c : changes) {
        c.apply(w);
        ExpectSameAsWalk(w.room, probes, c.what);
    }
    // The child followed its parent without being told itself.
    const std::vector<EkObject*> atChild = Query(w.room, EkCoord3d(3, -4, 0), 0.1f);
    ASSERT_EQ(atChild.size(), 1u);
    EXPECT_EQ(atChild[0], w.child);
}

TEST(EkDynamicSpheres, ShotsHitWhereTheObjectIsNow)
{
    BoxRoom w;
    struct Shot {
        const char* what;
        EkCoord3d from, to;
        const char* hit; // NULL: the room's shell or nothing dynamic
    };
    auto fire = [&](const Shot& s) {
        PhLine l;
        l.room = w.room;
        l.start = s.from;
        l.end = s.to;
        const bool found = l.GetBspCollision();
        EkObject* owner = found && l.polygon ? l.polygon->GetOwnerObject() : nullptr;
        const char* name = owner && owner->GetDynamicBsp() ? owner->name.GetName() : nullptr;
        EXPECT_STREQ(name, s.hit) << s.what;
    };
    const std::vector<Shot> before = {
        {"along the row from the left: the first box", EkCoord3d(-12, 0, 0), EkCoord3d(12, 0, 0), "row0"},
        {"down onto row4", EkCoord3d(0, 3, 0), EkCoord3d(0, -3, 0), "row4"},
        {"a zero-length shot inside row4", EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 0), nullptr},
        {"across the large box", EkCoord3d(-12, 10, 0), EkCoord3d(12, 10, 0), "large"},
    };
    for (const Shot& s : before)
        fire(s);

    // row0 and the large box move out of the way, the parent (with its
    // child) moves into the path of the last shot.
    w.row[0]->localPos = EkCoord3d(-8, 0, 5);
    w.row[0]->NotifyChange();
    w.large->localPos = EkCoord3d(0, 10, 15);
    w.large->NotifyChange();
    w.parent->localPos = EkCoord3d(0, 10, 0);
    w.parent->NotifyChange();
    const std::vector<Shot> after = {
        {"along the row: now the second box", EkCoord3d(-12, 0, 0), EkCoord3d(12, 0, 0), "row1"},
        {"across where the large box was: the parent", EkCoord3d(-12, 10, 0), EkCoord3d(12, 10, 0), "parent"},
        {"from the right: the child first", EkCoord3d(12, 10, 0), EkCoord3d(-12, 10, 0), "child"},
        {"a zero-length shot on the moved row0's face", EkCoord3d(-8.5f, 0, 5), EkCoord3d(-8.5f, 0, 5), nullptr},
    };
    for (const Shot& s : after)
        fire(s);
}

TEST(EkDynamicSpheres, SeededMovesAndQueriesMatchTheWalk)
{
    TestWorld w;
    EkRoom* room = w.world->CreateRoom();
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-30.0f, 30.0f), size(0.05f, 4.0f), unit(0.0f, 1.0f);
    std::vector<EkObject*> objects;
    for (int i = 0; i < 300; ++i) {
        EkMesh* m = w.BoxMesh(EkCoord3d(size(rng), size(rng), size(rng)));
        const std::string name = "o" + std::to_string(i);
        objects.push_back(w.Place(m, room, EkCoord3d(pos(rng), pos(rng), pos(rng)), false, name.c_str()));
    }
    // Every fifth hangs below the one before it.
    for (size_t i = 5; i < objects.size(); i += 5)
        objects[i]->SetParent(objects[i - 1]);
    w.BuildBsps();
    for (int round = 0; round < 40; ++round) {
        for (EkObject* o : objects)
            if (unit(rng) < 0.3f) {
                o->localPos = o->localPos + EkCoord3d(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
                o->NotifyChange();
            }
        for (int q = 0; q < 25; ++q) {
            const EkCoord3d centre(pos(rng), pos(rng), pos(rng));
            const float radius = q % 5 == 0 ? 0.0f : 10.0f * unit(rng);
            const std::vector<EkObject*> fast = Query(room, centre, radius);
            ASSERT_EQ(Names(fast), Names(WalkEveryObject(room, centre, radius))) << "round " << round;
        }
    }
}
