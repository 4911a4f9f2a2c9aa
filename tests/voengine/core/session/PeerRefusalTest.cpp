// What a peer may not do to the others: each refused event is dropped,
// reported once per peer and kind, and the game goes on (the next event of
// the same peer is handled as usual).
#include "voengine/core/NetGameKit.h"
#include "voengine/net/UdpClient.h"

#include <cstring>

using coretest::TestObject;
using netgame::NetGame;

namespace {

class VoPeerRefusals : public NetGame {
protected:
    void SetUp() override
    {
        NetGame::SetUp();
        a = Join();
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(Admit(a));
        b = Join();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(Admit(b));
        ASSERT_TRUE(Until([&] { return a->GetPlayerByID(3) && b->GetPlayerByID(2); }));
    }

    // The count of a test's objects that went: the objects it leaves in
    // the host's world go with it in TearDown, after the test's own frame.
    int deaths = 0;

    // Client a sends the event twice; the host must drop both, say so once,
    // and still take a's next event.
    void ExpectHostRefuses(NfEvent& event, const std::string& why)
    {
        const std::string line = "Dropped from player 2: " + why;
        for (int i = 0; i < 2; ++i) {
            NfEvent copy = event;
            copy.SendToServerOnly(a, true);
        }
        ExpectGameGoesOn();
        EXPECT_EQ(CountLines(host, line), 1) << line;
    }
    void ExpectGameGoesOn()
    {
        NfEventInteger team(0xF0000000u, EVENT_PLAYER_TEAM_SET);
        team.SetValue(++m_team);
        team.SendToServerOnly(a, true);
        EXPECT_TRUE(Until([&] { return host->GetPlayerByID(2)->GetTeam() == m_team; }));
    }
    // The host sends the event to a twice; a must drop it, say so once and
    // still take what the host sends next.
    void ExpectClientRefuses(NfEvent& event, const std::string& why)
    {
        const std::string line = "Dropped from the host: " + why;
        for (int i = 0; i < 2; ++i) {
            NfEvent copy = event;
            copy.SendToClient(host, host->GetPlayerByID(2), true);
        }
        NfEventInteger team(0x01000000u, EVENT_PLAYER_TEAM_CHANGE);
        team.SetValue(++m_team);
        team.SendToClient(host, host->GetPlayerByID(2), true);
        EXPECT_TRUE(Until([&] { return a->GetPlayerByID(1)->GetTeam() == m_team; }));
        EXPECT_EQ(CountLines(a, line), 1) << line;
    }

    NfServer* a = nullptr;
    NfServer* b = nullptr;

private:
    int m_team = 0;
};

} // namespace

TEST_F(VoPeerRefusals, APeerNeverRunsAConsoleLine)
{
    NfEventString line(0xFF000000u, EVENT_CONSOLE_CMD);
    line.SetString("shutdown");
    ExpectHostRefuses(line, "a console line");
    EXPECT_EQ(hostMain->Count(EVENT_CONSOLE_CMD), 0);
    EXPECT_TRUE(host->IsConnected());
    // Nor may the host run one on a client.
    ExpectClientRefuses(line, "a console line");
    EXPECT_EQ(MainOf(a)->Count(EVENT_CONSOLE_CMD), 0);
    EXPECT_TRUE(a->IsConnected());
}

TEST_F(VoPeerRefusals, OnlyTheHostSetsOnlyTheNetworkVariables)
{
    NfEventString set(0xFF000000u, EVENT_CONSOLE_VAR);
    set.SetString("transfer_enabled false");
    ExpectHostRefuses(set, "a console line");
    EXPECT_EQ(hostMain->Count(EVENT_CONSOLE_VAR), 0);

    NfEventString device(0xFF000000u, EVENT_CONSOLE_VAR);
    device.SetString("device evil");
    ExpectClientRefuses(device, "a console variable that is no network setting");
    // The level, its checksum and the mode's settings do come through.
    MainOf(a)->GetConsole()->Execute("set gamemode dogfight");
    for (const char* text : {"nl_checksum 1234", "netlevel df_1", "dogfight_fraglimit 5"}) {
        NfEventString fine(0xFF000000u, EVENT_CONSOLE_VAR);
        fine.SetString(text);
        fine.SendToClient(host, host->GetPlayerByID(2), true);
    }
    EXPECT_TRUE(Until([&] { return MainOf(a)->Count(EVENT_CONSOLE_VAR) == 3; }));
}

TEST_F(VoPeerRefusals, EventsForAnotherPlayerAreDropped)
{
    NfEventInteger frags(3u << 24, EVENT_PLAYER_ADDFRAGS);
    frags.SetValue(100);
    ExpectHostRefuses(frags, "an event for another player");
    EXPECT_EQ(host->GetPlayerByID(3)->GetFrags(), 0);
    EXPECT_EQ(b->GetLocalPlayer()->GetFrags(), 0);
    // Asking another player for its state is allowed.
    NfEvent state(3u << 24, EVENT_INIT_REQ);
    state.SendToServerOnly(a, true);
    ExpectGameGoesOn();
    EXPECT_EQ(CountLines(host, "Dropped from player 2"), 1);
}

TEST_F(VoPeerRefusals, ObjectsOfOtherHeapsAreNotTheSendersToChange)
{
    TestObject* hosts = new TestObject(host->GetLocalPlayer(), 0, &deaths);
    hosts->ForceUID((1u << 24) + 1);
    NfEventUID remove(0xFD000000u, EVENT_DELUID);
    remove.SetUID(hosts->GetUID());
    ExpectHostRefuses(remove, "a change to an object it does not own");
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(host->GetUID((1u << 24) + 1), hosts);

    // Moving it or claiming an id of player 3's heap: the same refusal,
    // already reported once.
    NfEventCoord3d move((1u << 24) + 1, EVENT_SETPOS);
    move.SendToServerOnly(a, true);
    NfEventTypeInstance create(0xFD000000u, EVENT_CREATETYPEINSTANCE);
    create.SetUID((3u << 24) + 7);
    create.SendToServerOnly(a, true);
    ExpectGameGoesOn();
    EXPECT_TRUE(hosts->seen.empty());
    EXPECT_EQ(CountLines(host, "a change to an object it does not own"), 1);

    // A hit on it is the host's to decide; what else happens to another's
    // object (a scenery part raised) does come through.
    NfEventDamage hit((1u << 24) + 1, EVENT_APPLYDAMAGE);
    hit.SetDamage(5.0f);
    hit.SendToServerOnly(a, true);
    NfEvent raise((1u << 24) + 1, EVENT_IA_UP);
    raise.SendToServerOnly(a, true);
    ASSERT_TRUE(Until([&] { return hosts->seen.size() == 1; }));
    EXPECT_EQ(hosts->seen[0].code, uint32_t(EVENT_IA_UP));
    EXPECT_EQ(hosts->seen[0].sender, 2u << 24);
    EXPECT_EQ(CountLines(host, "a score, kill, damage or health only the host decides"), 1);
}

TEST_F(VoPeerRefusals, APlayerOfItsOwnChoosingIsNotMade)
{
    NfEventPlayerClient create(0xFD000000u, EVENT_PLAYER_CREATE);
    create.SetPlayerID(9);
    ExpectHostRefuses(create, "a player of its own choosing");
    EXPECT_EQ(host->GetPlayerByID(9), nullptr);
    EXPECT_EQ(host->GetPlayerCount(), 3);
}

TEST_F(VoPeerRefusals, TypeIdsAreNotFlushedByAPeer)
{
    NfEvent flush(0xFB000000u, EVENT_DATABASE_FLUSHIDS);
    ExpectHostRefuses(flush, "a flush of the type ids");
}

TEST_F(VoPeerRefusals, APeerActivatesOnlyItself)
{
    NfEventInteger off(0xFD000000u, EVENT_PLAYER_DEACTIVATE);
    off.SetValue(3);
    ExpectHostRefuses(off, "the activation of another player");
    EXPECT_TRUE(host->GetPlayerByID(3)->IsActive());

    // Nor the actor of its own heap for somebody else.
    TestObject* actor = new TestObject(host->GetPlayerByID(2));
    actor->ForceUID((2u << 24) + 1);
    NfEventInteger drive((2u << 24) + 1, EVENT_ACTOR_ACTIVATE);
    drive.SetValue(3);
    drive.SendToServerOnly(a, true);
    NfEventInteger self((2u << 24) + 1, EVENT_ACTOR_ACTIVATE);
    self.SetValue(2);
    self.SendToServerOnly(a, true);
    ASSERT_TRUE(Until([&] { return actor->seen.size() == 1; }));
    EXPECT_EQ(CountLines(host, "the activation of another player"), 1);
}

TEST_F(VoPeerRefusals, MalformedRecordsAreDroppedOnce)
{
    // A record whose length field disagrees with the message.
    NfEventInteger bad(0xF0000000u, EVENT_PLAYER_TEAM_SET);
    unsigned char bytes[NfEventInteger::kLength];
    std::memcpy(bytes, bad.GetData(), sizeof bytes);
    bytes[0] = 99;
    for (int i = 0; i < 2; ++i) {
        NetMessage m;
        m.type = 0x20000000;
        m.data = bytes;
        m.length = sizeof bytes;
        ASSERT_TRUE(a->GetUdpClient()->PutMessage(&m, true));
        m.data = nullptr;
    }
    ExpectGameGoesOn();
    EXPECT_EQ(CountLines(host, "Dropped from player 2: a malformed event"), 1);
}

TEST_F(VoPeerRefusals, AClientClaimingAThousandFragsChangesNoPeersScore)
{
    const std::string why = "a score, kill, damage or health only the host decides";
    NfEventInteger frags(0xF0000000u, EVENT_PLAYER_ADDFRAGS);
    frags.SetValue(1000);
    ExpectHostRefuses(frags, why);
    // The mission hears of no kill either: that is how a frag limit ends a
    // match.
    NfEventInteger killed(0xFE000000u, EVENT_KILLED);
    killed.SetValue(0x03000001);
    for (int i = 0; i < 2; ++i) {
        NfEvent copy = killed;
        copy.SendToServerOnly(a, true);
    }
    ExpectGameGoesOn();
    EXPECT_EQ(CountLines(host, "Dropped from player 2: " + why), 1) << "one line for every kind of claim";
    EXPECT_EQ(hostMain->Count(EVENT_KILLED), 0);
    Settle();
    for (NfServer* peer : {host, a, b})
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ(peer->GetPlayerByID(id)->stats.frags, 0) << "player " << id << " on a peer";
    // What the host itself decides still reaches everybody.
    NfEventInteger decided(0x02000000u, EVENT_PLAYER_ADDFRAGS);
    decided.SetValue(1);
    decided.Process(hostMain.get());
    decided.Broadcast(host, true);
    EXPECT_TRUE(Until([&] {
        return a->GetPlayerByID(2)->stats.frags == 1 && b->GetPlayerByID(2)->stats.frags == 1;
    }));
    EXPECT_EQ(host->GetPlayerByID(2)->stats.frags, 1);
}
