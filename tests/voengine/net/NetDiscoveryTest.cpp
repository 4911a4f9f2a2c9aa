#include "NetTestKit.h"

#include "platform/sys/Guid.h"
#include "voengine/net/NetServerInfo.h"

#include <atomic>
#include <cstring>
#include <string>

using namespace nettest;

namespace {

// A name service that would give every address a name, slowly: replies
// must show dotted addresses without asking it.
class SlowNames : public NetHostNames {
public:
    bool NameOf(uint32_t, std::string* name) override
    {
        asked = true;
        *name = "slow.example";
        return true;
    }
    std::atomic<bool> asked{false};
};

} // namespace

// A server with a description of its own, so that the test recognises its
// answer among any others on the network.
template <typename F> class NetDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pl::NewGuid(info.guid);
        strcpy(info.gameName, "Discovery");
        strcpy(info.levelName, "df_2");
        info.players = 1;
        info.maxPlayers = 4;
        info.allowConnections = 1;
        server.SetServerInfo(&info);
        ASSERT_TRUE(server.Open(0));
        client.SetHostNames(&names);
        ASSERT_TRUE(client.Open());
    }
    // Waits for this server's description; replies of other servers are
    // passed over.
    bool Found(NetServerInfo* found)
    {
        return WaitUntil([&] {
            NetMessage m;
            while (client.GetMessage(&m)) {
                if (m.type == NETMSG_QUERYREPLY && m.length == NetServerInfo::kSize && found->Read(m.data, m.length) &&
                    memcmp(found->guid, info.guid, 16) == 0)
                    return true;
            }
            return false;
        });
    }

    NetServerInfo info;
    SlowNames names;
    typename F::Server server;
    typename F::Client client;
};
TYPED_TEST_SUITE(NetDiscoveryTest, Families, FamilyNames);

TYPED_TEST(NetDiscoveryTest, ABroadcastFindsAServerOnThisMachineWhichCanThenBeJoined)
{
    ASSERT_TRUE(this->client.EnumServers(this->server.GetPort(), nullptr));
    NetServerInfo found;
    ASSERT_TRUE(this->Found(&found));
    EXPECT_STREQ(found.gameName, "Discovery");
    EXPECT_STREQ(found.levelName, "df_2");
    EXPECT_EQ(found.players, 1);
    EXPECT_EQ(found.maxPlayers, 4);
    EXPECT_EQ(found.allowConnections, 1);
    // The address shown is one to join with.
    ASSERT_NE(found.address[0], 0);
    EXPECT_FALSE(this->names.asked) << "no reverse lookup on the receive thread";
    EXPECT_TRUE(this->client.Connect(found.address, this->server.GetPort())) << found.address;
}

TEST(NetDiscoveryByName, AUdpQueryToANamedHostIsAnswered)
{
    UdpServer server;
    NetServerInfo info;
    pl::NewGuid(info.guid);
    server.SetServerInfo(&info);
    ASSERT_TRUE(server.Open(0));
    for (const char* host : {"localhost", "127.0.0.1"}) {
        UdpClient client;
        ASSERT_FALSE(client.EnumServers(server.GetPort(), host)) << "not open yet";
        ASSERT_TRUE(client.Open());
        ASSERT_TRUE(client.EnumServers(server.GetPort(), host)) << host;
        NetMessage m;
        ASSERT_TRUE(WaitMessage(client, &m)) << host;
        ASSERT_EQ(m.type, NETMSG_QUERYREPLY);
        NetServerInfo found;
        ASSERT_TRUE(found.Read(m.data, m.length));
        EXPECT_EQ(memcmp(found.guid, info.guid, 16), 0);
        // The system's name for the loopback address, or the address.
        EXPECT_NE(found.address[0], 0);
    }
}
