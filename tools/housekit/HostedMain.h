#pragma once

// The framework without a window or a render driver: the data root's
// packages, the type database, the engine and a hosted game of one player.
// The benchmarks that fly aircraft through the house run in it.
#include "voengine/core/root/NfMain.h"

#include "voengine/mission/NfMission.h"

class HostedMain : public NfMain {
public:
    HostedMain();

    // Loads "Packlist.ini" from the current folder and hosts the game;
    // false where the host cannot be made.
    bool Open();
    // Takes the mission; Close deletes it.
    void SetMission(NfMission* mission) { m_mission = mission; }
    // The players' objects go before the mission's world.
    void Close();
};
