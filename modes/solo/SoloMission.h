#pragma once
#include "voengine/core/console/VoConsole.h"
#include "voengine/mission/VoMission.h"

class VoVehicle;

// Single play: the mission base as it is (it runs the mission the campaign
// chose), closed to other peers, with the player's cheat words.
class SoloMission : public NfMission, public VoCheatCallback {
public:
    SoloMission(NfMain* main, NfMissionInfo* info);
    ~SoloMission() override;

    bool AllowConnections() override { return false; }
    // Acts on the local player's vehicle; nothing while paused or without
    // one. Always true.
    bool CheatCode(unsigned id) override;

    // 0, then 2 and 3 on the way to destroying everything.
    int GetDestroyStep() const { return m_destroyStep; }
    bool IsAutopilotOn() const { return m_autopilot; }

private:
    // The local player's vehicle, null when cheats cannot act.
    VoVehicle* CheatVehicle() const;
    void Message(int text);
    void Refill(VoVehicle* vehicle);
    void DestroyAll();

    int m_destroyStep = 0;
    bool m_autopilot = false;
};
