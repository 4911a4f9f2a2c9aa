// A joiner's side of the dogfight's restart, on a game joined over
// loopback: the aircraft of the old match go, even one whose creation had
// not reached the host when it restarted (on a lossy link its spawn may
// still be on its way then).
#include "modes/dogfight/DogfightEvents.h"
#include "modes/dogfight/DogfightMission.h"
#include "voengine/core/NetGameKit.h"
#include "voengine/core/event/NfEventOrientation.h"
#include "voengine/core/event/NfEventType.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/objects/ObjectsTestKit.h"

// Named: the test programs are built in unity batches.
namespace joinerrestart {

class TakesPlayers : public NfMission {
public:
    explicit TakesPlayers(NfMain* main) : NfMission(main, nullptr) { m_levelLoaded = true; }
};

// An aircraft type whose files are verified, with the id the host gave it.
class Hurricane : public objtest::UnitType {
public:
    explicit Hurricane(NfDatabase* database) : UnitType(database, "AcHurricane", objtest::UnitKind::kAircraft)
    {
        EXPECT_TRUE(ScratchDir::Write("Graphics/Models/AcHurricane/AcHurricane.ekf", "model"));
        EXPECT_TRUE(GetDependencies()->VerifyFiles());
        SetTypeID(kTypeId);
    }
    static constexpr int kTypeId = 7;
};

class JoinerRestart : public netgame::NetGame {};

int ObjectsOf(NfPlayer* player)
{
    int n = 0;
    for (NfUID* o = player->GetNextUID(nullptr); o; o = player->GetNextUID(o))
        ++n;
    return n;
}

TEST_F(JoinerRestart, EveryAircraftOfTheOldMatchIsGoneOnTheJoinerAndTheHost)
{
    for (bool hostSawIt : {false, true}) {
        SCOPED_TRACE(hostSawIt ? "the host has the aircraft" : "the aircraft's creation is on its way");
        TearDown();
        SetUp();
        new Hurricane(hostMain->MakeDatabase());
        hostMain->MakeEngine();
        hostMain->SetMission(new TakesPlayers(hostMain.get()));
        NfServer* client = Join();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(Admit(client));
        netgame::PeerMain* joiner = MainOf(client);
        NfDatabase* database = joiner->MakeDatabase();
        NfEngine* engine = joiner->MakeEngine();
        new Hurricane(database);
        auto* mission = new DogfightMission(joiner, nullptr);
        joiner->SetMission(mission);
        NfPlayer* local = client->GetLocalPlayer();
        ASSERT_NE(local, nullptr);
        const int id = int(local->GetID());

        // The host's answer to a spawn: the joiner makes its aircraft.
        NfEventType type(TARGET_LOCAL_PLAYER, EVENT_PLAYER_TYPE_CHANGE);
        type.SetName("AcHurricane");
        type.SetTypeID(Hurricane::kTypeId);
        type.Process(joiner);
        NfEventOrientation spawn(unsigned(id) << 24, EVENT_PLAYER_SPAWN);
        spawn.Process(joiner);
        NfActor* aircraft = local->GetPrimaryActor();
        ASSERT_NE(aircraft, nullptr);
        ASSERT_EQ(engine->GetFirstActor(), aircraft);
        NfPlayer* onHost = host->GetPlayerByID(id);
        ASSERT_NE(onHost, nullptr);
        if (hostSawIt)
            ASSERT_TRUE(Until([&] { return ObjectsOf(onHost) > 0; }));
        else
            ASSERT_EQ(ObjectsOf(onHost), 0);

        NfEvent restart(TARGET_MISSION, EVENT_DOGFIGHT_MODE_RESTART);
        restart.Process(joiner);
        EXPECT_EQ(local->GetPrimaryActor(), nullptr);
        EXPECT_EQ(engine->GetFirstActor(), nullptr);
        EXPECT_EQ(ObjectsOf(local), 0);
        // The creation the host hears of late is followed by the deletion.
        Settle(300);
        EXPECT_EQ(ObjectsOf(onHost), 0);
    }
}

} // namespace joinerrestart
