// The packed spheres in front of the dynamic-object queries must visit
// exactly the objects, in exactly the order, that a walk over every object
// of the room's record, each tested on itself, visits: every way an
// object's world can change has to reach its sphere before the next query.
// The record itself keeps its objects newest first through any joins and
// leaves, the gaps leavers leave skipped and closed up in order.
#include "ek/TestWorld.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhQuerySupport.h"
#include "ek/scene/mesh/EkObjPolygon.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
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
    for (EkObject* o : room->dynamicSpheres.NewestFirst()) {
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
        // Moved while switched off: the queries meanwhile take its sphere
        // up to date without searching it, the first after it is back on
        // finds it where it went.
        {"a row box switched off and moved",
         [](BoxRoom& b) {
             b.row[4]->DisableDynamicBsp(false);
             b.row[4]->localPos = EkCoord3d(9, 10, 9);
             b.row[4]->NotifyChange();
         }},
        {"moved again while off",
         [](BoxRoom& b) {
             b.row[4]->localPos = EkCoord3d(-2, 0, 1.5f);
             b.row[4]->NotifyChange();
         }},
        {"and switched back on", [](BoxRoom& b) { b.row[4]->EnableDynamicBsp(false); }},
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

// The spheres are filed on a grid of cubes: spheres and probes that touch
// exactly across a cube's face or at its corner, objects stepping from cube
// to cube, spheres and probes of the most cubes filed or read and of a row
// more, a sphere too large to file in a few cubes, probes of no radius,
// of every cube and out of the grid's reach all answer as the walk does.
TEST(EkDynamicSpheres, GridEdgesMatchTheWalk)
{
    TestWorld w;
    EkRoom* room = w.world->CreateRoom();
    const float cell = EkDynamicSpheres::kCell;
    EkObject* tiny = w.Place(w.BoxMesh(EkCoord3d(0.1f, 0.1f, 0.1f)), room, EkCoord3d(), false, "tiny");
    EkObject* mid = w.Place(w.BoxMesh(EkCoord3d(0.3f, 0.3f, 0.3f)), room, EkCoord3d(), false, "mid");
    EkObject* corner = w.Place(w.BoxMesh(EkCoord3d(0.2f, 0.2f, 0.2f)), room, EkCoord3d(), false, "corner");
    EkObject* huge = w.Place(w.BoxMesh(EkCoord3d(8, 8, 8)), room, EkCoord3d(), false, "huge");
    // Spheres of the most cubes one is filed in (3 x 3 x 3) and of one row
    // more (3 x 3 x 4), which is filed as wide.
    EkObject* most = w.Place(w.BoxMesh(EkCoord3d(0.7f, 0.7f, 0.7f)), room, EkCoord3d(), false, "most");
    EkObject* over = w.Place(w.BoxMesh(EkCoord3d(0.7f, 0.7f, 0.7f)), room, EkCoord3d(), false, "over");
    w.BuildBsps();
    std::vector<EkObject*> objects = {tiny, mid, corner, huge, most, over};
    for (EkObject* o : objects)
        ASSERT_GT(o->GetCurrentRadius(), 0.0f);
    ASSERT_GT(huge->GetCurrentRadius(), 3.0f * cell) << "more cubes than a sphere is filed in";
    // tiny's sphere ends on the face x = cell, mid sits at negative
    // coordinates, corner on the corner of eight cubes.
    auto place = [](EkObject* o, const EkCoord3d& p) {
        o->localPos = p;
        o->NotifyChange();
    };
    place(tiny, EkCoord3d(cell - tiny->GetCurrentRadius(), 0.5f * cell, 0.5f * cell));
    place(mid, EkCoord3d(-2.5f * cell, -0.5f * cell, -3.5f * cell));
    place(corner, EkCoord3d(3.0f * cell, 3.0f * cell, 3.0f * cell));
    place(huge, EkCoord3d(-20.0f * cell, 0, 0));
    // A radius between one and one and a half cubes spans three cubes about
    // a cube's middle and four about a face.
    for (EkObject* o : {most, over}) {
        ASSERT_GT(o->GetCurrentRadius(), 1.0f * cell);
        ASSERT_LT(o->GetCurrentRadius(), 1.4f * cell);
    }
    place(most, EkCoord3d(10.5f * cell, 10.5f * cell, 10.5f * cell));
    place(over, EkCoord3d(-9.5f * cell, -9.5f * cell, -10.0f * cell));

    // Probes touching each object exactly along x (and just missing),
    // wherever it stands, and fixed ones.
    auto probesNow = [&]() {
        std::vector<Probe> probes;
        for (EkObject* o : objects) {
            o->GetWorldRelation();
            const EkCoord3d c = o->world.pos;
            const float r = o->GetCurrentRadius();
            probes.push_back({"no radius on the sphere's face", c + EkCoord3d(r, 0, 0), 0.0f});
            probes.push_back({"touching", c + EkCoord3d(r + 0.25f * cell, 0, 0), 0.25f * cell});
            probes.push_back({"just missing", c + EkCoord3d(std::nextafter(r + 0.25f * cell, 1e9f), 0, 0),
                              0.25f * cell});
            probes.push_back({"touching from below", c - EkCoord3d(0, r + 0.5f * cell, 0), 0.5f * cell});
            probes.push_back({"touching its top in z", c + EkCoord3d(0, 0, r + 0.25f * cell), 0.25f * cell});
            probes.push_back({"at its centre, no radius", c, 0.0f});
        }
        const std::vector<Probe> fixed = {
            {"no radius on a cube's corner", EkCoord3d(cell, cell, cell), 0.0f},
            {"no radius on the origin", EkCoord3d(), 0.0f},
            {"a face of the cube", EkCoord3d(cell, 0.5f * cell, 0.5f * cell), 0.0f},
            {"more cubes than a query reads", EkCoord3d(0, 0, 0), 5.0f * cell},
            {"4 x 4 x 4 cubes, the most a query reads", EkCoord3d(2.0f, 2.0f, 2.0f) * cell, 1.9f * cell},
            {"4 x 4 x 5 cubes, a row more", EkCoord3d(2.0f, 2.0f, 2.5f) * cell, 1.9f * cell},
            {"the most cubes, over the filed sphere", EkCoord3d(10.0f, 10.0f, 10.0f) * cell, 1.9f * cell},
            {"a row more, over the wide sphere", EkCoord3d(-10.0f, -10.0f, -9.5f) * cell, 1.9f * cell},
            {"the whole room", EkCoord3d(0, 0, 0), 1000.0f},
            {"an infinite radius", EkCoord3d(0, 0, 0), INFINITY},
            {"far beyond the grid", EkCoord3d(1e9f, 0, 0), 1.0f},
            {"beyond the grid, reaching back", EkCoord3d(1e9f, 0, 0), 2e9f},
        };
        probes.insert(probes.end(), fixed.begin(), fixed.end());
        return probes;
    };
    ExpectSameAsWalk(room, probesNow(), "placing");
    // Steps of a quarter cube, across faces and corners, the huge one too.
    for (int step = 0; step < 24; ++step) {
        const EkCoord3d d = EkCoord3d(1.0f, 0.5f, -0.75f) * (0.25f * cell);
        for (EkObject* o : objects)
            place(o, o->localPos + (o == mid ? d.Negate() : d));
        ExpectSameAsWalk(room, probesNow(), ("step " + std::to_string(step)).c_str());
    }
    // A sphere out of the grid's reach is still found.
    place(tiny, EkCoord3d(3e9f, 0, 0));
    ExpectSameAsWalk(room, {{"at the far one", EkCoord3d(3e9f, 0, 0), 0.0f}}, "going far");
    ASSERT_EQ(Names(Query(room, EkCoord3d(3e9f, 0, 0), 0.0f)), "tiny ");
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

namespace {

// A segment's query as a line trace makes it: the objects its sphere
// reaches that the segment itself does not pass by.
std::vector<EkObject*> SegmentQuery(EkRoom* room, const EkCoord3d& start, const EkCoord3d& end)
{
    std::vector<EkObject*> seen;
    EkObject* current = nullptr;
    const EkCoord3d dir = end - start;
    EkDynamicSpheres::Query query;
    room->dynamicSpheres.PrepareSegment(start, end, query);
    ph::ForDynamicObjects(room, query, current, [&](EkObject* o) {
        if (!PhLine::SegmentMissesSphere(start, dir, dir.LengthSq(), o->world.pos, o->GetCurrentRadius()))
            seen.push_back(o);
    });
    return seen;
}

std::vector<EkObject*> SegmentWalk(EkRoom* room, const EkCoord3d& start, const EkCoord3d& end)
{
    const EkCoord3d dir = end - start;
    std::vector<EkObject*> seen;
    for (EkObject* o : WalkEveryObject(room, (start + end) * 0.5f, std::sqrt(dir.LengthSq()) / 2.0f))
        if (!PhLine::SegmentMissesSphere(start, dir, dir.LengthSq(), o->world.pos, o->GetCurrentRadius()))
            seen.push_back(o);
    return seen;
}

} // namespace

// A segment reads only the cubes along it: whatever it may search is still
// found, in the same order, the spheres it grazes within the test's spare
// and those past its ends too, for segments of no length up to ones too
// long for the buckets.
TEST(EkDynamicSpheres, SegmentsFindWhatTheWalkFinds)
{
    TestWorld w;
    EkRoom* room = w.world->CreateRoom();
    std::mt19937 rng(4321);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f), size(0.02f, 1.2f), unit(0.0f, 1.0f);
    std::vector<EkObject*> objects;
    for (int i = 0; i < 200; ++i) {
        // A few too large for the grid.
        const float s = i % 20 == 0 ? 3.0f : size(rng);
        const std::string name = "o" + std::to_string(i);
        EkMesh* m = w.BoxMesh(EkCoord3d(s, s * unit(rng) + 0.01f, s));
        objects.push_back(w.Place(m, room, EkCoord3d(pos(rng), pos(rng), pos(rng)), false, name.c_str()));
    }
    w.BuildBsps();
    for (EkObject* o : objects)
        o->GetWorldRelation();
    const float reach = float(EkDynamicSpheres::kMaxSegmentBuckets) * EkDynamicSpheres::kCell;
    std::vector<std::pair<EkCoord3d, EkCoord3d>> segments = {
        {EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 0)},
        {EkCoord3d(-30, 0.3f, 0.7f), EkCoord3d(30, 0.3f, 0.7f)},
        {EkCoord3d(-20, -20, -20), EkCoord3d(20, 20, 20)},
        {EkCoord3d(-reach, 1, 1), EkCoord3d(reach, 1, 1)},
        {EkCoord3d(1, 1, 1), EkCoord3d(1, 1, std::nextafter(1.0f, 2.0f))},
    };
    // Past each object's side, at the spare's edge and just inside it,
    // along an axis and slanting; and ending short of it.
    for (EkObject* o : objects) {
        const EkCoord3d c = o->world.pos;
        const float r = o->GetCurrentRadius();
        const float spare = r * PhLine::kSphereSpare + PhLine::kSphereSpareAbs;
        for (float off : {spare * 0.999f, spare * 0.99999f, r, r * 0.5f}) {
            const float len = 0.25f + 6.0f * unit(rng);
            segments.push_back({c + EkCoord3d(-len, off, 0), c + EkCoord3d(len, off, 0)});
            segments.push_back({c + EkCoord3d(0, -len, off), c + EkCoord3d(0, len, off)});
            const EkCoord3d slant = EkCoord3d(0.6f, 0.0f, 0.8f) * len;
            segments.push_back({c + EkCoord3d(0, off, 0) - slant, c + EkCoord3d(0, off, 0) + slant});
        }
        segments.push_back({c + EkCoord3d(spare * 0.99f + 3.0f, 0, 0), c + EkCoord3d(spare * 0.99f, 0, 0)});
    }
    for (int q = 0; q < 400; ++q) {
        const EkCoord3d a(pos(rng), pos(rng), pos(rng));
        const float len = q % 4 == 0 ? 40.0f * unit(rng) : 3.0f * unit(rng);
        const EkCoord3d d(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
        segments.push_back({a, a + d * len});
    }
    int found = 0;
    for (const auto& s : segments) {
        const std::vector<EkObject*> walk = SegmentWalk(room, s.first, s.second);
        ASSERT_EQ(Names(SegmentQuery(room, s.first, s.second)), Names(walk))
            << "from " << s.first.x << " " << s.first.y << " " << s.first.z << " to " << s.second.x << " "
            << s.second.y << " " << s.second.z;
        found += int(walk.size());
    }
    EXPECT_GT(found, int(objects.size()) * 8) << "the grazing segments meet their objects";
}

namespace {

// Objects outside any room, added to and removed from a record directly;
// the record is emptied before they go, as a room empties its own.
struct LooseRecord {
    EkDynamicSpheres spheres;
    std::vector<std::unique_ptr<EkObject>> objects;
    ~LooseRecord() { spheres.Clear(); }
};

} // namespace

TEST(EkDynamicSpheres, JoinsAndLeavesKeepTheNewestFirstOrder)
{
    LooseRecord r;
    for (int i = 0; i < 64; ++i)
        r.objects.push_back(std::make_unique<EkObject>());
    std::vector<EkObject*> model; // newest first
    std::vector<EkObject*> out;
    for (auto& o : r.objects)
        out.push_back(o.get());
    std::mt19937 rng(99);
    for (int step = 0; step < 4000; ++step) {
        // Joins and leaves alike, with runs of one or the other so that
        // the record both fills and nearly empties.
        const bool filling = (step / 200) % 2 == 0;
        const bool join = out.empty() ? false : model.empty() ? true : filling ? rng() % 4 != 0 : rng() % 4 == 0;
        if (join) {
            const size_t k = rng() % out.size();
            EkObject* o = out[k];
            out.erase(out.begin() + long(k));
            r.spheres.Add(*o);
            model.insert(model.begin(), o);
        } else {
            // The newest, the oldest or one between.
            const size_t pick = rng() % 3;
            const size_t k = pick == 0 ? 0 : pick == 1 ? model.size() - 1 : rng() % model.size();
            EkObject* o = model[k];
            model.erase(model.begin() + long(k));
            r.spheres.Remove(*o);
            out.push_back(o);
        }
        ASSERT_EQ(r.spheres.NewestFirst(), model) << "step " << step;
        ASSERT_EQ(r.spheres.Count(), int(model.size()));
        // The gaps never outnumber the objects.
        ASSERT_LE(r.spheres.SlotCount(), 2 * r.spheres.Count()) << "step " << step;
        for (EkObject* o : model) {
            ASSERT_TRUE(r.spheres.Holds(*o));
            ASSERT_EQ(r.spheres.ObjectAt(o->dynamicSlot), o);
        }
        for (EkObject* o : out) {
            ASSERT_FALSE(r.spheres.Holds(*o));
            ASSERT_EQ(o->dynamicSlot, -1);
        }
    }
    r.spheres.Clear();
    EXPECT_EQ(r.spheres.Count(), 0);
    EXPECT_EQ(r.spheres.SlotCount(), 0);
    for (auto& o : r.objects)
        EXPECT_EQ(o->dynamicSlot, -1);
}

TEST(EkDynamicSpheres, ALeaverAmongOthersLeavesAGapThatKeepsTheirPlaces)
{
    LooseRecord r;
    for (int i = 0; i < 5; ++i) {
        r.objects.push_back(std::make_unique<EkObject>());
        r.spheres.Add(*r.objects.back());
    }
    EkObject* o[5];
    for (int i = 0; i < 5; ++i)
        o[i] = r.objects[size_t(i)].get();
    struct Step {
        int leaver;
        int slots; // after it leaves
        std::vector<int> slotOf; // of o[0..4], -1 when out
    };
    const Step steps[] = {
        {1, 5, {0, -1, 2, 3, 4}},  // a gap: the others keep their slots
        {2, 5, {0, -1, -1, 3, 4}}, // two gaps among three: kept
        {3, 2, {0, -1, -1, -1, 1}}, // three gaps among two: closed up in order
        {4, 1, {0, -1, -1, -1, -1}}, // the newest: nothing behind it to keep
        {0, 0, {-1, -1, -1, -1, -1}},
    };
    for (const Step& s : steps) {
        r.spheres.Remove(*o[s.leaver]);
        EXPECT_EQ(r.spheres.SlotCount(), s.slots) << "after " << s.leaver;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(o[i]->dynamicSlot, s.slotOf[size_t(i)]) << i << " after " << s.leaver;
    }
}

// Objects dying, moving between two rooms and joining, many of them: the
// queries skip the gaps and visit each room's objects newest first, as the
// rooms took them in.
TEST(EkDynamicSpheres, QueriesFollowTheRecordThroughDeathsAndMoves)
{
    TestWorld w;
    EkRoom* rooms[2] = {w.world->CreateRoom(), w.world->CreateRoom()};
    EkMesh* box = w.BoxMesh(EkCoord3d(0.5f, 0.5f, 0.5f));
    std::vector<EkObject*> model[2]; // newest first
    std::mt19937 rng(7);
    int made = 0;
    auto add = [&](int room) {
        const std::string name = "o" + std::to_string(made++);
        EkObject* o = w.Place(box, rooms[room], EkCoord3d(float(made % 20), 0, 0), false, name.c_str());
        o->CreateDynamicBsp(false);
        model[room].insert(model[room].begin(), o);
    };
    for (int i = 0; i < 40; ++i)
        add(i % 2);
    for (int step = 0; step < 400; ++step) {
        const int from = int(rng() % 2);
        const unsigned what = rng() % 3;
        if (what == 0 || model[from].empty()) {
            add(from);
        } else {
            const size_t k = rng() % model[from].size();
            EkObject* o = model[from][k];
            model[from].erase(model[from].begin() + long(k));
            if (what == 1) {
                delete o;
            } else {
                o->SetRoom(rooms[1 - from], false);
                model[1 - from].insert(model[1 - from].begin(), o);
            }
        }
        for (int r = 0; r < 2; ++r) {
            ASSERT_EQ(Names(Query(rooms[r], EkCoord3d(), 1000.0f)), Names(model[r])) << "step " << step;
            ASSERT_EQ(rooms[r]->dynamicSpheres.NewestFirst(), model[r]) << "step " << step;
        }
    }
}

// The spheres are screened a block at a time before any object is looked
// at; a search that moves an object not yet visited into reach (marking its
// sphere stale) must still have it visited, as the walk would: within the
// first block and from a later one.
TEST(EkDynamicSpheres, ASphereTurnedStaleDuringTheQueryIsLookedAt)
{
    for (const int count : {10, 2 * EkDynamicSpheres::kBlock + 5}) {
        // A row of boxes 1 apart, the last one the newest, so visited first.
        TestWorld w;
        EkRoom* room = w.world->CreateRoom();
        EkMesh* box = w.BoxMesh(EkCoord3d(0.25f, 0.25f, 0.25f));
        std::vector<EkObject*> boxes;
        for (int i = 0; i < count; ++i) {
            const std::string name = "b" + std::to_string(i);
            boxes.push_back(w.Place(box, room, EkCoord3d(float(i), 0, 0), false, name.c_str()));
            boxes.back()->CreateDynamicBsp(false);
        }
        const EkCoord3d newest(float(count - 1), 0, 0);
        std::vector<EkObject*> seen;
        EkObject* current = nullptr;
        // Every sphere captured first, so that the oldest one is current
        // and far when the next query screens it.
        ph::ForDynamicObjects(room, newest, 0.1f, current, [&](EkObject* o) { seen.push_back(o); });
        ASSERT_EQ(Names(seen), Names({boxes.back()})) << count;
        seen.clear();
        ph::ForDynamicObjects(room, newest, 0.1f, current, [&](EkObject* o) {
            seen.push_back(o);
            boxes[0]->localPos = newest;
            boxes[0]->NotifyChange();
        });
        EXPECT_EQ(Names(seen), Names({boxes.back(), boxes[0]})) << count;
    }
}
