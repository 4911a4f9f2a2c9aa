// The server list fed by real discovery on this machine: a UDP query to a
// server on loopback, its reply read as a description and listed once
// however often it answers.
#include "GuiTestKit.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Guid.h"
#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/GadServerList.h"
#include "voengine/net/NetDatagram.h"
#include "voengine/net/NetHostNames.h"
#include "voengine/net/NetProtocol.h"
#include "voengine/net/NetServerInfo.h"
#include "voengine/net/UdpClient.h"
#include "voengine/net/UdpServer.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Dotted addresses only: no wait for the machine's name service.
class NoNames : public NetHostNames {
public:
    bool NameOf(uint32_t, std::string*) override { return false; }
};

class GadServerDiscovery : public guitest::GuiTest {};

} // namespace

TEST_F(GadServerDiscovery, RepliesToAQueryAreListedOnce)
{
    NetServerInfo info;
    pl::NewGuid(info.guid);
    std::strcpy(info.gameName, "Found on loopback");
    std::strcpy(info.levelName, "df_2");
    info.players = 1;
    info.maxPlayers = 4;
    info.allowConnections = 1;
    UdpServer server;
    server.SetServerInfo(&info);
    ASSERT_TRUE(server.Open(0));
    NoNames names;
    UdpClient client;
    client.SetHostNames(&names);
    ASSERT_TRUE(client.Open());

    auto* dialog = new VoWindow(0, 0, 500, 300, VOWINDOWSTYLE_PLAIN, nullptr, 0);
    auto* list = new GadServerList(0, 0, 450, 200, nullptr, dialog->GetHandle());
    int replies = 0;
    for (int query = 0; query < 2; ++query) {
        ASSERT_TRUE(client.EnumServers(server.GetPort(), "127.0.0.1"));
        // The reply comes from the receive thread: wait for it a while.
        for (int i = 0; i < 500; ++i) {
            NetMessage m;
            bool got = false;
            while (client.GetMessage(&m)) {
                if (m.type != NETMSG_QUERYREPLY)
                    continue;
                NetServerInfo found;
                if (found.Read(m.data, m.length) && std::memcmp(found.guid, info.guid, 16) == 0) {
                    list->AddServer(&found);
                    ++replies;
                    got = true;
                }
            }
            if (got)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(replies, 2);
    ASSERT_EQ(list->GetEntryCount(), 1);
    auto* row = static_cast<GadServerEntry*>(list->GetFirstEntry());
    EXPECT_STREQ(row->GetGameName(), "Found on loopback");
    EXPECT_STREQ(row->GetAddress(), "127.0.0.1");
    EXPECT_EQ(row->GetMaxPlayers(), 4);
    client.Close();
    server.Close();
}
