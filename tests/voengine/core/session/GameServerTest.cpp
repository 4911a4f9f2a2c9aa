// The game server object of a game this peer hosts, and the player records:
// ids, joining and leaving, what remote players may do, statistics.
#include "voengine/core/CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/net/UdpClient.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

using coretest::ConsoleShows;
using coretest::TestMain;

namespace {

// Fails lookups in both directions without writing the output argument, so a join by name ends
// before there is an address to wait on.
class NoNames : public NetHostNames {
public:
    bool Resolve(const char*, uint32_t*) override { return false; }
    bool NameOf(uint32_t, std::string*) override { return false; }
};

// Each test gets a scratch directory, one TestMain and the server made from it. Remote peers are
// played by calling Process on events that carry a foreign sender id, so no second program or
// socket traffic is needed to test what a peer may do.
class VoGameServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp with main still null. gtest then skips the test body but
        // still calls TearDown, where resetting a null pointer does nothing.
        ASSERT_TRUE(dir.Ok());
        main.reset(new TestMain);
        server = main->MakeServer();
    }
    void TearDown() override { main.reset(); }

    // The sender's top byte is a player id: 0x02000000 is player 2. The default 0 names no player
    // and is treated as the host's own doing, which is why plain calls succeed where a call with
    // player 2 as sender is refused.
    void Create(int id, int connection, unsigned sender = 0)
    {
        NfEventPlayerClient e(0xFD000000u, EVENT_PLAYER_CREATE);
        e.SetPlayerID(id);
        e.SetConnection(connection);
        e.SetSender(sender);
        e.Process(main.get());
    }
    // Score events name their player in the top byte of the target, 0x01000000 being player 1.
    // Activation carries the id in the value instead, so there the sender and the player to be
    // changed can differ.
    void Send(NFEVENT code, int value, unsigned target, unsigned sender)
    {
        NfEventInteger e(target, code);
        e.SetValue(value);
        e.SetSender(sender);
        e.Process(main.get());
    }
    bool Shows(const char* text) { return ConsoleShows(main->GetConsole(), text); }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
    NfServer* server = nullptr;
};

} // namespace

TEST_F(VoGameServer, AFreshServerIsNeitherHostNorConnected)
{
    // Local is false here but true after Disconnect or a failed join: a server that has not tried
    // anything yet is a state of its own, not an idle host.
    EXPECT_FALSE(server->IsLocal());
    EXPECT_FALSE(server->IsConnected());
    EXPECT_EQ(server->GetLocalPlayer(), nullptr);
}

TEST_F(VoGameServer, TheFirstHostedGameMakesThePlayerOne)
{
    // The second argument chooses the role: true hosts, false joins the host of that name.
    ASSERT_TRUE(server->Connect("game", true));
    EXPECT_TRUE(server->IsLocal());
    EXPECT_TRUE(server->IsConnected());
    NfPlayer* local = server->GetLocalPlayer();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetID(), 1u);
    EXPECT_TRUE(local->IsActive());
    EXPECT_TRUE(local->IsLocalHeap());
    EXPECT_STREQ(local->GetName(), "Player");
    EXPECT_EQ(server->GetPlayerCount(), 1);
    EXPECT_TRUE(Shows("NfPlayer-Create(1): Local"));
    // Hosting again starts over with id 1.
    ASSERT_TRUE(server->Connect("game", true));
    // Asked for again instead of read through the old pointer, because starting over may have
    // replaced the record.
    EXPECT_EQ(server->GetLocalPlayer()->GetID(), 1u);
}

TEST_F(VoGameServer, DisconnectLeavesAnIdleHost)
{
    server->Connect("game", true);
    // A remote record next to the local one, so the checks below show that both kinds are dropped.
    Create(2, 4);
    server->Disconnect();
    EXPECT_TRUE(server->IsLocal());
    EXPECT_FALSE(server->IsConnected());
    EXPECT_EQ(server->GetPlayerCount(), 0);
    // A null argument starts the walk over the players, so null as the answer means an empty list.
    EXPECT_EQ(server->GetNextPlayer(nullptr), nullptr);
    EXPECT_EQ(server->GetLocalPlayer(), nullptr);
}

TEST_F(VoGameServer, JoiningWithoutAReachableHostFails)
{
    // A name nobody knows fails at once (no waiting for an answer).
    static NoNames names;
    server->GetUdpClient()->Close();
    // The server is given the address only. The object is static because the server lives until
    // TearDown, after the locals of this function are gone.
    server->GetUdpClient()->SetHostNames(&names);
    EXPECT_FALSE(server->Connect("nohost", false));
    EXPECT_TRUE(Shows("Attemping connect to 'nohost'"));
    EXPECT_FALSE(server->IsConnected());
    // A failed join ends in the same state as Disconnect: local, but without a game.
    EXPECT_TRUE(server->IsLocal());
}

TEST_F(VoGameServer, PlayerRecordsAreMadeOnceForAValidId)
{
    server->Connect("game", true);
    Create(2, 4);
    ASSERT_NE(server->GetPlayerByID(2), nullptr);
    EXPECT_FALSE(server->GetPlayerByID(2)->IsLocalHeap());
    EXPECT_FALSE(server->GetPlayerByID(2)->IsActive());
    // The connection number given at creation comes back as the net id. It is 4 here, so the
    // attempt with 9 below can be told apart.
    EXPECT_EQ(server->GetPlayerByID(2)->GetNetId(), 4);
    EXPECT_TRUE(Shows("New Player 2"));
    EXPECT_EQ(server->GetPlayerCount(), 2);
    Create(2, 9);
    EXPECT_EQ(server->GetPlayerByID(2)->GetNetId(), 4) << "an existing id changes nothing";
    EXPECT_EQ(server->GetPlayerCount(), 2);
    // 0 and 240 are the nearest refused values on either side of the valid ids. An id has to fit
    // the top byte of a target, where 240 would read as 0xF0, a value that team events use as a
    // target, and 1000 would not fit at all.
    for (int bad : {0, -1, 240, 1000}) {
        Create(bad, 1);
        EXPECT_EQ(server->GetPlayerByID(bad), nullptr) << bad;
    }
    // Newest first.
    EXPECT_EQ(server->GetNextPlayer(nullptr)->GetID(), 2u);
    // Passing a record gives the one made before it, so the walk goes from player 2 to the local
    // player 1.
    EXPECT_EQ(server->GetNextPlayer(server->GetNextPlayer(nullptr))->GetID(), 1u);
}

TEST_F(VoGameServer, RemotePlayersMayOnlyChangeThemselves)
{
    server->Connect("game", true);
    Create(2, 4);
    Create(3, 5);
    // Player 2 asks to create a player and to activate player 3: refused.
    Create(7, 6, 0x02000000u);
    // The same call with the default sender made players 2 and 3 above; only the sender differs.
    EXPECT_EQ(server->GetPlayerByID(7), nullptr);
    Send(EVENT_PLAYER_ACTIVATE, 3, 0xFD000000u, 0x02000000u);
    EXPECT_FALSE(server->GetPlayerByID(3)->IsActive());
    // Not before it was admitted; once admitted it activates itself.
    Send(EVENT_PLAYER_ACTIVATE, 2, 0xFD000000u, 0x02000000u);
    EXPECT_FALSE(server->GetPlayerByID(2)->IsActive());
    EXPECT_TRUE(Shows("Player 2 may not activate before it is admitted"));
    // The request admits the player named by the sender. With that done, the same activation that
    // was refused just before goes through.
    Send(EVENT_PLAYER_REQ, 0, 0xFD000000u, 0x02000000u);
    Send(EVENT_PLAYER_ACTIVATE, 2, 0xFD000000u, 0x02000000u);
    EXPECT_TRUE(server->GetPlayerByID(2)->IsActive());
    EXPECT_TRUE(Shows("INFO: Player 2 activate (Success)"));
    // The host itself may do it for anyone.
    Send(EVENT_PLAYER_ACTIVATE, 3, 0xFD000000u, 0x01000000u);
    // Player 3 sent no request, so admission is asked only of a player that activates itself, not
    // of the host.
    EXPECT_TRUE(server->GetPlayerByID(3)->IsActive());
    // Sender 0 has the right to do this, but there is no record 9: the attempt is reported as a
    // failure and creates nothing.
    Send(EVENT_PLAYER_ACTIVATE, 9, 0xFD000000u, 0);
    EXPECT_TRUE(Shows("INFO: Player 9 activate (Failure)"));
}

TEST_F(VoGameServer, APlayerThatLeavesIsRemovedWithItsId)
{
    server->Connect("game", true);
    Create(2, 4);
    NfEvent leave(0xFD000000u, EVENT_PLAYER_DESTROY);
    // The event has no value that names a player; the record to remove is found from the sender.
    leave.SetSender(0x02000000u);
    leave.Process(main.get());
    EXPECT_EQ(server->GetPlayerByID(2), nullptr);
    EXPECT_TRUE(Shows("Player removed 2"));
    EXPECT_EQ(server->GetPlayerCount(), 1);
    // A different connection number, as for a new peer that is given the old id.
    Create(2, 8);
    EXPECT_NE(server->GetPlayerByID(2), nullptr) << "the id is free again";
}

TEST_F(VoGameServer, PlayersKeepNamesTeamsAndStatistics)
{
    server->Connect("game", true);
    NfPlayer* p = server->GetLocalPlayer();
    NfEventString name(0x01000000u, EVENT_PLAYER_NAME_SET);
    name.SetString("Ginger");
    name.Process(main.get());
    EXPECT_STREQ(p->GetName(), "Ginger");
    NfEventString rename(0x01000000u, EVENT_PLAYER_NAME_CHANGE);
    rename.SetString("Sailor");
    rename.Process(main.get());
    // The old name in this line also proves that the earlier set event reached the record.
    EXPECT_TRUE(Shows("Player 1(Ginger) change name to Sailor."));
    Send(EVENT_PLAYER_TEAM_SET, 2, 0xF0000000u, 0);
    EXPECT_EQ(p->GetTeam(), 2);
    // The value is added to the count, so -1 takes a fresh count of 0 below zero.
    Send(EVENT_PLAYER_ADDFRAGS, -1, 0x01000000u, 0);
    EXPECT_EQ(p->GetFrags(), -1) << "frags may go below 0";
    // Adding this to -1 would leave the range of a 32-bit integer, so the count stops at the
    // lowest value instead of wrapping to a large positive one.
    Send(EVENT_PLAYER_ADDFRAGS, INT32_MIN, 0x01000000u, 0x02000000u);
    EXPECT_EQ(p->GetFrags(), INT32_MIN) << "a count from a peer saturates";
    Send(EVENT_PLAYER_ADDFRAGS, 1, 0x01000000u, 0);
    // These events count by one each although their value is 0. They leave the frags alone, as the
    // check further down shows: the count is still INT32_MIN plus the single 1 added above.
    for (NFEVENT code : {EVENT_PLAYER_STAT_ACKILL, EVENT_PLAYER_STAT_ACKILL, EVENT_PLAYER_STAT_GUKILL,
                         EVENT_PLAYER_STAT_DEATH, EVENT_PLAYER_STAT_KIT, EVENT_PLAYER_STAT_GLUE})
        Send(code, 0, 0x01000000u, 0);
    NfEventFloat star(0x01000000u, EVENT_PLAYER_STAT_TECHSTAR);
    star.SetValue(0.5f);
    star.Process(main.get());
    EXPECT_EQ(p->stats.aircraftKills, 2);
    EXPECT_EQ(p->stats.groundKills, 1);
    EXPECT_EQ(p->stats.deaths, 1);
    EXPECT_EQ(p->stats.kits, 1);
    EXPECT_EQ(p->stats.glue, 1);
    // Exact comparison is fine because 0.5 has an exact binary form.
    EXPECT_EQ(p->stats.starTally, 0.5f);
    EXPECT_EQ(p->GetFrags(), INT32_MIN + 1);
    p->ResetStats();
    EXPECT_EQ(p->stats.aircraftKills, 0);
    EXPECT_EQ(p->GetFrags(), 0);
}

TEST_F(VoGameServer, StatisticsAddToThePilotsTotals)
{
    server->Connect("game", true);
    Create(2, 4);
    NfPlayer* local = server->GetLocalPlayer();
    NfPlayer* remote = server->GetPlayerByID(2);
    VoChunkContainer* pilot = main->GetPilotChunks();
    // A stored total of 5, lowest byte first. The length is given because the zero bytes would end
    // an ordinary string early.
    pilot->AddChunk("\x05\x00\x00\x00", 4, VoChunk::MakeID("ACKI"));
    // Gives -1 for a missing chunk, so a total that was not written can be told from one that
    // holds 0.
    auto total = [&](const char* id) {
        VoChunk* c = pilot->GetChunkByID(VoChunk::MakeID(id));
        return c ? c->ReadInt() : -1;
    };
    // Nothing to add: nothing changes.
    local->RegisterStats();
    EXPECT_EQ(total("ACKI"), 5);
    EXPECT_EQ(total("DEAT"), -1);
    local->stats.aircraftKills = 2;
    local->stats.deaths = 1;
    local->RegisterStats();
    // The stored 5 plus the 2 of this game. The total for deaths had no chunk before and gets one
    // now, starting at 1.
    EXPECT_EQ(total("ACKI"), 7);
    EXPECT_EQ(total("DEAT"), 1);
    // The existing chunk was updated; a second one with the same id would leave the older total in
    // the pilot's data.
    EXPECT_EQ(pilot->CountChunksByID(VoChunk::MakeID("ACKI")), 1);
    remote->stats.deaths = 9;
    remote->RegisterStats();
    EXPECT_EQ(total("DEAT"), 1) << "only the local player counts";
    // Multiplayer kills and deaths are totalled at once.
    Send(EVENT_PLAYER_STAT_PKILL, 0, 0x01000000u, 0);
    Send(EVENT_PLAYER_STAT_PKILL, 0, 0x01000000u, 0);
    Send(EVENT_PLAYER_STAT_PDEATH, 0, 0x02000000u, 0);
    // No RegisterStats was called after these events, so they wrote to the pilot's data
    // themselves.
    EXPECT_EQ(total("PKIL"), 2);
    EXPECT_EQ(total("PDEA"), -1);
    EXPECT_EQ(remote->stats.playerDeaths, 1);
}

// What a peer joining during a match is told of a player's score, replayed
// on another record: frags as they are, each kind of death one record at a
// time up to the last count a score window can show.
TEST_F(VoGameServer, ALateJoinerIsToldTheScoreUpToTheLastCountShown)
{
    server->Connect("game", true);
    Create(2, 4);
    // Both records live on one server: player 1 is the one described, and player 2 stands for the
    // copy a joining peer would build.
    NfPlayer* told = server->GetLocalPlayer();
    NfPlayer* copy = server->GetPlayerByID(2);
    ASSERT_NE(copy, nullptr);
    constexpr int kMost = NfPlayer::kMostDeathsTold;
    static_assert(kMost == 9999, "four digits in the score window");
    // The last two columns are what the copy must end with. Deaths stop at the limit, so 10000
    // arrive as 9999, while frags pass uncut, as 10000 in the last case shows.
    const struct {
        int frags, playerDeaths, deaths;
        int toldPlayerDeaths, toldDeaths;
    } cases[] = {
        {3, 2, 1, 2, 1},
        {0, 0, 0, 0, 0},
        {-4, kMost, kMost + 1, kMost, kMost},
        {kMost + 1, kMost + 1, kMost, kMost, kMost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frags << " frags, " << c.playerDeaths << " and " << c.deaths
                                        << " deaths");
        // Both records keep their counts between cases, and the replay adds to what is there, so
        // each case has to begin at zero.
        told->ResetStats();
        copy->ResetStats();
        told->stats.frags = c.frags;
        told->stats.playerDeaths = c.playerDeaths;
        told->stats.deaths = c.deaths;
        int records = 0;
        // Stays true when no frags record comes at all, which is right for the case with 0 frags.
        bool fragsFirst = true;
        told->TellScore([&](NfEvent& e) {
            EXPECT_EQ(e.GetTarget(), 0x01000000u);
            if (e.GetType() == EVENT_PLAYER_ADDFRAGS)
                fragsFirst = fragsFirst && records == 0;
            ++records;
            // Readdressed from player 1 to player 2 and processed on the spot, so the copy is
            // built by the same event handling a real peer would use.
            e.SetTarget(0x02000000u);
            e.Process(main.get());
        });
        EXPECT_TRUE(fragsFirst);
        EXPECT_EQ(copy->GetFrags(), c.frags);
        EXPECT_EQ(copy->stats.playerDeaths, c.toldPlayerDeaths);
        EXPECT_EQ(copy->stats.deaths, c.toldDeaths);
        // Frags take one record whatever their size, and none when 0. The first case gives 1 + 2 +
        // 1 = 4 records, the third 1 + 9999 + 9999 = 19999.
        EXPECT_EQ(records, (c.frags != 0 ? 1 : 0) + c.toldPlayerDeaths + c.toldDeaths);
        EXPECT_EQ(told->stats.deaths, c.deaths) << "telling changes nothing of the player's own";
    }
}
