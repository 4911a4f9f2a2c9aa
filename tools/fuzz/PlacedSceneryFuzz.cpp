// Feeds level-null user data and event records to the built-in house
// scenery (doors, blinds, windows, flammables, switches, breakables, the
// hatch, the elevator, the mailbox and the ironing board): see
// SceneryFuzzFeed.h for the input's layout. A crash, a sanitizer report or
// a pose that is no longer finite is a finding.
#include "FrameworkFuzzKit.h"
#include "SceneryFuzzFeed.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/mission/VoMission.h"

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
    }
};

FuzzMain* g_main = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    g_main = new FuzzMain;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkRoom* room = g_main->GetCurrentMission()->GetWorld()->GetFirstRoom();
    if (!sceneryfuzz::Feed(g_main, room, data, size))
        fuzzkit::Fail("an event left the scenery in a pose that is not finite");
    return 0;
}
