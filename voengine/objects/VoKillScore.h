#pragma once
#include <cstdint>
#include <string>
#include <vector>

class NfZone;

// Who gets the credit when a vehicle dies: the frags, the statistics
// events, the mission's kill event, the kill message and the pickup to
// drop, decided from the facts alone (the host sends what it says).
class VoKillScore {
public:
    enum Kind { kAir, kGround, kWater, kOther };
    // The language entries of the kill texts.
    static constexpr int kTeamKillText = 121;
    static constexpr int kSuicideName = 133;
    static constexpr int kFirstKillText = 134;
    // The text field of a message event holds 63 characters.
    static constexpr size_t kMessageLength = 63;

    struct Victim {
        unsigned owner = 0;     // top byte of the victim's uid
        int team = 0;
        float health = 0.0f;
        Kind kind = kOther;
        unsigned killerUid = 0; // the last attacker; 0: nobody
        bool killerExists = false;
        int killerTeam = 0;
        bool multiplayer = false;
        bool localHasPrimary = false;
        int localPrimaryTeam = 0;
        const char* victimName = nullptr; // the players' names, null when absent
        const char* killerName = nullptr;
        const char* pickupType = nullptr;
    };
    struct Stat {
        uint32_t code;   // EVENT_PLAYER_ADDFRAGS, EVENT_KILLED or a statistics code
        unsigned player; // the player it goes to (none for EVENT_KILLED)
        int value;       // the frags for EVENT_PLAYER_ADDFRAGS
    };

    // randValue is one rand() draw (0..32767), used for the pickup.
    static VoKillScore Decide(const Victim& victim, int randValue, const NfZone& texts);

    // The language entry of the HUD line a team kill shows in single
    // player (friendMessage), and how long it stays.
    static constexpr int kFriendKillText = 121;
    static constexpr float kFriendKillSeconds = 5.0f;

    std::vector<Stat> stats;
    bool friendMessage = false;
    std::string message;
    std::string pickup;
};
