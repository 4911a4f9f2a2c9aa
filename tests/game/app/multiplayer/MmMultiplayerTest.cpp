// The multiplayer window: the address book's names, joining only a server
// that can be joined (and never running a text from the network as a
// command), and a start that needs a mode, a level and a name.
#include "MmMultiplayer.h"
#include "MultiplayerAddressPage.h"
#include "MultiplayerHostPage.h"
#include "MultiplayerJoinPage.h"

#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/GadServerList.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/net/NetServerInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands for the named commands (the framework's own are set aside) and
// records their lines.
class Recorder : public NfConsoleCallback {
public:
    Recorder(NfConsole* console, std::vector<const char*> names) : m_names(std::move(names))
    {
        for (unsigned id = 0; id < m_names.size(); ++id) {
            console->DelCommand(m_names[id]);
            console->AddCommand(m_names[id], this, id, false);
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
    std::vector<std::string> lines;

private:
    std::vector<const char*> m_names;
};

class MmMultiplayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new MmMultiplayer(&main, 0);
        main.ForceActiveWindow(window, true);
    }
    void TearDown() override { main.CloseAllWindows(); }
    NfMain main;
    MmMultiplayer* window = nullptr;
};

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
    for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
        if (std::strcmp(dynamic_cast<GadText*>(e)->GetText(), "10.0.0.2") == 0)
            list->Select(e, true);
    ASSERT_TRUE(book.Remove());
    EXPECT_EQ(console->GetVariable("address_1"), nullptr);
    EXPECT_EQ(list->GetEntryCount(), 2);
    book.GetField()->SetText("delta");
    ASSERT_TRUE(book.Add());
    EXPECT_STREQ(console->GetStringVariable("address_1"), "delta");
}

TEST_F(MmMultiplayerTest, OnlyAnOnlineServerOfThisVersionIsJoinedAndItsAddressStaysOneArgument)
{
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
        info.guid[0] = ++id;
        std::strncpy(info.address, c.address, sizeof info.address - 1);
        std::strcpy(info.gameName, "Hostile\"; quit");
        info.allowConnections = c.joinable;
        record.lines.clear();
        join.GetServerList()->AddServer(&info);
        EXPECT_EQ(join.Join(), c.joins);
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
    const unsigned handle = join.GetServerList()->GetHandle();
    MultiplayerJoinPage::OnServer(&info, reinterpret_cast<void*>(uintptr_t(handle)));
    EXPECT_EQ(join.GetServerList()->GetEntryCount(), 1);
    main.CloseAllWindows();
    MultiplayerJoinPage::OnServer(&info, reinterpret_cast<void*>(uintptr_t(handle)));
}

TEST_F(MmMultiplayerTest, StartNeedsAModeALevelAndAName)
{
    Recorder record(main.GetConsole(), {"server", "mode"});
    MultiplayerHostPage& host = window->GetHostPage();
    // No mode module is installed here: nothing starts.
    EXPECT_TRUE(host.GetChosenMode().empty());
    EXPECT_FALSE(host.Start());
    EXPECT_TRUE(record.lines.empty());
}

} // namespace
