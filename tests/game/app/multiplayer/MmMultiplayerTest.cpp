// The multiplayer window: the address book's names, joining only a server
// that can be joined (and never running a text from the network as a
// command), and a start that needs a mode, a level and a name.
#include "app/multiplayer/MmMultiplayer.h"
#include "app/multiplayer/MultiplayerAddressPage.h"
#include "app/multiplayer/MultiplayerHostPage.h"
#include "app/multiplayer/MultiplayerJoinPage.h"

#include "TempFolder.h"
#include "platform/sys/Path.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/GadServerList.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/net/NetServerInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands for the named commands (the framework's own are set aside) and
// records their lines.
class Recorder : public NfConsoleCallback {
public:
    // A command's id is its index in names, so ConsoleCommand can turn the id it is handed back
    // into the name it stands for.
    Recorder(NfConsole* console, std::vector<const char*> names) : m_names(std::move(names))
    {
        for (unsigned id = 0; id < m_names.size(); ++id) {
            // Deleting comes before adding, under the same name, so that a line run by the code
            // under test ends in this recorder and not in the framework's command.
            console->DelCommand(m_names[id]);
            console->AddCommand(m_names[id], this, id, NFCMD_PLAIN);
        }
    }
    bool ConsoleCommand(unsigned id, int argc, char** argv, bool) override
    {
        std::string line = m_names[id];
        for (int i = 0; i < argc; ++i)
            line += std::string(" ") + argv[i];
        lines.push_back(line);
        return true;
    }
    // One entry for a command that ran, in the order they ran. It grows until a test clears it.
    std::vector<std::string> lines;

private:
    // Only the pointers are kept, so the names must outlive the recorder; the tests pass string
    // literals.
    std::vector<const char*> m_names;
};

// Googletest builds a new fixture for each test, so the console variables, the server list and the
// address book start afresh. The window is made on main and goes through main's CloseAllWindows;
// nothing here deletes it.
class MmMultiplayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new MmMultiplayer(&main, 0);
        main.ForceActiveWindow(window, true);
    }
    void TearDown() override { main.CloseAllWindows(); }
    NfMain main{VoAssembly::MakeLayers()};
    MmMultiplayer* window = nullptr;
};

// Numbers are given out from 0: three additions fill address_0 to address_2, taking out the second
// frees 1, and the next addition gets 1 rather than 3.
TEST_F(MmMultiplayerTest, AddressesTakeTheFirstFreeNumberAndARemovedOneIsReused)
{
    MultiplayerAddressPage& book = window->GetAddressPage();
    NfConsole* console = main.GetConsole();
    EXPECT_FALSE(book.Add()) << "an empty field adds nothing";
    for (const char* address : {"alpha.example", "10.0.0.2", "gamma"}) {
        book.GetField()->SetText(address);
        ASSERT_TRUE(book.Add());
    }
    EXPECT_STREQ(console->GetStringVariable("address_0"), "alpha.example");
    EXPECT_STREQ(console->GetStringVariable("address_1"), "10.0.0.2");
    EXPECT_STREQ(console->GetStringVariable("address_2"), "gamma");
    EXPECT_EQ(book.GetList()->GetEntryCount(), 3);
    // Choose the second one and remove it.
    GadListbox* list = book.GetList();
    // The row is looked up by its text, so the test does not depend on the order in which the list
    // shows the addresses.
    for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
        if (std::strcmp(dynamic_cast<GadText*>(e)->GetText(), "10.0.0.2") == 0)
            list->Select(e, true);
    ASSERT_TRUE(book.Remove());
    // The variable itself must be gone, not just emptied, and its neighbours 0 and 2 stay, which
    // leaves 1 as the lowest free number.
    EXPECT_EQ(console->GetVariable("address_1"), nullptr);
    EXPECT_EQ(list->GetEntryCount(), 2);
    book.GetField()->SetText("delta");
    ASSERT_TRUE(book.Add());
    EXPECT_STREQ(console->GetStringVariable("address_1"), "delta");
}

// Each case adds a server to the same list and joins at once. The last case carries quotes and
// semicolons in its address, which the console would take as the end of one command and the start
// of another if they were not kept inside the argument.
TEST_F(MmMultiplayerTest, OnlyAnOnlineServerOfThisVersionIsJoinedAndItsAddressStaysOneArgument)
{
    // "quit" is recorded beside "join" so that an address breaking out of its argument shows up as
    // a further line instead of ending anything.
    Recorder record(main.GetConsole(), {"join", "quit"});
    const struct {
        uint32_t version;
        uint8_t joinable;
        const char* address;
        bool joins;
    } cases[] = {
        {101, 1, "127.0.0.1:7777", true},
        {100, 1, "127.0.0.2:7777", false}, // another version
        {101, 0, "127.0.0.3:7777", false}, // still loading
        {101, 1, "1.2.3.4\"; quit; \"", true},
    };
    MultiplayerJoinPage& join = window->GetJoinPage();
    uint8_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        NetServerInfo info;
        info.version = c.version;
        // A new id for each case makes it a server of its own; with a repeated id the answer would
        // count as one more from a server already listed.
        info.guid[0] = ++id;
        std::strncpy(info.address, c.address, sizeof info.address - 1);
        std::strcpy(info.gameName, "Hostile\"; quit");
        info.allowConnections = c.joinable;
        // Lines of the case before would otherwise be compared with this one's.
        record.lines.clear();
        join.GetServerList()->AddServer(&info);
        EXPECT_EQ(join.Join(), c.joins);
        // The whole vector is compared, so exactly one command may have run, with the address
        // unchanged, quotes included.
        if (c.joins)
            EXPECT_EQ(record.lines, std::vector<std::string>({std::string("join ") + c.address}));
        else
            EXPECT_TRUE(record.lines.empty());
    }
}

TEST_F(MmMultiplayerTest, AnAnswerForAListThatIsGoneIsDropped)
{
    NetServerInfo info;
    std::strcpy(info.address, "127.0.0.1:7777");
    MultiplayerJoinPage& join = window->GetJoinPage();
    // The handle is taken while the window is alive, because join refers into the window and must
    // not be used once the windows are closed.
    const unsigned handle = join.GetServerList()->GetHandle();
    // OnServer gets the list's handle packed into the pointer, not the list's address, so a late
    // answer can be looked up and found to have no list. The step through uintptr_t widens the
    // unsigned to a pointer's size.
    MultiplayerJoinPage::OnServer(&info, reinterpret_cast<void*>(uintptr_t(handle)));
    EXPECT_EQ(join.GetServerList()->GetEntryCount(), 1);
    main.CloseAllWindows();
    // There is nothing left to count here: the test passes when this call returns without touching
    // the closed list.
    MultiplayerJoinPage::OnServer(&info, reinterpret_cast<void*>(uintptr_t(handle)));
}

// A joinable answer of the matching version with one of four places taken. The id goes into the
// first byte of the guid, which is what tells two servers apart in these tests.
NetServerInfo Server(uint8_t id, const char* address)
{
    NetServerInfo info;
    info.version = 101;
    info.guid[0] = id;
    std::strncpy(info.address, address, sizeof info.address - 1);
    std::strcpy(info.gameName, "Den");
    std::strcpy(info.missionName, "Dogfight");
    std::strcpy(info.levelName, "dogfight");
    info.players = 1;
    info.maxPlayers = 4;
    info.allowConnections = 1;
    return info;
}

// A text without the font's colour codes (0xA4 and a digit).
std::string Plain(const std::string& text)
{
    std::string out;
    // The cast is needed where char is signed, as 0xA4 would then be negative and match nothing.
    // The bytes 0xA4 '1' 'D' 'e' 'n' give "Den"; a 0xA4 at the very end has no partner and is
    // kept.
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xA4 && i + 1 < text.size())
            ++i;
        else
            out += text[i];
    return out;
}

// Rows are counted by server id, not by address: in the last case two ids answer from the same two
// addresses, four answers in all, and two rows remain.
TEST_F(MmMultiplayerTest, AServerAnsweringSeveralWaysIsListedOnce)
{
    // Answers in the order they come: the address book's, the network's
    // over UDP and over IPX, each a server id and an address.
    const struct {
        const char* what;
        std::vector<std::pair<uint8_t, const char*>> answers;
        int rows;
    } cases[] = {
        {"address book and network", {{1, "127.0.0.1"}, {1, "192.168.1.5"}}, 1},
        {"over UDP and IPX", {{1, "192.168.1.5"}, {1, "00000000:0a0b0c0d0e0f"}}, 1},
        {"IPX first", {{1, "00000000:0a0b0c0d0e0f"}, {1, "127.0.0.1"}}, 1},
        {"two servers, each twice", {{1, "127.0.0.1"}, {2, "127.0.0.1"}, {2, "10.0.0.7"}, {1, "10.0.0.7"}}, 2},
    };
    MultiplayerJoinPage& join = window->GetJoinPage();
    void* list = reinterpret_cast<void*>(uintptr_t(join.GetServerList()->GetHandle()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the ids 1 and 2, so rows left from the case before would swallow the new
        // answers.
        join.GetServerList()->ClearList();
        for (const auto& a : c.answers) {
            NetServerInfo info = Server(a.first, a.second);
            MultiplayerJoinPage::OnServer(&info, list);
        }
        EXPECT_EQ(join.GetServerList()->GetEntryCount(), c.rows);
        // The row keeps the first answer's address.
        auto* first = dynamic_cast<GadServerEntry*>(join.GetServerList()->GetFirstEntry());
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->GetAddress(), c.answers[0].second);
    }
}

// The form of the address decides: dotted numbers are UDP, eight hex digits, a colon and twelve
// more are IPX.
TEST_F(MmMultiplayerTest, TheProtocolFollowsTheAddress)
{
    const struct {
        const char* address;
        const char* protocol;
    } cases[] = {
        {"127.0.0.1", "UDP"},
        {"192.168.100.200", "UDP"},
        {"00000000:001122334455", "IPX"},
        {"0a0b0c0d:ffffffffffff", "IPX"},
    };
    MultiplayerJoinPage& join = window->GetJoinPage();
    uint8_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        NetServerInfo info = Server(++id, c.address);
        join.GetServerList()->AddServer(&info);
        // A server just added is the selected one, which is how the row of this case is found
        // among those of the earlier cases.
        auto* row = dynamic_cast<GadServerEntry*>(join.GetServerList()->GetSelected());
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(MultiplayerJoinPage::Protocol(*row), c.protocol);
        const std::vector<std::string> lines = MultiplayerJoinPage::Description(main.GetZone(), *row);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(Plain(lines[3]), std::string(c.protocol) + " " + c.address);
    }
}

TEST_F(MmMultiplayerTest, TheInformationBoxHoldsOneLineForEachFactAndEveryLineFitsTheBox)
{
    MultiplayerJoinPage& join = window->GetJoinPage();
    // The widest address there is, a server of another version.
    NetServerInfo info = Server(1, "00000000:001122334455");
    // Version 100 is shown as v1.00 and brings in the mismatch line, so the box is tested at its
    // fullest.
    info.version = 100;
    join.GetServerList()->AddServer(&info);
    auto* row = dynamic_cast<GadServerEntry*>(join.GetServerList()->GetSelected());
    ASSERT_NE(row, nullptr);
    // The event the list sends when a row is chosen is made by hand; the page fills its
    // information box in answer to it.
    VoWindowEvent chosen(join.GetServerList()->GetHandle(), VOWINDOWEVENT_SERVER, row);
    join.WindowEvent(&chosen);

    const std::vector<std::string> lines = MultiplayerJoinPage::Description(main.GetZone(), *row);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(Plain(lines[0]), main.GetZone().GetText(480));
    EXPECT_NE(Plain(lines[1]).find("Den (v1.00)"), std::string::npos) << Plain(lines[1]);
    EXPECT_NE(Plain(lines[2]).find("Version mismatch"), std::string::npos) << Plain(lines[2]);
    EXPECT_EQ(Plain(lines[3]), "IPX 00000000:001122334455");
    EXPECT_NE(Plain(lines[4]).find("Dogfight"), std::string::npos);
    EXPECT_NE(Plain(lines[5]).find("dogfight"), std::string::npos);
    EXPECT_NE(Plain(lines[6]).find("1 / 4"), std::string::npos);
    // The window font's glyphs are 12 wide and its lines 17 apart: the
    // seven lines fit the box's 325 x 125 side by side, none wrapped.
    GadTextbox* box = join.GetInformation();
    // Colour codes take no width, so they are stripped before counting. At 12 pixels a glyph 325
    // hold 27 characters; the IPX line has 25, which is 300 pixels.
    for (const std::string& line : lines)
        EXPECT_LE(int(Plain(line).size()) * 12, int(box->GetSize().x)) << Plain(line);
    // Seven lines take 119 of the 125 pixels; an eighth would need 136.
    EXPECT_LE(int(lines.size()) * 17, int(box->GetSize().y));
    // The box shows them top to bottom.
    std::vector<std::string> shown;
    for (GadListboxEntry* e = box->GetFirstEntry(); e; e = e->GetNextEntry())
        shown.push_back(dynamic_cast<GadText*>(e)->GetText());
    // The texts are compared with their colour codes, and a wrapped line would add a row and fail
    // here.
    EXPECT_EQ(shown, lines);
}

TEST_F(MmMultiplayerTest, StartNeedsAModeALevelAndAName)
{
    // Recording both commands shows that a refused start gives up before it runs either of them.
    Recorder record(main.GetConsole(), {"server", "mode"});
    MultiplayerHostPage& host = window->GetHostPage();
    // No mode module is installed here: nothing starts.
    EXPECT_TRUE(host.GetChosenMode().empty());
    EXPECT_FALSE(host.Start());
    EXPECT_TRUE(record.lines.empty());
}

// The level list offers only the levels a game can be hosted on: the name
// goes to every joiner and becomes a file name there, so it keeps to the
// house editor's rule (letters, digits, "_", at most 50).
TEST(MmMultiplayerHost, TheLevelListOffersOnlyLevelsWithAPlayableName)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // The data root is shared by the whole process, so the old one is kept to be put back for the
    // tests that follow.
    const std::string oldRoot = pl::DataRoot();
    pl::SetDataRoot(folder.Path());
    ASSERT_TRUE(pl::MakeDirs(folder.File("user/save/levels").c_str()));
    const std::string longest(50, 'L');
    const struct {
        std::string name;
        bool offered;
    } cases[] = {
        {"my_level", true}, {longest, true},     {longest + "M", false},
        {"a.b", false},     {"two words", false}, {"semi;colon", false},
    };
    // The files are empty: only their names matter for the list. They must exist before the window
    // is made, as nothing refreshes its list afterwards.
    for (const auto& c : cases)
        if (FILE* f = std::fopen(folder.File("user/save/levels/" + c.name + ".level").c_str(), "wb"))
            std::fclose(f);
    {
        // The inner block ends main's life while the data root still points at the test's folder.
        NfMain main{VoAssembly::MakeLayers()};
        auto* window = new MmMultiplayer(&main, 0);
        main.ForceActiveWindow(window, true);
        GadFileListbox* levels = window->GetHostPage().GetLevelList();
        for (const auto& c : cases) {
            bool listed = false;
            for (GadListboxEntry* e = levels->GetFirstEntry(); e; e = e->GetNextEntry())
                if (auto* file = dynamic_cast<GadFileEntry*>(e))
                    listed = listed || std::string(file->GetFilename()) == c.name + ".level";
            EXPECT_EQ(listed, c.offered) << c.name;
        }
        // Just my_level and the name of exactly 50 letters remain, so no row the cases do not name
        // has slipped in.
        EXPECT_EQ(levels->GetEntryCount(), 2);
        main.CloseAllWindows();
    }
    pl::SetDataRoot(oldRoot);
}

} // namespace
