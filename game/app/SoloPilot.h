#pragma once

class NfMain;

// Single play has no aircraft choice in the mission: neither the mode nor the
// mission script places the pilot, so the game program does, each time the
// campaign starts or restarts a mission.
class SoloPilot {
public:
    // When a single-player mission runs on this host with a start position
    // and the local player flies nothing, asks for the player's aircraft at
    // the first start position. True when it asked.
    static bool Place(NfMain& main);
};
