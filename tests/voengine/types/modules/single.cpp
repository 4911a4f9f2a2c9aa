// A single-player mode module (no bMultiplayer) whose missionCreate fails
// and which has no setup window.
#include "voengine/mission/NfMission.h"

#define VO_EXPORT __attribute__((visibility("default")))

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT char missionName[] = "Single Test";
VO_EXPORT int showCalls = 0;

VO_EXPORT NfMissionHost* missionCreate(NfMain*, NfMissionInfo*) { return nullptr; }
VO_EXPORT void showInfo() { ++showCalls; }
}
