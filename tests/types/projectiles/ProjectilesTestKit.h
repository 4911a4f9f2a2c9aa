#pragma once

// Shared pieces of the weapon plug-in's tests: a hosted game whose data root
// holds the generated weapon content and small stand-ins of the textures
// other generators make, the plug-in's 34 types registered, effect types
// that record what they are told, a vehicle type that records the damage it
// takes, and helpers to mount a weapon and to fly shots.
#include "AmmoTypes.h"
#include "Ammunition.h"
#include "Textures.h"
#include "WeaponArt.h"
#include "WgParticleBeam.h"
#include "WgTeslaCoil.h"
#include "WgWeapons.h"
#include "WpRegistry.h"

#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/weapons/WeaponsTestKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace wptest2 {

// One event as it arrived: its bytes.
struct Heard {
    unsigned target;
    uint32_t code;
    std::vector<unsigned char> bytes;
    // The effect type that heard it (effects only).
    std::string effect;
};

// Everything the recording effects were told, in order.
inline std::vector<Heard>& EffectLog()
{
    static std::vector<Heard> log;
    return log;
}

inline Heard HeardOf(const NfEvent& e)
{
    Heard h{e.GetTarget(), uint32_t(e.GetType()), {}, {}};
    h.bytes.assign(e.GetData(), e.GetData() + e.GetSize());
    return h;
}

// An effect that keeps every event it gets.
class Recorder : public NfTypeInstance {
public:
    Recorder(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type) {}
    void ProcessEvent(NfEvent* event) override
    {
        EffectLog().push_back(HeardOf(*event));
        EffectLog().back().effect = GetType() ? GetType()->GetName() : "";
        NfTypeInstance::ProcessEvent(event);
    }
    void Refresh(int64_t) override {}
};

class RecorderType : public NfType {
public:
    RecorderType(NfDatabase* database, const char* name) : NfType(database)
    {
        SetName(name);
        SetModulePath(kInternal);
        GetDependencies()->VerifyFiles();
        ObtainID();
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Recorder(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// A vehicle that keeps the damage and impulse events it gets.
class Target : public objtest::Unit {
public:
    Target(NfUIDHeap* heap, NfMain* main, objtest::UnitType* type) : objtest::Unit(heap, main, type) {}
    void ProcessEvent(NfEvent* event) override
    {
        if (event->GetType() == EVENT_APPLYDAMAGE || event->GetType() == EVENT_APPLYIMPULSE)
            heard.push_back(HeardOf(*event));
        objtest::Unit::ProcessEvent(event);
    }
    float Damage() const
    {
        float sum = 0.0f;
        for (const Heard& h : heard)
            if (h.code == EVENT_APPLYDAMAGE) {
                float d;
                memcpy(&d, h.bytes.data() + 17, 4);
                sum += d;
            }
        return sum;
    }
    int Hits() const
    {
        int n = 0;
        for (const Heard& h : heard)
            n += h.code == EVENT_APPLYDAMAGE ? 1 : 0;
        return n;
    }
    std::vector<Heard> heard;
};

class TargetType : public objtest::UnitType {
public:
    TargetType(NfDatabase* database, const char* name) : objtest::UnitType(database, name, objtest::UnitKind::kAircraft)
    {
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Target(heap, main, this); }
};

// The effect types the shots make.
constexpr const char* kEffects[] = {"FxExplosionAnim", "FxUwExplosionAnim", "FxABombExplosion",
                                    "FxDebrisBurst",   "FxWaterSplash",     "FxRicochet"};

class Rig : public objtest::Game {
public:
    Rig() : house(world)
    {
        EffectLog().clear();
        std::string failed;
        weapongenOk = weapongen::WriteAll(dir.Path() + "/", &failed);
        // Textures the effect and house generators make, as small stand-ins.
        const std::string effects = dir.Path() + "/Graphics/Effects/Textures";
        auto dot = [](int x, int y) {
            const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            return housegen::Pixel{1.0f, 0.8f, 0.4f, dx * dx + dy * dy < 49.0f ? 1.0f : 0.0f};
        };
        for (const char* name : {"vo_fire", "vo_smoke_white", "vo_lightmap_1"})
            weapongenOk = housegen::WriteTexture(effects, name, 16, true, dot) && weapongenOk;
        wp::RegisterTypes(database, nullptr, "game\\types\\Projectiles.type");
        for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t)) {
            t->GetDependencies()->VerifyFiles();
            if (t->GetTypeID() <= 0)
                t->ObtainID();
        }
        for (const char* name : kEffects)
            new RecorderType(database, name);
        targets = new TargetType(database, "AcTarget");
    }
    ~Rig()
    {
        // The shots' and weapons' models live in the mission world: the
        // player's objects go first, as at the end of a mission.
        server->GetLocalPlayer()->FreeUIDs();
    }

    Target* MakeTarget(const EkCoord3d& at, EkRoom* room = nullptr)
    {
        Target* t = static_cast<Target*>(MakeUnit(targets));
        Put(t, at, room ? room : house.hall);
        return t;
    }
    void Put(VoVehicle* v, const EkCoord3d& at, EkRoom* room)
    {
        NfEventCoord3d pos(v->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        Send(pos);
        NfEventInteger r(v->GetUID(), EVENT_SETROOM);
        r.SetValue(room->GetRoomId());
        Send(r);
    }
    void SetSpeed(VoVehicle* v, const EkCoord3d& speed)
    {
        v->GetRigidBody().momentum = speed * v->GetMass();
    }
    // A weapon of that type on the vehicle with those mount slots and
    // ammunition, selected.
    template <class W> W* Mount(const char* type, VoVehicle* owner, std::vector<EkCoord3d> slots, int ammo)
    {
        NfType* t = database->GetType(type, true);
        EXPECT_NE(t, nullptr) << type;
        W* w = t ? dynamic_cast<W*>(t->CreatePublicInstance(server->GetLocalPlayer())) : nullptr;
        EXPECT_NE(w, nullptr) << type;
        if (!w)
            return nullptr;
        NfEventInteger o(w->GetUID(), EVENT_WEAPON_SETOWNER);
        o.SetValue(int32_t(owner->GetUID()));
        Send(o);
        for (const EkCoord3d& s : slots) {
            NfEventCoord3d e(w->GetUID(), EVENT_WEAPON_ADDSLOTPOS);
            e.SetValue(s);
            Send(e);
        }
        NfEventInteger a(w->GetUID(), EVENT_WEAPON_SETAMMO);
        a.SetValue(ammo);
        Send(a);
        w->Activate();
        return w;
    }
    // The shots in flight or waiting, newest first.
    std::vector<WpAmmo*> Shots() const
    {
        std::vector<WpAmmo*> out;
        for (NfProjectile* p = engine->GetFirstProjectile(); p; p = p->GetNextProjectile())
            if (p->IsKeepAlive())
                if (WpAmmo* a = WpAmmo::From(p))
                    out.push_back(a);
        return out;
    }
    // ms milliseconds of every live shot, in steps of step.
    void Fly(int64_t ms, int64_t step = 20)
    {
        for (int64_t t = 0; t < ms; t += step)
            for (WpAmmo* a : Shots())
                a->Refresh(step);
    }
    // The events of one code the effects heard.
    static std::vector<wptest2::Heard> Told(uint32_t code)
    {
        std::vector<wptest2::Heard> out;
        for (const wptest2::Heard& h : EffectLog())
            if (h.code == code)
                out.push_back(h);
        return out;
    }
    // A shot of that ammunition type launched from start with velocity by
    // creator (0: none).
    WpAmmo* Launch(const char* type, const EkCoord3d& start, const EkCoord3d& velocity, unsigned creator,
                   EkRoom* room = nullptr)
    {
        NfType* t = database->GetType(type, true);
        NfTypeInstance* i = t ? t->CreatePublicInstance(server->GetLocalPlayer()) : nullptr;
        WpAmmo* shot = WpAmmo::From(i);
        EXPECT_NE(shot, nullptr) << type;
        if (!shot)
            return nullptr;
        NfEventProjectile launch(shot->GetUID(), EVENT_PROJECTILE_LAUNCH);
        launch.SetStart(start);
        launch.SetVelocity(velocity);
        launch.SetRoomID((room ? room : house.hall)->GetRoomId());
        launch.SetCreator(creator);
        launch.SetTargetUID(0);
        Send(launch);
        return shot;
    }

    wptest::House house;
    TargetType* targets = nullptr;
    bool weapongenOk = false;
};

inline float F32(const std::vector<unsigned char>& b, size_t offset)
{
    float f;
    memcpy(&f, b.data() + offset, 4);
    return f;
}

} // namespace wptest2
