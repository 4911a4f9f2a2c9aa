// A multiplayer mode module with every export; it counts the calls of its
// window entries and the missions it made, and shows the chat lines that
// reach its mission on the console.
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventString128.h"
#include "voengine/core/event/NfEventString256.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/types/NfPlugin.h"

#define VO_EXPORT __attribute__((visibility("default")))

namespace {
class VersusMission : public NfMission {
public:
    VersusMission(NfMain* main, NfMissionInfo* info) : NfMission(main, info) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    // It loads no level: players may join at any time.
    bool AllowConnections() override { return true; }
    void ProcessEvent(NfEvent* event) override
    {
        if (event->GetType() != EVENT_MESSAGE)
            return;
        // A chat line comes in the shortest text event it fits.
        const char* text = nullptr;
        if (const NfEventString256* e = event->As<NfEventString256>())
            text = e->GetString();
        else if (const NfEventString128* e = event->As<NfEventString128>())
            text = e->GetString();
        else if (const NfEventString* e = event->As<NfEventString>())
            text = e->GetString();
        if (text)
            GetMain()->Write("%s\n", text);
    }
};
} // namespace

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT char missionName[] = "Versus Test";
VO_EXPORT unsigned char bMultiplayer = 1;
VO_EXPORT int missionsMade = 0;
VO_EXPORT int setupCalls = 0;
VO_EXPORT int infoCalls = 0;

VO_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info)
{
    ++missionsMade;
    return new VersusMission(main, info);
}

VO_EXPORT VoWindow* setupServer()
{
    ++setupCalls;
    return nullptr;
}
VO_EXPORT VoWindow* showInfo()
{
    ++infoCalls;
    return nullptr;
}
}
