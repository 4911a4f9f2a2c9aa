// Feeds arbitrary events to pickups as the host would process them: the
// first byte picks the receiver (a falling pickup in a room, one at rest,
// one in no room), the rest is an event record readdressed to it. After
// every event the pickup takes one 50 ms step. Anything but a clean refusal
// or a sane change (a crash, a sanitizer report, a point or speed that is
// no longer finite, a room the world does not have) is a finding.
#include "FrameworkFuzzKit.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/pickups/VoPickups.h"

#include <cmath>

namespace {

class FuzzMission : public NfMission {
public:
    explicit FuzzMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent*) override {}
};

class Pickup : public VoPickup {
public:
    Pickup(NfUIDHeap* heap, NfMain* main, VoPickupType* type) : VoPickup(heap, main, type)
    {
        m_radius = 0.8f;
        m_acceleration = EkCoord3d(0.0f, -9.82f, 0.0f);
    }
    void Refresh(int64_t elapsed) override { Update(elapsed); }
};

class PickupType : public VoPickupType {
public:
    explicit PickupType(NfDatabase* database) : VoPickupType(database)
    {
        SetName("PuFuzz");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Pickup(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
    bool OnLoad() override { return false; }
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
PickupType* g_type = nullptr;

bool Finite(const EkCoord3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A fresh pickup of the chosen kind for every input, so that one input
// cannot hide behind the state another left.
VoPickup* Make(int kind)
{
    auto* p = static_cast<VoPickup*>(g_type->CreatePublicInstance(g_main->GetCurrentMission()));
    if (!p)
        return nullptr;
    NfEventCoord3d at(p->GetUID(), EVENT_SETPOS);
    at.SetValue(EkCoord3d(1.0f, 2.0f, 3.0f));
    at.Process(g_main);
    if (kind != 2) {
        NfEventInteger room(p->GetUID(), EVENT_SETROOM);
        room.SetValue(g_main->GetCurrentMission()->GetWorld()->GetFirstRoom()->GetRoomId());
        room.Process(g_main);
    }
    if (kind == 1) {
        NfEvent rest(p->GetUID(), EVENT_DEACTIVATE);
        rest.Process(g_main);
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    g_main = new FuzzMain;
    g_type = new PickupType(g_main->GetDatabase());
    g_type->ObtainID();
    g_type->Load();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    NfEvent event(0, EVENT_DELUID);
    if (!NfEvent::Decode(data + 1, size - 1, &event))
        return 0;
    VoPickup* p = Make(data[0] % 3);
    if (!p)
        return 0;
    event.SetTarget(p->GetUID());
    event.Process(g_main);
    p->Update(VoPickup::kStep);
    if (!Finite(p->GetPos()) || !Finite(p->GetSpeed()))
        fuzzkit::Fail("an event left the pickup with a point or speed that is not finite");
    EkRoom* room = p->GetRoom();
    if (room && g_main->GetCurrentMission()->GetWorld()->GetRoomById(room->GetRoomId()) != room)
        fuzzkit::Fail("an event put the pickup in a room the world does not have");
    delete p;
    return 0;
}
