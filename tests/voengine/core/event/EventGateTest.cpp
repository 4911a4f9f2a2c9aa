// The rules for events from other peers, case by case: what a client may
// send the host, and what the host may send a client's framework.
#include "voengine/core/CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventGate.h"
#include "voengine/core/event/NfEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

using Rule = NfEventGate::Rule;

namespace {

// One row is one event as player 2 would send it. The top byte of a target tells whose it is:
// 0x02000001 is object 1 of player 2, 0x03000000 the record of player 3, 0xFE000004 a unit of the
// mission. The lower 24 bits number the object, and 0 there means the owner itself, which is why a
// position sent to 0xFE000000 passes while the same code for 0xFE000001 does not.
struct ClientCase {
    const char* what;
    unsigned target;
    NFEVENT code;
    // Lands in the first four payload bytes. The gate reads them as a player number for the
    // activations and as an object id for EVENT_DELUID: 0x02000005 belongs to the sender and
    // passes, 0x03000005 does not.
    int value; // the payload's integer or id, when it has one
    // The exact rule is compared, not just taken or refused, so an event turned away on the wrong
    // ground fails its row as well.
    Rule rule;
};

// Player 2 sends; player 3 is somebody else.
const ClientCase kClientCases[] = {
    {"mission request", 0xFF000000u, EVENT_MISSION_REQ, 0, NfEventGate::kAccept},
    {"skin for its actor", 0xFF000000u, EVENT_ACTOR_SETSKIN, 0, NfEventGate::kAccept},
    {"console command", 0xFF000000u, EVENT_CONSOLE_CMD, 0, NfEventGate::kConsoleLine},
    {"console variable", 0xFF000000u, EVENT_CONSOLE_VAR, 0, NfEventGate::kConsoleLine},
    {"hosting", 0xFF000000u, EVENT_SERVER, 0, NfEventGate::kFramework},
    {"a mode", 0xFF000000u, EVENT_MAP, 0, NfEventGate::kFramework},
    {"the host's clock", 0xFF000000u, EVENT_TIME_FORCE, 0, NfEventGate::kFramework},
    {"the world container", 0xFC000000u, EVENT_TIME_SET, 0, NfEventGate::kFramework},
    {"type id request", 0xFB000000u, EVENT_TYPE_REQID, 0, NfEventGate::kAccept},
    {"plug-in request", 0xFB000000u, EVENT_TYPE_REQDLL, 0, NfEventGate::kAccept},
    {"type id answer", 0xFB000000u, EVENT_TYPE_SETID, 0, NfEventGate::kFramework},
    {"id flush", 0xFB000000u, EVENT_DATABASE_FLUSHIDS, 0, NfEventGate::kIdFlush},
    {"admission", 0xFD000000u, EVENT_PLAYER_REQ, 0, NfEventGate::kAccept},
    {"leaving", 0xFD000000u, EVENT_PLAYER_DESTROY, 0, NfEventGate::kAccept},
    {"own deletion", 0xFD000000u, EVENT_DELUID, 0x02000005, NfEventGate::kAccept},
    {"other's deletion", 0xFD000000u, EVENT_DELUID, 0x03000005, NfEventGate::kForeignObject},
    {"mission object deletion", 0xFD000000u, EVENT_DELUID, int(0xFE000005u), NfEventGate::kForeignObject},
    {"player creation", 0xFD000000u, EVENT_PLAYER_CREATE, 2, NfEventGate::kPlayerCreate},
    {"own activation", 0xFD000000u, EVENT_PLAYER_ACTIVATE, 2, NfEventGate::kAccept},
    {"other's activation", 0xFD000000u, EVENT_PLAYER_ACTIVATE, 3, NfEventGate::kActivateOther},
    {"other's deactivation", 0xFD000000u, EVENT_PLAYER_DEACTIVATE, 1, NfEventGate::kActivateOther},
    {"mission event", 0xFE000000u, EVENT_MESSAGE, 0, NfEventGate::kAccept},
    {"hit on a mission unit", 0xFE000004u, EVENT_APPLYDAMAGE, 0, NfEventGate::kHostDecides},
    {"moving a mission unit", 0xFE000004u, EVENT_SETPOS, 0, NfEventGate::kForeignObject},
    {"moving the mission's first unit", 0xFE000001u, EVENT_SETPOS, 0, NfEventGate::kForeignObject},
    {"a place told to the mission itself", 0xFE000000u, EVENT_SETPOS, 0, NfEventGate::kAccept},
    {"own record", 0x02000000u, EVENT_PLAYER_NAME_SET, 0, NfEventGate::kAccept},
    {"local record", 0xF0000000u, EVENT_PLAYER_TEAM_SET, 0, NfEventGate::kAccept},
    {"other's record", 0x03000000u, EVENT_PLAYER_ADDFRAGS, 1, NfEventGate::kOtherPlayer},
    {"other's statistics", 0x01000000u, EVENT_PLAYER_STAT_PKILL, 0, NfEventGate::kOtherPlayer},
    {"other's state asked", 0x03000000u, EVENT_INIT_REQ, 0, NfEventGate::kAccept},
    {"own actor moved", 0x02000001u, EVENT_SETPOS, 0, NfEventGate::kAccept},
    {"own actor for itself", 0x02000001u, EVENT_ACTOR_ACTIVATE, 2, NfEventGate::kAccept},
    {"own actor for another", 0x02000001u, EVENT_ACTOR_ACTIVATE, 3, NfEventGate::kActivateOther},
    {"other's actor hit", 0x03000001u, EVENT_APPLYDAMAGE, 0, NfEventGate::kHostDecides},
    {"other's actor moved", 0x03000001u, EVENT_SETPOS, 0, NfEventGate::kForeignObject},
    {"other's actor killed", 0x03000001u, EVENT_ACTOR_KILL, 0, NfEventGate::kForeignObject},
    {"other's actor taken", 0x03000001u, EVENT_ACTOR_ACTIVATE, 2, NfEventGate::kForeignObject},
    {"other's vehicle state", 0x03000001u, NFEVENT(EVENT_CUSTOM), 0, NfEventGate::kForeignObject},
    {"other's computer pilot", 0x03000001u, EVENT_AI_ACTIVATE, 0, NfEventGate::kForeignObject},
    // Both ranges of computer-pilot orders, at their ends and one past them.
    {"before the pilot's state", 0x03000001u, EVENT_SETDIMENSION, 0, NfEventGate::kForeignObject},
    {"the pilot's state", 0x03000001u, EVENT_AI_STATE, 0, NfEventGate::kForeignObject},
    {"the pilot's last order", 0x03000001u, EVENT_AI_FOLLOW, 0, NfEventGate::kForeignObject},
    {"a squad called", 0x03000001u, EVENT_CALL_SQUAD, 0, NfEventGate::kAccept},
    {"a scenery part raised", 0x03000001u, EVENT_IA_UP, 0, NfEventGate::kAccept},
    {"the pilot's tasks dropped", 0x03000001u, EVENT_AI_DROP_TASKS, 0, NfEventGate::kForeignObject},
    {"a pilot's wimpy report", 0x03000001u, EVENT_AI_WIMPY, 0, NfEventGate::kAccept},
    {"nobody", 0x00001234u, EVENT_SETPOS, 0, NfEventGate::kAccept},
};

} // namespace

// The target alone does not settle a verdict; the code has its say too. For the same foreign
// aircraft 0x03000001, EVENT_CALL_SQUAD is accepted, EVENT_APPLYDAMAGE is left to the host and
// EVENT_SETPOS is refused as a foreign object. A new event code therefore needs a row for an own
// target and one for a foreign target.
TEST(VoEventGate, AClientChangesOnlyWhatItOwns)
{
    for (const ClientCase& c : kClientCases) {
        // A fresh record for each row, because FromClient may rewrite the target it is given. One
        // class serves all codes: its 25 bytes are fewer than the 29 a position needs, yet moving
        // the own actor is accepted, so the gate does not check the length of a payload its rule
        // has no use for.
        NfEvent2Integers e(c.target, c.code);
        e.SetFirst(c.value);
        e.SetSender(2u << 24);
        // The player number is handed over apart from the sender field of the record, and both say
        // player 2 here.
        EXPECT_EQ(NfEventGate::FromClient(&e, 2), c.rule) << c.what;
    }
}

// Here the payload values matter. Of all damage a client reports, only that to its own aircraft
// passes, and only when the amount is a number not below zero and the source is that same aircraft
// or 0. So 0.0 passes and -0.001 does not; source 0x02000001 passes and 0x02000000, the sender's
// own record, does not.
TEST(VoEventGate, OnlyTheHostDecidesScoresKillsDamageAndHealth)
{
    // A NaN compares false with everything, so a check written only as "amount < 0" would let it
    // through. The rows with it hold the gate to an explicit test.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Infinity is greater than zero and is not a NaN, so it takes a finiteness test to stop the
    // push that carries it.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // A factory instead of an event, since the rows need payload classes of different lengths.
        // The event is built when its row is run and belongs to the loop.
        std::function<std::unique_ptr<NfEvent>()> make;
        Rule rule;
    };
    // Returns a second lambda that builds the event later. It captures by value because the
    // parameters are gone by the time the loop calls it; a capture by reference would dangle. The
    // four makers below work the same way.
    auto integer = [](unsigned target, NFEVENT code, int value) {
        return [=] {
            auto e = std::make_unique<NfEventInteger>(target, code);
            e->SetValue(value);
            // Giving the pointer up as NfEvent hides the payload class but loses no bytes, so the
            // gate has to find the payload from the code and the length of the record.
            return std::unique_ptr<NfEvent>(std::move(e));
        };
    };
    // Serves setting, boosting and giving health, which all carry one float. The order of the
    // checks shows in the results: setting another's health to 0 is a foreign object, setting
    // one's own to 1000 is for the host, and giving health is for the host whoever receives it.
    auto health = [](unsigned target, NFEVENT code, float value) {
        return [=] {
            auto e = std::make_unique<NfEventFloat>(target, code);
            e->SetValue(value);
            return std::unique_ptr<NfEvent>(std::move(e));
        };
    };
    // A source of 0 means that nobody is named. Naming player 3's aircraft as the source of the
    // own crash turns an accepted event into one for the host, since it would credit somebody else
    // with the damage.
    auto damage = [](unsigned target, float amount, unsigned source) {
        return [=] {
            auto e = std::make_unique<NfEventDamage>(target, EVENT_APPLYDAMAGE);
            e->SetDamage(amount);
            e->SetSourceUID(source);
            return std::unique_ptr<NfEvent>(std::move(e));
        };
    };
    // The push is what varies; the point stays at its default. Mission units, own objects and
    // targets that belong to nobody may be pushed by a client, another player's aircraft may not,
    // and a NaN or infinite component spoils even a permitted target.
    auto impulse = [](unsigned target, EkCoord3d push) {
        return [=] {
            auto e = std::make_unique<NfEventImpulse>(target, EVENT_APPLYIMPULSE);
            e->SetPoint(EkCoord3d());
            e->SetImpulse(push);
            return std::unique_ptr<NfEvent>(std::move(e));
        };
    };
    // The flag is true in each row, so only the target decides: the own actor is left to the host,
    // while one of another player or of the mission is refused as foreign.
    auto kill = [](unsigned target) {
        return [=] {
            auto e = std::make_unique<NfEventBoolean>(target, EVENT_ACTOR_KILL);
            e->SetValue(true);
            return std::unique_ptr<NfEvent>(std::move(e));
        };
    };
    // Player 2 sends; 0x02000001 is its aircraft, 0x03000001 player 3's,
    // 0xFE000004 a unit of the mission.
    const Case cases[] = {
        {"1000 frags for itself", integer(0x02000000u, EVENT_PLAYER_ADDFRAGS, 1000), NfEventGate::kHostDecides},
        {"its own frags through the local record", integer(0xF0000000u, EVENT_PLAYER_ADDFRAGS, 1),
         NfEventGate::kHostDecides},
        {"a kill to its statistics", integer(0x02000000u, EVENT_PLAYER_STAT_PKILL, 0), NfEventGate::kHostDecides},
        {"a team kill to its statistics", integer(0x02000000u, EVENT_PLAYER_STAT_FRIENDKILL, 0),
         NfEventGate::kHostDecides},
        {"a death taken off", integer(0x02000000u, EVENT_PLAYER_STAT_DEATH, -1), NfEventGate::kHostDecides},
        {"its team", integer(0x02000000u, EVENT_PLAYER_TEAM_SET, 1), NfEventGate::kAccept},
        {"a kill told to the mission", integer(0xFE000000u, EVENT_KILLED, 0x03000001), NfEventGate::kHostDecides},
        {"other's health to 0", health(0x03000001u, EVENT_HEALTH_SET, 0.0f), NfEventGate::kForeignObject},
        {"own health to 1000", health(0x02000001u, EVENT_HEALTH_SET, 1000.0f), NfEventGate::kHostDecides},
        {"own health boosted", health(0x02000001u, EVENT_HEALTH_BOOST, 1000.0f), NfEventGate::kHostDecides},
        {"health given to itself", health(0x02000001u, EVENT_APPLYHEALTH, 50.0f), NfEventGate::kHostDecides},
        {"health given to another", health(0x03000001u, EVENT_APPLYHEALTH, 50.0f), NfEventGate::kHostDecides},
        {"other's actor killed", kill(0x03000001u), NfEventGate::kForeignObject},
        {"own actor killed", kill(0x02000001u), NfEventGate::kHostDecides},
        {"a mission unit killed", kill(0xFE000004u), NfEventGate::kForeignObject},
        {"1000 damage to another", damage(0x03000001u, 1000.0f, 0x02000001u), NfEventGate::kHostDecides},
        {"NaN damage to another", damage(0x03000001u, kNaN, 0), NfEventGate::kHostDecides},
        {"-1e9 damage to another", damage(0x03000001u, -1e9f, 0), NfEventGate::kHostDecides},
        {"damage to a mission unit", damage(0xFE000004u, 10.0f, 0x02000001u), NfEventGate::kHostDecides},
        {"own crash", damage(0x02000001u, 1000.0f, 0x02000001u), NfEventGate::kAccept},
        {"own crash without a source", damage(0x02000001u, 5.0f, 0), NfEventGate::kAccept},
        {"own crash of no damage", damage(0x02000001u, 0.0f, 0), NfEventGate::kAccept},
        {"own crash blamed on another", damage(0x02000001u, 1000.0f, 0x03000001u), NfEventGate::kHostDecides},
        {"own aircraft healed by negative damage", damage(0x02000001u, -0.001f, 0), NfEventGate::kHostDecides},
        {"own aircraft hit by NaN", damage(0x02000001u, kNaN, 0), NfEventGate::kHostDecides},
        {"own player record as the source", damage(0x02000001u, 1.0f, 0x02000000u), NfEventGate::kHostDecides},
        {"a bump of a mission unit", impulse(0xFE000004u, EkCoord3d(1.0f, 0.0f, 0.0f)), NfEventGate::kAccept},
        {"a bump of its own", impulse(0x02000001u, EkCoord3d(0.0f, 2.0f, 0.0f)), NfEventGate::kAccept},
        {"a bump of nothing", impulse(0x00001234u, EkCoord3d(0.0f, 1.0f, 0.0f)), NfEventGate::kAccept},
        {"a bump of player 1's aircraft", impulse(0x01000001u, EkCoord3d(1.0f, 0.0f, 0.0f)),
         NfEventGate::kHostDecides},
        {"a push of another's aircraft", impulse(0x03000001u, EkCoord3d(1.0f, 0.0f, 0.0f)),
         NfEventGate::kHostDecides},
        {"a NaN push of a mission unit", impulse(0xFE000004u, EkCoord3d(kNaN, 0.0f, 0.0f)),
         NfEventGate::kHostDecides},
        {"an endless push of its own", impulse(0x02000001u, EkCoord3d(0.0f, kInf, 0.0f)),
         NfEventGate::kHostDecides},
    };
    for (const Case& c : cases) {
        // The row owns this event until the end of the pass, and the gate only borrows it through
        // the raw pointer.
        std::unique_ptr<NfEvent> e = c.make();
        e->SetSender(2u << 24);
        EXPECT_EQ(NfEventGate::FromClient(e.get(), 2), c.rule) << c.what;
    }
}

// The number must be checked as a whole, before it is shifted into a target. 0x1EF shifted by 24
// loses its high bit and gives 0xEF000000, the same as player 239, and -1 gives 0xFF000000, the
// framework's target. 0 and 0xF0 lie just outside the two ends, 0xF0 being the local player's
// prefix.
TEST(VoEventGate, SendersArePlayersOneToTwoHundredThirtyNine)
{
    struct Case {
        int player;
        Rule rule;
    };
    const Case cases[] = {
        {1, NfEventGate::kAccept},           {0xEF, NfEventGate::kAccept},
        {0, NfEventGate::kOtherPlayer},      {0xF0, NfEventGate::kOtherPlayer},
        {-1, NfEventGate::kOtherPlayer},     {0x1EF, NfEventGate::kOtherPlayer},
    };
    for (const Case& c : cases) {
        // Its own aircraft moved, and its own record named.
        NfEventCoord3d move((unsigned(c.player) << 24) | 1u, EVENT_SETPOS);
        // The sender agrees with the target even for the bad numbers, so a refusal can only come
        // from the range.
        move.SetSender(unsigned(c.player) << 24);
        EXPECT_EQ(NfEventGate::FromClient(&move, c.player), c.rule) << "player " << c.player;
        // No sender is set on this one and it passes for players 1 and 239 all the same: the gate
        // goes by the number it is given.
        NfEventString name(unsigned(c.player) << 24, EVENT_PLAYER_NAME_SET);
        name.SetString("Pilot");
        EXPECT_EQ(NfEventGate::FromClient(&name, c.player), c.rule) << "player " << c.player;
    }
    // A null event gets a refusal, not a crash.
    EXPECT_EQ(NfEventGate::FromClient(nullptr, 2), NfEventGate::kOtherPlayer);
}

// A record that does not carry what its code needs (the bare header) is
// never taken where the rule reads its payload.
TEST(VoEventGate, RecordsShorterThanTheirCodeNeedsAreNotTaken)
{
    // No column for a payload here, because there is none. Each rule expected is the one for a
    // payload that names the wrong owner or a bad value: a missing proof counts as a failed one.
    struct Case {
        const char* what;
        unsigned target;
        NFEVENT code;
        Rule rule;
    };
    const Case cases[] = {
        {"own crash", 0x02000001u, EVENT_APPLYDAMAGE, NfEventGate::kHostDecides},
        {"a bump of its own", 0x02000001u, EVENT_APPLYIMPULSE, NfEventGate::kHostDecides},
        {"a bump of a mission unit", 0xFE000004u, EVENT_APPLYIMPULSE, NfEventGate::kHostDecides},
        {"own actor taken", 0x02000001u, EVENT_ACTOR_ACTIVATE, NfEventGate::kActivateOther},
        {"own actor let go", 0x02000001u, EVENT_ACTOR_DEACTIVATE, NfEventGate::kActivateOther},
        {"own activation", 0xFD000000u, EVENT_PLAYER_ACTIVATE, NfEventGate::kActivateOther},
        {"own deletion", 0xFD000000u, EVENT_DELUID, NfEventGate::kForeignObject},
        {"own instance made", 0xFD000000u, EVENT_CREATETYPEINSTANCE, NfEventGate::kForeignObject},
    };
    for (const Case& c : cases) {
        // Seventeen bytes of header and nothing behind them. EVENT_PLAYER_ACTIVATE with a payload
        // of 2 is accepted in the first table; without it there is no player to compare, and the
        // answer is kActivateOther.
        NfEvent bare(c.target, c.code);
        bare.SetSender(2u << 24);
        EXPECT_EQ(NfEventGate::FromClient(&bare, 2), c.rule) << c.what;
    }
}

TEST(VoEventGate, TheHostsOwnScoresAndHitsReachItsClients)
{
    // What the host decided passes on every client unchanged.
    for (NFEVENT code : {EVENT_PLAYER_ADDFRAGS, EVENT_PLAYER_STAT_PDEATH, EVENT_HEALTH_SET, EVENT_ACTOR_KILL,
                         EVENT_APPLYDAMAGE, EVENT_APPLYIMPULSE}) {
        // Player 3's actor is the target for all six codes. From a client the damage, the kill and
        // the health would be refused for it; from the host they pass.
        NfEvent2Integers e(0x03000001u, code);
        // The console is null, so these codes have to be judged without asking it for a setting.
        EXPECT_EQ(NfEventGate::FromHost(e, nullptr), NfEventGate::kAccept) << code;
    }
}

TEST(VoEventGate, TheLocalPlayerOfAClientIsItsOwnRecord)
{
    // 0xF0 in the top byte stands for the local player of whoever reads the event. Left alone, it
    // would mean the host's player once it arrived there.
    NfEventInteger team(0xF0000005u, EVENT_PLAYER_TEAM_SET);
    // Accepting and rewriting happen in the same call, so what is passed on must be this event
    // after the call, not a copy taken before. An ASSERT, as the target means nothing after a
    // refusal.
    ASSERT_EQ(NfEventGate::FromClient(&team, 7), NfEventGate::kAccept);
    // Only the top byte is replaced, 0xF0 by 7; the object number 5 stays.
    EXPECT_EQ(team.GetTarget(), 0x07000005u) << "never the host's own player";
}

TEST(VoEventGate, TheHostReachesOnlyTheClientsGameSettings)
{
    // Declared ahead of main, so it is destroyed after it.
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    coretest::TestMain main;
    // Borrowed from main and valid only as long as main is.
    NfConsole* console = main.GetConsole();
    struct {
        unsigned target;
        NFEVENT code;
        // Goes into a string record whatever the code is. Only for EVENT_CONSOLE_VAR do the rows
        // show the text deciding: its first word is the variable, compared without regard to case
        // and with quotes taken off, and it must match in full. "NL_CHECKSUM 17" passes,
        // "nl_checksum_x 1" does not, and an empty line names no variable.
        const char* text;
        Rule rule;
    } cases[] = {
        {0xFF000000u, EVENT_PLAYER_REQ_GRANTED, "", NfEventGate::kAccept},
        {0xFF000000u, EVENT_PLAYER_REQ_WAIT, "", NfEventGate::kAccept},
        {0xFF000000u, EVENT_MISSION_SET, "Zovuravu", NfEventGate::kAccept},
        {0xFF000000u, EVENT_MISSION_CHANGE, "", NfEventGate::kAccept},
        {0xFF000000u, EVENT_CONSOLE_VAR, "netuserlevel house", NfEventGate::kAccept},
        {0xFF000000u, EVENT_CONSOLE_VAR, "NL_CHECKSUM 17", NfEventGate::kAccept},
        {0xFF000000u, EVENT_CONSOLE_VAR, "dogfight_timelimit 10", NfEventGate::kConsoleVariable},
        {0xFF000000u, EVENT_CONSOLE_VAR, "device gthal", NfEventGate::kConsoleVariable},
        {0xFF000000u, EVENT_CONSOLE_VAR, "nl_checksum_x 1", NfEventGate::kConsoleVariable},
        {0xFF000000u, EVENT_CONSOLE_VAR, "\"netlevel\" x", NfEventGate::kAccept},
        {0xFF000000u, EVENT_CONSOLE_VAR, "", NfEventGate::kConsoleVariable},
        {0xFF000000u, EVENT_CONSOLE_CMD, "quit", NfEventGate::kConsoleLine},
        {0xFF000000u, EVENT_JOIN, "10.0.0.1", NfEventGate::kFramework},
        {0xFF000000u, EVENT_RENDER, "", NfEventGate::kFramework},
        {0xFC000000u, EVENT_TIME_FORCE, "", NfEventGate::kFramework},
        {0xFB000000u, EVENT_TYPE_SETID, "AcSpitfire", NfEventGate::kAccept},
        {0xFB000000u, EVENT_DATABASE_FLUSHIDS, "", NfEventGate::kAccept},
        {0xFB000000u, EVENT_TYPE_REQID, "AcSpitfire", NfEventGate::kFramework},
        {0xFD000000u, EVENT_PLAYER_CREATE, "", NfEventGate::kAccept},
        {0x03000000u, EVENT_PLAYER_ADDFRAGS, "", NfEventGate::kAccept},
        {0x03000001u, EVENT_SETPOS, "", NfEventGate::kAccept},
    };
    // These rows must run before a mode is set below: "dogfight_timelimit 10" is refused here and
    // accepted afterwards, with nothing changed but the value of gamemode.
    for (const auto& c : cases) {
        NfEventString e(c.target, c.code);
        e.SetString(c.text);
        EXPECT_EQ(NfEventGate::FromHost(e, console), c.rule) << c.code << " " << c.text;
    }
    // The settings of the mode being played come through as well.
    console->Execute("set gamemode dogfight");
    NfEventString mode(0xFF000000u, EVENT_CONSOLE_VAR);
    mode.SetString("dogfight_timelimit 10");
    EXPECT_EQ(NfEventGate::FromHost(mode, console), NfEventGate::kAccept);
    // The mode's name alone has no '_' and setting behind it, so it is not one of its variables.
    mode.SetString("dogfight");
    EXPECT_EQ(NfEventGate::FromHost(mode, console), NfEventGate::kConsoleVariable) << "not gamemode's own value";
    // Starts with the mode's name but goes on with 'x' where the '_' has to be.
    mode.SetString("dogfightx 1");
    EXPECT_EQ(NfEventGate::FromHost(mode, console), NfEventGate::kConsoleVariable) << "not the mode's own";
    // The host names the mode; only a plain word can be one.
    struct ModeCase {
        // The whole line as the host would send it, variable and value together.
        const char* line;
        NfEventGate::Rule rule;
    };
    // The longest name still taken. The text field keeps 63 characters, so the row one letter
    // longer proves something only while 9 for "gamemode ", the limit and 1 more stay within 63;
    // beyond that the cut would hide the extra letter.
    const std::string longest = "gamemode " + std::string(NfEventGate::kMaxModeName, 'm');
    const std::string tooLong = longest + "m";
    // The table holds pointers into longest and tooLong, so both strings must stay alive and
    // unchanged until the loop is done. Letters, digits and '_' make a plain word; a missing or
    // empty name, a second word, dots and a backslash do not.
    const ModeCase modes[] = {
        {"gamemode versus", NfEventGate::kAccept},
        {"GameMode team_2", NfEventGate::kAccept},
        {longest.c_str(), NfEventGate::kAccept},
        {tooLong.c_str(), NfEventGate::kConsoleVariable},
        {"gamemode", NfEventGate::kConsoleVariable},
        {"gamemode a b", NfEventGate::kConsoleVariable},
        {"gamemode ..\\x", NfEventGate::kConsoleVariable},
        {"gamemode \"\"", NfEventGate::kConsoleVariable},
    };
    for (const ModeCase& c : modes) {
        mode.SetString(c.line);
        EXPECT_EQ(NfEventGate::FromHost(mode, console), c.rule) << c.line;
    }
    // A mode "p" would open "playername": a mode's settings have its name
    // and '_' in front.
    console->Execute("set gamemode p");
    // Begins with the letter of the mode but not with "p_", so the match has to include the
    // separator.
    mode.SetString("playername x");
    EXPECT_EQ(NfEventGate::FromHost(mode, console), NfEventGate::kConsoleVariable);
    // The shortest mode name there can be still opens its own settings.
    mode.SetString("p_x 1");
    EXPECT_EQ(NfEventGate::FromHost(mode, console), NfEventGate::kAccept);
}
