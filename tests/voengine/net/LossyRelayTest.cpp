/*
 * Runs a client and a server against each other through the relay and checks that reliable
 * messages survive loss, repeats and reordering, that an idle link stays up, and that a delay
 * holds datagrams back without changing their order. The typed tests run once for each entry of
 * Families; both transports read one ManualClock, while the relay and its delays run on real time.
 * That is why the loops move the clock and also sleep: without the sleep, test time would run
 * ahead of datagrams still on their way.
 */
#include "LossyRelay.h"
#include "NetTestKit.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;

namespace {

// At kPerFrame a frame the 1000 messages take 1000 / 8 = 125 frames to hand over, 125 * 25 = 3125
// ms of test time; resends may add frames after that.
constexpr int kMessages = 1000;
constexpr int kPerFrame = 8;
constexpr int kFrameMs = 25;
// Real time, not the test's: the loop ends here even if messages are missing, and the size checks
// after it then fail instead of the test hanging.
constexpr int64_t kRealLimitMs = 60000;

std::string Numbered(int n) { return "message " + std::to_string(n); }

} // namespace

// A client and a server talking through a relay that loses 30%, repeats 10%
// and reorders datagrams. Time is the test's: each frame moves the clock by
// kFrameMs, so resends come at frame speed rather than once a second.
template <typename F> class LossyRelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.SetClock(&clock);
        client.SetClock(&clock);
        ASSERT_TRUE(server.Open(0));
        relay = std::make_unique<LossyRelay>(F::Socket(), F::Socket(), F::At(server.GetPort()), 20240611u);
    }

    ManualClock clock;
    typename F::Server server;
    typename F::Client client;
    // Last, so it goes first: its destructor joins the relay's threads while both transports still
    // exist, and the clock outlives the transports that were given its address.
    std::unique_ptr<LossyRelay> relay;
};
TYPED_TEST_SUITE(LossyRelayTest, Families, FamilyNames);

TYPED_TEST(LossyRelayTest, CarriesAThousandReliableMessagesEachWayInOrder)
{
    // Joined over a clean relay; the losses start after.
    ASSERT_TRUE(this->client.Connect(TypeParam::ConnectText().c_str(), this->relay->Port()));
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    ASSERT_EQ(m.type, NETMSG_CONNECT);
    // Kept apart because m is overwritten by later messages; the server needs it to address this
    // client.
    const int32_t id = m.connection;
    LossyRelay::Odds odds;
    odds.drop = 0.3;
    odds.duplicate = 0.1;
    odds.reorder = 0.1;
    this->relay->SetOdds(odds);

    std::vector<std::string> up, down;
    int sentUp = 0, sentDown = 0;
    bool lost = false;
    const int64_t start = pl::PerfCounter() / 1000;
    while ((up.size() < kMessages || down.size() < kMessages) && !lost &&
           pl::PerfCounter() / 1000 - start < kRealLimitMs) {
        for (int k = 0; k < kPerFrame && sentUp < kMessages; ++k, ++sentUp) {
            const std::string text = Numbered(sentUp);
            NetMessage out;
            out.type = NETMSG_CLIENTDATA;
            out.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
            out.length = static_cast<uint32_t>(text.size());
            ASSERT_TRUE(this->client.PutMessage(&out, true));
        }
        for (int k = 0; k < kPerFrame && sentDown < kMessages; ++k, ++sentDown) {
            const std::string text = Numbered(sentDown);
            NetMessage out;
            out.type = NETMSG_SERVERDATA;
            out.connection = id;
            out.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
            out.length = static_cast<uint32_t>(text.size());
            ASSERT_TRUE(this->server.PutMessage(&out, true));
        }
        this->client.Flush();
        this->server.Flush();
        while (this->server.GetMessage(&m)) {
            // Either side's notice stops the loop; without it a broken connection could be waited
            // on for the whole real limit.
            lost = lost || m.type == NETMSG_DISCONNECT;
            if (m.type == NETMSG_CLIENTDATA)
                up.push_back(Text(m));
        }
        while (this->client.GetMessage(&m)) {
            lost = lost || m.type == NETMSG_DISCONNECTED;
            if (m.type == NETMSG_SERVERDATA)
                down.push_back(Text(m));
        }
        this->clock.Advance(kFrameMs);
        pl::SleepMs(1);
    }
    EXPECT_FALSE(lost);
    ASSERT_EQ(up.size(), static_cast<size_t>(kMessages));
    ASSERT_EQ(down.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) {
        // Position i must hold number i, so a repeat or a swap anywhere shows up here.
        ASSERT_EQ(up[i], Numbered(i));
        ASSERT_EQ(down[i], Numbered(i));
    }
    // Without these the test would also pass over a relay that disturbed nothing.
    EXPECT_GT(this->relay->Dropped(), 0u);
    EXPECT_GT(this->relay->Duplicated(), 0u);
    EXPECT_GT(this->relay->Reordered(), 0u);
    printf("%s: %u forwarded, %u dropped, %u duplicated, %u reordered; %lld ms of test time, %lld ms real\n",
           TypeParam::ConnectText().c_str(), this->relay->Forwarded(), this->relay->Dropped(),
           this->relay->Duplicated(), this->relay->Reordered(), static_cast<long long>(this->clock.Now()),
           static_cast<long long>(pl::PerfCounter() / 1000 - start));
}

TYPED_TEST(LossyRelayTest, AnIdleClientStaysJoinedForAMinuteAtThirtyPercentLoss)
{
    ASSERT_TRUE(this->client.Connect(TypeParam::ConnectText().c_str(), this->relay->Port()));
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    ASSERT_EQ(m.type, NETMSG_CONNECT);
    LossyRelay::Odds odds;
    odds.drop = 0.3;
    this->relay->SetOdds(odds);

    // A minute of the test's time in steps of a tenth of a second, each
    // with real time for the datagrams to pass; nobody sends anything but
    // what keeps the connection.
    bool lost = false;
    // 600 steps with 2 ms of real sleep each, so at least 1.2 s of real time.
    for (int64_t ms = 0; ms < 60000 && !lost; ms += 100) {
        this->clock.Advance(100);
        pl::SleepMs(2);
        while (this->client.GetMessage(&m))
            lost = lost || m.type == NETMSG_DISCONNECTED;
        while (this->server.GetMessage(&m))
            lost = lost || m.type == NETMSG_DISCONNECT;
    }
    EXPECT_FALSE(lost);
    EXPECT_TRUE(this->client.IsConnected());
    EXPECT_EQ(this->server.GetConnectionCount(), 1);
    EXPECT_GT(this->relay->Dropped(), 0u);
}

// A delayed relay hands every datagram on no sooner than its delay after it
// came, in the order they came; with no delay they pass at once.
TEST(LossyRelayDelay, EveryDatagramGoesTheDelayLaterInOrder)
{
    for (const int delayMs : {0, 150}) {
        auto serverSocket = std::make_unique<pl::UdpSocket>();
        ASSERT_TRUE(serverSocket->Open(0));
        LossyRelay relay(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                         pl::NetAddress::Ipv4(0x7F000001u, serverSocket->LocalPort()), 20261218u);
        ASSERT_TRUE(relay.IsOpen()) << relay.Error();
        LossyRelay::Odds odds;
        odds.delayMs = delayMs;
        relay.SetOdds(odds);
        pl::UdpSocket client;
        ASSERT_TRUE(client.Open(0));
        // Taken before the first send, so the measured time cannot fall short of the delay.
        // Cutting both ends to whole milliseconds keeps that: 10.9 to 160.9 ms reads as 160 - 10 =
        // 150.
        const int64_t sent = pl::PerfCounter() / 1000;
        for (uint8_t i = 0; i < 3; ++i)
            ASSERT_TRUE(client.SendTo(pl::NetAddress::Ipv4(0x7F000001u, relay.Port()), &i, 1));
        for (uint8_t i = 0; i < 3; ++i) {
            // A value not among the 0, 1 and 2 sent, so an unwritten byte cannot match.
            uint8_t got = 0xFF;
            pl::NetAddress from;
            ASSERT_EQ(serverSocket->Receive(&got, 1, &from, 5000), 1) << delayMs;
            EXPECT_EQ(got, i) << delayMs;
        }
        const int64_t took = pl::PerfCounter() / 1000 - sent;
        if (delayMs > 0)
            EXPECT_GE(took, delayMs);
        else
            EXPECT_LT(took, 1000);
        // Exact at this point, since the relay counts a datagram before it sends it.
        EXPECT_EQ(relay.Forwarded(), 3u);
        serverSocket->Shutdown();
        serverSocket->Close();
    }
}
