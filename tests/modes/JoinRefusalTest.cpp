// Who may join a hosted game: nobody while single play runs, nobody before
// the dogfight host has made its first aircraft choice, anybody once a
// mission takes players.
#include "ek/scene/nodes/EkWorld.h"
#include "modes/dogfight/DogfightMission.h"
#include "modes/solo/SoloMission.h"
#include "voengine/core/NetGameKit.h"

namespace {

class OpenMission : public NfMission {
public:
    explicit OpenMission(NfMain* main) : NfMission(main, nullptr) { m_levelLoaded = true; }
};

class JoinRefusal : public netgame::NetGame {
protected:
    void Run(NfMission* mission) { hostMain->SetMission(mission); }
};

} // namespace

TEST_F(JoinRefusal, ASinglePlayerGameRefusesEveryJoiner)
{
    Run(new SoloMission(hostMain.get(), nullptr));
    EXPECT_EQ(Join(), nullptr);
    EXPECT_EQ(host->GetPlayerCount(), 1) << "only the host's own player";
    EXPECT_EQ(CountLines(host, "takes no players now"), 1);
}

TEST_F(JoinRefusal, TheDogfightRefusesBeforeTheHostsFirstChoice)
{
    Run(new DogfightMission(hostMain.get(), nullptr));
    EXPECT_EQ(Join(), nullptr);
    EXPECT_EQ(CountLines(host, "takes no players now"), 1);
}

TEST_F(JoinRefusal, AMissionThatTakesPlayersLetsThemJoin)
{
    Run(new OpenMission(hostMain.get()));
    NfServer* client = Join();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(host->GetPlayerCount(), 2);
    EXPECT_EQ(CountLines(host, "takes no players now"), 0);
}
