// A type plug-in of stand-ins for the weapon plug-in: a weapon that fires
// shots from its mount slots (a fire interval per tech level, one round a
// shot, the aim of its targeting), and its ammunition "WpStandInAmmoTech0"
// to "...Tech4", shots with a small model that damage the actor they hit,
// explode where they end and count what they did in shotRecord.
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkSrtNode.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventExplosion.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventPosition.h"
#include "voengine/core/event/NfEventProjectile.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/objects/VoRotation.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/weapons/VoAmmo.h"
#include "voengine/objects/weapons/VoAmmoType.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <cstdio>

// Fires visible shots from a weapon and tallies what becomes of them. Gun::Refresh times the
// trigger and calls Launch, which makes a Shot through the ammunition type, sends it a launch
// event and spends a round. A hit comes back through HitActor or HitWorld, and both end in
// Detonate, which makes the effects and removes the shot. ShotType builds the box model that its
// shots share, in a scene world of its own. The shots and the gun write to one g_record, which the
// module exports beside its count of live types.
#define VO_EXPORT __attribute__((visibility("default")))

// What the shots of this module did, for the tests that load it.
struct ShotRecord {
    // Counted per shot, not per trigger pull: a volley from two mount slots adds 2.
    int launches;
    int detonations;
    int actorHits;
    int worldHits;
    // Sums the strength sent with each hit, whatever the target makes of it.
    float damageDealt;
};

namespace weaponstandins {
namespace {

int g_liveTypes = 0;
// Starts at zero and adds up over all guns and shots; nothing in this module resets it.
ShotRecord g_record = {};

struct Counted {
    Counted() { ++g_liveTypes; }
    ~Counted() { --g_liveTypes; }
};

// Sets both the gun's number of tech levels and the number of ShotTypes made, so that each level
// has its ammunition.
constexpr int kLevels = 5;
constexpr float kMuzzleSpeed = 20.0f;
constexpr float kLifetime = 2.0f;

// A shot: a slim dark box that flies along its velocity.
class Shot : public VoAmmo {
public:
    Shot(NfUIDHeap* heap, NfMain* main, VoAmmoType* type) : VoAmmo(heap, main, type)
    {
        m_lifetime = kLifetime;
        // Without a blueprint or a world the shot flies unseen, which is why m_model is checked
        // before each use.
        EkBlueprint* print = type ? type->GetBlueprint() : nullptr;
        if (print && m_world)
            m_model = print->MakeInstance(m_world, true);
        if (m_model)
            m_model->SetMatrixRotation();
    }
    void Detonate() override
    {
        if (m_done)
            return;
        // Set before the effects are made, so that a second call, even one made during Explode,
        // returns at once and each shot detonates and is counted once.
        m_done = true;
        ++g_record.detonations;
        if (m_main)
            m_main->Write("%s detonated at %.2f %.2f %.2f after %.2f s\n", m_ammoType ? m_ammoType->GetName() : "shot",
                          double(m_body.start.x), double(m_body.start.y), double(m_body.start.z), double(m_age));
        // Comes before Remove because it still reads the shot's position, room and surface hit.
        Explode();
        m_inFlight = false;
        if (m_model)
            m_model->Hide(true);
        Remove();
    }
    void HitActor(NfActor* actor) override
    {
        ++g_record.actorHits;
        // Hits reach actors only on the host, which applies the damage.
        const float damage = m_ammoType ? m_ammoType->GetStrength() : 0.0f;
        // Addressed to the actor hit, with the vehicle that fired as the source, so that the
        // damage can be credited to it.
        NfEventDamage hit(actor->GetUID(), EVENT_APPLYDAMAGE);
        hit.SetDamage(damage);
        hit.SetSourceUID(m_creator);
        hit.Process(m_main);
        g_record.damageDealt += damage;
        Detonate();
    }
    void HitWorld() override
    {
        ++g_record.worldHits;
        Detonate();
    }

private:
    // A private instance of one of the framework's effect types, when it
    // has that type.
    NfTypeInstance* MakeEffect(const char* name)
    {
        NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
        NfType* type = database ? database->GetType(name, true) : nullptr;
        // A missing database or type gives null, so callers must check the result before they send
        // events to the effect.
        return type ? type->CreatePrivateInstance(nullptr) : nullptr;
    }

    // What the game's rounds leave where they end: sparks off the surface
    // hit, by its material, and an explosion as large as the round is
    // strong, with the hit normal as the segment query gave it (straight
    // down onto the floor when the round hit nothing).
    void Explode()
    {
        EkCoord3d normal = m_body.normal;
        if (normal.LengthSq() <= 0.0f)
            normal = EkCoord3d(0.0f, -1.0f, 0.0f);
        const int32_t room = m_body.room ? m_body.room->GetRoomId() : 0;
        // Sparks need a surface: a shot that hit no polygon, or ended in water, makes only the
        // explosion.
        if (m_body.polygon && !IsInWater())
            if (NfTypeInstance* sparks = MakeEffect("FxRicochet")) {
                NfEventFloat size(sparks->GetUID(), EVENT_PYRO_SETRADIUS);
                size.SetValue(1.0f);
                size.Process(m_main);
                NfEventFloat life(sparks->GetUID(), EVENT_PYRO_SETLIFETIME);
                life.SetValue(0.2f);
                life.Process(m_main);
                NfEventCoord3d facing(sparks->GetUID(), EVENT_PYRO_SETNORMAL);
                facing.SetValue(normal);
                facing.Process(m_main);
                NfEventInteger kind(sparks->GetUID(), EVENT_PYRO_SETMATERIAL);
                kind.SetValue(VoSurfaceOf(m_body.polygon));
                kind.Process(m_main);
                // The position goes last, so that whatever this event starts finds the size,
                // lifetime, normal and material already set.
                NfEventPosition at(sparks->GetUID(), EVENT_PYRO_SETPOSTRIGGER);
                at.SetPosition(m_body.start);
                at.SetRoomID(room);
                at.Process(m_main);
            }
        NfTypeInstance* boom = MakeEffect(IsInWater() ? "FxUwExplosionAnim" : "FxExplosionAnim");
        if (!boom)
            return;
        const float strength = m_ammoType ? m_ammoType->GetStrength() : 10.0f;
        NfEventExplosion e(boom->GetUID(), EVENT_PYRO_SETEXPLOSION);
        e.SetPosition(m_body.start);
        e.SetDirection(normal);
        e.SetRoomID(room);
        e.SetCreator(m_creator);
        // The radius grows with the level: strength 10 at level 0 gives 0.5, and strength 50 at
        // level 4 gives 2.5.
        e.SetRadius(strength * 0.05f);
        e.SetComplexity(1.0f);
        // Zero leaves the damage to the direct hit in HitActor; otherwise a target could be hurt
        // twice by one shot.
        e.SetMaxDamage(0.0f);
        e.SetFlag(0);
        e.Process(m_main);
    }

    bool m_done = false;
};

class ShotType : public VoAmmoType, Counted {
public:
    ShotType(NfDatabase* database, int level, void* module, const char* path) : VoAmmoType(database, level)
    {
        char name[64];
        std::snprintf(name, sizeof name, "WpStandInAmmoTech%d", level);
        SetName(name);
        SetModulePath(path);
        SetModule(module);
        // Level 0 gives 10 and level 4 gives 50; HitActor uses this as damage and Explode as the
        // size of the blast.
        m_strength = 10.0f * float(level + 1);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return Load() ? new Shot(heap, main, this) : nullptr;
    }
    bool Load() override
    {
        // CreateInstance calls Load for every shot, so this check keeps the model from being built
        // again each time.
        if (m_loaded)
            return true;
        NfDatabase* database = GetDatabase();
        EkRoot* root = database ? database->GetEkRoot() : nullptr;
        if (!root)
            return false;
        m_sceneWorld = new EkWorld(root);
        EkMaterial paint;
        paint.baseColor = EkColorFlt(0.25f, 0.22f, 0.18f);
        paint.diffuseColor = paint.baseColor;
        EkMaterial* material = paint.AddToWorld(m_sceneWorld);
        // A slim box along z: 0.04 wide, 0.12 long.
        EkMesh mesh;
        const float w = 0.02f, l = 0.06f;
        // The bits of i choose the signs of x, y and z: corner 5 has bits 0 and 2 set and lies at
        // (w, -w, l).
        for (int i = 0; i < 8; ++i) {
            EkVertex v(i & 1 ? w : -w, i & 2 ? w : -w, i & 4 ? l : -l);
            mesh.AddVertex(v);
        }
        // Each face becomes two triangles that share the edge from its first to its third corner:
        // {0, 4, 6, 2} gives 0, 4, 6 and 0, 6, 2. The corner order makes the cross product of a
        // triangle's first two edges point out of the box on all six faces, so a new face must
        // keep that direction.
        const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        for (const auto& f : faces) {
            EkPolygon a(f[0], f[1], f[2], material);
            mesh.AddPolygon(a);
            EkPolygon b(f[0], f[2], f[3], material);
            mesh.AddPolygon(b);
        }
        EkMesh* built = mesh.AddToWorld(m_sceneWorld);
        // A mesh that could not be built leaves the blueprint null but still counts as loaded, so
        // shots are then made without a model.
        m_blueprint = built ? built->blueprint : nullptr;
        m_loaded = true;
        return true;
    }
    void Free() override
    {
        // Clearing the flag and the blueprint along with the world lets a later Load build all of
        // it anew and leaves no pointer into the deleted world.
        m_loaded = false;
        m_blueprint = nullptr;
        delete m_sceneWorld;
        m_sceneWorld = nullptr;
    }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
};

// Fires one shot per mount slot (or one from the vehicle's centre without
// slots) every fire interval while the trigger is held and rounds are left.
class Gun : public VoWeapon {
public:
    Gun(NfUIDHeap* heap, NfMain* main, VoWeaponType* type) : VoWeapon(heap, main, type)
    {
        m_crosshair = GtTextureReference::GetTexture(type ? type->GetCrosshair() : nullptr);
        m_showsHanging = true;
        m_hangingGrowTime = 0.5f;
    }
    void Refresh(int64_t elapsed) override
    {
        VoWeapon::Refresh(elapsed);
        // From 0.3 s at level 0 down to 0.1 s at level 4. Worked out on each refresh, so a change
        // of tech level counts at once.
        m_fireInterval = 0.3f - 0.05f * float(int(m_techLevel));
        // The timer stops once it passes the interval, so a long pause does not save up shots.
        // Elapsed time is in milliseconds: at level 4, frames of 16 ms reach 0.1 s on the seventh,
        // at 0.112 s.
        if (m_shotTimer < m_fireInterval)
            m_shotTimer += float(elapsed) * 0.001f;
        // Only the machine that owns the vehicle fires, or each machine in a session would launch
        // its own copy of the shot.
        if (!m_trigger || m_ammo <= 0 || !m_owner || !m_owner->IsOwnedHere() || m_shotTimer < m_fireInterval)
            return;
        m_shotTimer = 0.0f;
        Launch();
    }
    int GetPickupAmmo() override { return 25; }
    int GetMaxAmmo() override { return 100; }
    int GetNbTechLevels() override { return kLevels; }

private:
    void Launch()
    {
        NfServer* server = m_main ? m_main->GetServer() : nullptr;
        // The top eight bits of the owner's UID pick the heap, so the shot's UID comes from the
        // same heap as its vehicle's: 0x03000012 gives heap 3.
        NfUIDHeap* heap = server ? server->GetUIDHeapByID(int(m_owner->GetUID() >> 24)) : nullptr;
        const EkMatrixRot r = VoMatrixOf(m_owner->GetRot());
        // The aim is kept relative to the vehicle and is turned into world space by the vehicle's
        // rotation, as the slot positions are below.
        const EkCoord3d direction = m_aimDirection.Rotate(r);
        const int muzzles = m_slotCount > 0 ? m_slotCount : 1;
        // Ammunition is checked again for each muzzle because every shot spends a round: two slots
        // with one round left fire once.
        for (int i = 0; i < muzzles && m_ammo > 0; ++i) {
            NfTypeInstance* shot = m_ammoType ? m_ammoType->CreatePublicInstance(heap) : nullptr;
            // Ends the volley before a round is spent on a shot that was not made.
            if (!shot)
                return;
            NfEventProjectile launch(shot->GetUID(), EVENT_PROJECTILE_LAUNCH);
            const EkCoord3d slot = m_slotCount > 0 ? m_slots[i] : EkCoord3d();
            launch.SetStart(m_owner->GetPos() + slot.Rotate(r));
            // Adding the vehicle's own velocity keeps the muzzle speed relative to it: fired
            // straight ahead at 8 units a second, a shot leaves at 28.
            launch.SetVelocity(direction * kMuzzleSpeed + m_owner->GetSpeed());
            EkRoom* room = m_owner->GetRoom();
            launch.SetRoomID(room ? room->GetRoomId() : 0);
            launch.SetCreator(m_owner->GetUID());
            launch.SetTargetUID(m_targetUid);
            // Reliably: a shot whose launch is lost would never fly.
            launch.SetReliable(true);
            launch.Process(m_main);
            launch.SendToServerOnly(server, true);
            ++g_record.launches;
            // The round is spent through an event, not by changing m_ammo here, so that the server
            // receives the same change.
            NfEventInteger spent(GetUID(), EVENT_WEAPON_ADDAMMO);
            spent.SetValue(-1);
            spent.Process(m_main);
            spent.SendToServerOnly(server, true);
        }
    }
};

class GunType : public VoWeaponType, Counted {
public:
    GunType(NfDatabase* database, void* module, const char* path) : VoWeaponType(database)
    {
        SetName("WpStandIn");
        SetModulePath(path);
        SetModule(module);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Gun(heap, main, this); }
    bool Load() override
    {
        // Read before the base class loads, so that the crosshair is looked up only on the first
        // load.
        const bool wasLoaded = m_loaded;
        VoWeaponType::Load();
        if (!wasLoaded && m_textures && !m_crosshair) {
            m_textures->AddSearchPath("Graphics\\Ingame\\HUD");
            m_crosshair = m_textures->AddTexture("crosshair", true, false);
        }
        // The base class's result is dropped: the gun counts as loaded even without its model or
        // crosshair.
        return true;
    }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
    // The same stem begins the names ShotType builds, such as WpStandInAmmoTech0, so the two must
    // change together.
    const char* GetAmmoName() override { return "WpStandIn"; }
    const char* GetMountName() override { return "mgun"; }
};

} // namespace
} // namespace weaponstandins

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT int* liveTypes = &weaponstandins::g_liveTypes;
VO_EXPORT ShotRecord* shotRecord = &weaponstandins::g_record;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    using namespace weaponstandins;
    // With the five ShotTypes below, a fresh load leaves six live types.
    new GunType(database, module, path);
    for (int level = 0; level < kLevels; ++level)
        new ShotType(database, level, module, path);
    return true;
}
}
