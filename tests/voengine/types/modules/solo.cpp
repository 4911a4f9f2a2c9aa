// A single-player mode module whose mission is the framework's mission base
// as it is: the script named by "mission" loads the level and places the
// start positions.
#include "voengine/mission/NfMission.h"

#define VO_EXPORT __attribute__((visibility("default")))

namespace {
class SoloMission : public NfMission {
public:
    SoloMission(NfMain* main, NfMissionInfo* info) : NfMission(main, info) {}
};
} // namespace

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT char missionName[] = "Solo Test";

VO_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info) { return new SoloMission(main, info); }
}
