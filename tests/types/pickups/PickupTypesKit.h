#pragma once
// A hosted one-player game for the pickup types: a mission with a room, the
// plug-in's types made on demand, vehicles that keep every event they get,
// weapons named like the weapon plug-in's, and an actor that is no vehicle.
#include "LogCapture.h"
#include "types/pickups/PuPickup.h"
#include "types/pickups/PuType.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/mission/NfMessage.h"
#include "voengine/objects/ObjectsTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace putest {

// A vehicle whose health, maximum and fuel the test sets, and which keeps a
// copy of every event it is sent.
class Vehicle : public objtest::Unit {
public:
    using objtest::Unit::Unit;
    void ProcessEvent(NfEvent* event) override
    {
        events.push_back(*event);
        objtest::Unit::ProcessEvent(event);
    }
    void SetMaxHealth(float h) { m_maxHealth = h; }
    void SetFuel(float f) { m_fuel = f; }
    void SetFuelMax(float f) { m_fuelCapacity = f; }
    void GiveKey(int k) { m_keys[k] = true; }
    int KeyMask() const
    {
        int mask = 0;
        for (int k = 0; k < VOKEY_COUNT; ++k)
            mask |= m_keys[k] ? 1 << k : 0;
        return mask;
    }
    std::vector<NfEvent> events;
};

class VehicleType : public objtest::UnitType {
public:
    VehicleType(NfDatabase* database) : objtest::UnitType(database, "AcTest", objtest::UnitKind::kAircraft) {}
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Vehicle(heap, main, this); }
};

// A weapon of the weapon plug-in's names: five levels, a pickup's worth of
// pickupAmmo rounds, room for many.
class Gun : public VoWeapon {
public:
    Gun(NfUIDHeap* heap, NfMain* main, VoWeaponType* type) : VoWeapon(heap, main, type) {}
    void Refresh(int64_t elapsed) override { VoWeapon::Refresh(elapsed); }
    int GetPickupAmmo() override { return pickupAmmo; }
    int GetMaxAmmo() override { return 100000; }
    int GetNbTechLevels() override { return 5; }
    int pickupAmmo = 7;
};

class GunType : public VoWeaponType {
public:
    GunType(NfDatabase* database, const char* name) : VoWeaponType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Gun(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
    bool Load() override
    {
        ++loads;
        return VoWeaponType::Load();
    }
    const char* GetAmmoName() override { return "WpTest"; }
    const char* GetMountName() override { return "mgun"; }
    int loads = 0;
};

// An actor that is no vehicle.
class Walker : public NfActor {
public:
    Walker(NfUIDHeap* heap, NfMain* main, NfType* type) : NfActor(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    PhOBB GetBody() override { return PhOBB(); }
    EkCoord3d GetPos() override { return EkCoord3d(); }
    EkRoom* GetRoom() override { return nullptr; }
    void ProcessEvent(NfEvent* event) override
    {
        events.push_back(*event);
        NfActor::ProcessEvent(event);
    }
    std::vector<NfEvent> events;
};

class WalkerType : public NfType {
public:
    explicit WalkerType(NfDatabase* database) : NfType(database)
    {
        SetName("TestWalker");
        SetModulePath(NfType::kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Walker(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        vehicleType = new VehicleType(game.database);
        Verify(vehicleType);
    }

    // The plug-in's type of that name (made once).
    PuType* Type(const char* name)
    {
        auto it = types.find(name);
        if (it != types.end())
            return it->second;
        const PuRow* row = PuFindRow(name);
        EXPECT_NE(row, nullptr) << name;
        if (!row)
            return nullptr;
        PuType* type = new PuType(game.database, *row);
        type->SetModulePath(NfType::kInternal);
        Verify(type);
        types[name] = type;
        return type;
    }
    // A pickup of that type on the mission's heap.
    PuPickup* Make(const char* name)
    {
        PuType* type = Type(name);
        return type ? static_cast<PuPickup*>(type->CreatePublicInstance(nullptr)) : nullptr;
    }
    // A weapon type of that name (made once) and a weapon of it on v.
    Gun* Arm(Vehicle* v, const char* name)
    {
        GunType*& type = guns[name];
        if (!type) {
            type = new GunType(game.database, name);
            Verify(type);
        }
        auto* gun = static_cast<Gun*>(type->CreatePublicInstance(game.server->GetLocalPlayer()));
        v->AttachWeapon(gun);
        return gun;
    }
    // The local player's vehicle: health 30 of 100, fuel 40 of 100.
    Vehicle* Fly()
    {
        auto* v = static_cast<Vehicle*>(game.MakeUnit(vehicleType));
        v->SetPlayer(game.server->GetLocalPlayer());
        v->SetHealth(30.0f);
        v->SetFuel(40.0f);
        return v;
    }
    // v becomes the local player's primary actor, placed at p in room A.
    void Board(Vehicle* v, const EkCoord3d& p)
    {
        game.Place(v, p);
        NfEventUID pick(game.server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        pick.SetUID(v->GetUID());
        game.Send(pick);
    }
    // Verified and numbered, as a network game makes every type.
    static void Verify(NfType* type)
    {
        type->GetDependencies()->VerifyFiles();
        type->ObtainID();
    }
    // A language table holding the collectibles' messages.
    void LoadTexts()
    {
        ASSERT_TRUE(ScratchDir::Write("pickups.loc", "128 \"Glue\"\n129 \"Kit\"\n130 \"Paint\"\n"
                                                     "131 \"Plans\"\n132 \"Schematics\"\n"));
        ASSERT_TRUE(game.main->GetZone().Load("pickups.loc"));
    }
    const char* NewestMessage() const
    {
        NfMessage* head = game.mission->GetMessages();
        return head ? head->GetMessageA() : "";
    }
    int Messages() const
    {
        NfMessage* head = game.mission->GetMessages();
        return head ? head->GetnMessages() : 0;
    }
    NfPlayer::Stats& Stats() { return game.server->GetLocalPlayer()->stats; }

    objtest::Game game;
    VehicleType* vehicleType = nullptr;
    std::map<std::string, PuType*> types;
    std::map<std::string, GunType*> guns;
};

inline std::vector<uint32_t> Codes(const std::vector<NfEvent>& events)
{
    std::vector<uint32_t> codes;
    for (const NfEvent& e : events)
        codes.push_back(e.GetType());
    return codes;
}

} // namespace putest
