// Physics against rooms built in code: push-out after real sphere and box
// queries, a rigid box dropped onto a floor, and the physics meshes of the
// same objects answering like the room's BSP queries.
#include "PhysicsTestUtil.h"
#include "ek/TestWorld.h"

#include "ek/collision/EkConstraint.h"
#include "ek/collision/EkRigidBody.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhMesh.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhSphere.h"
#include "ek/collision/PhWorld.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// One room: a 10 x 10 floor, walls x = -5 and z = -5 (the shell of a box
// with the other walls open), a static 1 x 1 x 1 box at (2, 0.5, 1) and a
// tilted slab.
struct Room : ektest::TestWorld {
    EkRoom* room;
    std::vector<EkObject*> statics;

    Room()
    {
        room = world->CreateRoom();
        statics.push_back(Place(ShellMesh(EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, true), room, EkCoord3d()));
        statics.push_back(Place(BoxMesh(EkCoord3d(0.5f, 0.5f, 0.5f)), room, EkCoord3d(2, 0.5f, 1)));
        ektest::TriSoup slab;
        slab.Tri(EkCoord3d(-3, 0, 2), EkCoord3d(-1, 2, 2.5f), EkCoord3d(-2, 1.5f, 4), EkCoord3d(1, -1, 0.2f));
        statics.push_back(Place(Mesh(slab, "slab"), room, EkCoord3d()));
        BuildBsps();
    }

    // The same triangles as a physics world.
    std::unique_ptr<PhWorld> Physics()
    {
        std::unique_ptr<PhWorld> w(new PhWorld);
        for (EkObject* o : statics)
            w->AddMesh(o->CreatePhysMesh(false));
        return w;
    }
};

float Uniform(std::mt19937& rng, float lo, float hi)
{
    return lo + (hi - lo) * static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f);
}

bool InsideStaticBox(const EkCoord3d& p, float margin)
{
    return std::fabs(p.x - 2) < 0.5f + margin && std::fabs(p.y - 0.5f) < 0.5f + margin &&
           std::fabs(p.z - 1) < 0.5f + margin;
}

template <class Body> int Resolve(PhCollidedPolyList* list, Body& body, EkConstraint& constraint)
{
    int steps = 0;
    while (list && list->count > 0 && steps < 32) {
        if (!list->GetCollisionAndBestFree(body) || !list->deepestPoly)
            break;
        ++steps;
        body.centre += list->deepestDir * -list->deepest;
        EkCoord3d plane = list->deepestDir.Negate();
        constraint.AddPlane(plane);
        delete list->deepestPoly;
        if (!list->GetCollision(body, true))
            break;
    }
    return steps;
}

// Searches with the query, resolves, and checks where the body ended and
// that a fresh search finds at most resting contacts.
template <class Body> void ExpectLeaves(Body& body, const EkCoord3d& want)
{
    ASSERT_TRUE(body.GetBspCollision());
    EkConstraint c;
    Resolve(body.GetPolyList(), body, c);
    phystest::ExpectVec(body.centre, want.x, want.y, want.z, 1e-4f);
    if (body.GetBspCollision()) {
        body.GetPolyList()->GetCollisionAndBestFree(body);
        EXPECT_LE(body.GetPolyList()->deepest, 1e-4f);
    }
}

TEST(EkPushOut, QueriedSphereAndBoxLeaveTheRoomCorner)
{
    Room r;
    const EkCoord3d starts[] = {{0, 0.3f, 0}, {-4.8f, 0.2f, 0}, {-4.7f, 0.3f, -4.9f}, {2, 1.2f, 1}};
    const EkCoord3d wants[] = {{0, 0.5f, 0}, {-4.5f, 0.5f, 0}, {-4.5f, 0.5f, -4.5f}, {2, 1.5f, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        PhSphere s;
        s.room = r.room;
        s.centre = starts[i];
        s.radius = 0.5f;
        ExpectLeaves(s, wants[i]);

        PhOBB b;
        b.room = r.room;
        b.centre = starts[i];
        b.extents = EkCoord3d(0.5f, 0.5f, 0.5f);
        ExpectLeaves(b, wants[i]);
    }
}

// Corners of a cube of half size h under the rotation's rows.
void CubeCorners(const EkMatrixRot& axes, float h, EkCoord3d out[8])
{
    for (int k = 0; k < 8; ++k)
        out[k] = axes.row0 * (k & 1 ? h : -h) + axes.row1 * (k & 2 ? h : -h) + axes.row2 * (k & 4 ? h : -h);
}

// A cube dropped onto the floor. Each frame: gravity into the momentum;
// contacts from a box query a little larger than the body (so that a
// resting body keeps its contacts), each pushed out and stopped by
// impulses at the corners that would otherwise move into the obstacle
// within the frame; then a step that moves the body with the corrected
// velocity. It settles flat on the floor within a few seconds.
TEST(EkPushOut, DroppedBoxComesToRest)
{
    struct Drop {
        float tilt;
        EkCoord3d axis;
    } drops[] = {{0.0f, {1, 0, 0}}, {0.4f, {1, 0, 0.5f}}, {0.9f, {0.2f, 0.3f, 1}}, {2.5f, {1, 1, 1}}};
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.tilt);
        Room r;
        EkRigidBody body;
        EkCoord3d size(1, 1, 1);
        body.AddMassiveBlock(size, 2.0f);
        body.inverseInertia.Invert();
        body.angularDamping = 0.5f;
        body.pos = EkCoord3d(0, 2, -2);
        const EkCoord3d axis = EkCoord3d(d.axis).Normalize();
        const float s = std::sin(d.tilt / 2);
        body.orientation = EkQuaternion(std::cos(d.tilt / 2), axis.x * s, axis.y * s, axis.z * s);

        const float dt = 1.0f / 60.0f;
        const float half = 0.5f;
        const float margin = 0.005f;
        int restSince = -1;
        EkCoord3d restPos;
        EkQuaternion restOrientation;
        int step = 0;
        const int maxSteps = 600;
        for (; step < maxSteps; ++step) {
            body.CalcAuxiliary();
            EkCoord3d fall(0, -9.81f * static_cast<float>(body.mass) * dt, 0), atCentre(0, 0, 0);
            body.ApplyImpulse(fall, atCentre, 0);

            PhOBB box;
            box.room = r.room;
            box.extents = EkCoord3d(half + margin, half + margin, half + margin);
            box.axes.FromQuat(body.orientation);
            box.centre = body.pos;
            if (box.GetBspCollision()) {
                PhCollidedPolyList* list = box.GetPolyList();
                for (int i = 0; i < 8 && list->count > 0; ++i) {
                    if (!list->GetCollisionAndBestFree(box) || !list->deepestPoly)
                        break;
                    const EkCoord3d dir = list->deepestDir;
                    EkCoord3d n = dir.Negate();
                    // The obstacle's surface along dir, from the widened box's
                    // extreme. (The reported contact is of no use here: level
                    // on a large floor it is a floor corner.)
                    float reach = std::fabs(box.axes.row0.Dot(dir)) + std::fabs(box.axes.row1.Dot(dir)) +
                                  std::fabs(box.axes.row2.Dot(dir));
                    const float surface = (half + margin) * reach - list->deepest;
                    EkCoord3d corners[8];
                    CubeCorners(box.axes, half, corners);
                    for (int sweep = 0; sweep < 4; ++sweep) {
                        for (EkCoord3d& c : corners) {
                            body.CalcAuxiliary();
                            float gap = surface - c.Dot(dir);
                            if (gap + body.GetPointVel(c).Dot(n) * dt < 0.0f)
                                body.StaticCollision(c, n, 0.0f);
                        }
                    }
                    const float penetration = list->deepest - margin * reach;
                    if (penetration > 0.0f)
                        body.pos += dir * -penetration;
                    box.centre = body.pos;
                    delete list->deepestPoly;
                    if (!list->GetCollision(box, true))
                        break;
                }
            }
            body.ResetForceAndTorque();
            body.EulerODE(dt);
            body.CalcAuxiliary();
            ASSERT_TRUE(std::isfinite(body.pos.x) && std::isfinite(body.pos.y) && std::isfinite(body.pos.z));
            ASSERT_TRUE(std::isfinite(body.orientation.w) && std::isfinite(body.angularMomentum.x));

            // At rest: a second in place (within a few millimetres and a
            // fraction of a degree; the impulses leave a little jitter).
            if (restSince < 0 || (body.pos - restPos).LengthSq() > 0.005f * 0.005f ||
                std::fabs(body.orientation * restOrientation) < 0.99999f) {
                restSince = step;
                restPos = body.pos;
                restOrientation = body.orientation;
            } else if (step - restSince >= 60) {
                break;
            }
        }
        ASSERT_LT(step, maxSteps) << "still moving at y " << body.pos.y;
        EXPECT_GT(step, 60); // it did fall first
        // Flat on the floor: some body axis points straight up, the centre
        // half a side above the floor, and it has not wandered off.
        EXPECT_NEAR(body.pos.y, 0.5f, 0.01f);
        float up = 0.0f;
        for (const EkCoord3d& a : {EkCoord3d(body.rotation.e[0], body.rotation.e[1], body.rotation.e[2]),
                                   EkCoord3d(body.rotation.e[3], body.rotation.e[4], body.rotation.e[5]),
                                   EkCoord3d(body.rotation.e[6], body.rotation.e[7], body.rotation.e[8])})
            up = std::fmax(up, std::fabs(a.y));
        EXPECT_GT(up, 0.9999f);
        EXPECT_LT(body.velocity.LengthSq(), 0.05f * 0.05f);
        EXPECT_LT(body.angularVelocity.LengthSq(), 0.2f * 0.2f);
        EXPECT_LT(std::fabs(body.pos.x), 1.5f);
        EXPECT_LT(std::fabs(body.pos.z + 2.0f), 1.5f);
    }
}

// The physics meshes of a room's static objects answer segment, sphere and
// box probes like the room's BSP queries.
TEST(EkPhMesh, AgreesWithRoomQueries)
{
    Room r;
    std::unique_ptr<PhWorld> phys = r.Physics();
    std::mt19937 rng(1234);

    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        EkCoord3d from(Uniform(rng, -4.9f, 4.9f), Uniform(rng, 0.05f, 3.9f), Uniform(rng, -4.9f, 4.9f));
        EkCoord3d to(Uniform(rng, -7, 7), Uniform(rng, -2, 5), Uniform(rng, -7, 7));
        if (InsideStaticBox(from, 0.0f))
            continue;
        PhLine line;
        line.room = r.room;
        line.start = from;
        line.end = to;
        line.testBackfaces = true;
        line.followPortals = false;
        bool roomHit = line.GetBspCollision();
        int meshHit = phys->GetCollision(from, to - from);
        ASSERT_EQ(roomHit, meshHit == 1) << i;
        if (roomHit) {
            ++hits;
            EXPECT_NEAR(line.t, phys->value, 1e-5f) << i;
            EXPECT_NEAR(std::fabs(line.normal.Dot(phys->normal)), 1.0f, 1e-4f) << i;
        }
    }
    EXPECT_GT(hits, 150);

    const EkCoord3d slabA(-3, 0, 2);
    EkCoord3d slabN = EkCoord3d(2, 2, 0.5f).Cross(EkCoord3d(-1, -0.5f, 1.5f));
    if (slabN.Dot(EkCoord3d(1, -1, 0.2f)) < 0.0f)
        slabN = slabN.Negate();
    int touching = 0;
    for (int i = 0; i < 300; ++i) {
        EkCoord3d c(Uniform(rng, -4.9f, 4.9f), Uniform(rng, 0.01f, 3.9f), Uniform(rng, -4.9f, 4.9f));
        float radius = Uniform(rng, 0.2f, 1.0f);
        if (InsideStaticBox(c, 0.0f))
            continue;
        PhSphere s;
        s.room = r.room;
        s.centre = c;
        s.radius = radius;
        bool roomHit = s.GetBspCollision() && s.GetPolyList()->GetCollisionAndBestFree(s);
        int meshHit = phys->GetCollision(c, radius);
        ASSERT_EQ(roomHit, meshHit == 1) << i;
        if (!roomHit)
            continue;
        ++touching;
        // Deepest penetration alike; the mesh's normal points back at the
        // centre, the push direction at the obstacle.
        EXPECT_NEAR(s.GetPolyList()->deepest, phys->value, 1e-4f) << i;
        // Behind a face the push-out still points to the face's outer side,
        // while the mesh pushes a two-sided triangle to the nearer side:
        // directions are compared in front of the open slab only.
        if (s.GetPolyList()->deepestPoly && (c - slabA).Dot(slabN) < 0.0f) {
            EXPECT_NEAR(s.GetPolyList()->deepestDir.Dot(phys->normal), -1.0f, 1e-3f) << i;
        }
    }
    EXPECT_GT(touching, 100);

    int overlapping = 0;
    for (int i = 0; i < 300; ++i) {
        PhOBB b;
        b.room = r.room;
        b.centre = EkCoord3d(Uniform(rng, -4.9f, 4.9f), Uniform(rng, 0.01f, 3.9f), Uniform(rng, -4.9f, 4.9f));
        b.extents = EkCoord3d(Uniform(rng, 0.1f, 1.0f), Uniform(rng, 0.1f, 1.0f), Uniform(rng, 0.1f, 1.0f));
        b.axes.RotateByXAxis(Uniform(rng, -3, 3));
        b.axes.RotateByYAxis(Uniform(rng, -3, 3));
        EkSRT srt;
        srt.row0 = b.axes.row0 * b.extents.x;
        srt.row1 = b.axes.row1 * b.extents.y;
        srt.row2 = b.axes.row2 * b.extents.z;
        srt.pos = b.centre;

        b.GetBspCollision();
        std::unique_ptr<PhCollidedPolyList> meshList(phys->GetCollisionList(srt));
        EXPECT_EQ(phys->GetCollision(srt), meshList != nullptr) << i;
        // The BSP may hold a split triangle in several nodes: compare the
        // distinct triangles.
        std::vector<const PhCollidedPoly*> roomTris;
        for (PhCollidedPoly* e = b.GetPolyList()->head; e; e = e->next) {
            bool seen = false;
            for (const PhCollidedPoly* o : roomTris)
                seen = seen || ((o->corner - e->corner).LengthSq() < 1e-10f && (o->edge1 - e->edge1).LengthSq() < 1e-10f &&
                                (o->edge2 - e->edge2).LengthSq() < 1e-10f);
            if (!seen)
                roomTris.push_back(e);
        }
        int meshCount = meshList ? meshList->count : 0;
        ASSERT_EQ(static_cast<int>(roomTris.size()), meshCount) << i;
        if (meshCount)
            ++overlapping;
        // Each room entry has its twin among the mesh entries, with the same
        // corner, edges and outward normal.
        for (const PhCollidedPoly* e : roomTris) {
            bool twin = false;
            for (PhCollidedPoly* m = meshList ? meshList->head : nullptr; m; m = m->next)
                twin = twin || ((m->corner - e->corner).LengthSq() < 1e-8f && (m->edge1 - e->edge1).LengthSq() < 1e-8f &&
                                (m->edge2 - e->edge2).LengthSq() < 1e-8f && m->normal.Dot(e->normal) > 0.9999f);
            EXPECT_TRUE(twin) << i;
        }
    }
    EXPECT_GT(overlapping, 100);
}

TEST(EkPhMesh, FromEngineMeshAndObject)
{
    ektest::TestWorld tw;
    EkRoom* room = tw.world->CreateRoom();
    EkMesh* floor = tw.FloorMesh(2.0f);
    EkObject* o = tw.Place(floor, room, EkCoord3d(1, 3, 0));

    EkMesh building;
    EXPECT_EQ(building.CreatePhysMesh(), nullptr);
    EkObject empty;
    EXPECT_EQ(empty.CreatePhysMesh(false), nullptr);

    std::unique_ptr<PhMesh> fromMesh(floor->CreatePhysMesh());
    ASSERT_NE(fromMesh, nullptr);
    EXPECT_EQ(fromMesh->polyCount, 2);
    EXPECT_EQ(fromMesh->node, nullptr);

    PhWorld w;
    PhMesh* fixed = o->CreatePhysMesh(false);
    PhMesh* follow = o->CreatePhysMesh(true);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(follow->node, o);
    EXPECT_EQ(fixed->srt.pos.y, 3.0f);
    w.AddMesh(fixed);
    ASSERT_EQ(w.GetCollision(EkCoord3d(1, 4, 0), EkCoord3d(0, -2, 0)), 1);
    EXPECT_NEAR(w.value, 0.5f, 1e-6f);
    // The floor is hit from above: its physics normal is the outward one.
    EXPECT_NEAR(w.normal.y, 1.0f, 1e-6f);

    // Moving the object moves only the following mesh.
    o->localPos = EkCoord3d(1, 2, 0);
    o->NotifyChange();
    PhWorld fw;
    fw.AddMesh(follow);
    ASSERT_EQ(fw.GetCollision(EkCoord3d(1, 4, 0), EkCoord3d(0, -4, 0)), 1);
    EXPECT_NEAR(fw.value, 0.5f, 1e-6f);
    ASSERT_EQ(w.GetCollision(EkCoord3d(1, 4, 0), EkCoord3d(0, -4, 0)), 1);
    EXPECT_NEAR(w.value, 0.25f, 1e-6f);
    fw.meshes->node = nullptr;
}

} // namespace
