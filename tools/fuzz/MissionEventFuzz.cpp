// Feeds arbitrary events to a mission's triggers and counters: the first
// byte picks the sender (this peer, or another peer that owns one of the
// actors), the rest is an event record, readdressed to the mission and
// processed as the host would; then the triggers are refreshed. Every value
// a trigger reads must lie within the record: anything but a clean refusal
// or a change of state (a crash, a sanitizer report) is a finding.
#include "FrameworkFuzzKit.h"
#include "ek/collision/PhOBB.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"

namespace {

class FuzzMission : public NfMission {
public:
    explicit FuzzMission(NfMain* main) : NfMission(main, nullptr) {}
};

class Body : public NfActor {
public:
    Body(NfUIDHeap* heap, NfMain* main, NfType* type) : NfActor(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    PhOBB GetBody() override { return PhOBB(); }
    EkCoord3d GetPos() override { return EkCoord3d(1.0f, 0.0f, 0.0f); }
    EkRoom* GetRoom() override { return room; }
    EkRoom* room = nullptr;
};

class BodyType : public NfType {
public:
    explicit BodyType(NfDatabase* database) : NfType(database)
    {
        SetName("FuzzBody");
        SetModulePath(kInternal);
        SetTypeID(1);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Body(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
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
    }
};

FuzzMain* g_main = nullptr;

void Make()
{
    NfMission* mission = g_main->GetCurrentMission();
    EkRoom* room = mission->GetWorld()->CreateRoom();
    room->name.SetName("hall");
    auto* type = new BodyType(g_main->GetDatabase());
    auto* me = static_cast<Body*>(type->CreatePublicInstance(g_main->GetServer()->GetLocalPlayer()));
    auto* tank = static_cast<Body*>(type->CreatePublicInstance(mission));
    me->room = tank->room = room;
    NfEventString named(tank->GetUID(), EVENT_SETNAME);
    named.SetString("tank");
    named.Process(g_main);
    NfEventUID fly(g_main->GetServer()->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
    fly.SetUID(me->GetUID());
    fly.Process(g_main);
    NfTriggerList* list = mission->GetTriggerList();
    EkPosition at;
    at.room = room;
    new NfTrigger(g_main, list, NFTRIGGER_PICKEDUP, nullptr, "FuzzBody", nullptr);
    new NfTrigger(g_main, list, NFTRIGGER_STATICSPHERE, "*", at, 2.0f, nullptr);
    new NfTrigger(g_main, list, NFTRIGGER_SPHERE, nullptr, "tank", 2.0f, nullptr);
    new NfTrigger(g_main, list, NFTRIGGER_ROOM, "tank", "hall", nullptr);
    for (NFTRIGGER kind : {NFTRIGGER_KILLED, NFTRIGGER_OPEN, NFTRIGGER_CLOSED, NFTRIGGER_HIT, NFTRIGGER_IDLE,
                           NFTRIGGER_WIMPY})
        new NfTrigger(g_main, list, kind, "tank", nullptr);
    new NfTrigger(g_main, list, NFTRIGGER_SQUADKILLED, 0, 0, nullptr);
    new NfTrigger(g_main, list, NFTRIGGER_CLEARED, nullptr, at, 3.0f, nullptr);
    mission->AddCounter("kills", 0.0f, NFCOUNTER_KILLS);
}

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
    NfEvent event(0, EVENT_DELUID);
    if (!NfEvent::Decode(data + 1, size - 1, &event))
        return 0;
    NfMission* mission = g_main->GetCurrentMission();
    // This peer, the local player, or a peer of its own.
    const unsigned senders[4] = {0, g_main->GetServer()->GetLocalPlayer()->GetID() << 24, 7u << 24, 0xEFu << 24};
    event.SetSender(senders[data[0] & 3]);
    event.SetTarget(TARGET_MISSION);
    mission->ProcessEvent(&event);
    for (NfTrigger* t = mission->GetTriggers(); t; t = t->GetNext()) {
        t->Refresh(16);
        if (t->GetState())
            t->Reset();
    }
    return 0;
}
