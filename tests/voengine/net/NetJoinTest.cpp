/*
 * Runs a real server and client of each transport family against each other, from joining through
 * traffic in both directions to leaving, closing and being refused. The fixture opens the server,
 * and Join connects the client, takes the notices on both sides and returns the id by which the
 * server addresses that client. Both ends read one ManualClock, so timeouts are reached by
 * advancing it, while WaitMessage and WaitUntil wait for the datagrams themselves to arrive.
 */
#include "NetTestKit.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;

// A real server and a real client of the same family, sharing a clock.
template <typename F> class NetJoinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.SetClock(&clock);
        client.SetClock(&clock);
        ASSERT_TRUE(server.Open(0));
    }
    bool Connect() { return client.Connect(F::ConnectText().c_str(), server.GetPort()); }
    // The client joins; the server's Connect notice and the client's
    // Connected are taken. The server's id for the client is returned.
    int32_t Join()
    {
        // EXPECT is used throughout because the ASSERT macros return without a value and cannot
        // stand in a function that returns the id.
        EXPECT_TRUE(Connect());
        NetMessage m;
        EXPECT_TRUE(WaitMessage(server, &m));
        EXPECT_EQ(m.type, NETMSG_CONNECT);
        EXPECT_EQ(Text(m), std::string(F::PeerText().c_str(), F::PeerTextLength()));
        NetMessage c;
        // Not waited for: the Connected must already be queued when Connect returns. The server's
        // notice may come later, hence WaitMessage above.
        EXPECT_TRUE(client.GetMessage(&c));
        EXPECT_EQ(c.type, NETMSG_CONNECTED);
        return m.connection;
    }
    // Takes the length from the string, so zero bytes are sent too. The client leaves connection
    // at 0; the server has to pass the id that Join returned.
    static bool Put(Net& net, uint32_t type, const std::string& text, bool reliable, int32_t connection = 0)
    {
        NetMessage m;
        m.type = type;
        m.connection = connection;
        m.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
        m.length = static_cast<uint32_t>(text.size());
        return net.PutMessage(&m, reliable);
    }

    // Declared before server and client, which keep its address, so that it is destroyed after
    // them.
    ManualClock clock;
    typename F::Server server;
    typename F::Client client;
};
TYPED_TEST_SUITE(NetJoinTest, Families, FamilyNames);

TYPED_TEST(NetJoinTest, AClientJoinsAndMessagesGoBothWays)
{
    const int32_t id = this->Join();
    ASSERT_TRUE(this->Put(this->client, NETMSG_CLIENTDATA, "up reliably", true));
    ASSERT_TRUE(this->Put(this->client, NETMSG_CLIENTDATA, "up packed", false));
    this->client.Flush();
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    EXPECT_EQ(Text(m), "up reliably");
    EXPECT_EQ(m.connection, id);
    EXPECT_EQ(m.reliable, 1);
    ASSERT_TRUE(WaitMessage(this->server, &m));
    EXPECT_EQ(Text(m), "up packed");
    EXPECT_EQ(m.reliable, 0);

    // The explicit 4 keeps the zero bytes; built from the literal alone, the string would end
    // after the first byte.
    ASSERT_TRUE(this->Put(this->server, NETMSG_PLAYERID, std::string("\x02\0\0\0", 4), true, id));
    ASSERT_TRUE(this->Put(this->server, NETMSG_SERVERDATA, "down packed", false, id));
    this->server.Flush();
    ASSERT_TRUE(WaitMessage(this->client, &m));
    EXPECT_EQ(m.type, NETMSG_PLAYERID);
    EXPECT_EQ(m.length, 4u);
    EXPECT_EQ(m.data[0], 2);
    ASSERT_TRUE(WaitMessage(this->client, &m));
    EXPECT_EQ(Text(m), "down packed");
    EXPECT_EQ(m.connection, 0);
}

TYPED_TEST(NetJoinTest, PingsAndPongsKeepBothSidesJoined)
{
    this->Join();
    this->clock.Advance(kNetPingMs);
    // The server's ping reaches the client, whose pong reaches the server.
    ASSERT_TRUE(WaitUntil([&] { return this->client.GetLag() == 0; }));
    // Real time for the pongs still under way to arrive before the clock jumps.
    pl::SleepMs(50);
    // This is kNetPingMs + kNetTimeoutMs - 1000 after the join, but only kNetTimeoutMs - 1000
    // after the pings, so neither side may give up. Pings and pongs must not show up as messages
    // either.
    this->clock.Advance(kNetTimeoutMs - 1000);
    NetMessage m;
    EXPECT_FALSE(this->server.GetMessage(&m));
    EXPECT_FALSE(this->client.GetMessage(&m));
    EXPECT_EQ(this->server.GetConnectionCount(), 1);
    EXPECT_TRUE(this->client.IsConnected());
}

TYPED_TEST(NetJoinTest, TheServerClosingEndsTheClientsConnectionAndItJoinsAgain)
{
    this->Join();
    this->server.Close();
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->client, &m));
    EXPECT_EQ(m.type, NETMSG_DISCONNECTED);
    EXPECT_EQ(Text(m), "Server shutdown.");
    EXPECT_FALSE(this->Put(this->client, NETMSG_CLIENTDATA, "anyone?", true));

    // The port may be a different one now; Connect asks GetPort each time, so Join still finds the
    // server.
    ASSERT_TRUE(this->server.Open(0));
    this->Join();
}

TYPED_TEST(NetJoinTest, TheClientLeavingIsReportedByTheServer)
{
    // Both ways of leaving must look the same to the server. The second round also shows that a
    // client can join again after Disconnect.
    for (bool close : {false, true}) {
        const int32_t id = this->Join();
        if (close)
            this->client.Close();
        else
            this->client.Disconnect();
        NetMessage m;
        ASSERT_TRUE(WaitMessage(this->server, &m));
        EXPECT_EQ(m.type, NETMSG_DISCONNECT);
        EXPECT_EQ(m.connection, id);
        EXPECT_EQ(Text(m), "Shutdown");
        EXPECT_EQ(this->server.GetConnectionCount(), 0);
    }
}

TYPED_TEST(NetJoinTest, AFullServerDeniesTheJoinAtOnceSayingWhyUntilThereIsRoom)
{
    this->server.SetMaxConnections(0);
    std::atomic<bool> done{false};
    // Starts as true so that the check below proves Connect returned false. It need not be atomic,
    // as it is read only after the thread has been joined.
    bool joined = true;
    // Connect blocks until it is answered, so it runs on its own thread while this one limits the
    // wait.
    std::thread game([&] {
        joined = this->Connect();
        done = true;
    });
    // The Denied ends the wait before its time.
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    game.join();
    EXPECT_FALSE(joined);
    EXPECT_EQ(this->client.GetRefusal(), "the game is full");
    EXPECT_FALSE(this->client.IsConnected());
    EXPECT_EQ(this->server.GetConnectionCount(), 0);

    this->server.SetMaxConnections(1);
    this->Join();
    // A successful join clears the earlier refusal.
    EXPECT_EQ(this->client.GetRefusal(), "");
}

TYPED_TEST(NetJoinTest, CarriesThe1015BytesOfAFullDatagram)
{
    const int32_t id = this->Join();
    // With the 9 header bytes this makes 1024. The repeating alphabet lets a shifted or shortened
    // payload show in the comparison.
    std::string big(1015, ' ');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(this->Put(this->client, NETMSG_CLIENTDATA, big, true));
    ASSERT_TRUE(this->Put(this->server, NETMSG_SERVERDATA, big, false, id));
    this->server.Flush();
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    EXPECT_EQ(Text(m), big);
    ASSERT_TRUE(WaitMessage(this->client, &m));
    EXPECT_EQ(Text(m), big);
    // One byte more is refused by PutMessage itself, on either side, instead of being cut or
    // split.
    EXPECT_FALSE(this->Put(this->client, NETMSG_CLIENTDATA, big + "!", true));
    EXPECT_FALSE(this->Put(this->server, NETMSG_SERVERDATA, big + "!", true, id));
}
