/*
 * Plays the server by hand from a raw socket and checks how a client joins, acknowledges, orders,
 * resends, times out and leaves, once for each family in Families; plain tests at the end cover
 * name lookups and address parsing. Connect blocks, so a helper thread runs it while the test
 * thread answers its Challenge. After Join the Accepted has used the server's number 1, so the
 * next reliable message from it is number 2. The fixture's time moves only through its
 * ManualClock, and Sync, a Ping and its Pong, marks the point where earlier datagrams have been
 * handled.
 */
#include "NetTestKit.h"

#include "voengine/net/NetServerInfo.h"

#include <atomic>
#include <dirent.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;

namespace {

// Reverse names as a test wants them; forward lookups go to the system.
class FakeNames : public NetHostNames {
public:
    // Notes the host before anything else, so even a failing lookup shows in asked. An empty
    // reverse stands for a host without a name.
    bool NameOf(uint32_t host, std::string* name) override
    {
        asked = host;
        if (reverse.empty())
            return false;
        *name = reverse;
        return true;
    }
    std::string reverse;
    // 0 until a lookup happens; atomic since a transport thread may be the one that asks.
    std::atomic<uint32_t> asked{0};
};

// Counts this process's threads, which have one entry each under /proc/self/task; the test on the
// first character skips the . and .. entries. Linux only, and 0 when the directory cannot be
// opened.
int ThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

} // namespace

// A client of each family against a server played by hand.
template <typename F> class NetClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.SetClock(&clock);
        client.SetHostNames(&names);
    }

    // Runs Connect on a helper thread (it blocks) while `serve` plays the
    // server's part, given the client's Challenge.
    bool Connect(const std::function<void(const Datagram&)>& serve, const std::string& text = F::ConnectText())
    {
        std::atomic<bool> result{false};
        std::thread game([&] { result = client.Connect(text.c_str(), fake.Port()); });
        Datagram challenge;
        if (fake.ReceiveType(NETMSG_CHALLENGE, &challenge)) {
            clientAt = challenge.from;
            serve(challenge);
        }
        game.join();
        return result;
    }
    // Connects, answered as a server answers.
    bool Join()
    {
        const bool joined = Connect([this](const Datagram& c) {
            // The Challenge is reliable and numbered 0, so the client's first reliable data
            // message is number 1.
            EXPECT_EQ(c.number, 0u);
            EXPECT_EQ(c.flag, 1);
            // The Challenge names the protocol's version.
            EXPECT_EQ(c.bytes.size(), 9u + 4u);
            EXPECT_EQ(c.PayloadSize() == 4 ? RawPeer::Get32(c.bytes.data() + 9) : 0u, kNetProtocolVersion);
            fake.Send(c.from, NETMSG_VERIFIED, 0, 0);
            fake.Send(c.from, NETMSG_ACCEPTED, 1, 1);
        });
        Datagram ack;
        // The acknowledgement of the Accepted. It is read here, as is the Connected below, so
        // neither turns up in what a test collects after joining.
        EXPECT_TRUE(fake.ReceiveType(NETMSG_VERIFIED, &ack));
        EXPECT_EQ(ack.number, 1u);
        NetMessage connected;
        EXPECT_TRUE(client.GetMessage(&connected));
        EXPECT_EQ(connected.type, NETMSG_CONNECTED);
        return joined;
    }
    // The client handles datagrams one after the other: once it answered
    // this ping, it has handled everything sent to it before.
    void Sync(std::vector<Datagram>* before = nullptr)
    {
        fake.Send(clientAt, NETMSG_PING, 0, 0);
        Datagram pong;
        std::vector<Datagram> skipped;
        ASSERT_TRUE(fake.ReceiveType(NETMSG_PONG, &pong, &skipped));
        // Replaces what the caller's vector held, so one vector can be used again from Sync to
        // Sync.
        if (before)
            *before = skipped;
    }
    // Empties the client's queue. Polling is also what makes the client resend and notice a silent
    // server, so some tests call it for that alone.
    std::vector<NetMessage> Drain()
    {
        std::vector<NetMessage> all;
        NetMessage m;
        while (client.GetMessage(&m))
            all.push_back(std::move(m));
        return all;
    }
    bool Put(uint32_t type, const std::string& text, bool reliable)
    {
        NetMessage m;
        m.type = type;
        m.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
        m.length = static_cast<uint32_t>(text.size());
        return client.PutMessage(&m, reliable);
    }

    FakeNames names;
    ManualClock clock;
    RawPeer fake{F::Socket()};
    pl::NetAddress clientAt;
    // Declared last and so destroyed first, while the clock and names it was given pointers to
    // still exist.
    typename F::Client client;
};
TYPED_TEST_SUITE(NetClientTest, Families, FamilyNames);

TYPED_TEST(NetClientTest, JoinsWhenAcceptedAndReportsItFirst)
{
    ASSERT_TRUE(this->Join());
    EXPECT_TRUE(this->client.IsConnected());
    EXPECT_TRUE(this->client.IsOpen());
}

TYPED_TEST(NetClientTest, AcceptedComesBeforeServerDataAndTheFirstDataIsNumberOne)
{
    // Number 2 overtakes the Accepted, number 1. The explicit length 4 matters: without it the
    // string would end at its first zero byte and hold one byte.
    ASSERT_TRUE(this->Connect([this](const Datagram& c) {
        this->fake.Send(c.from, NETMSG_PLAYERID, 2, 1, std::string("\x07\0\0\0", 4));
        this->fake.Send(c.from, NETMSG_ACCEPTED, 1, 1);
    }));
    // Ahead of the Accepted it could not be read (it ends with a token not
    // known then): the server brings it again.
    this->fake.Send(this->clientAt, NETMSG_PLAYERID, 2, 1, std::string("\x07\0\0\0", 4));
    this->Sync();
    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, NETMSG_CONNECTED);
    EXPECT_EQ(messages[1].type, NETMSG_PLAYERID);
    EXPECT_EQ(messages[1].reliable, 1);
    EXPECT_EQ(messages[1].connection, 0);
    EXPECT_EQ(Text(messages[1]), std::string("\x07\0\0\0", 4));

    ASSERT_TRUE(this->Put(NETMSG_CLIENTDATA, "hi", true));
    Datagram d;
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CLIENTDATA, &d));
    EXPECT_EQ(d.number, 1u);
    EXPECT_EQ(d.flag, 1);
}

TYPED_TEST(NetClientTest, OpenThenConnectUsesOneSocketAndOneThread)
{
    ASSERT_TRUE(this->client.Open());
    const uint16_t port = this->client.GetLocalPort();
    ASSERT_NE(port, 0);
    // Counted after Open. Join's helper thread has ended by the second count, so an equal number
    // means Connect started no thread that stayed.
    const int threads = ThreadCount();
    ASSERT_TRUE(this->Join());
    EXPECT_EQ(this->client.GetLocalPort(), port);
    EXPECT_EQ(this->clientAt.port, port);
    EXPECT_EQ(ThreadCount(), threads);
    ASSERT_TRUE(this->client.Open()); // leaves the server, keeps the socket
    EXPECT_FALSE(this->client.IsConnected());
    EXPECT_EQ(this->client.GetLocalPort(), port);
}

TYPED_TEST(NetClientTest, GivesUpWhenNoAcceptedComesInTimeAndStaysOpen)
{
    std::atomic<bool> done{false};
    // Starts as true so that the false checked below can only come from Connect.
    std::atomic<bool> result{true};
    const std::string text = TypeParam::ConnectText();
    // Run by hand and not through the fixture's Connect, which would wait for the end before the
    // clock could be moved.
    std::thread game([&] {
        result = this->client.Connect(text.c_str(), this->fake.Port());
        done = true;
    });
    Datagram challenge;
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CHALLENGE, &challenge));
    // Unacknowledged, the challenge comes again after a second.
    this->clock.Advance(kNetResendMs + 1);
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CHALLENGE, &challenge));
    EXPECT_EQ(challenge.number, 0u);
    // Acknowledged but never accepted: the client waits to the end.
    this->fake.Send(challenge.from, NETMSG_VERIFIED, 0, 0);
    // Together with the step before, this makes kConnectWait - 1 ms since the start: with a resend
    // time of 1000 and a wait of 10000 it would be 1001 + 8998 = 9999.
    this->clock.Advance(TypeParam::kConnectWait - (kNetResendMs + 1) - 1);
    pl::SleepMs(30);
    EXPECT_FALSE(done);
    this->clock.Advance(1);
    game.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(this->client.IsConnected());
    // Giving up ends the join but not the socket: a search for servers still works, data is
    // refused.
    EXPECT_TRUE(this->client.IsOpen());
    EXPECT_FALSE(this->Put(NETMSG_CLIENTDATA, "x", true));
    EXPECT_TRUE(this->client.EnumServers(this->fake.Port(), nullptr));
}

// A reliable message goes again only once more than its resend interval has
// passed since it went: not at exactly the interval, at one more. The join's
// Challenge was acknowledged at once (the test's clock stands still), so the
// link's interval is the floor; each further send waits twice as long.
TYPED_TEST(NetClientTest, ResendsAReliableMessageOnlyAfterItsIntervalHasPassed)
{
    ASSERT_TRUE(this->Join());
    ASSERT_TRUE(this->Put(NETMSG_CLIENTDATA, "again", true));
    Datagram first;
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CLIENTDATA, &first));

    // The second pass counts from the resend, not the first send: with m for kNetMinResendMs the
    // message goes again at m + 1 and then at 3m + 2 after its first send.
    for (int64_t interval : {kNetMinResendMs, 2 * kNetMinResendMs}) {
        // The game's polling is what resends.
        this->clock.Advance(interval);
        this->Drain();
        std::vector<Datagram> before;
        // The Pong closes the list, so a count of zero proves nothing was sent, without a wait in
        // real time.
        this->Sync(&before);
        EXPECT_EQ(CountType(before, NETMSG_CLIENTDATA), 0) << interval;

        this->clock.Advance(1);
        this->Drain();
        Datagram again;
        ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CLIENTDATA, &again)) << interval;
        // Byte for byte the same, number included, which lets a receiver tell a repeat from a new
        // message.
        EXPECT_EQ(again.bytes, first.bytes);
    }
}

TYPED_TEST(NetClientTest, AServerShutdownEndsTheConnectionAndItCanJoinAgain)
{
    ASSERT_TRUE(this->Join());
    this->fake.Send(this->clientAt, NETMSG_SHUTDOWN, 0, 0);
    Datagram bye;
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_SHUTDOWN, &bye));
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->client, &m));
    EXPECT_EQ(m.type, NETMSG_DISCONNECTED);
    EXPECT_EQ(Text(m), "Server shutdown.");
    EXPECT_FALSE(this->client.IsConnected());
    EXPECT_FALSE(this->Put(NETMSG_CLIENTDATA, "late", true));
    EXPECT_FALSE(this->Put(NETMSG_CLIENTDATA, "late", false));
    // Join checks the numbers as well, so this also shows that both directions count from the
    // beginning again.
    ASSERT_TRUE(this->Join());
}

TYPED_TEST(NetClientTest, DropsAServerSilentForMoreThanTenSeconds)
{
    for (bool byPut : {false, true}) {
        ASSERT_TRUE(this->Join());
        // Silence of exactly kNetTimeoutMs is still allowed; one millisecond more is not.
        this->clock.Advance(kNetTimeoutMs);
        EXPECT_TRUE(this->Drain().empty());
        EXPECT_TRUE(this->client.IsConnected());
        this->clock.Advance(1);
        if (byPut) {
            EXPECT_FALSE(this->Put(NETMSG_CLIENTDATA, "x", true));
        }
        std::vector<NetMessage> left = this->Drain();
        ASSERT_EQ(left.size(), 1u) << byPut;
        EXPECT_EQ(left[0].type, NETMSG_DISCONNECTED);
        EXPECT_EQ(Text(left[0]), "Timeout");
        EXPECT_FALSE(this->client.IsConnected());
        Datagram bye;
        ASSERT_TRUE(this->fake.ReceiveType(NETMSG_SHUTDOWN, &bye));
    }
}

TYPED_TEST(NetClientTest, AnswersTheServersPingsOnlyAndCountsThemAsHearingFromIt)
{
    ASSERT_TRUE(this->Join());
    this->clock.Advance(9000);
    // GetLag is the test's time since the server was last heard, here at the join.
    EXPECT_EQ(this->client.GetLag(), 9000);
    RawPeer stranger = RawPeer::Of<TypeParam>();
    stranger.Send(this->clientAt, NETMSG_PING, 0, 0);
    this->Sync(); // the server's ping
    EXPECT_EQ(this->client.GetLag(), 0);
    Datagram d;
    EXPECT_FALSE(stranger.Receive(&d, 30));
    // 18 s since the join but 9 s since the Ping, so the connection lives only because the Ping
    // counted.
    this->clock.Advance(9000);
    EXPECT_TRUE(this->Drain().empty());
    EXPECT_TRUE(this->client.IsConnected());
}

TYPED_TEST(NetClientTest, DeliversTheServersReliableMessagesInOrderOnceEach)
{
    ASSERT_TRUE(this->Join());
    // Number 3 leaves a gap and is held until 2 arrives; the unreliable message takes no part in
    // the order and is delivered at once.
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 3, 1, "three");
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 0, 0, "now");
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 2, 1, "two");
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 2, 1, "two");
    std::vector<Datagram> acks;
    this->Sync(&acks);
    // Acknowledged on arrival, in arrival order and not in delivery order. The repeat of 2 is
    // acknowledged again, since the first answer may have been lost, but not delivered again.
    ASSERT_EQ(CountType(acks, NETMSG_VERIFIED), 3);
    EXPECT_EQ(acks[0].number, 3u);
    EXPECT_EQ(acks[1].number, 2u);
    EXPECT_EQ(acks[2].number, 2u);
    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(Text(messages[0]), "now");
    EXPECT_EQ(Text(messages[1]), "two");
    EXPECT_EQ(Text(messages[2]), "three");
}

TYPED_TEST(NetClientTest, HoldsServerMessagesOnlyAWindowAhead)
{
    // Number 2 is expected next. A receive window ahead is too far; within
    // it, only a send window ahead is acknowledged at once, the rest once
    // the game has taken enough.
    ASSERT_TRUE(this->Join());
    // 2 + kNetReceiveWindow is the first number too far ahead and is dropped; the next line's is
    // the last that is held.
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 2 + kNetReceiveWindow, 1, "far");
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 1 + kNetReceiveWindow, 1, "edge");
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 1 + kNetSendWindow, 1, "last at once");
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 2 + kNetSendWindow, 1, "first later");
    std::vector<Datagram> acks;
    this->Sync(&acks);
    // Only the one within the send window; the two held ones beyond it stay without an answer.
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].number, 1 + kNetSendWindow);
    EXPECT_EQ(this->client.DatagramsDropped(), 1u);
    // A repeat of a held one waits as well.
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 1 + kNetReceiveWindow, 1, "edge");
    this->Sync(&acks);
    EXPECT_TRUE(acks.empty());

    // Fills the gap, numbers 2 to kNetSendWindow. Each goes once, so one lost to a full socket
    // buffer would not be brought again; the Sync at multiples of 32 lets the client catch up.
    for (uint32_t n = 2; n < 1 + kNetSendWindow; ++n) {
        this->fake.Send(this->clientAt, NETMSG_SERVERDATA, n, 1, std::to_string(n));
        if (n % 32 == 0)
            this->Sync();
    }
    this->Sync();
    // kNetSendWindow - 1 fillers and the two numbers that follow them. 1 + kNetReceiveWindow still
    // has a gap before it.
    EXPECT_EQ(this->Drain().size(), kNetSendWindow + 1);
    // The poll that took them moved the window on, which releases the acknowledgements held back.
    this->Sync(&acks);
    std::vector<uint32_t> later;
    for (const Datagram& d : acks)
        if (d.type == NETMSG_VERIFIED)
            later.push_back(d.number);
    // In number order, not in the order of arrival. The second is acknowledged though it cannot be
    // delivered yet.
    EXPECT_EQ(later, (std::vector<uint32_t>{2 + kNetSendWindow, 1 + kNetReceiveWindow}));
    // A delivered one that comes again is acknowledged again.
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 2, 1, "2");
    this->Sync(&acks);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].number, 2u);
}

// A server that refuses says why, and the wait ends there; a server of the
// older protocol (an Accepted without a token) is left at once.
TYPED_TEST(NetClientTest, ADenialOrAnAcceptedWithoutATokenEndsTheJoinWithWhy)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> answer;
        const char* why;
    };
    const Case cases[] = {
        {"full", Header(NETMSG_DENIED, 0, 0, "the game is full"), "the game is full"},
        {"bare denial", Header(NETMSG_DENIED, 0, 0), "the host refused"},
        {"older host", Header(NETMSG_ACCEPTED, 1, 1),
         "the host speaks an older protocol (its Accepted holds no session token)"},
    };
    for (const Case& c : cases) {
        // The clock stands still here, so Connect can return only because of the answer, not by
        // running out of time.
        const bool joined = this->Connect([&](const Datagram& challenge) {
            this->fake.SendTo(challenge.from, Header(NETMSG_VERIFIED, 0, 0));
            this->fake.SendTo(challenge.from, c.answer);
        });
        EXPECT_FALSE(joined) << c.what;
        // A denial's text is passed on; without one the client puts words of its own.
        EXPECT_EQ(this->client.GetRefusal(), c.why) << c.what;
        EXPECT_FALSE(this->client.IsConnected()) << c.what;
        EXPECT_TRUE(this->client.IsOpen()) << c.what;
    }
    // The next join, answered, is clean.
    ASSERT_TRUE(this->Join());
    EXPECT_EQ(this->client.GetRefusal(), "");
}

// After the Accepted the session's token ends every datagram either way: one
// from the server's own address without it (a forged Shutdown) does nothing.
TYPED_TEST(NetClientTest, DatagramsFromTheServersAddressWithoutTheTokenAreDropped)
{
    ASSERT_TRUE(this->Join());
    ASSERT_TRUE(this->fake.HasToken());
    const uint32_t dropped = this->client.DatagramsDropped();
    // SendTo passes the bytes as given, where Send adds the session's token.
    this->fake.SendTo(this->clientAt, Header(NETMSG_SHUTDOWN, 0, 0));
    this->fake.SendTo(this->clientAt, Header(NETMSG_SERVERDATA, 0, 0, "forged"));
    this->fake.SendTo(this->clientAt, Header(NETMSG_SHUTDOWN, 0, 0, Bytes32(kRawToken + 1)));
    this->Sync();
    EXPECT_TRUE(this->client.IsConnected());
    EXPECT_TRUE(this->Drain().empty());
    EXPECT_EQ(this->client.DatagramsDropped(), dropped + 3);
    // Its own datagrams end with the token.
    ASSERT_TRUE(this->Put(NETMSG_CLIENTDATA, "mine", false));
    this->client.Flush();
    // Read from the bare socket, since ReceiveType hands out datagrams without their token.
    std::vector<uint8_t> raw(2048);
    pl::NetAddress from;
    const long n = this->fake.Socket().Receive(raw.data(), raw.size(), &from, kPatienceMs);
    // 9 bytes of header, 4 of "mine" and 4 of token, which therefore starts at 9 + 4 = 13.
    ASSERT_EQ(n, long(9 + 4 + 4));
    EXPECT_EQ(RawPeer::Get32(raw.data() + 13), kRawToken);
    // With the token the server's Shutdown ends the session.
    this->fake.Send(this->clientAt, NETMSG_SHUTDOWN, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !this->client.IsConnected(); }));
}

TYPED_TEST(NetClientTest, IgnoresDataFromStrangers)
{
    ASSERT_TRUE(this->Join());
    RawPeer stranger = RawPeer::Of<TypeParam>();
    // Number 2 is the one expected next, so its place in the order is no reason to refuse it.
    stranger.Send(this->clientAt, NETMSG_SERVERDATA, 2, 1, "reliable");
    stranger.Send(this->clientAt, NETMSG_SERVERDATA, 0, 0, "unreliable");
    stranger.Send(this->clientAt, NETMSG_SHUTDOWN, 0, 0);
    this->Sync();
    Datagram d;
    EXPECT_FALSE(stranger.Receive(&d, 30));
    EXPECT_TRUE(this->Drain().empty());
    EXPECT_TRUE(this->client.IsConnected());
    EXPECT_EQ(this->client.DatagramsDropped(), 2u);
}

TYPED_TEST(NetClientTest, DisconnectTellsTheServerAndKeepsWhatArrived)
{
    ASSERT_TRUE(this->Join());
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 0, 0, "kept");
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 2, 1, "in order");
    // Number 3 never comes, so this one is lost when the client leaves.
    this->fake.Send(this->clientAt, NETMSG_SERVERDATA, 4, 1, "never in order");
    this->Sync();
    this->client.Disconnect();
    // Bare and unacknowledged, so it goes more than once: one lost on a bad
    // link does not leave the server keeping the player until the time-out.
    for (int i = 0; i < kNetShutdownCopies; ++i) {
        Datagram bye;
        ASSERT_TRUE(this->fake.ReceiveType(NETMSG_SHUTDOWN, &bye)) << "copy " << i;
    }
    std::vector<NetMessage> messages = this->Drain();
    // Leaving by one's own call queues no Disconnected notice; only the two messages are there.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(Text(messages[0]), "kept");
    EXPECT_EQ(Text(messages[1]), "in order");
    EXPECT_FALSE(this->Put(NETMSG_CLIENTDATA, "x", false));
}

TYPED_TEST(NetClientTest, SendsPayloadsOfUpTo1015BytesAndPacksUnreliableOnes)
{
    ASSERT_TRUE(this->Join());
    const std::string big(1015, 'b');
    for (bool reliable : {true, false}) {
        // 1015 + 9 of header = 1024, the size checked below; one byte more is refused and nothing
        // is sent for it.
        ASSERT_TRUE(this->Put(NETMSG_CLIENTDATA, big, reliable));
        EXPECT_FALSE(this->Put(NETMSG_CLIENTDATA, big + "!", reliable));
        this->client.Flush();
        Datagram d;
        ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CLIENTDATA, &d));
        EXPECT_EQ(d.bytes.size(), 1024u);
    }
    ASSERT_TRUE(this->Put(NETMSG_CLIENTDATA + 1, "", false));
    ASSERT_TRUE(this->Put(NETMSG_CLIENTDATA + 2, "abc", false));
    ASSERT_TRUE(this->Put(NETMSG_CLIENTDATA + 3, "de", false));
    this->client.Flush();
    Datagram d;
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CLIENTDATA + 1, &d));
    // The empty message gets a datagram of its own, 9 bytes; the other two share one, 12 + 11 = 23
    // bytes.
    EXPECT_EQ(d.bytes.size(), 9u);
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_CLIENTDATA + 2, &d));
    EXPECT_EQ(d.bytes.size(), 9u + 3 + 9 + 2);
    // The Challenge, the reliable message and three packed datagrams.
    EXPECT_EQ(this->client.DatagramsSent(), 5u);
}

TYPED_TEST(NetClientTest, QueryRepliesCarryTheAddressTheyCameFrom)
{
    ASSERT_TRUE(this->client.Open());
    ASSERT_TRUE(this->client.EnumServers(this->fake.Port(), "127.0.0.1"));
    Datagram query;
    ASSERT_TRUE(this->fake.ReceiveType(NETMSG_QUERY, &query));
    EXPECT_EQ(query.bytes.size(), 9u);
    // Answer on loopback, with a claimed address and a text without its
    // terminator.
    NetServerInfo info;
    strcpy(info.address, "claimed.example");
    strcpy(info.gameName, "Attic Aces");
    uint8_t record[NetServerInfo::kSize];
    info.Write(record);
    // Overwrites the 32-byte game name at offset 52 with no zero at its end. The client must end
    // it itself: 31 letters are left and byte 52 + 31 = 83 becomes 0.
    memset(record + 52, 'G', 32);
    std::string reply(reinterpret_cast<const char*>(Header(NETMSG_QUERYREPLY, 0, 0).data()), 9);
    reply.append(reinterpret_cast<const char*>(record), sizeof record);
    const pl::NetAddress back = TypeParam::At(this->client.GetLocalPort());
    this->fake.SendTo(back, std::vector<uint8_t>(reply.begin(), reply.end()));
    // A reply of the wrong size is refused.
    this->fake.SendTo(back, std::vector<uint8_t>(reply.begin(), reply.end() - 1));

    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->client, &m));
    ASSERT_EQ(m.type, NETMSG_QUERYREPLY);
    ASSERT_EQ(m.length, NetServerInfo::kSize);
    NetServerInfo got;
    ASSERT_TRUE(got.Read(m.data, m.length));
    EXPECT_STREQ(got.address, TypeParam::PeerText().c_str());
    EXPECT_EQ(std::string(got.gameName), std::string(31, 'G'));
    EXPECT_EQ(m.data[52 + 31], 0);
    // The short reply is refused on the receive thread, so the count is waited for.
    EXPECT_TRUE(WaitUntil([&] { return this->client.DatagramsDropped() == 1; }));
    EXPECT_FALSE(this->client.GetMessage(&m));
}

TEST(UdpClientNames, AQueryReplyShowsTheSendersDottedAddressWithoutALookup)
{
    // Whatever name the service would give, the receive thread never asks.
    const std::string longName = "a-very-long-host-name.in.a.deep.example.org";
    for (const std::string& name : {std::string(), std::string("attic"), longName}) {
        FakeNames names;
        names.reverse = name;
        UdpClient client;
        client.SetHostNames(&names);
        ASSERT_TRUE(client.Open());
        RawPeer server = RawPeer::Of<UdpFamily>();
        std::vector<uint8_t> reply = Header(NETMSG_QUERYREPLY, 0, 0);
        // Zeros make a record of the right size; the client takes it without having asked for one.
        reply.resize(9 + NetServerInfo::kSize);
        server.SendTo(UdpFamily::At(client.GetLocalPort()), reply);
        NetMessage m;
        ASSERT_TRUE(WaitMessage(client, &m)) << name;
        NetServerInfo info;
        ASSERT_TRUE(info.Read(m.data, m.length));
        EXPECT_EQ(std::string(info.address), "127.0.0.1") << name;
        EXPECT_EQ(names.asked, 0u);
    }
}

TEST(IpxClientAddress, TakesExactlyEightAndTwelveHexDigitsAroundAColon)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // 8 and 12 digits, either case. The one with 9 and 11 has the right total length of 21, so the
    // colon's place must be checked too.
    const Case cases[] = {
        {"00000001:00007f000001", true},  {"0000000A:00007F000001", true}, {"00000001:00007f00000", false},
        {"00000001:00007f0000011", false}, {"000000010:0007f000001", false}, {"00000001-00007f000001", false},
        {"0000000g:00007f000001", false}, {"", false},
    };
    for (const Case& c : cases) {
        uint8_t network[4], node[6];
        EXPECT_EQ(IpxClient::ParseAddress(c.text, network, node), c.ok) << c.text;
    }
    uint8_t network[4], node[6];
    ASSERT_TRUE(IpxClient::ParseAddress("0a0b0c0d:0102030405fe", network, node));
    const uint8_t wantNetwork[4] = {0x0a, 0x0b, 0x0c, 0x0d};
    const uint8_t wantNode[6] = {1, 2, 3, 4, 5, 0xfe};
    EXPECT_EQ(memcmp(network, wantNetwork, 4), 0);
    EXPECT_EQ(memcmp(node, wantNode, 6), 0);
}

TEST(IpxClientAddress, AMalformedAddressFailsAtOnceAndTheClientStaysOpen)
{
    IpxClient client;
    RawPeer server = RawPeer::Of<IpxFamily>();
    for (const char* text : {"00000001:00007f00000", "00000001;00007f000001", "localhost"}) {
        // Called on the test's own thread: a bad address fails before any waiting, and the client
        // is open afterwards though nothing called Open.
        EXPECT_FALSE(client.Connect(text, server.Port())) << text;
        EXPECT_TRUE(client.IsOpen());
        EXPECT_FALSE(client.IsConnected());
    }
    Datagram d;
    EXPECT_FALSE(server.Receive(&d, 30));
}

TEST(UdpClientAddress, AnUnknownHostClosesTheClient)
{
    UdpClient client;
    ASSERT_TRUE(client.Open());
    // The .invalid domain is reserved never to resolve, so the lookup is bound to fail.
    EXPECT_FALSE(client.Connect("no-such-host.invalid", kNetPort));
    EXPECT_FALSE(client.IsOpen());
    EXPECT_FALSE(client.EnumServers(kNetPort, nullptr)); // closed
    ASSERT_TRUE(client.Open());
    // The same failed lookup leaves the client open when it comes from a search instead of a join.
    EXPECT_FALSE(client.EnumServers(kNetPort, "no-such-host.invalid"));
    EXPECT_TRUE(client.IsOpen());
}
