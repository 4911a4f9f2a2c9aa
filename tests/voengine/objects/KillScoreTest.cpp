// Who is credited when a vehicle dies.
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/objects/VoKillScore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Stats = std::vector<std::string>;

// Feeds hand-filled victims to VoKillScore::Decide and checks the three things it returns: the
// list of statistics events, the kill message and the pickup to drop. Nothing here needs a running
// game, since the victim carries all facts about the killer, the teams and the local player, and
// the random number is passed in. The statistics are turned into short strings so that a whole
// list compares in one step. A code without a name here becomes "?", which matches no expected
// list.
std::string Name(uint32_t code)
{
    switch (code) {
    case EVENT_PLAYER_ADDFRAGS: return "frags";
    case EVENT_KILLED: return "killed";
    case EVENT_PLAYER_STAT_PKILL: return "pkill";
    case EVENT_PLAYER_STAT_ACKILL: return "ackill";
    case EVENT_PLAYER_STAT_GUKILL: return "gukill";
    case EVENT_PLAYER_STAT_WUKILL: return "wukill";
    case EVENT_PLAYER_STAT_OTHERKILL: return "otherkill";
    case EVENT_PLAYER_STAT_PDEATH: return "pdeath";
    case EVENT_PLAYER_STAT_DEATH: return "death";
    case EVENT_PLAYER_STAT_FRIENDKILL: return "friendkill";
    default: return "?";
    }
}

// Each entry becomes its name and the player, such as "pkill 5", and frags add their value, as in
// "frags 5 1". A killed entry drops its player, and the values of the other codes are left out, so
// a wrong number there would not show.
Stats Flatten(const VoKillScore& s)
{
    Stats out;
    for (const VoKillScore::Stat& st : s.stats) {
        std::string line = Name(st.code);
        if (st.code != EVENT_KILLED)
            line += " " + std::to_string(st.player);
        if (st.code == EVENT_PLAYER_ADDFRAGS)
            line += " " + std::to_string(st.value);
        out.push_back(line);
    }
    return out;
}

class VoKillScoreTest : public ::testing::Test {
protected:
    // No texts: the statistics and pickups do not depend on them.
    NfZone texts;
};

} // namespace

// The top byte of the killer's id is its owner: 0x05000010 belongs to player 5 and 0xFE000010 to
// the mission. An id of 0 means there was no attacker.
TEST_F(VoKillScoreTest, StatisticsByGameAndOwner)
{
    struct Case {
        const char* what;
        bool multiplayer;
        unsigned victimOwner;
        unsigned killerUid;
        bool killerExists;
        int killerTeam;
        VoKillScore::Kind kind;
        Stats want;
    };
    // The victim's team is never set, so it keeps its default, and the killer's team decides
    // between enemy and friend: in single player team 1 earns "gukill 1" and team 0 "friendkill
    // 1". If the killer no longer exists its team does not count, and the kill is credited as one
    // of an enemy. The suicide has killer 0x03000001 and owner 3, the same player, so the frag is
    // taken away.
    const Case cases[] = {
        {"multiplayer: player 3 shot down by player 5", true, 3, 0x05000010, true, 2, VoKillScore::kAir,
         {"frags 5 1", "killed", "pkill 5", "pdeath 3"}},
        {"multiplayer suicide", true, 3, 0x03000001, true, 1, VoKillScore::kAir,
         {"frags 3 -1", "killed", "pdeath 3"}},
        {"multiplayer, killed by a mission unit", true, 3, 0xFE000010, true, 0, VoKillScore::kAir,
         {"killed", "pdeath 3"}},
        {"multiplayer, a mission unit killed by a player", true, 0xFE, 0x05000010, true, 0, VoKillScore::kGround,
         {"killed"}},
        {"single player: an enemy ground unit", false, 0xFE, 0x01000010, true, 1, VoKillScore::kGround,
         {"killed", "gukill 1"}},
        {"single player: an enemy water unit whose killer is gone", false, 0xFE, 0x01000010, false, 0,
         VoKillScore::kWater, {"killed", "wukill 1"}},
        {"single player: own team", false, 0xFE, 0x01000010, true, 0, VoKillScore::kAir,
         {"killed", "friendkill 1"}},
        {"single player: the player dies", false, 1, 0xFE000010, true, 0, VoKillScore::kAir,
         {"killed", "death 1"}},
        {"no attacker credits nobody (multiplayer)", true, 3, 0, false, 0, VoKillScore::kAir,
         {"killed", "pdeath 3"}},
        {"no attacker credits nobody (single player)", false, 0xFE, 0, false, 0, VoKillScore::kOther,
         {"killed"}},
    };
    for (const Case& c : cases) {
        VoKillScore::Victim v;
        v.multiplayer = c.multiplayer;
        v.owner = c.victimOwner;
        v.killerUid = c.killerUid;
        v.killerExists = c.killerExists;
        v.killerTeam = c.killerTeam;
        v.kind = c.kind;
        // The lists are compared in order, so a change in the order of the events fails as well.
        EXPECT_EQ(Flatten(VoKillScore::Decide(v, 0, texts)), c.want) << c.what;
    }
}

// The text is chosen by how far the health lies below zero, and the victim's and the killer's
// names go into it. Health -2 gives the same text as -3 and not that of -1, so a value on a limit
// belongs to the lower step.
TEST_F(VoKillScoreTest, TheKillTextByHealthFillsTwoNames)
{
    NfZone zone;
    ASSERT_TRUE(zone.Load(VO_TEST_SOURCE_DIR "/killtexts.loc"));
    struct Case {
        float health;
        unsigned killer;
        std::string want;
    };
    // In the fifth case victim and killer are both player 3, which selects a text that names the
    // victim alone.
    const Case cases[] = {
        {-1.0f, 0x05000001, "Ann was shot down by Bob"},
        {-2.0f, 0x05000001, "Ann fell to Bob"},   // the comparisons are strict
        {-3.0f, 0x05000001, "Ann fell to Bob"},
        {-5.0f, 0x05000001, "Ann met Bob  "},     // a third %s and a %d read nothing
        {-7.0f, 0x03000001, "Ann downed by himself"},
        {-9.0f, 0x05000001, "---------"},          // entry 138 missing
    };
    for (const Case& c : cases) {
        VoKillScore::Victim v;
        v.owner = 3;
        v.multiplayer = true;
        v.health = c.health;
        v.killerUid = c.killer;
        v.victimName = "Ann";
        v.killerName = "Bob";
        EXPECT_EQ(VoKillScore::Decide(v, 0, zone).message, c.want) << c.health;
    }
    VoKillScore::Victim v;
    v.owner = 3;
    v.killerUid = 0x05000001;
    v.killerName = "Bob";
    // Sixty letters make the finished text longer than a message may be, so it must be cut to
    // exactly kMessageLength characters.
    const std::string longName(60, 'A');
    v.victimName = longName.c_str();
    EXPECT_EQ(VoKillScore::Decide(v, 0, zone).message.size(), VoKillScore::kMessageLength);
    v.killerName = nullptr;
    EXPECT_EQ(VoKillScore::Decide(v, 0, zone).message, "") << "no message without both players";
}

// A null type leaves the choice to the teams, while an empty type, or one that starts with a
// blank, asks for a random pickup.
TEST_F(VoKillScoreTest, ThePickupToDrop)
{
    struct Case {
        const char* what;
        bool multiplayer;
        int team;
        const char* type;
        bool localPrimary;
        int localTeam;
        int rand;
        std::string want;
    };
    // The random number is fixed in each case: 7 gives PuRepairs and 8 gives PuFuel. In
    // multiplayer the victim's team picks the pickup. In the last single player case the victim is
    // on team 2 and the local player on team 1, and the result is PuStar, the same as for team 1
    // in multiplayer. Without a primary actor, or with both on one team, nothing is dropped.
    const Case cases[] = {
        {"set type", true, 0, "PuSpecial", false, 0, 0, "PuSpecial"},
        {"empty type: random", true, 0, "", false, 0, 7, "PuRepairs"},
        {"blank type: random", true, 0, " PuSpecial", false, 0, 8, "PuFuel"},
        {"multiplayer, team 1", true, 1, nullptr, false, 0, 2, "PuStar"},
        {"multiplayer, team 2", true, 2, nullptr, false, 0, 6, "PuCross"},
        {"single player, no primary actor", false, 2, nullptr, false, 0, 2, ""},
        {"single player, the player's own team", false, 2, nullptr, true, 2, 2, ""},
        {"single player, the player's team decides", false, 2, nullptr, true, 1, 3, "PuStar"},
    };
    for (const Case& c : cases) {
        VoKillScore::Victim v;
        v.multiplayer = c.multiplayer;
        v.owner = 0xFE;
        v.team = c.team;
        v.pickupType = c.type;
        v.localHasPrimary = c.localPrimary;
        v.localPrimaryTeam = c.localTeam;
        EXPECT_EQ(VoKillScore::Decide(v, c.rand, texts).pickup, c.want) << c.what;
    }
}
