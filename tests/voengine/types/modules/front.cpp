// A single-player mode module whose mission is the framework's mission base
// and counts as accomplished from its start: the front end's tests reach
// the mission's end without flying it.
#include "voengine/mission/NfMission.h"

#define VO_EXPORT __attribute__((visibility("default")))

namespace {
class WonMission : public NfMission {
public:
    WonMission(NfMain* main, NfMissionInfo* info) : NfMission(main, info) {}
    bool IsAccomplished() override { return true; }
};
} // namespace

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT char missionName[] = "Won Test";

VO_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info) { return new WonMission(main, info); }
}
