// Local delivery by the target's owner byte, and the send operations of a
// game this peer hosts alone.
#include "voengine/core/CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/NfPlayer.h"

#include <gtest/gtest.h>

using coretest::ConsoleShows;
using coretest::TestMain;
using coretest::TestMission;
using coretest::TestObject;

namespace {

// A framework root hosting a local game: player 1, the engine, the
// database, a mission, and one object on each of the two heaps.
class VoEventRouting : public ::testing::Test {
protected:
    // The order matters: the server provides the local player, and the two objects need the player
    // and the mission as parents before they can obtain ids. A failed ASSERT here keeps the test
    // body from running, so the tests may use the pointers unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new TestMain);
        server = main->HostLocalGame();
        main->MakeEngine();
        main->MakeDatabase();
        mission = new TestMission(main.get());
        main->SetMission(mission);
        player = server->GetLocalPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->GetID(), 1u);
        playerObject = new TestObject(player);
        playerObject->ObtainUID();
        missionObject = new TestObject(mission);
        missionObject->ObtainUID();
        // The top byte of an id names the owner, 0x01 for player 1 and 0xFE for the mission. The
        // lower 24 bits number the object on that heap, starting at 1. The tests below write these
        // ids out as constants, so they are pinned here.
        ASSERT_EQ(playerObject->GetUID(), 0x01000001u);
        ASSERT_EQ(missionObject->GetUID(), 0xFE000001u);
    }
    // Takes down the framework while the scratch directory still exists. The raw pointers must not
    // be used after this.
    void TearDown() override { main.reset(); }

    // Processes a team change for the given target, but always reads the team of player 1. When
    // the event does not reach that player, the result is therefore the team from the call before.
    int TeamAfter(unsigned target, int team)
    {
        NfEventInteger e(target, EVENT_PLAYER_TEAM_CHANGE);
        e.SetValue(team);
        e.Process(main.get());
        return player->GetTeam();
    }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
    // The fixture deletes none of the objects behind these pointers itself. They are kept only so
    // that tests can address and inspect them.
    NfServer* server = nullptr;
    NfPlayer* player = nullptr;
    TestMission* mission = nullptr;
    TestObject* playerObject = nullptr;
    TestObject* missionObject = nullptr;
};

} // namespace

TEST_F(VoEventRouting, OwnerByteZeroIsNeverDelivered)
{
    // Three targets with a zero top byte: no object number, the number 1 that both test objects
    // carry, and the largest 24-bit number. None may fall through to a heap that has an object 1.
    for (unsigned target : {0x00000000u, 0x00000001u, 0x00FFFFFFu}) {
        NfEvent e(target, EVENT_INIT_REQ);
        e.Process(main.get());
    }
    EXPECT_TRUE(mission->seen.empty());
    EXPECT_TRUE(playerObject->seen.empty());
    EXPECT_TRUE(missionObject->seen.empty());
}

// The steps build on each other. Each call asks for a new team number, so a delivery shows as a
// change, and the dropped event leaves the 5 from the step before.
TEST_F(VoEventRouting, PlayersAndTheLocalPlayerByTheirIds)
{
    EXPECT_EQ(TeamAfter(0x01000000u, 3), 3);
    EXPECT_EQ(TeamAfter(0xF0000000u, 4), 4);
    // Locally 0xF0 is delivered without being rewritten.
    EXPECT_EQ(TeamAfter(0xF0000000u, 5), 5);
    // No player 2: dropped.
    EXPECT_EQ(TeamAfter(0x02000000u, 6), 5);
}

TEST_F(VoEventRouting, ObjectsOfPlayerAndMissionHeaps)
{
    NfEvent toPlayerObject(0x01000001u, EVENT_STATE_REQ);
    toPlayerObject.Process(main.get());
    NfEvent toMissionObject(0xFE000001u, EVENT_STATE_REQ);
    toMissionObject.Process(main.get());
    // Two ways to miss: player 1 exists but has no object 9, and there is no player 7 whose heap
    // could be searched. Both events are dropped without reaching a neighbouring object or the
    // mission.
    NfEvent missing(0x01000009u, EVENT_STATE_REQ);
    missing.Process(main.get());
    NfEvent noHeap(0x07000001u, EVENT_STATE_REQ);
    noHeap.Process(main.get());
    // The size is asserted before seen[0] is read, and exactly one entry also shows that the two
    // stray events did not end up here.
    ASSERT_EQ(playerObject->seen.size(), 1u);
    EXPECT_EQ(playerObject->seen[0].code, uint32_t(EVENT_STATE_REQ));
    ASSERT_EQ(missionObject->seen.size(), 1u);
    EXPECT_EQ(missionObject->seen[0].target, 0xFE000001u);
    EXPECT_TRUE(mission->seen.empty());
}

TEST_F(VoEventRouting, TheMissionTheEngineTheServerAndTheRoot)
{
    // With the lower 24 bits zero the target is the mission itself, not an object on its heap.
    NfEvent toMission(0xFE000000u, EVENT_INIT_REQ);
    toMission.Process(main.get());
    ASSERT_EQ(mission->seen.size(), 1u);

    // The same event code sets two different clocks, chosen by the owner byte alone: 0xFC reaches
    // the engine's tick count and 0xFF the real time heap. The differing values 1234 and 777 would
    // expose a mix-up.
    NfEventInt64 gameTime(0xFC000000u, EVENT_TIME_FORCE);
    gameTime.SetValue(1234);
    gameTime.Process(main.get());
    EXPECT_EQ(main->GetEngine()->GetTickCount(), 1234);

    NfEventInt64 realTime(0xFF000000u, EVENT_TIME_FORCE);
    realTime.SetValue(777);
    realTime.Process(main.get());
    EXPECT_EQ(main->GetRealTimeHeap()->GetTime(), 777);

    // The target is the server, so the player concerned is named by the value, here id 1, and not
    // by the target.
    NfEventInteger deactivate(0xFD000000u, EVENT_PLAYER_DEACTIVATE);
    deactivate.SetValue(1);
    deactivate.Process(main.get());
    EXPECT_FALSE(player->IsActive());
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "INFO: Player 1 deactivate (Success)"));

    // No mission: events for it are dropped, its old objects with it.
    main->SetMission(nullptr);
    // Nothing is checked after these calls: it is enough that they return. The mission and
    // missionObject pointers are not touched again once the mission has been taken away.
    NfEvent orphan(0xFE000001u, EVENT_STATE_REQ);
    orphan.Process(main.get());
    toMission.Process(main.get());
}

TEST_F(VoEventRouting, ForwardRetargetsAndDelivers)
{
    NfEvent e(0xFE000000u, EVENT_INIT_REQ);
    // Forward changes the target stored in the event itself. Code that keeps using the event
    // afterwards sees the new one, and the first target, the mission, gets nothing.
    e.Forward(main.get(), 0x01000001u);
    EXPECT_EQ(e.GetTarget(), 0x01000001u);
    EXPECT_EQ(playerObject->seen.size(), 1u);
    EXPECT_TRUE(mission->seen.empty());
}

TEST_F(VoEventRouting, SendingToTheServerOnTheHostProcessesAtOnceWithTheHostAsSender)
{
    NfEvent e(0xFE000000u, EVENT_INIT_REQ);
    // The host is the server, so the mission has the event by the time the call returns. The
    // sender is player 1's id in the owner byte, 0x01000000, and the reliability argument is
    // stored in the event.
    e.SendToServer(server, false);
    ASSERT_EQ(mission->seen.size(), 1u);
    EXPECT_EQ(mission->seen[0].sender, 0x01000000u);
    EXPECT_FALSE(e.IsReliable());

    NfEvent client(0xFE000000u, EVENT_INIT_REQ);
    // Sending to a client that is the host's own player takes the same short way, adding one more
    // delivery.
    client.SendToClient(server, player, true);
    EXPECT_EQ(mission->seen.size(), 2u);
}

TEST_F(VoEventRouting, TheHostNeitherSendsToItselfOnlyNorBroadcastsToItself)
{
    NfEvent only(0xFE000000u, EVENT_INIT_REQ);
    // This is the difference from SendToServer, which on a host does process the event locally.
    // Code that needs the host to act on its own event cannot use these two operations for it.
    only.SendToServerOnly(server, true);
    NfEvent all(0xFE000000u, EVENT_INIT_REQ);
    all.Broadcast(server, true);
    all.Broadcast(server);
    EXPECT_TRUE(mission->seen.empty());
}

TEST_F(VoEventRouting, TheLocalPlayerTargetIsRewrittenWhenSent)
{
    // Only the owner byte is replaced: 0xF0000005 becomes 0x01000005 and object number 5 stays. A
    // target of 0xF0 means "myself" and would name someone else on another peer.
    NfEventInteger e(0xF0000005u, EVENT_PLAYER_TEAM_SET);
    e.SetValue(2);
    e.SendToServer(server, true);
    EXPECT_EQ(e.GetTarget(), 0x01000005u);
    // Without an object number the rewritten target is player 1 itself, so this event is also
    // delivered and the team changes.
    NfEventInteger team(0xF0000000u, EVENT_PLAYER_TEAM_SET);
    team.SetValue(2);
    team.SendToServer(server, true);
    EXPECT_EQ(team.GetTarget(), 0x01000000u);
    EXPECT_EQ(player->GetTeam(), 2);
}

TEST_F(VoEventRouting, NothingIsSentOutsideAGameWhileProcessStillDelivers)
{
    server->Disconnect();
    // The two states are separate. After disconnecting the server still counts as local, so being
    // local alone does not allow sending.
    ASSERT_FALSE(server->IsConnected());
    ASSERT_TRUE(server->IsLocal());
    NfEvent sent(0xFE000000u, EVENT_INIT_REQ);
    sent.SendToServer(server, true);
    // The player may be null here because nothing is sent.
    sent.SendToClient(server, nullptr, true);
    sent.Broadcast(server, true);
    EXPECT_TRUE(mission->seen.empty());
    // The same event now arrives through Process, and the count of exactly one shows that none of
    // the three sends had delivered it.
    sent.Process(main.get());
    EXPECT_EQ(mission->seen.size(), 1u);
}

TEST_F(VoEventRouting, ShowEventsLogsReliableSendsOnly)
{
    main->GetConsole()->Execute("show_events true");
    ASSERT_TRUE(server->IsShowingEvents());
    NfEvent reliable(0xFE000000u, EVENT_INIT_REQ);
    reliable.SendToServer(server, true);
    // The logged target is the event's id as eight hex digits without a prefix.
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "SendPrivate: To: fe000000, Type: EVENT_INIT_REQ"));
    // A different event type from the reliable one, since the console still holds the earlier line
    // and a search for the same name would find it.
    NfEvent quiet(0xFE000000u, EVENT_STATE_REQ);
    quiet.SendToServer(server, false);
    EXPECT_FALSE(ConsoleShows(main->GetConsole(), "EVENT_STATE_REQ"));
    // Neither no argument, two, nor a word that is not a boolean changes it.
    for (const char* line : {"show_events", "show_events false true", "show_events maybe"}) {
        // Execute takes a format string, so the line is passed as an argument and not as the
        // format.
        main->GetConsole()->Execute("%s", line);
        EXPECT_TRUE(server->IsShowingEvents()) << line;
    }
    // Words other than true and false are accepted as booleans too.
    main->GetConsole()->Execute("show_events no");
    EXPECT_FALSE(server->IsShowingEvents());
}

TEST_F(VoEventRouting, EventsWithoutAFrameworkOrServerGoNowhere)
{
    // The target is an object that exists, so only the null framework or server can keep the event
    // from arriving. Save without a framework still reports success, as it does without an open
    // file.
    NfEvent e(0x01000001u, EVENT_STATE_REQ);
    e.Process(nullptr);
    e.SendToServer(nullptr, true);
    e.Broadcast(nullptr);
    EXPECT_TRUE(e.Save(nullptr));
    EXPECT_TRUE(playerObject->seen.empty());
}
