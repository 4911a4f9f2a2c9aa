// A multiplayer mode module with every export; it counts the calls of its
// window entries and the missions it made.
#include "voengine/core/NfMission.h"

#define VO_EXPORT __attribute__((visibility("default")))

namespace {
class VersusMission : public NfMission {
public:
    VersusMission(NfMain* main, NfMissionInfo* info) : NfMission(main, info) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent*) override {}
};
} // namespace

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT char missionName[] = "Versus Test";
VO_EXPORT unsigned char bMultiplayer = 1;
VO_EXPORT int missionsMade = 0;
VO_EXPORT int setupCalls = 0;
VO_EXPORT int infoCalls = 0;

VO_EXPORT NfMission* missionCreate(NfMain* main, NfMissionInfo* info)
{
    ++missionsMade;
    return new VersusMission(main, info);
}

VO_EXPORT void setupServer() { ++setupCalls; }
VO_EXPORT void showInfo() { ++infoCalls; }
}
