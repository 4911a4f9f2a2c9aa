// Feeds weapon events (213 to 223) with any payload to every weapon of the
// weapon plug-in on a remote player's vehicle and to its shots, from the
// host, from the weapons' own peer and from a third peer. Anything but a
// clean refusal or a change within bounds (a crash, a sanitizer report, a
// level outside 0..4, a tesla chain past its eight links, a shot that is no
// longer finite) is a finding.
#include "FrameworkFuzzKit.h"
#include "ProjectilesFuzzRig.h"

#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/mission/VoMission.h"

#include <cstdlib>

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

wpplugfuzz::Rig* g_rig = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    // The weapons load their models and pictures from a data root of this
    // process.
    char folder[] = "/tmp/vo_fuzz_projectiles_XXXXXX";
    if (!mkdtemp(folder))
        fuzzkit::Fail("no scratch folder for the weapon content");
    pl::SetDataRoot(folder);
    if (!wpplugfuzz::WriteContent(folder))
        fuzzkit::Fail("the weapon content could not be written");
    g_rig = new wpplugfuzz::Rig(new FuzzMain);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const char* fault = g_rig->Feed(data, size))
        fuzzkit::Fail(fault);
    return 0;
}
