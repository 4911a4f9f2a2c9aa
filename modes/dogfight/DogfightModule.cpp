// The exports the framework binds when it lists and starts the dogfight
// mode.
#include "modes/dogfight/DogfightMission.h"
#include "modes/dogfight/DogfightSetup.h"
#include "modes/dogfight/DogfightStatus.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <new>

#define VO_EXPORT __attribute__((visibility("default")))

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT char missionName[] = "Zovuravu";
VO_EXPORT unsigned char bMultiplayer = 1;

VO_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info)
{
    return new (std::nothrow) DogfightMission(main, info);
}

VO_EXPORT VoWindow* setupServer() { return new (std::nothrow) DogfightSetup; }

VO_EXPORT VoWindow* showInfo() { return DogfightStatus::Show(); }
}
