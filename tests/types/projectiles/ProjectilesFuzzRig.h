/*
 * Puts one vehicle, up to nine weapons and up to seven shots on a peer's UID heap and turns byte
 * strings into events for them. WriteContent is to run before a Rig is constructed, because the
 * constructor verifies the types' files and creates instances of them. Each Feed builds one
 * record, passes it through Check and Decode, gives it to a single receiver, then runs a frame of
 * all weapons and shots, with the bounds checked after each of the two stages. The objects are
 * kept between calls, so the outcome of an input can depend on those fed before it.
 */
#pragma once

// What the weapon plug-in's event fuzz target feeds and checks, shared with
// the test that replays the inputs it kept: weapon events (213 to 223) with
// any payload, from the host, from the weapons' own peer or from a third
// peer, to every weapon of the plug-in on a remote player's vehicle and to
// its shots, on the host. Every record is refused whole or taken within
// bounds, and everything runs on after it.
#include "AmmoTypes.h"
#include "Ammunition.h"
#include "Textures.h"
#include "WeaponArt.h"
#include "WgParticleBeam.h"
#include "WgTeslaCoil.h"
#include "WgWeapons.h"
#include "WpRegistry.h"

#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventProjectile.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace wpplugfuzz {

class Unit : public VoVehicle {
public:
    Unit(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type) {}
    bool IsAirCraft() override { return true; }
};

class UnitType : public VoVehicleType {
public:
    // With an internal module path and a Load that just returns true, this type needs no content
    // file of its own.
    explicit UnitType(NfDatabase* database) : VoVehicleType(database, "AcPluginFuzz") { SetModulePath(kInternal); }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Unit(heap, main, this); }
    bool Load() override { return true; }
    bool IsLastTypeOfModule() override { return false; }
};

// The content the types load, written below the data root.
inline bool WriteContent(const std::string& root)
{
    std::string failed;
    bool ok = weapongen::WriteAll(root + "/", &failed);
    auto dot = [](int, int) { return housegen::Pixel{1.0f, 1.0f, 1.0f, 1.0f}; };
    // The write stands before && so that each texture is attempted even after an earlier failure;
    // the result still reports that failure.
    for (const char* name : {"vo_fire", "vo_smoke_white", "vo_lightmap_1"})
        ok = housegen::WriteTexture(root + "/Graphics/Effects/Textures", name, 8, true, dot) && ok;
    return ok;
}

class Rig {
public:
    static constexpr unsigned kOwner = 2;
    static constexpr unsigned kStranger = 3;
    static constexpr int kFirstCode = 213;
    static constexpr int kCodes = 11; // 213 .. 223

    // main hosts a game with a mission; the content is below the data root.
    explicit Rig(NfMain* main) : m_main(main), m_heap(main->GetServer(), kOwner, false)
    {
        NfDatabase* database = main->GetDatabase();
        wp::RegisterTypes(database, nullptr, "game\\types\\Projectiles.type");
        // Types that already have an ID keep it; only those at zero or below get a new one.
        for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t)) {
            t->GetDependencies()->VerifyFiles();
            if (t->GetTypeID() <= 0)
                t->ObtainID();
        }
        UnitType* units = new UnitType(database);
        units->ObtainID();
        m_vehicle = new Unit(&m_heap, main, units);
        m_vehicle->ObtainUID();
        // Order and count matter: Feed's receiver index runs through this list and then the shots,
        // so a change sends kept inputs to other receivers. A type that is missing or makes no
        // VoWeapon is left out, which shifts the index as well.
        for (const char* name : {"WpMGun", "WpRocket", "WpBomb", "WpCannon", "WpTeslacoil", "WpParticleBeam",
                                 "WpMissile", "WpParaMine", "WpABomb"}) {
            NfType* type = database->GetType(name, true);
            VoWeapon* w = type ? dynamic_cast<VoWeapon*>(type->CreateInstance(&m_heap, main)) : nullptr;
            if (!w)
                continue;
            w->ObtainUID();
            m_weapons.push_back(w);
        }
        for (const char* name : {"WpMGunAmmoTech0", "WpGroundMGunAmmo", "WpRocketAmmoTech4", "WpCannonAmmoTech4",
                                 "WpBombAmmoTech4", "WpParaMineAmmoTech0", "WpMissileAmmoTech0"}) {
            NfType* type = database->GetType(name, true);
            WpAmmo* shot = type ? WpAmmo::From(type->CreateInstance(&m_heap, main)) : nullptr;
            if (!shot)
                continue;
            shot->ObtainUID();
            m_shots.push_back(shot);
        }
    }
    ~Rig()
    {
        // The objects go in the destructor's body, before the member m_heap they were created on
        // is destroyed.
        for (WpAmmo* s : m_shots)
            delete s;
        for (VoWeapon* w : m_weapons)
            delete w;
        delete m_vehicle;
    }

    // One input: byte 0 picks the receiver, byte 1 the sending peer, byte 2
    // the code (213 + byte % 11), the rest is the payload. Null when all is
    // well, else what went wrong.
    const char* Feed(const uint8_t* data, size_t size)
    {
        // Fewer than three bytes cannot choose receiver, sender and code. A non-empty weapon list
        // also keeps the modulus below from being zero.
        if (size < 3 || m_weapons.empty())
            return nullptr;
        const size_t receivers = m_weapons.size() + m_shots.size();
        // With all nine weapons and seven shots made, byte 20 picks 20 % 16 = 4, the tesla coil,
        // and byte 10 picks the second shot.
        const size_t pick = data[0] % receivers;
        NfTypeInstance* target = pick < m_weapons.size() ? static_cast<NfTypeInstance*>(m_weapons[pick])
                                                         : m_shots[pick - m_weapons.size()];
        const unsigned senders[3] = {0, kOwner, kStranger};
        const uint32_t code = uint32_t(kFirstCode + data[2] % kCodes);
        // Input beyond the largest event is cut off, so the record never exceeds kMaxSize.
        const size_t payload = std::min(size - 3, size_t(NfEvent::kMaxSize - NfEvent::kHeaderSize));
        std::vector<uint8_t> record(NfEvent::kHeaderSize + payload, 0);
        const uint32_t length = uint32_t(record.size());
        // The length counts the header. The code sits at offset 5, byte 4 stays zero, and the
        // sender and target are filled in through the setters after decoding.
        memcpy(record.data(), &length, 4);
        memcpy(record.data() + 5, &code, 4);
        memcpy(record.data() + NfEvent::kHeaderSize, data + 3, payload);
        NfEvent event(0, EVENT_DELUID);
        // A refused record is an accepted outcome, so it ends the call with null.
        if (!NfEvent::Check(record.data(), record.size(), nullptr))
            return nullptr;
        NfEvent::Decode(record.data(), record.size(), &event);
        event.SetTarget(target->GetUID());
        event.SetSender(senders[data[1] % 3] << 24);
        target->ProcessEvent(&event);
        // Checked before the frame runs, so a value out of bounds here comes from the event
        // itself.
        if (const char* fault = CheckAll())
            return fault;
        // A frame after every record: what was taken must also run.
        for (VoWeapon* w : m_weapons) {
            w->Refresh(42);
            w->WeaponPreRender();
        }
        for (WpAmmo* s : m_shots) {
            NfEventInt64 tick(s->GetUID(), EVENT_REFRESH_SERVER);
            tick.SetValue(12);
            s->ProcessEvent(&tick);
            NfEvent draw(s->GetUID(), EVENT_PRERENDER);
            s->ProcessEvent(&draw);
        }
        // A second check, since a value taken within bounds may leave them once the frame has
        // moved things on.
        return CheckAll();
    }

    const std::vector<VoWeapon*>& Weapons() const { return m_weapons; }
    const std::vector<WpAmmo*>& Shots() const { return m_shots; }
    Unit* Vehicle() const { return m_vehicle; }

private:
    const char* CheckAll() const
    {
        for (VoWeapon* w : m_weapons) {
            // The range test below is written negated so that NaN, which fails both comparisons,
            // is reported too.
            const float level = w->GetTechLevel();
            if (!(level >= 0.0f && level <= 4.0f))
                return "a tech level outside 0..4";
            if (w->GetAmmo() > w->GetMaxAmmo())
                return "ammunition above the capacity";
            if (w->GetNbSlots() < 0 || w->GetNbSlots() > VoWeapon::kMaxSlots)
                return "a mount slot count out of bounds";
            if (WgTeslaCoil* coil = dynamic_cast<WgTeslaCoil*>(w))
                if (coil->Part().GetLength() < 0 || coil->Part().GetLength() > TeslaCoilAmmoFx::kMaxLinks)
                    return "a tesla chain longer than its links";
            if (WgParticleBeam* beam = dynamic_cast<WgParticleBeam*>(w))
                if (beam->Part().Segments().CountShown() > BeamSegments::kPool)
                    return "more beam segments than the pool";
        }
        for (WpAmmo* s : m_shots)
            if (!voevent::Finite(s->GetPosition()) || !voevent::Finite(s->GetSpeed()) ||
                !voevent::Finite(s->GetAcceleration()))
                return "a shot whose position, speed or acceleration is no longer finite";
        return nullptr;
    }

    NfMain* m_main;
    NfUIDHeap m_heap;
    Unit* m_vehicle = nullptr;
    std::vector<VoWeapon*> m_weapons;
    std::vector<WpAmmo*> m_shots;
};

} // namespace wpplugfuzz
