/*
 * Checks how the nine-byte message header is written and how NetDatagramReader splits a datagram
 * into messages. The tests build their bytes with Header, join packed messages with Cat, pass them
 * to Read and look at Count, the indexed messages and Error. Much turns on the number field: in an
 * unreliable message it is mostly the payload's length, in a reliable one it is not. The last test
 * covers only the names of message types.
 */
#include "NetTestKit.h"

#include <string>
#include <vector>

using nettest::Header;

namespace {

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Goes by the length, so zero bytes inside a payload survive; a null payload gives the empty
// string expected of bare messages.
std::string Payload(const NetDatagramMessage& m)
{
    return m.payload ? std::string(reinterpret_cast<const char*>(m.payload), m.length) : std::string();
}

} // namespace

TEST(NetDatagram, HeadersAreLittleEndian)
{
    // The number has four different bytes, so any other byte order would show: 0x01020304 must be
    // stored as 04 03 02 01.
    uint8_t h[9];
    netdatagram::PutHeader(h, 0x30000004, 0x01020304, true);
    const uint8_t expected[9] = {0x04, 0, 0, 0x30, 0x04, 0x03, 0x02, 0x01, 1};
    EXPECT_EQ(memcmp(h, expected, 9), 0);
}

TEST(NetDatagram, AReliableDatagramIsOneMessageWithTheRestAsPayload)
{
    // Only seven bytes follow the header, so 77 cannot have been taken for a length.
    const std::vector<uint8_t> d = Header(NETMSG_CLIENTDATA, 77, 1, "payload");
    NetDatagramReader r;
    ASSERT_TRUE(r.Read(d.data(), d.size())) << r.Error();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_TRUE(r[0].reliable);
    EXPECT_EQ(r[0].number, 77u);
    EXPECT_EQ(Payload(r[0]), "payload");

    // 1024 bytes, the most a datagram holds.
    const std::vector<uint8_t> full = Header(NETMSG_CLIENTDATA, 1, 1, std::string(1015, 'f'));
    ASSERT_TRUE(r.Read(full.data(), full.size())) << r.Error();
    EXPECT_EQ(r[0].length, 1015u);
}

TEST(NetDatagram, PackedMessagesAreWalkedToTheEnd)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> payloads;
    };
    // A length of 0 stands for the rest of the datagram. In the third case the second message
    // therefore swallows the third, 9 header bytes and 5 of text, and two messages come out, with
    // 10 and 14 bytes. What follows the Verified is not reported at all.
    const Case cases[] = {
        {"bare control message", Header(NETMSG_PING, 0, 0), {""}},
        {"three back to back",
         Cat({Header(1, 1, 0, "a"), Header(2, 2, 0, "bb"), Header(3, 3, 0, "ccc")}),
         {"a", "bb", "ccc"}},
        {"lengths 10, 0 and 5: the second takes the rest",
         Cat({Header(1, 10, 0, "0123456789"), Header(2, 0, 0), Header(3, 5, 0, "abcde")}),
         {"0123456789", std::string(reinterpret_cast<const char*>(Header(3, 5, 0, "abcde").data()), 14)}},
        {"the query reply: length 0 and the description",
         Header(NETMSG_QUERYREPLY, 0, 0, std::string(157, 'i')),
         {std::string(157, 'i')}},
        {"a Verified's number is no length and ends the walk",
         Cat({Header(NETMSG_VERIFIED, 900, 0), Header(1, 1, 0, "x")}),
         {""}},
    };
    for (const Case& c : cases) {
        NetDatagramReader r;
        ASSERT_TRUE(r.Read(c.bytes.data(), c.bytes.size())) << c.what << ": " << r.Error();
        ASSERT_EQ(r.Count(), static_cast<int>(c.payloads.size())) << c.what;
        for (int i = 0; i < r.Count(); ++i) {
            EXPECT_FALSE(r[i].reliable) << c.what;
            EXPECT_EQ(Payload(r[i]), c.payloads[i]) << c.what << " #" << i;
        }
    }
    // The table compares payloads only, so the Verified's number is checked here.
    NetDatagramReader r;
    const std::vector<uint8_t> ack = Header(NETMSG_VERIFIED, 900, 0);
    ASSERT_TRUE(r.Read(ack.data(), ack.size()));
    EXPECT_EQ(r[0].number, 900u);
}

TEST(NetDatagram, RefusesMalformedDatagramsWhole)
{
    std::vector<uint8_t> badFlag = Header(1, 0, 0);
    badFlag[8] = 7;
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // The length 0xffffffff catches a sum that wraps: 9 + 0xffffffff is 8 in 32 bits, which would
    // seem to fit the 12 bytes present. The payload of 1016 bytes makes 1025 with its header, one
    // too many.
    const Case cases[] = {
        {{}, "shorter than a header"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "shorter than a header"},
        {Header(1, 1, 1, std::string(1016, 'x')), "longer than 1024 bytes"},
        {badFlag, "bad reliable flag"},
        {Header(1, 4, 0, "abc"), "message longer than what remains"},
        {Header(1, 0xffffffffu, 0, "abc"), "message longer than what remains"},
        {Cat({Header(1, 1, 0, "a"), {0, 0, 0}}), "bytes left over after the last message"},
        {Cat({Header(1, 1, 0, "a"), Header(2, 1, 1, "b")}), "reliable message packed with others"},
        {Header(NETMSG_SHUTDOWN, 1, 1), "message in a form it is never sent in"},
        {Header(NETMSG_QUERYREPLY, 1, 1), "message in a form it is never sent in"},
        {Header(NETMSG_CHALLENGE, 0, 0), "message in a form it is never sent in"},
        {Header(NETMSG_ACCEPTED, 0, 0), "message in a form it is never sent in"},
        {Header(NETMSG_CONNECT, 0, 0, "1.2.3.4"), "local-only message from the wire"},
        {Header(NETMSG_DISCONNECTED, 3, 1), "local-only message from the wire"},
        {Cat({Header(1, 1, 0, "a"), Header(NETMSG_DISCONNECT, 0, 0)}), "local-only message from the wire"},
    };
    for (const Case& c : cases) {
        NetDatagramReader r;
        EXPECT_FALSE(r.Read(c.bytes.data(), c.bytes.size())) << c.error;
        EXPECT_STREQ(r.Error(), c.error);
        // Some of these datagrams begin with a good message, yet even that one must not be
        // counted.
        EXPECT_EQ(r.Count(), 0) << c.error;
    }
    NetDatagramReader r;
    EXPECT_FALSE(r.Read(nullptr, 20));
}

TEST(NetDatagram, AFullDatagramOfTinyMessagesIsWalkedWhole)
{
    // 101 messages of one byte and a last one taking the rest: 1024 bytes.
    std::vector<uint8_t> d;
    // Each message takes 10 bytes, 1010 together, which leaves 14 for a header and "tail!". One
    // more of 10 bytes would leave 4, too few for a header, so 102 is the most that fit this way.
    for (int i = 0; i < 101; ++i) {
        const std::vector<uint8_t> h = Header(0x20000100 + i, 1, 0, "x");
        d.insert(d.end(), h.begin(), h.end());
    }
    const std::vector<uint8_t> last = Header(0x20000200, 0, 0, "tail!");
    d.insert(d.end(), last.begin(), last.end());
    ASSERT_EQ(d.size(), 1024u);
    NetDatagramReader r;
    ASSERT_TRUE(r.Read(d.data(), d.size())) << r.Error();
    ASSERT_EQ(r.Count(), 102);
    EXPECT_EQ(r[100].type, 0x20000100u + 100);
    EXPECT_EQ(Payload(r[101]), "tail!");
}

TEST(NetDatagram, NamesTheTransportsTypes)
{
    struct Case {
        uint32_t type;
        const char* name;
    };
    // Types without a name give "Unknown" rather than null. The query reply is expected to be
    // among them, although it is a type the reader accepts.
    const Case cases[] = {
        {NETMSG_SHUTDOWN, "Shutdown"},     {NETMSG_VERIFIED, "Verified"},       {NETMSG_PING, "Ping"},
        {NETMSG_PONG, "Pong"},             {NETMSG_CONNECT, "Connect"},         {NETMSG_DISCONNECT, "Disconnect"},
        {NETMSG_CONNECTED, "Connected"},   {NETMSG_DISCONNECTED, "Disconnected"}, {NETMSG_CLIENTDATA, "Client Data"},
        {NETMSG_CHALLENGE, "Challenge"},   {NETMSG_QUERY, "Query"},             {NETMSG_SERVERDATA, "Server Data"},
        {NETMSG_QUERYREPLY, "Unknown"},    {NETMSG_ACCEPTED, "Accepted"},       {NETMSG_DENIED, "Denied"},
        {NETMSG_PLAYERID, "PlayerID"},     {0x20000003, "Unknown"},             {0, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(NetMessageName(c.type), c.name) << std::hex << c.type;
}
