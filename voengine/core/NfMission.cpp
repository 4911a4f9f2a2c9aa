#include "voengine/core/NfMission.h"

#include "voengine/core/NfEngine.h"
#include "voengine/core/NfMain.h"
#include "voengine/core/NfServer.h"

namespace {
NfTimeHeap* GameTime(NfMain* main)
{
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine ? engine->GetTimeHeap() : nullptr;
}
NfServer* Server(NfMain* main) { return main ? main->GetServer() : nullptr; }
} // namespace

NfMission::NfMission(NfMain* main, NfMissionInfo* info)
    : NfTimeDependant(GameTime(main)), NfUIDHeap(Server(main), 254, Server(main) && Server(main)->IsLocal()),
      m_info(info), m_main(main)
{
}

NfMission::~NfMission() { FreeUIDs(); }

void NfMission::ProcessPlayerEvent(NfEvent*) {}
