#pragma once

// Shared pieces of the game object tests: a hosted one-player game with a
// mission world of two rooms, a vehicle type of each kind and a vehicle
// that records what its slots were asked.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/vehicles/VoVehicleType.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <memory>
#include <string>
#include <vector>

namespace objtest {

enum class UnitKind { kAircraft, kGround, kWater };

class Unit;

class UnitType : public VoVehicleType {
public:
    UnitType(NfDatabase* database, const char* name, UnitKind kind) : VoVehicleType(database, name), kind(kind)
    {
        SetModulePath(NfType::kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override { return true; }
    bool IsLastTypeOfModule() override { return false; }
    LandforceType* IsLandforceType() override
    {
        return kind == UnitKind::kGround ? reinterpret_cast<LandforceType*>(this) : nullptr;
    }
    SeaforceType* IsSeaforceType() override
    {
        return kind == UnitKind::kWater ? reinterpret_cast<SeaforceType*>(this) : nullptr;
    }
    void SetMass(float m) { m_mass = m; }
    UnitKind kind;
};

// A unit that applies no forces; it stands on the ground when told to.
class Unit : public VoVehicle {
public:
    // A body of mass 1: its velocity is its momentum.
    Unit(NfUIDHeap* heap, NfMain* main, UnitType* type) : VoVehicle(heap, main, type), kind(type->kind)
    {
        m_body.mass = 1.0;
    }
    bool IsAirCraft() override { return kind == UnitKind::kAircraft; }
    bool IsLandforce() override { return kind == UnitKind::kGround; }
    bool IsSeaforce() override { return kind == UnitKind::kWater; }
    void ProcessEvent(NfEvent* event) override
    {
        codes.push_back(event->GetType());
        VoVehicle::ProcessEvent(event);
    }
    void RefreshVehicle(float) override { ++vehicleTicks; }
    void RefreshPhysics(float) override { ++physicsTicks; }
    void SelectWeapon(VoWeapon* weapon) override { m_selected = weapon; }
    void SetSticker(int index, const char* name) override { stickers.push_back(std::to_string(index) + name); }
    void Destroy() override
    {
        ++destroys;
        VoVehicle::Destroy();
    }
    void SetOnGround(bool on) { m_onGround = on; }
    void SetPrimary(VoWeapon* w) { m_primary = w; }
    void SetAIState(bool on) { m_aiState = on; }
    void SetHealth(float h) { m_health = h; }
    void SetInWater(bool on) { m_inWater = on; }
    // A model of the test's own making as the thirdperson model (the
    // vehicle deletes it).
    void SetModel(EkNamedSrtNode* model) { m_models[0] = model; }

    UnitKind kind;
    int vehicleTicks = 0;
    int physicsTicks = 0;
    int destroys = 0;
    std::vector<uint32_t> codes;
    std::vector<std::string> stickers;
};

inline NfTypeInstance* UnitType::CreateInstance(NfUIDHeap* heap, NfMain* main) { return new Unit(heap, main, this); }

// A weapon of a plug-in: three levels, 20 rounds a pickup, 100 at most.
class Gun : public VoWeapon {
public:
    Gun(NfUIDHeap* heap, NfMain* main, VoWeaponType* type) : VoWeapon(heap, main, type) {}
    void Refresh(int64_t elapsed) override { VoWeapon::Refresh(elapsed); }
    int GetPickupAmmo() override { return 20; }
    int GetMaxAmmo() override { return 100; }
    int GetNbTechLevels() override { return levels; }
    int levels = 3;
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
    const char* GetAmmoName() override { return "WpTest"; }
    const char* GetMountName() override { return "mgun"; }
};

// A hosted game of one local player with a mission whose world has rooms.
class Game {
public:
    Game()
    {
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        engine = main->MakeEngine();
        server = main->HostLocalGame();
        mission = new coretest::TestMission(main.get());
        main->SetMission(mission);
        world = mission->GetWorld();
        roomA = world->CreateRoom();
        roomB = world->CreateRoom();
    }
    ~Game() { main.reset(); }

    // A unit on the local player's heap (owned here), placed in room A.
    Unit* MakeUnit(UnitType* type)
    {
        if (type->GetTypeID() <= 0)
            type->ObtainID();
        return static_cast<Unit*>(type->CreatePublicInstance(server->GetLocalPlayer()));
    }
    void Send(NfEvent& event) { event.Process(main.get()); }
    // EVENT_SETPOS and EVENT_SETROOM (room A), as a mission places a unit.
    void Place(Unit* unit, const EkCoord3d& at);

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    NfEngine* engine = nullptr;
    NfServer* server = nullptr;
    coretest::TestMission* mission = nullptr;
    EkWorld* world = nullptr;
    EkRoom* roomA = nullptr;
    EkRoom* roomB = nullptr;
};

// A peer that joined nobody: it hosts nothing and owns nothing of the
// mission's, like a client hearing another player's vehicle.
struct Listener {
    Listener()
    {
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        main->MakeServer();
        mission = new coretest::TestMission(main.get());
        main->SetMission(mission);
        mission->GetWorld()->CreateRoom();
        roomB = mission->GetWorld()->CreateRoom();
    }
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    coretest::TestMission* mission = nullptr;
    EkRoom* roomB = nullptr;
};

} // namespace objtest

#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"

namespace objtest {

inline void Game::Place(Unit* unit, const EkCoord3d& at)
{
    NfEventCoord3d pos(unit->GetUID(), EVENT_SETPOS);
    pos.SetValue(at);
    Send(pos);
    NfEventInteger room(unit->GetUID(), EVENT_SETROOM);
    room.SetValue(roomA->GetRoomId());
    Send(room);
}

} // namespace objtest
