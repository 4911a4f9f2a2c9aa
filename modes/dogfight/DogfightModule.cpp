// The exports the framework binds when it lists and starts the dogfight
// mode.
#include "modes/dogfight/DogfightMission.h"
#include "modes/dogfight/DogfightSetup.h"
#include "modes/dogfight/DogfightStatus.h"
#include "voengine/core/types/NfPlugin.h"

#include <new>

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;
NF_EXPORT char missionName[] = "Zovuravu";
NF_EXPORT unsigned char bMultiplayer = 1;

NF_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info)
{
    return new (std::nothrow) DogfightMission(main, info);
}

NF_EXPORT VoWindow* setupServer() { return new (std::nothrow) DogfightSetup; }

NF_EXPORT VoWindow* showInfo() { return DogfightStatus::Show(); }
}
