// The exports the framework binds when it lists and starts single play.
#include "modes/solo/SoloMission.h"
#include "voengine/core/types/NfPlugin.h"

#include <new>

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;
NF_EXPORT char missionName[] = "Solo";
NF_EXPORT unsigned char bMultiplayer = 0;

NF_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info)
{
    return new (std::nothrow) SoloMission(main, info);
}
}
