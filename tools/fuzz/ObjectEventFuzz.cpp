// Feeds arbitrary events to the game objects' handlers: the first byte
// picks the receiver (a vehicle owned here, a vehicle of the mission, an
// interactive object), the rest is an event record, readdressed to it and
// processed as the host would. Every length, number and name a handler
// reads must be checked: anything but a clean refusal or a sane change (a
// crash, a sanitizer report, a position that is no longer finite) is a
// finding.
#include "FrameworkFuzzKit.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/mission/VoMission.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/scenery/VoScenery.h"
#include "voengine/objects/vehicles/VoVehicles.h"

#include <cmath>

namespace {

class FuzzMission : public NfMission {
public:
    explicit FuzzMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent*) override {}
};

class Unit : public VoVehicle {
public:
    Unit(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type) { m_body.mass = 1.0; }
    bool IsAirCraft() override { return true; }
};

class UnitType : public VoVehicleType {
public:
    explicit UnitType(NfDatabase* database) : VoVehicleType(database, "AcFuzz") { SetModulePath(kInternal); }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Unit(heap, main, this); }
    bool Load() override { return true; }
    bool IsLastTypeOfModule() override { return false; }
};

class Box : public VoInteractive {
public:
    Box(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type) : VoInteractive(heap, main, type) {}
};

class BoxType : public VoInteractiveType {
public:
    explicit BoxType(NfDatabase* database) : VoInteractiveType(database, nullptr)
    {
        SetName("IaFuzz");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Box(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
};

class FuzzMain : public NfMain {
public:
    FuzzMain() : NfMain(VoAssembly::MakeLayers())
    {
        m_server = new NfServer(this);
        m_server->Connect("fuzz", true);
        m_engine = new NfEngine(this);
        m_database = new NfDatabase(this);
        m_mission = new FuzzMission(this);
        m_mission->GetWorld()->CreateRoom();
        m_mission->GetWorld()->CreateRoom();
    }
};

FuzzMain* g_main = nullptr;
NfTypeInstance* g_targets[3] = {};

void Make()
{
    NfDatabase* database = g_main->GetDatabase();
    UnitType* unit = new UnitType(database);
    unit->ObtainID();
    BoxType* box = new BoxType(database);
    box->ObtainID();
    g_targets[0] = unit->CreatePublicInstance(g_main->GetServer()->GetLocalPlayer());
    g_targets[1] = unit->CreatePublicInstance(g_main->GetCurrentMission());
    g_targets[2] = box->CreatePublicInstance(g_main->GetServer()->GetLocalPlayer());
}

bool Finite(const EkCoord3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    g_main = new FuzzMain;
    Make();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    NfTypeInstance* target = g_targets[data[0] % 3];
    if (!target)
        return 0;
    NfEvent event(0, EVENT_DELUID);
    if (!NfEvent::Decode(data + 1, size - 1, &event))
        return 0;
    event.SetTarget(target->GetUID());
    event.Process(g_main);
    NfActor* actor = target->IsActor();
    if (actor && !Finite(actor->GetPos()))
        fuzzkit::Fail("an event left the object at a position that is not finite");
    // A tick after every event: what was taken must also run.
    NfEventInt64 tick(target->GetUID(), EVENT_REFRESH_LOCAL);
    tick.SetValue(12);
    tick.Process(g_main);
    return 0;
}
