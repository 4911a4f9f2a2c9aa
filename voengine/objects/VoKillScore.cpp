/*
 * Decides what a kill leads to without sending anything: the statistics events, the message text
 * and the pickup to drop are returned in one result. Owners are compared by the top byte of a uid,
 * with the mission's owner treated apart from players. The random value comes from the caller, so
 * equal input gives an equal result.
 */
#include "voengine/objects/VoKillScore.h"

#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventTarget.h"
#include "voengine/core/console/NfTextFormat.h"
#include "voengine/core/console/NfZone.h"

namespace {

constexpr unsigned kMission = NfTargetOwner(TARGET_MISSION);

const char* RandomPickup(int randValue, int team)
{
    // Remainders 0 and 1 give repairs and fuel; the other five give the team's own pickup.
    switch (randValue % 7) {
    case 0:
        return "PuRepairs";
    case 1:
        return "PuFuel";
    default:
        return team == 1 ? "PuStar" : "PuCross";
    }
}

int TextByHealth(float health)
{
    // Lower health picks a later text: -5 gives 136, and exactly -2 already gives 135.
    if (health > -2.0f)
        return 134;
    if (health > -4.0f)
        return 135;
    if (health > -6.0f)
        return 136;
    if (health > -8.0f)
        return 137;
    return 138;
}

} // namespace

VoKillScore VoKillScore::Decide(const Victim& v, int randValue, const NfZone& texts)
{
    VoKillScore out;
    const unsigned V = v.owner;
    // Without an attacker nobody is credited: owner 0 is no player.
    const bool hasKiller = v.killerUid != 0;
    // The owner is the uid's top byte: 0x05000012 belongs to owner 5.
    const unsigned K = v.killerUid >> 24;

    // Killing something of one's own costs a frag; kills by or of the mission's objects count for
    // nobody.
    if (v.multiplayer && hasKiller && K != kMission && V != kMission)
        out.stats.push_back({EVENT_PLAYER_ADDFRAGS, K, K == V ? -1 : 1});
    out.stats.push_back({EVENT_KILLED, 0, 0});

    // Stays 0 when no death is to be counted. The mission check further down also drops the code
    // for victims the mission owns.
    uint32_t victimCode = 0;
    if (v.multiplayer) {
        if (hasKiller && K == kMission) {
            victimCode = EVENT_PLAYER_STAT_PDEATH;
        } else if (V != kMission) {
            if (hasKiller && K != V)
                out.stats.push_back({EVENT_PLAYER_STAT_PKILL, K, 0});
            victimCode = EVENT_PLAYER_STAT_PDEATH;
        }
    } else {
        victimCode = EVENT_PLAYER_STAT_DEATH;
        if (hasKiller && K != kMission && K != V) {
            // A killer that no longer exists has no team to compare, so its kill is counted by
            // kind instead of as a friendly one.
            if (v.killerExists && v.killerTeam == v.team) {
                out.friendMessage = true;
                out.stats.push_back({EVENT_PLAYER_STAT_FRIENDKILL, K, 0});
            } else {
                // Indexed directly by v.kind, which must therefore lie in 0 to 3, in this order.
                const uint32_t byKind[] = {EVENT_PLAYER_STAT_ACKILL, EVENT_PLAYER_STAT_GUKILL,
                                           EVENT_PLAYER_STAT_WUKILL, EVENT_PLAYER_STAT_OTHERKILL};
                out.stats.push_back({byKind[v.kind], K, 0});
            }
        }
    }
    if (V != kMission && victimCode)
        out.stats.push_back({victimCode, V, 0});

    if (v.victimName && v.killerName && hasKiller) {
        // The same owner on both sides reads as suicide, so the localized word replaces the
        // killer's name.
        const char* killer = K == V ? texts.GetText(kSuicideName) : v.killerName;
        // The format comes from a language file: NfTextFormat fills its
        // conversions from these two names only.
        out.message = NfTextFormat::Format(texts.GetText(TextByHealth(v.health)), {v.victimName, killer});
        if (out.message.size() > kMessageLength)
            out.message.resize(kMessageLength);
    }

    // A named pickup wins; null, empty or starting with a space means none was named. Multiplayer
    // then draws for the victim's team. Single player draws for the local player's team, and only
    // if the victim was of another; otherwise nothing is dropped.
    if (v.pickupType && v.pickupType[0] && v.pickupType[0] != ' ') {
        out.pickup = v.pickupType;
    } else if (v.multiplayer) {
        out.pickup = RandomPickup(randValue, v.team);
    } else if (v.localHasPrimary && v.localPrimaryTeam != v.team) {
        out.pickup = RandomPickup(randValue, v.localPrimaryTeam);
    }
    return out;
}
