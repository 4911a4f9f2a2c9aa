// A host and its clients over UDP on loopback: player ids, admission one at
// a time, broadcasts, deletions that spread, statistics on every peer, and
// what a peer may not do to the others.
#include "voengine/core/NetGameKit.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/net/NetProtocol.h"
#include "voengine/net/UdpClient.h"
#include "voengine/net/UdpServer.h"

using coretest::TestObject;
using netgame::NetGame;
using netgame::PeerMain;

namespace {

class VoNetworkGame : public NetGame {
protected:
    // Host, then two clients admitted and active.
    void TwoActiveClients()
    {
        a = Join();
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(Admit(a));
        b = Join();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(Admit(b));
    }
    // Every peer's record of player id (null when it has none).
    NfPlayer* Record(NfServer* peer, int id) { return peer->GetPlayerByID(id); }

    // The count of a test's objects that went: an object a failed test
    // leaves in a peer's world goes with it in TearDown, after the test's
    // own frame.
    int deaths = 0;

    NfServer* a = nullptr;
    NfServer* b = nullptr;
};

int PilotTotal(PeerMain* main, const char* id)
{
    VoChunk* c = main->GetPilotChunks()->GetChunkByID(VoChunk::MakeID(id));
    return c ? c->ReadInt() : 0;
}

} // namespace

TEST_F(VoNetworkGame, TheHostIsPlayerOneAndClientsCountOn)
{
    EXPECT_EQ(host->GetLocalPlayer()->GetID(), 1u);
    EXPECT_TRUE(Shows(host, "TCP/IP\007 Server started."));
    NfServer* first = Join();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsLocal());
    EXPECT_TRUE(first->IsConnected());
    EXPECT_EQ(first->GetLocalPlayer()->GetID(), 2u);
    EXPECT_TRUE(Shows(first, "got playerID 2"));
    EXPECT_TRUE(Shows(host, "connected from 127.0.0.1.."));
    EXPECT_TRUE(Shows(host, "New Player 2"));
    NfPlayer* seen = host->GetPlayerByID(2);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->GetTransportHandle(), NfServer::kUdpServer);
    EXPECT_NE(seen->GetTransport(), nullptr);
    EXPECT_FALSE(seen->IsActive()) << "not before it activates itself";

    NfServer* second = Join();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetLocalPlayer()->GetID(), 3u);
    EXPECT_EQ(host->GetPlayerCount(), 3);
    EXPECT_EQ(host->GetInfo().players, 3);
    // Players already there hear of the newcomer at once.
    ASSERT_TRUE(Until([&] { return first->GetPlayerByID(3) != nullptr; }));
    EXPECT_EQ(first->GetPlayerByID(3)->GetTransport(), nullptr) << "a client reaches nobody directly";

    host->ListPlayers();
    EXPECT_TRUE(Shows(host, " 1 | Player               |     0 | Local"));
    EXPECT_TRUE(Shows(host, " 3 | Player               |     0 | UDP"));
    first->ListPlayers();
    EXPECT_TRUE(Shows(first, " 3 | Player               |     0 | Remote"));
}

TEST_F(VoNetworkGame, AdmissionServesOnePeerAtATime)
{
    a = Join();
    b = Join();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    PeerMain* am = MainOf(a);
    PeerMain* bm = MainOf(b);
    NfEvent ask(0xFD000000u, EVENT_PLAYER_REQ);
    ask.SendToServer(a, true);
    ASSERT_TRUE(Until([&] { return am->Count(EVENT_PLAYER_REQ_GRANTED) == 1; }));
    // The granted peer learns of every player the host knows.
    ASSERT_TRUE(Until([&] { return a->GetPlayerByID(1) && a->GetPlayerByID(3); }));
    EXPECT_TRUE(Shows(host, "Player Request from player 2"));

    NfEvent second(0xFD000000u, EVENT_PLAYER_REQ);
    second.SendToServer(b, true);
    ASSERT_TRUE(Until([&] { return bm->Count(EVENT_PLAYER_REQ_WAIT) == 1; }));
    EXPECT_EQ(bm->Count(EVENT_PLAYER_REQ_GRANTED), 0);
    EXPECT_TRUE(Shows(host, "Player Request from player 3 (WAIT)"));

    Activate(a);
    ASSERT_TRUE(Until([&] { return host->GetPlayerByID(2)->IsActive(); }));
    EXPECT_TRUE(Shows(host, "INFO: Player 2 activate (Success)"));
    NfEvent again(0xFD000000u, EVENT_PLAYER_REQ);
    again.SendToServer(b, true);
    ASSERT_TRUE(Until([&] { return bm->Count(EVENT_PLAYER_REQ_GRANTED) == 1; }));
    ASSERT_TRUE(Until([&] { return b->GetPlayerByID(1) && b->GetPlayerByID(2); }));
}

TEST_F(VoNetworkGame, BroadcastsSkipTheSenderAndInactivePlayers)
{
    TwoActiveClients();
    NfServer* c = Join();
    ASSERT_NE(c, nullptr);
    NfEvent ask(0xFD000000u, EVENT_PLAYER_REQ);
    ask.SendToServer(c, true);
    ASSERT_TRUE(Until([&] { return c->GetPlayerByID(2) != nullptr; })) << "granted, never activated";

    // The host passes on what player 2 did, in player 2's name.
    NfEventInteger kill(0x01000000u, EVENT_PLAYER_STAT_ACKILL);
    kill.SetSender(2u << 24);
    kill.Broadcast(host, true);
    ASSERT_TRUE(Until([&] { return Record(b, 1)->stats.aircraftKills == 1; }));
    Settle();
    EXPECT_EQ(Record(a, 1)->stats.aircraftKills, 0) << "never back to its sender";
    EXPECT_EQ(Record(c, 1)->stats.aircraftKills, 0) << "never to an inactive player";

    // A name set by a client reaches the others through the host.
    NfEventString name(0xF0000000u, EVENT_PLAYER_NAME_SET);
    name.SetString("Ginger");
    name.Process(MainOf(a));
    name.SendToServerOnly(a, true);
    ASSERT_TRUE(Until([&] { return std::string(Record(b, 2)->GetName()) == "Ginger"; }));
    EXPECT_STREQ(Record(host, 2)->GetName(), "Ginger");
    EXPECT_STREQ(a->GetLocalPlayer()->GetName(), "Ginger");
    EXPECT_STREQ(Record(c, 2)->GetName(), "Player");
}

// A peer between its state request and its activation: the score the host
// makes after answering reaches it, the score made before comes only in the
// answer, and activating changes neither.
TEST_F(VoNetworkGame, AJoinerAskingForStateHearsEveryLaterScoreOnce)
{
    TwoActiveClients();
    NfServer* c = Join();
    ASSERT_NE(c, nullptr);
    NfEvent request(0xFD000000u, EVENT_PLAYER_REQ);
    request.SendToServer(c, true);
    ASSERT_TRUE(Until([&] { return Record(c, 2) && Record(c, 3); })) << "granted, not yet activated";
    auto hostScores = [&](unsigned victim) {
        NfEventInteger death(victim << 24, EVENT_PLAYER_STAT_PDEATH);
        death.SetValue(0);
        death.Process(hostMain.get());
        death.Broadcast(host, true);
    };
    hostScores(2);
    ASSERT_TRUE(Until([&] { return Record(b, 2)->stats.playerDeaths == 1; }));

    // The joiner asks for player 2's state only, as the first of its
    // requests; the answer carries the death so far.
    NfEventUID ask(2u << 24, EVENT_INIT_REQ);
    ask.SetUID(2u << 24);
    ask.SendToServerOnly(c, true);
    ASSERT_TRUE(Until([&] { return Record(c, 2)->stats.playerDeaths == 1; }));

    // Shot down again while the joiner is still not active, and player 3
    // too, whose state the joiner has not asked for yet.
    hostScores(2);
    hostScores(3);
    ASSERT_TRUE(Until([&] { return Record(b, 3)->stats.playerDeaths == 1; }));
    EXPECT_TRUE(Until([&] { return Record(c, 2)->stats.playerDeaths == 2; }, 2000)) << "the later death is lost";
    EXPECT_EQ(Record(c, 3)->stats.playerDeaths, 0) << "told before its answer";

    NfEventUID askThird(3u << 24, EVENT_INIT_REQ);
    askThird.SetUID(3u << 24);
    askThird.SendToServerOnly(c, true);
    ASSERT_TRUE(Until([&] { return Record(c, 3)->stats.playerDeaths == 1; }));
    Activate(c);
    ASSERT_TRUE(Until([&] { return host->GetPlayerByID(4) && host->GetPlayerByID(4)->IsActive(); }));
    hostScores(3);
    ASSERT_TRUE(Until([&] { return Record(c, 3)->stats.playerDeaths == 2; }));
    Settle();
    for (NfServer* peer : {host, a, b, c}) {
        EXPECT_EQ(Record(peer, 2)->stats.playerDeaths, 2);
        EXPECT_EQ(Record(peer, 3)->stats.playerDeaths, 2);
    }
}

TEST_F(VoNetworkGame, ADeletionSpreadsToEveryPeer)
{
    TwoActiveClients();
    ASSERT_TRUE(Until([&] { return Record(b, 2) != nullptr; }));
    const unsigned id = (2u << 24) + 1;
    TestObject* mine = new TestObject(a->GetLocalPlayer());
    mine->ForceUID(id);
    (new TestObject(Record(host, 2), 0, &deaths))->ForceUID(id);
    (new TestObject(Record(b, 2), 0, &deaths))->ForceUID(id);
    delete mine;
    ASSERT_TRUE(Until([&] { return deaths == 2; }));
    EXPECT_EQ(host->GetUID(id), nullptr);
    EXPECT_EQ(b->GetUID(id), nullptr);
}

TEST_F(VoNetworkGame, StatisticsAddUpOnEveryPeer)
{
    TwoActiveClients();
    ASSERT_TRUE(Until([&] { return Record(a, 3) && Record(b, 2); }));
    // Player 2 shoots down player 3, twice; the host scores it and tells
    // everybody.
    for (int round = 0; round < 2; ++round) {
        NfEventInteger frag(2u << 24, EVENT_PLAYER_ADDFRAGS);
        frag.SetValue(1);
        NfEventInteger kill(2u << 24, EVENT_PLAYER_STAT_PKILL);
        NfEventInteger death(3u << 24, EVENT_PLAYER_STAT_PDEATH);
        for (NfEvent* e : {static_cast<NfEvent*>(&frag), static_cast<NfEvent*>(&kill), static_cast<NfEvent*>(&death)}) {
            e->Process(hostMain.get());
            e->Broadcast(host, true);
        }
    }
    ASSERT_TRUE(Until([&] {
        return Record(a, 3)->stats.playerDeaths == 2 && Record(b, 3)->stats.playerDeaths == 2 &&
               Record(b, 2)->GetFrags() == 2;
    }));
    for (NfServer* peer : {host, a, b}) {
        EXPECT_EQ(Record(peer, 2)->GetFrags(), 2);
        EXPECT_EQ(Record(peer, 2)->stats.playerKills, 2);
        EXPECT_EQ(Record(peer, 3)->stats.playerDeaths, 2);
        EXPECT_EQ(Record(peer, 1)->stats.playerKills, 0);
    }
    // Each pilot's own totals count only what happened to it.
    EXPECT_EQ(PilotTotal(MainOf(a), "PKIL"), 2);
    EXPECT_EQ(PilotTotal(MainOf(a), "PDEA"), 0);
    EXPECT_EQ(PilotTotal(MainOf(b), "PDEA"), 2);
    EXPECT_EQ(PilotTotal(hostMain.get(), "PKIL"), 0);
}

TEST_F(VoNetworkGame, APeerThatLeavesIsRemovedWithItsObjects)
{
    TwoActiveClients();
    (new TestObject(Record(host, 3), 0, &deaths))->ForceUID((3u << 24) + 1);
    b->Disconnect();
    ASSERT_TRUE(Until([&] { return host->GetPlayerByID(3) == nullptr; }));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(Shows(host, "Player removed 3"));
    EXPECT_EQ(host->GetPlayerCount(), 2);
    // The next peer takes the free id.
    NfServer* c = Join();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetLocalPlayer()->GetID(), 3u);
}

TEST_F(VoNetworkGame, ALostHostEndsTheClientsGame)
{
    a = Join();
    ASSERT_NE(a, nullptr);
    host->Disconnect();
    ASSERT_TRUE(Until([&] { return !a->IsConnected(); }, 15000));
    EXPECT_TRUE(Shows(a, "Disconnected from server ("));
    EXPECT_EQ(a->GetLocalPlayer(), nullptr);
    EXPECT_TRUE(a->IsLocal()) << "an idle host again";
    EXPECT_FALSE(MainOf(a)->GetConsole()->GetBooleanVariable("network"));
}

TEST_F(VoNetworkGame, ServerListsShowTheHostsDescription)
{
    hostMain->GetConsole()->Execute("set gamename \"Kitchen run\"");
    hostMain->GetConsole()->Execute("set level df_1");
    host->UpdateInfo();
    EXPECT_STREQ(host->GetInfo().gameName, "Kitchen run");
    EXPECT_STREQ(host->GetInfo().missionName, "(Unknown)");
    EXPECT_STREQ(host->GetInfo().levelName, "df_1");
    EXPECT_EQ(host->GetInfo().version, 101u);

    PeerMain browserMain;
    NfServer* browser = browserMain.MakeServer();
    browser->SetPort(port);
    std::vector<NetServerInfo> found;
    browser->ListServers(
        [](NetServerInfo* info, void* user) { static_cast<std::vector<NetServerInfo>*>(user)->push_back(*info); },
        &found, "127.0.0.1");
    ASSERT_TRUE(Until([&] {
        browser->PollRemote();
        return !found.empty();
    }));
    EXPECT_STREQ(found[0].gameName, "Kitchen run");
    EXPECT_EQ(found[0].players, 1);
    EXPECT_NE(found[0].address[0], 0) << "the browser names where the answer came from";

    // Without a callback the replies become console lines under a header.
    browser->ListServers(nullptr, nullptr, "127.0.0.1");
    ASSERT_TRUE(Until([&] {
        browser->PollRemote();
        return coretest::ConsoleShows(browserMain.GetConsole(), "Kitchen run");
    }));
    EXPECT_TRUE(coretest::ConsoleShows(browserMain.GetConsole(),
                                       "Server                | Name           | Mission            (num/max)"));
    EXPECT_TRUE(coretest::ConsoleShows(browserMain.GetConsole(), "| Kitchen run    | df_1               (  1/4  )"));
}

namespace {

// A host that gives whatever player id the test chooses.
class IdGivingHost {
public:
    explicit IdGivingHost(int32_t id) : m_id(id) { EXPECT_TRUE(m_server.Open(0)); }
    int Port() const { return m_server.GetPort(); }
    static void Poll(void* user)
    {
        IdGivingHost* self = static_cast<IdGivingHost*>(user);
        NetMessage m;
        while (self->m_server.GetMessage(&m)) {
            if (m.type != NETMSG_CONNECT)
                continue;
            const uint32_t v = uint32_t(self->m_id);
            uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            NetMessage reply;
            reply.type = NETMSG_PLAYERID;
            reply.connection = m.connection;
            reply.data = bytes;
            reply.length = 4;
            self->m_server.PutMessage(&reply, true);
            reply.data = nullptr;
        }
    }

private:
    int32_t m_id;
    UdpServer m_server;
};

} // namespace

TEST_F(VoNetworkGame, APlayerIdOutsideOneTo239FailsTheJoin)
{
    for (int32_t id : {-1, 0, 240, 1000}) {
        IdGivingHost fake(id);
        PeerMain peerMain;
        NfServer* peer = peerMain.MakeServer();
        peer->SetPort(fake.Port());
        peer->SetIdleCallback(&IdGivingHost::Poll, &fake);
        EXPECT_FALSE(peer->Connect("127.0.0.1", false)) << id;
        EXPECT_FALSE(peer->IsConnected()) << id;
        EXPECT_EQ(peer->GetLocalPlayer(), nullptr) << id;
        EXPECT_TRUE(coretest::ConsoleShows(peerMain.GetConsole(), "Failed - the host gave no player id")) << id;
    }
    IdGivingHost fine(239);
    PeerMain peerMain;
    NfServer* peer = peerMain.MakeServer();
    peer->SetPort(fine.Port());
    peer->SetIdleCallback(&IdGivingHost::Poll, &fine);
    ASSERT_TRUE(peer->Connect("127.0.0.1", false));
    EXPECT_EQ(peer->GetLocalPlayer()->GetID(), 239u);
}

TEST_F(VoNetworkGame, MaxPlayersLimitsWhoJoins)
{
    hostMain->GetConsole()->Execute("set maxplayers 3");
    // The host is one of the three.
    ASSERT_NE(Join(), nullptr);
    ASSERT_NE(Join(), nullptr);
    EXPECT_EQ(Join(), nullptr) << "the fourth player";
    EXPECT_TRUE(Shows(host, "The game is full (3 of 3 players)"));
    // The joiner is told as much, not an id of -1.
    EXPECT_TRUE(Shows(clients.back(), "Failed - The game is full (3 of 3 players)."));
    EXPECT_EQ(host->GetPlayerCount(), 3);
    // No limit without a positive maxplayers.
    hostMain->GetConsole()->Execute("set maxplayers 0");
    EXPECT_NE(Join(), nullptr);
}

TEST_F(VoNetworkGame, JoiningTimesOutWithoutAPlayerId)
{
    UdpServer silent;
    ASSERT_TRUE(silent.Open(0));
    PeerMain peerMain;
    NfServer* peer = peerMain.MakeServer();
    peer->SetPort(silent.GetPort());
    NfServer::Waits waits;
    waits.playerId = 200;
    peer->SetWaits(waits);
    EXPECT_FALSE(peer->Connect("127.0.0.1", false));
    EXPECT_TRUE(coretest::ConsoleShows(peerMain.GetConsole(), "Failed - Timeout!"));
    EXPECT_TRUE(peer->IsLocal());
    EXPECT_FALSE(peer->GetUdpClient()->IsConnected()) << "the host is left again";
}

TEST_F(VoNetworkGame, HostingOnAPortAnotherProgramHoldsStartsNoGame)
{
    PeerMain other;
    NfServer* second = other.MakeServer();
    // The port the first host already holds.
    second->SetPort(port);
    other.GetConsole()->Execute("set network true");
    EXPECT_FALSE(second->Connect("game", true));
    EXPECT_FALSE(second->IsConnected());
    EXPECT_EQ(second->GetLocalPlayer(), nullptr);
    EXPECT_EQ(second->GetFailure(),
              "UDP port " + std::to_string(port) + " cannot be opened (another program may hold it)");
    // A free port hosts, and the failure is forgotten.
    second->SetPort(0);
    EXPECT_TRUE(second->Connect("game", true));
    EXPECT_EQ(second->GetFailure(), "");
}
