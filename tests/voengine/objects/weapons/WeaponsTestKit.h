#pragma once

// Shared pieces of the projectile, ammunition and weapon tests: a bare
// projectile and a shot that record what happens to them, their types, and
// a house of rooms built in the mission world (walls, portals, a water
// surface, a pass-through crate).
#include "ek/TestWorld.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/lights/EkSprite.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventProjectile.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/core/types/NfProjectile.h"
#include "voengine/objects/weapons/NfProjectileType.h"
#include "voengine/objects/weapons/VoAmmo.h"
#include "voengine/objects/weapons/VoAmmoType.h"

#include <vector>

namespace wptest {

using ektest::TriSoup;

// A projectile that only counts its outcomes.
class Dart : public NfProjectile {
public:
    Dart(NfUIDHeap* heap, NfMain* main, NfType* type) : NfProjectile(heap, main, type) {}
    void Detonate() override { ++detonations; }
    void HitActor(NfActor* actor) override { actors.push_back(actor); }
    void HitWorld() override
    {
        ++worldHits;
        normals.push_back(m_body.normal);
    }
    void Set(const EkCoord3d& at, EkRoom* room, const EkCoord3d& velocity, float lifetime)
    {
        m_body.start = at;
        m_body.room = room;
        m_velocity = velocity;
        m_lifetime = lifetime;
    }
    void SetAcceleration(const EkCoord3d& a) { m_acceleration = a; }
    void SetHitsActors(bool on) { m_hitsActors = on; }
    bool InWater() const { return IsInWater(); }
    // One game-time tick of ms milliseconds, as the scheduler gives it.
    void Step(int64_t ms) { Refresh(ms); }

    int detonations = 0;
    int worldHits = 0;
    std::vector<NfActor*> actors;
    std::vector<EkCoord3d> normals;
};

class DartType : public NfProjectileType {
public:
    explicit DartType(NfDatabase* database) : NfProjectileType(database)
    {
        SetName("Dart");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Dart(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// A shot that records its outcomes and may carry a model (a bare node in
// the mission world).
class Shot : public VoAmmo {
public:
    Shot(NfUIDHeap* heap, NfMain* main, VoAmmoType* type) : VoAmmo(heap, main, type) {}
    void Detonate() override { ++detonations; }
    void HitActor(NfActor* actor) override { actors.push_back(actor); }
    void HitWorld() override { ++worldHits; }
    void PreRender() override { ++preRenders; }
    void GiveModel()
    {
        m_model = new EkNamedSrtNode;
        if (m_world)
            m_model->SetRoom(m_world, false);
    }
    void GiveTrail() { m_trail = new EkSpriteLine(m_world, nullptr); }
    void SetTurnBlend(float k) { m_turnBlend = k; }
    void SetHoming(bool on, float acceleration = 1.0f)
    {
        m_homing = on;
        m_homingAcceleration = acceleration;
    }
    void SetVelocity(const EkCoord3d& v) { m_velocity = v; }
    void SetAcceleration(const EkCoord3d& a) { m_acceleration = a; }
    void SetLifetime(float s) { m_lifetime = s; }
    void Step(int64_t ms) { Refresh(ms); }

    int detonations = 0;
    int worldHits = 0;
    int preRenders = 0;
    std::vector<NfActor*> actors;
};

// An ammunition type of one level; with a blueprint when asked (a small box
// in a scene world of its own).
class ShotType : public VoAmmoType {
public:
    ShotType(NfDatabase* database, const char* name, int level) : VoAmmoType(database, level)
    {
        SetName(name);
        SetModulePath(kInternal);
        // No files to look for: weapons find it among the verified types.
        GetDependencies()->VerifyFiles();
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Shot(heap, main, this); }
    bool Load() override
    {
        ++loads;
        m_loaded = true;
        return true;
    }
    void Free() override { m_loaded = false; }
    bool IsLastTypeOfModule() override { return false; }
    void MakeBlueprint(EkRoot* root)
    {
        m_sceneWorld = new EkWorld(root);
        EkMaterial m;
        EkMaterial* material = m.AddToWorld(m_sceneWorld);
        TriSoup s;
        s.Box(EkCoord3d(-0.1f, -0.1f, -0.3f), EkCoord3d(0.1f, 0.1f, 0.3f), false);
        EkMesh mesh;
        for (const EkCoord3d& v : s.verts) {
            EkVertex vx(v.x, v.y, v.z);
            mesh.AddVertex(vx);
        }
        for (const auto& t : s.tris) {
            EkPolygon p(t[0], t[1], t[2], material);
            mesh.AddPolygon(p);
        }
        m_blueprint = mesh.AddToWorld(m_sceneWorld)->blueprint;
    }
    int loads = 0;
};

// Geometry built in a mission world.
struct Builder {
    EkWorld* world;
    EkMaterial* plain;

    explicit Builder(EkWorld* w) : world(w), plain(Material(0)) {}

    EkMaterial* Material(int kind)
    {
        EkMaterial m;
        m.kind = kind;
        return m.AddToWorld(world);
    }
    EkMesh* Mesh(const TriSoup& soup, EkMaterial* material, bool portal = false)
    {
        EkMesh m;
        for (const EkCoord3d& v : soup.verts) {
            EkVertex vx(v.x, v.y, v.z);
            m.AddVertex(vx);
        }
        for (const auto& t : soup.tris) {
            EkPolygon p(t[0], t[1], t[2], material);
            m.AddPolygon(p);
        }
        if (portal)
            m.SetPortal();
        return m.AddToWorld(world);
    }
    // A room's inside between mn and mx, its walls at z = mn.z and z = mx.z
    // left out when open.
    EkObject* Shell(EkRoom* room, const EkCoord3d& mn, const EkCoord3d& mx, bool openZMin, bool openZMax)
    {
        TriSoup s;
        s.Box(mn, mx, true);
        std::vector<std::array<int, 3>> keep;
        const size_t n = s.tris.size();
        for (size_t i = 0; i < n; ++i) {
            const bool zMin = i >= n - 4 && i < n - 2, zMax = i >= n - 2;
            if ((zMin && openZMin) || (zMax && openZMax))
                continue;
            keep.push_back(s.tris[i]);
        }
        s.tris = keep;
        return Place(Mesh(s, plain), room, EkCoord3d(), true);
    }
    // The wall at z around a 2 x 2 doorway (x in [-1, 1], y in [1, 3]),
    // hit when travelling along dz (+1 or -1).
    void DoorWall(EkRoom* room, float z, float dz)
    {
        TriSoup s;
        const EkCoord3d along(0, 0, dz);
        auto quad = [&](float x0, float y0, float x1, float y1) {
            s.Quad(EkCoord3d(x0, y0, z), EkCoord3d(x1, y0, z), EkCoord3d(x1, y1, z), EkCoord3d(x0, y1, z), along);
        };
        quad(-5, 0, -1, 4);
        quad(1, 0, 5, 4);
        quad(-1, 0, 1, 1);
        quad(-1, 3, 1, 4);
        Place(Mesh(s, plain), room, EkCoord3d(), true);
    }
    // A solid box hit from outside.
    EkObject* Box(EkRoom* room, const EkCoord3d& at, const EkCoord3d& half, EkMaterial* material, bool isStatic)
    {
        TriSoup s;
        s.Box(half.Negate(), half, false);
        return Place(Mesh(s, material ? material : plain), room, at, isStatic);
    }
    // A horizontal quad at height y over [-h, h], hit from above.
    EkObject* Surface(EkRoom* room, float y, float h, EkMaterial* material)
    {
        TriSoup s;
        s.Quad(EkCoord3d(-h, y, -h), EkCoord3d(h, y, -h), EkCoord3d(h, y, h), EkCoord3d(-h, y, h),
               EkCoord3d(0, -1, 0));
        return Place(Mesh(s, material), room, EkCoord3d(), true);
    }
    // A 2 x 2 portal at z = at.z crossed along +z (or -z when flipped).
    EkObject* Portal(EkRoom* room, EkRoom* to, const EkCoord3d& at, bool flip)
    {
        TriSoup s;
        s.Quad(EkCoord3d(-1, -1, 0), EkCoord3d(1, -1, 0), EkCoord3d(1, 1, 0), EkCoord3d(-1, 1, 0), EkCoord3d(0, 0, 1));
        EkObject o;
        o.SetMesh(Mesh(s, plain, true));
        o.localPos = at;
        if (flip) {
            o.localRot.row0 = EkCoord3d(-1, 0, 0);
            o.localRot.row2 = EkCoord3d(0, 0, -1);
        }
        o.isStatic = true;
        o.SetPortalRoom(to);
        o.SetPortalType(EK_PORTAL_NORMAL);
        o.NotifyChange();
        return o.AddToRoom(room);
    }
    EkObject* Place(EkMesh* mesh, EkRoom* room, const EkCoord3d& at, bool isStatic)
    {
        EkObject o;
        o.SetMesh(mesh);
        o.localPos = at;
        o.isStatic = isStatic;
        o.NotifyChange();
        return o.AddToRoom(room);
    }
    void Build()
    {
        world->CreateAllStaticBsp();
        world->CreateAllPortalBsp();
        world->CreateAllDynamicBsp();
    }
};

// Three rooms in a row along z, joined by 2 x 2 portals in the walls at
// z = 5 and z = 15 (doorways x in [-1, 1], y in [1, 3]):
//   hall x, z in [-5, 5], kitchen z in [5, 15], pantry z in [15, 25], all
//   y in [0, 4].
// In the hall a water surface at y = 1 over x, z in [-1, 1] around
// (3, 1, -3), a pass-through crate (material kind 8) at (-3, 2, 0) and an
// actor's box (dynamic) at (0, 2, 3) that takes the id given to MarkActor.
struct House {
    explicit House(EkWorld* w) : build(w)
    {
        hall = w->CreateRoom();
        kitchen = w->CreateRoom();
        pantry = w->CreateRoom();
        build.Shell(hall, EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, true);
        build.Shell(kitchen, EkCoord3d(-5, 0, 5), EkCoord3d(5, 4, 15), true, true);
        build.Shell(pantry, EkCoord3d(-5, 0, 15), EkCoord3d(5, 4, 25), true, false);
        build.DoorWall(hall, 5, 1);
        build.DoorWall(kitchen, 5, -1);
        build.DoorWall(kitchen, 15, 1);
        build.DoorWall(pantry, 15, -1);
        build.Portal(hall, kitchen, EkCoord3d(0, 2, 5), false);
        build.Portal(kitchen, hall, EkCoord3d(0, 2, 5), true);
        build.Portal(kitchen, pantry, EkCoord3d(0, 2, 15), false);
        build.Portal(pantry, kitchen, EkCoord3d(0, 2, 15), true);
        TriSoup water;
        water.Quad(EkCoord3d(2, 1, -4), EkCoord3d(4, 1, -4), EkCoord3d(4, 1, -2), EkCoord3d(2, 1, -2),
                   EkCoord3d(0, -1, 0));
        build.Place(build.Mesh(water, build.Material(NfProjectile::kWater)), hall, EkCoord3d(), true);
        crate = build.Box(hall, EkCoord3d(-3, 2, 0), EkCoord3d(0.5f, 0.5f, 0.5f),
                          build.Material(NfProjectile::kPassThrough), true);
        actorBox = build.Box(hall, EkCoord3d(0, 2, 3), EkCoord3d(0.5f, 0.5f, 0.5f), nullptr, false);
        build.Build();
    }
    void MarkActor(unsigned uid) { actorBox->SetObjectID(uid, true); }

    Builder build;
    EkRoom* hall;
    EkRoom* kitchen;
    EkRoom* pantry;
    EkObject* crate;
    EkObject* actorBox;
};

inline bool Near(const EkCoord3d& a, const EkCoord3d& b, float tol = 1e-4f)
{
    return ektest::NearVec(a, b, tol);
}

} // namespace wptest
