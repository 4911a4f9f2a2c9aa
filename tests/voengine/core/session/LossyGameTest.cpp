// A game through the lossy relay with half the datagrams lost each way:
// joins get their player id and admission, and downloads arrive whole in
// both modes. Every wait of the game must outlast several resends.
#include "voengine/core/NetGameKit.h"
#include "kivpack/KpWriter.h"
#include "platform/net/UdpSocket.h"
#include "voengine/net/LossyRelay.h"
#include "voengine/net/NetClock.h"
#include "voengine/net/UdpClient.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependencyHeap.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeIdExchange.h"

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

using netgame::NetGame;

namespace {

constexpr double kHalf = 0.5;
constexpr double kThirty = 0.3;
// The goal is a second; a sanitized build on a loaded machine gets more.
constexpr int64_t kMegabyteWithinMs = 8000;
// A whole test stays well under half a minute on a loaded machine.
constexpr int kLossyPatienceMs = 20000;

std::string LossyGamePattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 197 + seed * 13 + (i >> 7)) & 0xff);
    return s;
}

// The transport's own wait for its Accepted blocks the test's thread, where
// in a real game the host's frames go on meanwhile: this clock lets the
// host's frames run while the joining client waits.
class HostFramesClock : public NetClock {
public:
    explicit HostFramesClock(NfServer* host) : m_host(host) {}
    int64_t Now() override { return NetClock::System().Now(); }
    bool Wait(NetWake& wake, int64_t until) override
    {
        for (;;) {
            m_host->PollRemote();
            m_host->Flush();
            const int64_t now = Now();
            if (now >= until)
                return false;
            if (NetClock::System().Wait(wake, std::min(until, now + 1)))
                return true;
        }
    }

private:
    NfServer* m_host;
};

// A type of no module and no files: only its name and id matter here.
class NamedType : public NfType {
public:
    NamedType(NfDatabase* database, const std::string& name) : NfType(database)
    {
        SetName(name.c_str());
        SetModulePath(NfType::kInternal);
        GetDependencies()->VerifyFiles();
    }
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// More types than the game's whole data set has.
constexpr int kManyTypes = 128;

void AddManyTypes(NfDatabase* database)
{
    for (int i = 0; i < kManyTypes; ++i)
        new NamedType(database, "Thing" + std::to_string(i));
}

class VoLossyGame : public NetGame {
protected:
    // A relay in front of the host that loses that share of the datagrams
    // going either way.
    LossyRelay* Relay(double drop, uint32_t seed)
    {
        relays.emplace_back(new LossyRelay(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                                           pl::NetAddress::Ipv4(0x7f000001, uint16_t(port)), seed));
        LossyRelay::Odds odds;
        odds.drop = drop;
        relays.back()->SetOdds(odds);
        return relays.back().get();
    }
    // A new peer joins the host through the relay: its server object, or
    // null when the join failed.
    NfServer* JoinThrough(LossyRelay* relay)
    {
        clientMains.emplace_back(new netgame::PeerMain);
        NfServer* client = clientMains.back()->MakeServer();
        if (!hostFrames)
            hostFrames.reset(new HostFramesClock(host));
        // Its socket opens again with the join.
        auto* udp = static_cast<UdpClient*>(client->GetNet(NfServer::kUdpClient));
        udp->Close();
        udp->SetClock(hostFrames.get());
        client->SetPort(relay->Port());
        client->SetIdleCallback(&NetGame::PollOthers, this);
        clients.push_back(client);
        return client->Connect("127.0.0.1", false) ? client : nullptr;
    }
    void TearDown() override
    {
        NetGame::TearDown();
        relays.clear();
        hostFrames.reset();
    }

    // What the last peer to join said, for a failure's message.
    std::string Told()
    {
        std::string text;
        for (const std::string& line : coretest::ConsoleLines(clientMains.back()->GetConsole()))
            text += line + "\n";
        return text;
    }

    std::vector<std::unique_ptr<LossyRelay>> relays;
    std::unique_ptr<HostFramesClock> hostFrames;
};

} // namespace

TEST_F(VoLossyGame, JoinsAtHalfTheDatagramsLostGetTheirIdAndAdmission)
{
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        LossyRelay* relay = Relay(kHalf, seed);
        NfServer* client = JoinThrough(relay);
        ASSERT_NE(client, nullptr) << "join " << seed << ":\n" << Told();
        ASSERT_NE(client->GetLocalPlayer(), nullptr);
        EXPECT_EQ(client->GetLocalPlayer()->GetID(), seed + 1) << "ids in the order of joining";
        EXPECT_TRUE(Admit(client, kLossyPatienceMs)) << "join " << seed;
        EXPECT_GT(relay->Dropped(), 0u) << "the line really lost datagrams";
    }
}

TEST_F(VoLossyGame, DownloadsAtHalfTheDatagramsLostArriveWhole)
{
    // Slow mode waits a round trip for each chunk, so a few chunks; fast
    // mode streams, so tens of kilobytes.
    const std::string small = LossyGamePattern(2000, 1), large = LossyGamePattern(64 * 1024, 2);
    KpWriter writer;
    ASSERT_TRUE(writer.AddFile("game\\levels\\small.level", small.data(), small.size(), KpEncoding::Store));
    ASSERT_TRUE(writer.AddFile("game\\levels\\large.level", large.data(), large.size(), KpEncoding::Store));
    ASSERT_TRUE(writer.Write(ScratchDir::Full("host.kp").c_str()));
    ASSERT_TRUE(ScratchDir::Write("host.lst", "host.kp\n"));
    hostMain->LoadPackages("host.lst");

    LossyRelay* relay = Relay(kHalf, 7);
    NfServer* client = JoinThrough(relay);
    ASSERT_NE(client, nullptr) << Told();
    EXPECT_EQ(client->GetRemoteFile("game\\levels\\small.level", true), int(small.size()));
    EXPECT_EQ(ScratchDir::Read("cache/game/levels/small.level"), small);

    hostMain->GetConsole()->Execute("set transfer_fast true");
    MainOf(client)->GetConsole()->Execute("set transfer_fast true");
    EXPECT_EQ(client->GetRemoteFile("game\\levels\\large.level", true), int(large.size()));
    EXPECT_EQ(ScratchDir::Read("cache/game/levels/large.level"), large);
    EXPECT_GT(relay->Dropped(), 100u);
    EXPECT_TRUE(client->IsConnected());
}

// A megabyte in the game's own (slow) mode through a line that loses 30%
// of the datagrams either way: the client asks for chunks ahead and the
// transport resends within a few round trips, so it takes seconds, not the
// minutes of one chunk per round trip and a second per lost one.
TEST_F(VoLossyGame, AMegabyteInTheDefaultModeComesThroughThirtyPercentLossWithinSeconds)
{
    const std::string big = LossyGamePattern(size_t(1) << 20, 3);
    KpWriter writer;
    ASSERT_TRUE(writer.AddFile("game\\levels\\big.level", big.data(), big.size(), KpEncoding::Store));
    ASSERT_TRUE(writer.Write(ScratchDir::Full("host.kp").c_str()));
    ASSERT_TRUE(ScratchDir::Write("host.lst", "host.kp\n"));
    hostMain->LoadPackages("host.lst");

    LossyRelay* relay = Relay(kThirty, 11);
    NfServer* client = JoinThrough(relay);
    ASSERT_NE(client, nullptr) << Told();
    const int64_t start = pl::PerfCounter() * 1000 / pl::PerfFrequency();
    EXPECT_EQ(client->GetRemoteFile("game\\levels\\big.level", true), int(big.size())) << Told();
    const int64_t took = pl::PerfCounter() * 1000 / pl::PerfFrequency() - start;
    EXPECT_EQ(ScratchDir::Read("cache/game/levels/big.level"), big);
    EXPECT_LT(took, kMegabyteWithinMs) << "1 MB took " << took << " ms";
    EXPECT_GT(relay->Dropped(), 300u) << "the line really lost datagrams";
}

TEST_F(VoLossyGame, EveryTypeIdComesThroughALineLosingHalfTheDatagramsWithinTheJoinsDeadline)
{
    AddManyTypes(hostMain->MakeDatabase());
    ASSERT_TRUE(hostMain->GetDatabase()->Sync());
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        LossyRelay* relay = Relay(kHalf, 40 + seed);
        NfServer* client = JoinThrough(relay);
        ASSERT_NE(client, nullptr) << Told();
        NfDatabase* database = MainOf(client)->MakeDatabase();
        AddManyTypes(database);
        // One type the host lacks: answered, not waited for.
        new NamedType(database, "OnlyHere");
        std::vector<int> progress;
        NfTypeIdExchange exchange(*MainOf(client), *client);
        std::vector<NfType*> types;
        // As the sync has it: the files verified first.
        for (NfType* type = database->GetNextType(nullptr); type; type = database->GetNextType(type)) {
            ASSERT_TRUE(type->GetDependencies()->VerifyFiles()) << type->GetName();
            types.push_back(type);
        }
        const int64_t start = pl::PerfCounter() / 1000;
        ASSERT_TRUE(exchange.Run(types, [&](int done, int asked, const NfType*) {
            EXPECT_EQ(asked, int(types.size()));
            progress.push_back(done);
        })) << Told();
        const int64_t took = pl::PerfCounter() / 1000 - start;
        EXPECT_LT(took, NfTypeIdExchange::kDeadlineSeconds * 1000);
        for (NfType* type : types) {
            NfType* same = hostMain->GetDatabase()->GetType(type->GetName(), true);
            EXPECT_EQ(type->GetTypeID(), same ? same->GetTypeID() : NfType::kUnknownID) << type->GetName();
        }
        // The loading screen moved on as answers came, up to all of them.
        ASSERT_GE(progress.size(), 2u);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), int(types.size()));
        EXPECT_GT(relay->Dropped(), 50u) << "the line really lost datagrams";
    }
}

TEST_F(VoLossyGame, ATypeTheHostNeverAnswersForIsNamedOnceTheDeadlinePasses)
{
    NfServer* client = JoinThrough(Relay(0.0, 3));
    ASSERT_NE(client, nullptr) << Told();
    // The line dies after the join: nothing more arrives either way, but the
    // client's transport has not timed out yet when the wait is cut short.
    relays.back()->SetOdds(LossyRelay::Odds{1.0, 0.0, 0.0});
    NfDatabase* database = MainOf(client)->MakeDatabase();
    auto* first = new NamedType(database, "Unanswered");
    NfTypeIdExchange exchange(*MainOf(client), *client);
    int calls = 0;
    // The test cannot wait a whole minute: the game's end stops the wait as
    // well, with the same type named.
    idleHook = [&] {
        if (++calls == 50)
            client->Disconnect();
    };
    EXPECT_FALSE(exchange.Run({first}, nullptr));
    idleHook = nullptr;
    EXPECT_EQ(exchange.GetMissing(), first);
    EXPECT_TRUE(Shows(client, "Failed: 0 of 1 answered."));
}
