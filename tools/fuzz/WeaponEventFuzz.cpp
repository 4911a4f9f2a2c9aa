// Feeds arbitrary events to a weapon and to shots, from the host, from the
// weapon's owner and from a third peer (the launch record, the weapon's
// configuration, tech level and ammunition events, and everything else a
// peer may address to them). Anything but a clean refusal or a change
// within bounds (a crash, a sanitizer report, a tech level outside the
// weapon's levels, a shot that is no longer finite) is a finding.
#include "FrameworkFuzzKit.h"
#include "WeaponFuzzRig.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/VoRoot.h"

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

wpfuzz::Rig* g_rig = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    g_rig = new wpfuzz::Rig(new FuzzMain);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const char* fault = g_rig->Feed(data, size))
        fuzzkit::Fail(fault);
    return 0;
}
