// The exports the framework binds when it lists and starts single play.
#include "modes/solo/SoloMission.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <new>

#define VO_EXPORT __attribute__((visibility("default")))

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT char missionName[] = "Solo";
VO_EXPORT unsigned char bMultiplayer = 0;

VO_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info)
{
    return new (std::nothrow) SoloMission(main, info);
}
}
