// Feeds arbitrary events to the dogfight mode's mission on a host, as peers
// send them: announcements and chat lines of any size, kill reports, the
// mode's own end and restart, the local player's attacks (see
// tests/modes/ModeEventFeed.h).
#include "FrameworkFuzzKit.h"
#include "ModeEventFeed.h"
#include "modes/dogfight/DogfightMission.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace {

class FuzzMain : public NfMain {
public:
    FuzzMain() : NfMain(VoAssembly::MakeLayers())
    {
        m_server = new NfServer(this);
        m_server->Connect("fuzz", true);
        m_engine = new NfEngine(this);
        m_database = new NfDatabase(this);
        m_mission = mission = new DogfightMission(this, nullptr);
        GetConsole()->Execute("set dogfight_fraglimit 1");
    }
    DogfightMission* mission;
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
    modefeed::Feed(g_main, g_main->mission, data, size);
    return 0;
}
