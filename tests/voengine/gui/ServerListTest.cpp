// The server list fed with discovery records: one row per server and
// address kind, the first description kept, colours by version and state,
// bounded texts, and the row event reaching the owner.
#include "GuiTestKit.h"
#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/GadServerList.h"
#include "voengine/net/NetServerInfo.h"

#include <cstring>
#include <string>

namespace {

class GadServerListTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        dialog = new VoWindow(0, 0, 500, 300, VOWINDOWSTYLE_PLAIN, nullptr, 0);
        list = new GadServerList(0, 0, 450, 200, &heard, dialog->GetHandle());
    }
    // Builds a record whose identity hangs on id: it sets the first guid byte, and the rest of the
    // guid is left as NetServerInfo makes it. Two calls with the same id therefore describe one
    // server, whatever their address or ready flag.
    static NetServerInfo Server(uint8_t id, const char* address, bool ready = true)
    {
        NetServerInfo info;
        info.guid[0] = id;
        std::snprintf(info.address, sizeof info.address, "%s", address);
        std::snprintf(info.gameName, sizeof info.gameName, "Game %d", id);
        std::snprintf(info.levelName, sizeof info.levelName, "Kitchen");
        info.players = 2;
        info.maxPlayers = 8;
        info.allowConnections = ready ? 1 : 0;
        return info;
    }
    VoWindow* dialog = nullptr;
    GadServerList* list = nullptr;
    guitest::Recorder heard;
};

} // namespace

TEST_F(GadServerListTest, EachServerIsListedOncePerAddressKind)
{
    // The second record repeats the guid and address of the first but refuses connections, so the
    // row's AcceptsConnections tells which of the two was kept. The third shares the guid under
    // another kind of address, and the fourth has a guid of its own: 1 + 1 + 1 rows in the end,
    // the null record adding none.
    NetServerInfo a = Server(1, "192.168.0.5"), again = Server(1, "192.168.0.5", false);
    NetServerInfo ipx = Server(1, "00000000:0a0b0c0d0e0f"), other = Server(2, "192.168.0.6");
    list->AddServer(&a);
    list->AddServer(&again);
    EXPECT_EQ(list->GetEntryCount(), 1);
    EXPECT_TRUE(static_cast<GadServerEntry*>(list->GetFirstEntry())->AcceptsConnections()) << "the first answer";
    list->AddServer(&ipx);
    list->AddServer(&other);
    list->AddServer(nullptr);
    EXPECT_EQ(list->GetEntryCount(), 3);
    ASSERT_FALSE(heard.heard.empty());
    // The last event heard must carry the list's own handle and the selected entry as its data.
    EXPECT_EQ(heard.heard.back().event, 6);
    EXPECT_EQ(heard.heard.back().handle, list->GetHandle());
    EXPECT_EQ(heard.heard.back().data, static_cast<GadListboxEntry*>(list->GetSelected()));
}

TEST_F(GadServerListTest, RowColourTellsVersionAndState)
{
    // Distinct ids keep the three from being merged as one server. Apart from id and texts, the
    // second differs from the first just in refusing connections and the third in its version.
    NetServerInfo ready = Server(1, "a"), loading = Server(2, "b", false), old = Server(3, "c");
    old.version = 100;
    for (NetServerInfo* info : {&ready, &loading, &old})
        list->AddServer(info);
    // The walk starts at the selected row and follows the list's links, so the colours are
    // expected in list order; a change to where AddServer inserts or what it selects would upset
    // them.
    auto* row = static_cast<GadServerEntry*>(list->GetSelected());
    EXPECT_EQ(row->RowColor().GetValue(), 0xFFFF0000u);
    row = static_cast<GadServerEntry*>(row->GetNextEntry());
    EXPECT_EQ(row->RowColor().GetValue(), 0xFFFFFF00u);
    row = static_cast<GadServerEntry*>(row->GetNextEntry());
    EXPECT_EQ(row->RowColor().GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(row->GetSize().x, 400.0f);
}

TEST_F(GadServerListTest, UnterminatedTextsFromTheWireAreCut)
{
    NetServerInfo info = Server(1, "x");
    // Both arrays are filled to their last byte, leaving no terminator. The row must stop by size
    // instead: 31 characters of the name remain, and the search for a colon and the drawing work
    // on bounded copies.
    std::memset(info.gameName, 'G', sizeof info.gameName);
    std::memset(info.address, ':', sizeof info.address);
    list->AddServer(&info);
    auto* row = static_cast<GadServerEntry*>(list->GetSelected());
    EXPECT_EQ(std::string(row->GetGameName()), std::string(31, 'G'));
    EXPECT_TRUE(row->AddressHasColon());
    Draw();
}
