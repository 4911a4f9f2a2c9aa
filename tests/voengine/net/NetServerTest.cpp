/*
 * Drives a live server with datagrams made by hand and checks its join handshake, reliable
 * streams, limits, packing and closing, for every type in Families. A test lets a RawPeer send,
 * waits with Sync or ReceiveType until the server has dealt with it, then looks at the peer's
 * datagrams, the server's message queue and its counters. Time stands still until a test calls
 * Advance, so time-outs, pings and resends can be hit to the millisecond. After an Advance, Drain
 * also gives the server the chance to do its resends.
 */
#include "NetTestKit.h"

#include <algorithm>

#include "LogCapture.h"
#include "voengine/net/NetServerInfo.h"

#include <string>
#include <vector>

using namespace nettest;

// A server of each family on a free port, with a clock that only moves when
// the test moves it, and peers driven by hand.
template <typename F> class NetServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes in before Open, so that no time of the session is taken from another
        // clock. Port 0 asks for a free one, and GetPort then tells which it became.
        server.SetClock(&clock);
        ASSERT_TRUE(server.Open(0));
        ASSERT_NE(server.GetPort(), 0);
    }
    // Asks for the port at every call, so it stays right when a test closes the server and opens
    // it again on another port.
    pl::NetAddress At() const { return F::At(server.GetPort()); }
    RawPeer Peer() { return RawPeer::Of<F>(); }
    // A joined peer and its connection id (the Connect notice is taken).
    int32_t JoinPeer(RawPeer& peer)
    {
        peer.Join(At());
        // Its acknowledgement of the Accepted is heard before time moves.
        EXPECT_TRUE(peer.Sync(At()));
        // Taking the notice here leaves the queue empty, so a test that drains later counts just
        // its own messages. The id in the notice is what PutMessage needs to address this peer.
        NetMessage m;
        EXPECT_TRUE(WaitMessage(server, &m));
        EXPECT_EQ(m.type, NETMSG_CONNECT);
        return m.connection;
    }
    // The messages waiting now, in delivery order.
    std::vector<NetMessage> Drain()
    {
        std::vector<NetMessage> all;
        // One m serves all the calls. Moving it into the vector hands over the received buffer; a
        // copy would merely borrow it and dangle once m is filled again or destroyed.
        NetMessage m;
        while (server.GetMessage(&m))
            all.push_back(std::move(m));
        return all;
    }

    // Members are destroyed in reverse order: the server goes first, while the clock it points to
    // and the log capture still exist. Keep it declared last.
    LogCapture log;
    ManualClock clock;
    typename F::Server server;
};
// The fixture is a template, so the test bodies must reach its members through this->. TypeParam
// is the family being tested.
TYPED_TEST_SUITE(NetServerTest, Families, FamilyNames);

TYPED_TEST(NetServerTest, ResentChallengeMakesOneConnectionAndOneAccepted)
{
    RawPeer peer = this->Peer();
    // The same Challenge, number 0, arrives twice, as when its acknowledgement was lost. Both
    // copies get a Verified, since otherwise a peer would go on resending, but just the first
    // makes a connection, an Accepted and a Connect notice.
    peer.Send(this->At(), NETMSG_CHALLENGE, 0, 1);
    peer.Send(this->At(), NETMSG_CHALLENGE, 0, 1);
    std::vector<Datagram> got;
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_VERIFIED), 2);
    ASSERT_EQ(CountType(got, NETMSG_ACCEPTED), 1);
    for (const Datagram& d : got) {
        if (d.type == NETMSG_ACCEPTED) {
            // The Accepted takes number 1 of the server's reliable stream to this peer, which is
            // why the messages put in later tests start at number 2.
            EXPECT_EQ(d.number, 1u);
            EXPECT_EQ(d.flag, 1);
            // It hands over the session's token.
            ASSERT_EQ(d.bytes.size(), 9u + 4u);
            // The token is the 4 bytes behind the 9-byte header.
            EXPECT_NE(RawPeer::Get32(d.bytes.data() + 9), 0u);
        }
    }
    EXPECT_EQ(this->server.GetConnectionCount(), 1);

    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, NETMSG_CONNECT);
    EXPECT_GT(messages[0].connection, 0);
    EXPECT_EQ(messages[0].reliable, 1);
}

TYPED_TEST(NetServerTest, ConnectNoticeShowsTheAddressTheChallengeCameFrom)
{
    RawPeer peer = this->Peer();
    // Whatever the challenge carries after its version, the notice is built
    // from its source.
    peer.Send(this->At(), NETMSG_CHALLENGE, 0, 1, Bytes32(kNetProtocolVersion) + "10.9.8.7");
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    ASSERT_EQ(m.type, NETMSG_CONNECT);
    EXPECT_EQ(m.length, TypeParam::PeerTextLength());
    // Compared as a C string, so the text must carry its own terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(m.data), TypeParam::PeerText().c_str());
}

TYPED_TEST(NetServerTest, DeniesTheClientBeyondTheMaximumUntilOneLeaves)
{
    struct Case {
        int maximum; // 0: as constructed
        bool lastAdmitted;
    };
    // The first case leaves the maximum as constructed, which must turn out to be 256: the 257th
    // peer is denied. The second raises it to 257 and the same peer gets in.
    for (const Case& c : {Case{0, false}, Case{257, true}}) {
        // Each case needs a server of its own, because the limits are set before Open. It runs on
        // the fixture's clock, which stands still, so no peer times out during the 256 joins.
        typename TypeParam::Server server;
        server.SetClock(&this->clock);
        if (c.maximum)
            server.SetMaxConnections(c.maximum);
        // How many joins one machine makes in a while is another limit's.
        server.SetJoinsPerHost(1000);
        ASSERT_TRUE(server.Open(0));
        const pl::NetAddress at = TypeParam::At(server.GetPort());
        // Challenges in batches as large as one machine may have under way,
        // each Accepted answered before the next batch.
        std::vector<RawPeer> peers;
        // The batch size has to divide 256 evenly. Otherwise the loop would make more than 256
        // peers, and peers[256] below would not be the one that is turned away.
        for (int i = 0; i < 256; i += kNetHalfOpenPerHost) {
            for (int k = i; k < i + kNetHalfOpenPerHost; ++k) {
                peers.push_back(this->Peer());
                peers.back().Send(at, NETMSG_CHALLENGE, 0, 1);
            }
            // The Verified names the number of the Accepted. It ends the join that was under way
            // and so makes room for the next batch; without it the second batch would be denied.
            for (int k = i; k < i + kNetHalfOpenPerHost; ++k) {
                Datagram d;
                ASSERT_TRUE(peers[k].ReceiveType(NETMSG_ACCEPTED, &d)) << k;
                peers[k].Send(at, NETMSG_VERIFIED, d.number, 0);
            }
        }
        peers.push_back(this->Peer());
        peers.back().Send(at, NETMSG_CHALLENGE, 0, 1);
        Datagram answer;
        ASSERT_TRUE(peers[256].ReceiveType(c.lastAdmitted ? NETMSG_ACCEPTED : NETMSG_DENIED, &answer))
            << c.maximum;
        EXPECT_EQ(server.GetConnectionCount(), c.lastAdmitted ? 257 : 256);
        if (c.lastAdmitted)
            continue;
        // One leaves: the next challenge is admitted.
        peers[3].Send(at, NETMSG_SHUTDOWN, 0, 0);
        // The denied peer asks again with the same number 0. Its denial left no connection behind,
        // so this is a fresh Challenge and not a repeat. One left and one came, so the count is
        // 256 again.
        peers[256].Send(at, NETMSG_CHALLENGE, 0, 1);
        ASSERT_TRUE(peers[256].ReceiveType(NETMSG_ACCEPTED, &answer));
        EXPECT_EQ(server.GetConnectionCount(), 256);
    }
}

TYPED_TEST(NetServerTest, OneMachineHasOnlySoManyJoinsUnderWay)
{
    const pl::NetAddress at = this->At();
    std::vector<RawPeer> peers;
    // Nobody answers its Accepted here, so the joins stay under way. The first kNetHalfOpenPerHost
    // peers are let in and the last two are denied.
    for (int k = 0; k < kNetHalfOpenPerHost + 2; ++k) {
        peers.push_back(this->Peer());
        peers.back().Send(at, NETMSG_CHALLENGE, 0, 1);
        Datagram d;
        const bool admitted = k < kNetHalfOpenPerHost;
        ASSERT_TRUE(peers.back().ReceiveType(admitted ? NETMSG_ACCEPTED : NETMSG_DENIED, &d)) << k;
    }
    // A join under way already counts as a connection, a denied one does not.
    EXPECT_EQ(this->server.GetConnectionCount(), kNetHalfOpenPerHost);

    // One answers its Accepted: it is joined, and a place is free again.
    peers[0].Send(at, NETMSG_VERIFIED, 1, 0);
    // Two denials came before, but the place freed by peers[0] goes to whoever asks next: a denial
    // does not keep a machine out.
    peers.push_back(this->Peer());
    peers.back().Send(at, NETMSG_CHALLENGE, 0, 1);
    Datagram d;
    ASSERT_TRUE(peers.back().ReceiveType(NETMSG_ACCEPTED, &d));
    EXPECT_EQ(this->server.GetConnectionCount(), kNetHalfOpenPerHost + 1);
    // Said once in the log (the clock stands still, so the drop log does
    // not repeat itself).
    this->server.Close();
    // Every matching line adds 1. There were two denials, so a sum of 1 shows that the second was
    // not logged again.
    int said = 0;
    for (const std::string& line : this->log.Lines())
        said += line.find("too many joins under way") != std::string::npos;
    EXPECT_EQ(said, 1);
}

TYPED_TEST(NetServerTest, PingsEveryConnectionEachPingInterval)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    // One millisecond short of the interval. The clock has not moved since the join, so the next
    // Advance(1) lands exactly on kNetPingMs, and that is already enough for a ping.
    this->clock.Advance(kNetPingMs - 1);
    std::vector<Datagram> got;
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_PING), 0);
    this->clock.Advance(1);
    Datagram ping;
    ASSERT_TRUE(peer.ReceiveType(NETMSG_PING, &ping));
    // A ping is the bare 9-byte header and unreliable, so nothing has to acknowledge it.
    EXPECT_EQ(ping.bytes.size(), 9u);
    EXPECT_EQ(ping.flag, 0);
}

TYPED_TEST(NetServerTest, AnswersPingsOfItsConnectionsOnly)
{
    RawPeer peer = this->Peer(), stranger = this->Peer();
    this->JoinPeer(peer);
    peer.Send(this->At(), NETMSG_PING, 0, 0);
    Datagram pong;
    ASSERT_TRUE(peer.ReceiveType(NETMSG_PONG, &pong));
    stranger.Send(this->At(), NETMSG_PING, 0, 0);
    std::vector<Datagram> got;
    // Silence can be checked only after a Sync: once it succeeds, the server has dealt with the
    // ping sent before it, and a Pong would be in got.
    ASSERT_TRUE(stranger.Sync(this->At(), &got));
    EXPECT_TRUE(got.empty());
}

TYPED_TEST(NetServerTest, DropsAPeerSilentForMoreThanTenSeconds)
{
    // A time-out must come to light in two ways: when the game asks for messages and when it puts
    // one. Both must leave exactly one Disconnect notice.
    for (bool byPut : {false, true}) {
        RawPeer peer = this->Peer();
        const int32_t id = this->JoinPeer(peer);
        const int64_t joined = this->clock.Now();
        // Silence of exactly kNetTimeoutMs is still allowed. The millisecond added below goes past
        // the limit.
        this->clock.Advance(kNetTimeoutMs);
        EXPECT_TRUE(this->Drain().empty());
        EXPECT_EQ(this->server.GetConnectionCount(), 1);

        this->clock.Advance(1);
        if (byPut) {
            // PutMessage comes before any GetMessage here, so it has to find the time-out itself.
            // It refuses the message, and the notice still waits for the Drain below.
            NetMessage m;
            m.connection = id;
            m.type = NETMSG_SERVERDATA;
            EXPECT_FALSE(this->server.PutMessage(&m, true));
        }
        std::vector<NetMessage> left = this->Drain();
        ASSERT_EQ(left.size(), 1u) << byPut;
        EXPECT_EQ(left[0].type, NETMSG_DISCONNECT);
        EXPECT_EQ(left[0].connection, id);
        EXPECT_EQ(Text(left[0]), "Timeout");
        EXPECT_EQ(this->server.GetConnectionCount(), 0);
        EXPECT_EQ(this->clock.Now() - joined, kNetTimeoutMs + 1);
    }
}

TYPED_TEST(NetServerTest, DeliversAReliableMessageReceivedTwiceOnce)
{
    RawPeer peer = this->Peer();
    const int32_t id = this->JoinPeer(peer);
    // Number 1 twice, as when the first acknowledgement was lost. Both copies must be acknowledged
    // or the sender would never stop, but the game sees the message once.
    peer.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "once");
    peer.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "once");
    std::vector<Datagram> got;
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    ASSERT_EQ(CountType(got, NETMSG_VERIFIED), 2);
    for (const Datagram& d : got)
        EXPECT_EQ(d.number, 1u);
    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, NETMSG_CLIENTDATA);
    EXPECT_EQ(messages[0].connection, id);
    EXPECT_EQ(messages[0].reliable, 1);
    EXPECT_EQ(Text(messages[0]), "once");
}

TYPED_TEST(NetServerTest, HoldsReliableMessagesUntilTheirTurnAndPassesUnreliableOnes)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    // Number 2 is missing, so "three" is held back although it has arrived. "between" has flag 0
    // and thus no place in the reliable order, and it passes the held message.
    peer.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "one");
    peer.Send(this->At(), NETMSG_CLIENTDATA, 3, 1, "three");
    peer.Send(this->At(), NETMSG_CLIENTDATA, 0, 0, "between");
    ASSERT_TRUE(peer.Sync(this->At()));
    std::vector<NetMessage> first = this->Drain();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(Text(first[0]), "one");
    EXPECT_EQ(Text(first[1]), "between");
    EXPECT_EQ(first[1].reliable, 0);

    // Number 2 closes the gap and releases the held number 3, so one datagram yields two messages.
    peer.Send(this->At(), NETMSG_CLIENTDATA, 2, 1, "two");
    ASSERT_TRUE(peer.Sync(this->At()));
    std::vector<NetMessage> rest = this->Drain();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(Text(rest[0]), "two");
    EXPECT_EQ(Text(rest[1]), "three");
}

TYPED_TEST(NetServerTest, AcknowledgementFromOneClientLeavesAnothersMessageWaiting)
{
    RawPeer a = this->Peer(), b = this->Peer();
    const int32_t idA = this->JoinPeer(a);
    const int32_t idB = this->JoinPeer(b);
    // Each connection numbers its own stream. Both peers have had an Accepted as number 1, so both
    // messages get number 2, and an acknowledgement has to be matched by sender as well as by
    // number.
    for (int32_t id : {idA, idB}) {
        NetMessage m;
        m.type = NETMSG_SERVERDATA;
        m.connection = id;
        ASSERT_TRUE(this->server.PutMessage(&m, true));
    }
    Datagram da, db;
    ASSERT_TRUE(a.ReceiveType(NETMSG_SERVERDATA, &da));
    ASSERT_TRUE(b.ReceiveType(NETMSG_SERVERDATA, &db));
    EXPECT_EQ(da.number, 2u);
    EXPECT_EQ(db.number, 2u);
    a.Send(this->At(), NETMSG_VERIFIED, 2, 0);
    ASSERT_TRUE(a.Sync(this->At()));

    // kNetResendMs is the ceiling of the resend wait, so one millisecond more is past it whatever
    // the link measured.
    this->clock.Advance(kNetResendMs + 1);
    this->Drain(); // resends
    ASSERT_TRUE(b.ReceiveType(NETMSG_SERVERDATA, &db));
    EXPECT_EQ(db.number, 2u);
    std::vector<Datagram> got;
    // The acknowledgement from a took its message off the wait list, so of the two equal numbers
    // just b's is sent again.
    ASSERT_TRUE(a.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_SERVERDATA), 0);
}

// A message that three acknowledgements of later ones have passed was lost:
// it goes again at once, not a resend interval later. Acknowledgements of
// what is no longer waiting pass nothing.
TYPED_TEST(NetServerTest, AMessagePassedByThreeAcknowledgementsGoesAgainAtOnce)
{
    // Message 2 plays the lost one: it is never acknowledged. The clock is not moved in this test,
    // so a copy that turns up cannot come from the resend timer.
    RawPeer peer = this->Peer();
    const int32_t id = this->JoinPeer(peer);
    for (int i = 0; i < 5; ++i) {
        NetMessage m;
        m.type = NETMSG_SERVERDATA;
        m.connection = id;
        ASSERT_TRUE(this->server.PutMessage(&m, true));
    }
    std::vector<Datagram> got;
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    ASSERT_EQ(CountType(got, NETMSG_SERVERDATA), 5); // numbers 2 to 6

    // Number 2 is passed by the acknowledgements of 3 and 4, which makes two. The second 4 names a
    // message that is no longer waiting, so it adds no third pass.
    peer.Send(this->At(), NETMSG_VERIFIED, 3, 0);
    peer.Send(this->At(), NETMSG_VERIFIED, 4, 0);
    peer.Send(this->At(), NETMSG_VERIFIED, 4, 0);
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_SERVERDATA), 0) << "two passes, one repeated";

    // The third pass for number 2, after 3 and 4, which brings it back at once. Number 6 is still
    // unacknowledged too, but has been passed by nothing.
    peer.Send(this->At(), NETMSG_VERIFIED, 5, 0);
    Datagram again;
    ASSERT_TRUE(peer.ReceiveType(NETMSG_SERVERDATA, &again));
    EXPECT_EQ(again.number, 2u);
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_SERVERDATA), 0) << "6 went after the acknowledged ones";
}

TYPED_TEST(NetServerTest, KeepsOnlyASendWindowOfReliableMessagesOnTheWire)
{
    RawPeer peer = this->Peer();
    const int32_t id = this->JoinPeer(peer);
    // More than the window holds, so that 20 messages have to wait inside the server.
    const int count = int(kNetSendWindow) + 20;
    for (int i = 0; i < count; ++i) {
        NetMessage m;
        m.type = NETMSG_SERVERDATA;
        m.connection = id;
        // The message just borrows the literal. It was not adopted, so m never tries to free it.
        m.data = reinterpret_cast<uint8_t*>(const_cast<char*>("chunk"));
        m.length = 5;
        // A full window is no reason to refuse: PutMessage still returns true and the message goes
        // out once the window moves.
        ASSERT_TRUE(this->server.PutMessage(&m, true));
    }
    // The Accepted was number 1: the window runs from 2.
    std::vector<Datagram> got;
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    ASSERT_EQ(CountType(got, NETMSG_SERVERDATA), int(kNetSendWindow));
    // Ends up as the highest number sent. Counting from 2, a window of kNetSendWindow messages
    // ends at kNetSendWindow + 1.
    uint32_t last = 0;
    for (const Datagram& d : got)
        last = d.type == NETMSG_SERVERDATA ? d.number : last;
    EXPECT_EQ(last, kNetSendWindow + 1);
    // Resending waits for the ones on the wire only.
    this->clock.Advance(kNetResendMs + 1);
    this->Drain();
    // got holds the datagrams of this Sync alone. The 20 waiting messages are not on the wire, so
    // the time that passed does not let them out.
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_SERVERDATA), int(kNetSendWindow));

    // Each acknowledgement of the oldest lets the next one go at once.
    peer.Send(this->At(), NETMSG_VERIFIED, 2, 0);
    Datagram next;
    ASSERT_TRUE(peer.ReceiveType(NETMSG_SERVERDATA, &next));
    // With 2 acknowledged the window runs from 3, so its last number becomes kNetSendWindow + 2.
    EXPECT_EQ(next.number, kNetSendWindow + 2);
    // One acknowledged out of order moves nothing.
    peer.Send(this->At(), NETMSG_VERIFIED, 5, 0);
    // Number 5 is gone, but 3 is still the oldest one waiting and holds the window where it is. It
    // also counts as one pass over 3 and 4, too few for a fast resend.
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_SERVERDATA), 0);
}

// The peer answered its Accepted at once (the test's clock stands still):
// the link's resend interval is the floor, doubled for the first two
// waits in vain and no more.
TYPED_TEST(NetServerTest, ResendsAReliableMessageUntilAcknowledgedWaitingLongerEachTime)
{
    RawPeer peer = this->Peer();
    const int32_t id = this->JoinPeer(peer);
    NetMessage m;
    m.type = NETMSG_SERVERDATA;
    m.connection = id;
    m.data = reinterpret_cast<uint8_t*>(const_cast<char*>("again"));
    m.length = 5;
    ASSERT_TRUE(this->server.PutMessage(&m, true));
    Datagram first;
    // Kept for comparison: every resend must be the same datagram, byte for byte, with its number
    // unchanged.
    ASSERT_TRUE(peer.ReceiveType(NETMSG_SERVERDATA, &first));

    std::vector<Datagram> got;
    Datagram again;
    // Each wait runs from the last send. At exactly the interval nothing may go out yet, and one
    // millisecond later the copy must. The clock then stands at the time of that resend, where the
    // next, longer wait begins.
    for (int64_t interval : {kNetMinResendMs, 2 * kNetMinResendMs, 4 * kNetMinResendMs, 4 * kNetMinResendMs}) {
        this->clock.Advance(interval);
        this->Drain();
        got.clear();
        ASSERT_TRUE(peer.Sync(this->At(), &got));
        EXPECT_EQ(CountType(got, NETMSG_SERVERDATA), 0) << interval;

        this->clock.Advance(1);
        this->Drain();
        ASSERT_TRUE(peer.ReceiveType(NETMSG_SERVERDATA, &again)) << interval;
        EXPECT_EQ(again.bytes, first.bytes);
    }

    peer.Send(this->At(), NETMSG_VERIFIED, again.number, 0);
    ASSERT_TRUE(peer.Sync(this->At()));
    // Past the ceiling, so a message still on the wait list would be sent again by now.
    this->clock.Advance(kNetResendMs + 1);
    this->Drain();
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_SERVERDATA), 0);
}

TYPED_TEST(NetServerTest, RefusesLocalOnlyTypesFromTheWire)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    // The counter runs on over the server's life, so the test compares it with its value from
    // before.
    const uint32_t before = this->server.DatagramsDropped();
    uint32_t number = 1;
    // Each of the four types goes once unreliably and once as reliable number 1, which makes the 8
    // drops expected below. The reliable ones must not be acknowledged, and number stays 1 because
    // a refused message uses up no place in the stream.
    for (uint32_t type : {NETMSG_CONNECT, NETMSG_DISCONNECT, NETMSG_CONNECTED, NETMSG_DISCONNECTED}) {
        peer.Send(this->At(), type, 0, 0, "forged");
        peer.Send(this->At(), type, number, 1, "forged");
    }
    std::vector<Datagram> got;
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_VERIFIED), 0);
    EXPECT_EQ(this->server.DatagramsDropped() - before, 8u);
    EXPECT_TRUE(this->Drain().empty());

    // The stream goes on with the number that was refused.
    peer.Send(this->At(), NETMSG_CLIENTDATA, number, 1, "real");
    ASSERT_TRUE(peer.Sync(this->At()));
    // Had a forged message taken number 1, "real" would be passed over here as a repeat.
    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Text(messages[0]), "real");
    this->server.Close();
    ASSERT_FALSE(this->log.Lines().empty());
    EXPECT_NE(this->log.Lines()[0].find("local-only"), std::string::npos) << this->log.Lines()[0];
}

TYPED_TEST(NetServerTest, AnUnknownSenderMayOnlyQueryOrChallenge)
{
    RawPeer stranger = this->Peer();
    // These three count as drops: data with and without the reliable flag, and a ping. Together
    // with the three leftovers below, six datagrams arrive, but the counter must read 3.
    stranger.Send(this->At(), NETMSG_CLIENTDATA, 0, 1, "reliable");
    stranger.Send(this->At(), NETMSG_CLIENTDATA, 0, 0, "unreliable");
    stranger.Send(this->At(), NETMSG_PING, 0, 0);
    // Leftovers of a connection that is gone are ignored without a count.
    stranger.Send(this->At(), NETMSG_VERIFIED, 4, 0);
    stranger.Send(this->At(), NETMSG_SHUTDOWN, 0, 0);
    stranger.Send(this->At(), NETMSG_PONG, 0, 0);
    // Neither kind gets an answer, so a stranger cannot tell a drop from a leftover.
    std::vector<Datagram> got;
    ASSERT_TRUE(stranger.Sync(this->At(), &got));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(this->server.DatagramsDropped(), 3u);
    EXPECT_TRUE(this->Drain().empty());
    EXPECT_EQ(this->server.GetConnectionCount(), 0);
}

TYPED_TEST(NetServerTest, HoldsReliableMessagesOnlyAWindowAheadOfTheExpectedOne)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    // Number 1 is expected next: 1 + window is one too far.
    const uint32_t tooFar = 1 + kNetReceiveWindow;
    // The numbers 1 to kNetReceiveWindow can be held. This one is neither kept nor acknowledged,
    // so a real sender would try it again later.
    peer.Send(this->At(), NETMSG_CLIENTDATA, tooFar, 1, "far");
    std::vector<Datagram> got;
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_VERIFIED), 0);
    EXPECT_EQ(this->server.DatagramsDropped(), 1u);

    // The rest arrive backwards, in small batches (so that no
    // acknowledgement overflows the peer's socket).
    int acknowledged = 0;
    // Number 1 comes last, so until then everything is held and nothing can be delivered. The loop
    // ends when n reaches 0, which keeps the unsigned counter from wrapping.
    for (uint32_t n = tooFar - 1; n >= 1; --n) {
        peer.Send(this->At(), NETMSG_CLIENTDATA, n, 1, std::to_string(n));
        // True at 33 and 1, for example. As the last number is 1, the final batch is always synced
        // and its acknowledgements are counted.
        if (n % 32 == 1) {
            ASSERT_TRUE(peer.Sync(this->At(), &got));
            acknowledged += CountType(got, NETMSG_VERIFIED);
        }
    }
    // Only a send window ahead is acknowledged at once: the sender cannot
    // run further ahead of what the game has taken than the receiver holds.
    EXPECT_EQ(acknowledged, static_cast<int>(kNetSendWindow));
    // The game takes them in order, and the waiting acknowledgements go as
    // it catches up.
    std::vector<NetMessage> messages = this->Drain();
    // Number 1 has closed the gap, so a single Drain yields the whole window in order.
    ASSERT_EQ(messages.size(), kNetReceiveWindow);
    for (uint32_t n = 1; n < tooFar; ++n)
        EXPECT_EQ(Text(messages[n - 1]), std::to_string(n));
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_VERIFIED), static_cast<int>(kNetReceiveWindow - kNetSendWindow));
    // Looks for the lowest number acknowledged late. Numbers 1 to kNetSendWindow were acknowledged
    // on arrival, so the late ones must start right behind them.
    uint32_t lowest = tooFar;
    for (const Datagram& d : got)
        lowest = d.type == NETMSG_VERIFIED ? std::min(lowest, d.number) : lowest;
    EXPECT_EQ(lowest, 1 + kNetSendWindow);
    // Once the gap has closed, the resent one is taken.
    peer.Send(this->At(), NETMSG_CLIENTDATA, tooFar, 1, "far");
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_EQ(CountType(got, NETMSG_VERIFIED), 1);
    // The same number that was refused at the start: the window has moved on with the game, and
    // the refusal left nothing behind that would mark this one as a repeat.
    messages = this->Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Text(messages[0]), "far");
}

TYPED_TEST(NetServerTest, APeerThatLeavesKeepsWhatCameInOrderAndItsIdIsNotReused)
{
    RawPeer a = this->Peer(), b = this->Peer();
    // Join rather than JoinPeer, so that the Connect notice stays in the queue and its place among
    // the other messages can be checked.
    a.Join(this->At());
    // Sent out of order: 1 and 2 are sorted out and delivered. Number 4 lacks its 3, so the
    // Shutdown makes it undeliverable and it never reaches the game.
    a.Send(this->At(), NETMSG_CLIENTDATA, 2, 1, "two");
    a.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "one");
    a.Send(this->At(), NETMSG_CLIENTDATA, 4, 1, "four");
    a.Send(this->At(), NETMSG_SHUTDOWN, 0, 0);
    ASSERT_TRUE(a.Sync(this->At()));
    // b joins before the game has read anything. The queue then holds Connect, "one", "two" and
    // Disconnect of a, followed by the Connect of b.
    b.Join(this->At());

    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 5u);
    const int32_t idA = messages[0].connection;
    EXPECT_EQ(messages[0].type, NETMSG_CONNECT);
    EXPECT_EQ(Text(messages[1]), "one");
    EXPECT_EQ(Text(messages[2]), "two");
    EXPECT_EQ(messages[1].connection, idA);
    EXPECT_EQ(messages[3].type, NETMSG_DISCONNECT);
    EXPECT_EQ(messages[3].connection, idA);
    EXPECT_EQ(Text(messages[3]), "Shutdown");
    EXPECT_EQ(messages[4].type, NETMSG_CONNECT);
    // The game may still have messages of the old id in its hands, and they must not be mistaken
    // for the newcomer's.
    EXPECT_NE(messages[4].connection, idA);
}

// A leaving client sends its Shutdown several times, since nothing
// acknowledges it: the first lets the peer go, the rest come from an address
// the server no longer knows and are passed over as leftovers: no notice, no
// drop counted and no log line.
TYPED_TEST(NetServerTest, APeersShutdownCopiesEndItOnceAndQuietly)
{
    RawPeer a = this->Peer();
    a.Join(this->At());
    // Taken after the join, so the difference shows the Shutdown copies alone.
    const uint32_t dropped = this->server.DatagramsDropped();
    for (int i = 0; i < kNetShutdownCopies; ++i)
        a.Send(this->At(), NETMSG_SHUTDOWN, 0, 0);
    ASSERT_TRUE(a.Sync(this->At()));

    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, NETMSG_CONNECT);
    EXPECT_EQ(messages[1].type, NETMSG_DISCONNECT);
    EXPECT_EQ(Text(messages[1]), "Shutdown");
    EXPECT_EQ(this->server.GetConnectionCount(), 0);
    EXPECT_EQ(this->server.DatagramsDropped(), dropped);
    // Lines()[0] is evaluated only if the expectation fails, and then there is a line to show.
    EXPECT_TRUE(this->log.Lines().empty()) << this->log.Lines()[0];
}

TYPED_TEST(NetServerTest, AnswersAQueryWithIts166ByteDescription)
{
    // The address is left empty on purpose: the reply must carry it as the game set it, not fill
    // it in.
    NetServerInfo info;
    for (int i = 0; i < 16; ++i)
        info.guid[i] = static_cast<uint8_t>(0xa0 + i);
    strcpy(info.gameName, "Attic Aces");
    strcpy(info.missionName, "Zovuravu");
    strcpy(info.levelName, "df_1");
    info.players = 3;
    info.maxPlayers = 8;
    info.allowConnections = 1;
    this->server.SetServerInfo(&info);

    RawPeer peer = this->Peer();
    // Asked without joining: a query needs no connection.
    peer.Send(this->At(), NETMSG_QUERY, 0, 0);
    Datagram reply;
    ASSERT_TRUE(peer.ReceiveType(NETMSG_QUERYREPLY, &reply));
    // The 9-byte header and the 157-byte record.
    ASSERT_EQ(reply.bytes.size(), 166u);
    EXPECT_EQ(reply.number, 0u);
    EXPECT_EQ(reply.flag, 0);
    NetServerInfo got;
    ASSERT_TRUE(got.Read(reply.bytes.data() + 9, reply.bytes.size() - 9));
    EXPECT_EQ(got.version, 101u);
    EXPECT_EQ(memcmp(got.guid, info.guid, 16), 0);
    EXPECT_STREQ(got.address, "");
    EXPECT_STREQ(got.gameName, "Attic Aces");
    EXPECT_STREQ(got.missionName, "Zovuravu");
    EXPECT_STREQ(got.levelName, "df_1");
    EXPECT_EQ(got.players, 3);
    EXPECT_EQ(got.maxPlayers, 8);
    EXPECT_EQ(got.allowConnections, 1);
}

TYPED_TEST(NetServerTest, OfThreePackedMessagesOfLengths10And0And5TheSecondTakesTheRest)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    // In an unreliable message the second header field is the payload's length, not a number.
    // Length 0 means that the payload runs to the end of the datagram, so whatever is packed
    // behind such a message becomes its payload.
    std::vector<uint8_t> d = Header(NETMSG_CLIENTDATA, 10, 0, "0123456789");
    const std::vector<uint8_t> second = Header(NETMSG_CLIENTDATA + 7, 0, 0);
    const std::vector<uint8_t> third = Header(NETMSG_CLIENTDATA + 9, 5, 0, "abcde");
    d.insert(d.end(), second.begin(), second.end());
    d.insert(d.end(), third.begin(), third.end());
    // The token goes once at the very end of the datagram, behind the last message. The server
    // takes it off before it reads the messages; otherwise the second payload would be longer than
    // 14 bytes.
    const std::string tail = peer.Tail();
    d.insert(d.end(), tail.begin(), tail.end());
    peer.SendTo(this->At(), d);
    ASSERT_TRUE(peer.Sync(this->At()));
    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(Text(messages[0]), "0123456789");
    EXPECT_EQ(messages[1].type, NETMSG_CLIENTDATA + 7);
    // The whole third message: 9 bytes of header and the 5 of "abcde".
    ASSERT_EQ(messages[1].length, 14u);
    EXPECT_EQ(memcmp(messages[1].data, third.data(), 14), 0);
}

TYPED_TEST(NetServerTest, RefusesMalformedDatagramsWholeAndKeepsTheConnection)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // 9 + 1091 = 1100 bytes, past the limit of 1024 even before the token is added.
    std::vector<uint8_t> tooLong = Header(NETMSG_CLIENTDATA, 0, 0, std::string(1100 - 9, 'x'));
    std::vector<uint8_t> badFlag = Header(NETMSG_CLIENTDATA, 0, 0, "x");
    // Byte 8 of the header is the reliable flag, which may be 0 or 1.
    badFlag[8] = 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each entry breaks one rule of the format. Several start with a good message "ab", which must
    // not be delivered either. In "bytes left over", for example, 9 + 2 = 11 bytes are read as a
    // message and the 5 behind it are too few for another header.
    const Case cases[] = {
        {"shorter than a header", {1, 2, 3, 4, 5}},
        {"empty", {}},
        {"longer than 1024 bytes", tooLong},
        {"bad flag", badFlag},
        {"length past the end", Header(NETMSG_CLIENTDATA, 6, 0, "abc")},
        {"bytes left over", join(Header(NETMSG_CLIENTDATA, 2, 0, "ab"), {1, 2, 3, 4, 5})},
        {"later message past the end",
         join(Header(NETMSG_CLIENTDATA, 2, 0, "ab"), Header(NETMSG_CLIENTDATA, 200, 0, "ab"))},
        {"reliable flag in a packed message",
         join(Header(NETMSG_CLIENTDATA, 2, 0, "ab"), Header(NETMSG_CLIENTDATA, 2, 1, "ab"))},
        {"reliable ping", Header(NETMSG_PING, 1, 1)},
        {"unreliable challenge", Header(NETMSG_CHALLENGE, 0, 0)},
        {"a reply only servers send", Header(NETMSG_QUERYREPLY, 0, 0, std::string(157, 'q'))},
        {"accepted sent to a server", Header(NETMSG_ACCEPTED, 1, 1)},
        {"good message then a local one",
         join(Header(NETMSG_CLIENTDATA, 2, 0, "ab"), Header(NETMSG_CONNECT, 0, 0))},
    };
    uint32_t dropped = this->server.DatagramsDropped();
    // Added to every case, so that it is refused for its form and not for lack of the token.
    const std::string tail = peer.Tail();
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        peer.SendTo(this->At(), bytes);
        std::vector<Datagram> got;
        ASSERT_TRUE(peer.Sync(this->At(), &got)) << c.what;
        EXPECT_TRUE(got.empty()) << c.what;
        // Exactly one drop per datagram, however many messages were packed in it.
        EXPECT_EQ(this->server.DatagramsDropped(), ++dropped) << c.what;
        EXPECT_TRUE(this->Drain().empty()) << c.what;
    }
    // Some of the refused datagrams carried number 1 with the reliable flag. The stream must still
    // expect number 1, or this message would be passed over.
    peer.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "still here");
    ASSERT_TRUE(peer.Sync(this->At()));
    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Text(messages[0]), "still here");
    EXPECT_EQ(this->server.GetConnectionCount(), 1);
}

TYPED_TEST(NetServerTest, SendsPayloadsOfUpTo1015Bytes)
{
    RawPeer peer = this->Peer();
    const int32_t id = this->JoinPeer(peer);
    // One byte more than may be sent, so that the refused length of 1016 still lies within real
    // memory.
    std::vector<uint8_t> payload(1016, 0x33);
    NetMessage m;
    m.type = NETMSG_SERVERDATA;
    m.connection = id;
    m.data = payload.data();
    for (bool reliable : {true, false}) {
        // 1015 + 9 bytes of header fill the 1024 of a datagram exactly.
        m.length = 1015;
        ASSERT_TRUE(this->server.PutMessage(&m, reliable)) << reliable;
        m.length = 1016;
        EXPECT_FALSE(this->server.PutMessage(&m, reliable)) << reliable;
        // Needed for the unreliable round, whose message waits to be packed with others. The
        // reliable one goes out without it.
        this->server.Flush();
        Datagram d;
        ASSERT_TRUE(peer.ReceiveType(NETMSG_SERVERDATA, &d));
        EXPECT_EQ(d.bytes.size(), 1024u);
        EXPECT_EQ(d.flag, reliable ? 1 : 0);
    }
    m.length = 1;
    // No connection has this id, so there is nobody to send to and the message is refused.
    m.connection = id + 1000;
    EXPECT_FALSE(this->server.PutMessage(&m, true));
    m.data = nullptr;
    m.connection = id;
    EXPECT_FALSE(this->server.PutMessage(&m, true)); // a length without data
}

TYPED_TEST(NetServerTest, PacksUnreliableMessagesUntilFlushAndEndsADatagramAfterAnEmptyOne)
{
    RawPeer peer = this->Peer();
    const int32_t id = this->JoinPeer(peer);
    auto put = [&](uint32_t type, const std::string& text) {
        NetMessage m;
        m.type = type;
        m.connection = id;
        // text may be a temporary that is gone when put returns, while the datagram leaves at
        // Flush. The server therefore has to take its own copy of the bytes within PutMessage.
        m.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
        m.length = static_cast<uint32_t>(text.size());
        ASSERT_TRUE(this->server.PutMessage(&m, false));
    };
    put(0x30000100, "a");
    put(0x30000101, "bb");
    std::vector<Datagram> got;
    // Nothing may arrive yet: small unreliable messages wait for company until Flush.
    ASSERT_TRUE(peer.Sync(this->At(), &got));
    EXPECT_TRUE(got.empty());
    this->server.Flush();
    Datagram d;
    ASSERT_TRUE(peer.ReceiveType(0x30000100, &d));
    // Two messages in one datagram, each with a header of its own: 10 + 11 = 21 bytes.
    EXPECT_EQ(d.bytes.size(), 9u + 1 + 9 + 2);

    // An empty message leaves at once, as the last of its datagram; what
    // follows goes into the next one.
    put(0x30000102, "");
    put(0x30000103, "ccc");
    this->server.Flush();
    ASSERT_TRUE(peer.ReceiveType(0x30000102, &d));
    // A length of 0 claims the rest of the datagram, so a message packed behind this one would be
    // read as its payload. That is why it has to be the last.
    EXPECT_EQ(d.bytes.size(), 9u);
    ASSERT_TRUE(peer.ReceiveType(0x30000103, &d));
    EXPECT_EQ(d.bytes.size(), 12u);

    // A message that does not fit sends what is packed first.
    const std::string chunk(400, 'k');
    put(0x30000104, chunk);
    put(0x30000104, chunk);
    put(0x30000105, chunk);
    // Two chunks take 2 * 409 = 818 bytes. The third would make 1227, past 1024, so putting it
    // sends the first two without a Flush and it waits for its own datagram.
    ASSERT_TRUE(peer.ReceiveType(0x30000104, &d));
    EXPECT_EQ(d.bytes.size(), 2 * (9u + 400));
    this->server.Flush();
    ASSERT_TRUE(peer.ReceiveType(0x30000105, &d));
    EXPECT_EQ(d.bytes.size(), 9u + 400);
}

TYPED_TEST(NetServerTest, CloseTellsEveryPeerAndTheServerOpensAgain)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    this->server.Close();
    // Bare and unacknowledged, so it goes more than once: one lost on a bad
    // link does not leave the peer waiting for the time-out.
    for (int i = 0; i < kNetShutdownCopies; ++i) {
        Datagram d;
        ASSERT_TRUE(peer.ReceiveType(NETMSG_SHUTDOWN, &d)) << "copy " << i;
        EXPECT_EQ(d.bytes.size(), 9u);
    }
    // Port and connection count go back to 0 with the socket, so a closed server cannot be
    // mistaken for one that still listens.
    EXPECT_FALSE(this->server.IsOpen());
    EXPECT_EQ(this->server.GetPort(), 0);
    EXPECT_EQ(this->server.GetConnectionCount(), 0);

    // The same server object and the same peer go through a second session. At() is asked again,
    // since the new free port may differ from the old one.
    ASSERT_TRUE(this->server.Open(0));
    peer.Join(this->At());
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    EXPECT_EQ(m.type, NETMSG_CONNECT);
}

TYPED_TEST(NetServerTest, CountsWhatItDeliversAndSends)
{
    RawPeer peer = this->Peer();
    const int32_t id = this->JoinPeer(peer); // the Connect notice: one message
    // The notice is made by the server itself, yet it counts as a received message with the length
    // of its text.
    const uint32_t noticeBytes = TypeParam::PeerTextLength();
    EXPECT_EQ(this->server.MessagesReceived(), 1u);
    EXPECT_EQ(this->server.BytesReceived(), noticeBytes);
    peer.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "12345");
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    EXPECT_EQ(this->server.MessagesReceived(), 2u);
    EXPECT_EQ(this->server.BytesReceived(), noticeBytes + 5);

    uint8_t bytes[7] = {};
    // m still holds the received message. Clear frees its buffer and resets the fields before m is
    // used for sending.
    m.Clear();
    m.type = NETMSG_SERVERDATA;
    m.connection = id;
    m.data = bytes;
    m.length = sizeof bytes;
    ASSERT_TRUE(this->server.PutMessage(&m, true)); // counts its payload
    ASSERT_TRUE(this->server.PutMessage(&m, false));
    ASSERT_TRUE(this->server.PutMessage(&m, false));
    this->server.Flush(); // counts the datagram
    // The reliable message is one datagram and the two unreliable ones share the other. In bytes,
    // the reliable one adds its payload of 7 without header, the packed datagram its full 2 * 16 =
    // 32, so the sum is 39.
    EXPECT_EQ(this->server.DatagramsSent(), 2u);
    EXPECT_EQ(this->server.BytesSent(), 7u + 2 * (9 + 7));
}

TYPED_TEST(NetServerTest, ATakenPortFailsToOpen)
{
    typename TypeParam::Server second;
    // The fixture's server holds this port already, and a second one must not share it.
    EXPECT_FALSE(second.Open(this->server.GetPort()));
    EXPECT_FALSE(second.IsOpen());
    // Port numbers end at 65535, so this one must be refused and not cut down to 16 bits, where
    // 70000 would become 4464.
    EXPECT_FALSE(second.Open(70000));
    this->server.Close();
    ASSERT_GE(this->log.Lines().size(), 2u);
    EXPECT_NE(this->log.Lines()[0].find("cannot open port"), std::string::npos) << this->log.Lines()[0];
}

// After the Accepted only datagrams that end with the session's token are
// the peer's: a Shutdown or data forged with its exact address and port does
// nothing, its own (with the token) still counts.
TYPED_TEST(NetServerTest, DatagramsFromAPeersAddressWithoutItsTokenAreDropped)
{
    RawPeer peer = this->Peer();
    this->JoinPeer(peer);
    // The token came with the Accepted during Join. Without one the datagrams below would prove
    // nothing.
    ASSERT_TRUE(peer.HasToken());
    const uint32_t dropped = this->server.DatagramsDropped();
    // SendTo adds no token, unlike Send, so these come from the right address and port but lack
    // it. The fourth ends in a token with one bit changed: a near match is no match.
    const std::vector<std::vector<uint8_t>> forged = {
        Header(NETMSG_SHUTDOWN, 0, 0),
        Header(NETMSG_CLIENTDATA, 0, 0, "forged"),
        Header(NETMSG_CLIENTDATA, 1, 1, "forged"),
        Header(NETMSG_SHUTDOWN, 0, 0, Bytes32(peer.Token() ^ 1)),
        // A Challenge of a number past the first would take a place in
        // the peer's stream.
        Header(NETMSG_CHALLENGE, 1, 1, Bytes32(kNetProtocolVersion)),
    };
    for (const std::vector<uint8_t>& d : forged)
        peer.SendTo(this->At(), d);
    ASSERT_TRUE(peer.Sync(this->At()));
    // All five are counted, and none may deliver data, end the connection or use up number 1.
    EXPECT_EQ(this->server.DatagramsDropped(), dropped + uint32_t(forged.size()));
    EXPECT_TRUE(this->Drain().empty());
    EXPECT_EQ(this->server.GetConnectionCount(), 1);
    // The peer's own message 1 is still to come, and comes.
    peer.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "mine");
    ASSERT_TRUE(peer.Sync(this->At()));
    std::vector<NetMessage> messages = this->Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Text(messages[0]), "mine");
    peer.Send(this->At(), NETMSG_SHUTDOWN, 0, 0);
    // Send adds the token, so this Shutdown is the peer's own and ends the connection.
    NetMessage m;
    ASSERT_TRUE(WaitMessage(this->server, &m));
    EXPECT_EQ(m.type, NETMSG_DISCONNECT);
    EXPECT_EQ(this->server.GetConnectionCount(), 0);
}

// A peer of the older protocol (a bare Challenge) or of another version is
// denied with the reason and gets no connection.
TYPED_TEST(NetServerTest, AChallengeOfAnotherProtocolVersionIsDeniedWithWhy)
{
    // No version at all, the next higher one, and two bytes, too few for the 4-byte version
    // number.
    for (const std::string& payload : {std::string(), Bytes32(kNetProtocolVersion + 1), std::string("ab")}) {
        RawPeer peer = this->Peer();
        peer.SendTo(this->At(), Header(NETMSG_CHALLENGE, 0, 1, payload));
        Datagram d;
        ASSERT_TRUE(peer.ReceiveType(NETMSG_DENIED, &d));
        // The reason is plain text behind the 9-byte header and has no terminator, so the string
        // is built from the range.
        const std::string why(d.bytes.begin() + 9, d.bytes.end());
        EXPECT_EQ(why, "another protocol version (this game speaks version " + std::to_string(kNetProtocolVersion) +
                           ")");
        EXPECT_EQ(this->server.GetConnectionCount(), 0);
    }
    EXPECT_TRUE(this->Drain().empty());
}

// One machine joins only so often within the join window: its sockets
// cannot take every place of a game in a moment. The window passes and it
// may join again.
TYPED_TEST(NetServerTest, OneMachineJoinsOnlySoOftenWithinTheWindow)
{
    const pl::NetAddress at = this->At();
    std::vector<RawPeer> peers;
    // Lets a new peer ask to join and waits for the answer named; false if it does not come. An
    // accepted peer answers at once, so its join is no longer under way and the limit reached
    // below is the one on joins in the window.
    auto challenge = [&](uint32_t answer) {
        peers.push_back(this->Peer());
        peers.back().Send(at, NETMSG_CHALLENGE, 0, 1);
        Datagram d;
        if (!peers.back().ReceiveType(answer, &d))
            return false;
        if (answer == NETMSG_ACCEPTED)
            peers.back().Send(at, NETMSG_VERIFIED, d.number, 0);
        else
            EXPECT_EQ(std::string(d.bytes.begin() + 9, d.bytes.end()),
                      "too many joins from one machine within a few seconds");
        return true;
    };
    for (int k = 0; k < kNetJoinsPerHost; ++k)
        ASSERT_TRUE(challenge(NETMSG_ACCEPTED)) << k;
    ASSERT_TRUE(challenge(NETMSG_DENIED));
    EXPECT_EQ(this->server.GetConnectionCount(), kNetJoinsPerHost);
    // The clock stood still during the joins, so they all carry the same time and leave the window
    // together. One millisecond before that the machine is still refused, and at exactly
    // kNetJoinWindowMs it gets in.
    this->clock.Advance(kNetJoinWindowMs - 1);
    ASSERT_TRUE(challenge(NETMSG_DENIED)) << "the last join of the window";
    this->clock.Advance(1);
    ASSERT_TRUE(challenge(NETMSG_ACCEPTED)) << "the first join after it";
}

// A peer that packs more small messages within a second than any game sends
// is dropped; the server goes on answering the others.
TYPED_TEST(NetServerTest, APackedFloodDropsTheSenderNotTheServer)
{
    RawPeer flooder = this->Peer(), honest = this->Peer();
    const int32_t id = this->JoinPeer(flooder);
    this->JoinPeer(honest);
    // Messages of one byte, as many as a datagram holds.
    std::vector<uint8_t> packed;
    // A message takes 9 bytes of header and 1 of payload. The token is added after the loop and
    // does not count as a message.
    while (packed.size() + 10 <= kNetBufferSize) {
        const std::vector<uint8_t> m = Header(NETMSG_CLIENTDATA, 1, 0, "x");
        packed.insert(packed.end(), m.begin(), m.end());
    }
    // Every message is 10 bytes, so this is the number of them in one datagram.
    const uint32_t perDatagram = uint32_t(packed.size() / 10);
    const std::string tail = flooder.Tail();
    packed.insert(packed.end(), tail.begin(), tail.end());
    // The last datagram within the limit is taken whole...
    const uint32_t within = kNetFloodMessages / perDatagram;
    // The division above rounds down, so these datagrams stay at or below kNetFloodMessages. The
    // clock does not move, so all of them fall into the same second.
    for (uint32_t i = 0; i < within; ++i)
        flooder.SendTo(this->At(), packed);
    ASSERT_TRUE(flooder.Sync(this->At()));
    EXPECT_EQ(this->server.GetConnectionCount(), 2);
    // ...the next one goes past it.
    for (int i = 0; i < 2; ++i)
        flooder.SendTo(this->At(), packed);
    // The honest peer syncs, since the flooder has no connection left by now. One more full
    // datagram is enough to pass the limit; the second finds the sender already gone.
    ASSERT_TRUE(honest.Sync(this->At()));
    EXPECT_EQ(this->server.GetConnectionCount(), 1);
    bool dropped = false;
    NetMessage m;
    // The messages taken before the limit are still queued ahead of the notice, so the loop reads
    // to the end instead of looking at the first one. It also leaves the queue empty for the check
    // below.
    while (this->server.GetMessage(&m))
        dropped = dropped || (m.type == NETMSG_DISCONNECT && m.connection == id && Text(m) == "Flood");
    EXPECT_TRUE(dropped);
    // The honest peer is still heard.
    honest.Send(this->At(), NETMSG_CLIENTDATA, 1, 1, "still here");
    ASSERT_TRUE(honest.Sync(this->At()));
    std::vector<NetMessage> messages = this->Drain();
    // Just the honest peer's message: nothing of the flooder may follow its Disconnect.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Text(messages[0]), "still here");
}
