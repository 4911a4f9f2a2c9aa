// Feeds arbitrary events to the pickup plug-in's pickups as the host would
// process them: the first byte picks the type (in the plug-in's order), the
// second who sent it (nobody, the mission, another peer's player), the rest
// is an event record readdressed to a fresh pickup of that type in a room.
// After every event the pickup takes one 50 ms step. Anything but a clean
// refusal or a sane change (a crash, a sanitizer report, a point that is no
// longer finite, a spawn point that took a delay below a second or a type
// that makes no pickups) is a finding.
#include "FrameworkFuzzKit.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "types/pickups/PuSpawn.h"
#include "types/pickups/PuType.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"

#include <cmath>
#include <vector>

namespace {

class FuzzMission : public NfMission {
public:
    explicit FuzzMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent*) override {}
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
std::vector<PuType*> g_types;

bool Finite(const EkCoord3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

const unsigned kSenders[] = {0u, TARGET_MISSION, 5u << 24};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    g_main = new FuzzMain;
    for (int i = 0; i < kPuRowCount; ++i) {
        auto* type = new PuType(g_main->GetDatabase(), kPuRows[i]);
        type->SetModulePath(NfType::kInternal);
        type->GetDependencies()->VerifyFiles();
        type->ObtainID();
        g_types.push_back(type);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    NfEvent event(0, EVENT_DELUID);
    if (!NfEvent::Decode(data + 2, size - 2, &event))
        return 0;
    PuType* type = g_types[data[0] % g_types.size()];
    auto* p = static_cast<PuPickup*>(type->CreatePublicInstance(g_main->GetCurrentMission()));
    if (!p)
        return 0;
    NfEventInteger room(p->GetUID(), EVENT_SETROOM);
    room.SetValue(g_main->GetCurrentMission()->GetWorld()->GetFirstRoom()->GetRoomId());
    room.Process(g_main);
    event.SetTarget(p->GetUID());
    event.SetSender(kSenders[data[1] % 3]);
    event.Process(g_main);
    p->Refresh(VoPickup::kStep);
    if (!Finite(p->GetPos()))
        fuzzkit::Fail("an event left the pickup at a point that is not finite");
    if (auto* spawn = dynamic_cast<PuSpawn*>(p)) {
        const float delay = spawn->GetDelay();
        if (delay != 0.0f && !(delay >= PuSpawn::kMinDelay))
            fuzzkit::Fail("the spawn point took a delay below a second or not a number");
        if (spawn->GetSpawnType() && !dynamic_cast<VoPickupType*>(spawn->GetSpawnType()))
            fuzzkit::Fail("the spawn point took a type that makes no pickups");
        if (NfUID* made = g_main->GetServer()->GetUID(spawn->GetLastSpawned()))
            delete made;
    }
    delete p;
    return 0;
}
