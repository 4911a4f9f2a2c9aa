// Games and missions through the framework root: hosting and joining with
// the player request, a client learning the host's mission and following
// its changes, leaving, the errors of the game commands, waits that see the
// game end under them, and the event record of a game's state.
#include "voengine/core/CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "platform/sys/Clock.h"
#include "voengine/core/session/NfChatLine.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/NfEventRecordReader.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/GuiMessage.h"
#include "voengine/gui/VoWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using coretest::ConsoleShows;
using coretest::TestMain;

namespace {

// The longest a test waits for a condition to come true, not a fixed delay.
constexpr int kPatienceMs = 5000;

// A player type of this program: no module, its files verified.
class PilotType : public NfType {
public:
    PilotType(NfDatabase* database, const char* name) : NfType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
        // Verified while nothing has been added to the list. A dependency added later is not
        // covered by this, which the failed sync test uses.
        GetDependencies()->VerifyFiles();
    }
    // The tests need the type for its name and its id, so there is no instance to give.
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// Copies a module built along with the tests to the path where the game looks for it. An empty or
// unreadable source counts as failure, so SetUp stops here and not later with a mode that cannot
// be found.
bool InstallModule(const std::string& built, const std::string& as)
{
    const std::string bytes = ScratchDir::Read(std::string(VO_TEST_MODULE_DIR) + "/" + built);
    return !bytes.empty() && ScratchDir::Write(as, bytes);
}

// A host and its clients live in one process and talk over the loopback address. The fixture
// starts no threads: messages move when the servers are polled. Tests do that through Until, and
// calls that wait inside a peer do it through the idle callback, so a joining client and the host
// that answers it both make progress.
class VoGameSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_TRUE(InstallModule("versus.mode", "game/modes/versus.mode"));
        // Every mission needs its impact mark textures to start.
        for (const char* mark : {"vo_scorchmark", "vo_glasshole", "vo_glasshole_big"})
            ASSERT_TRUE(ScratchDir::Write(std::string("Graphics/Effects/Textures/") + mark + ".gti", "mark"));
        host = MakePeer();
        // Port 0 lets the system pick a free one, so tests running side by side do not compete for
        // a fixed number.
        host->GetServer()->SetPort(0);
    }
    void TearDown() override
    {
        // Hooks capture locals of the test by reference, and those are gone by now. The hook must
        // be dropped before a peer that is shutting down could call it.
        idleHook = nullptr;
        // The clients go while the host still exists.
        clients.clear();
        host.reset();
    }

    // Builds a peer that is ready to host or join. The database comes before the type and the
    // missions registered in it, and the server before the callback set on it.
    std::unique_ptr<TestMain> MakePeer()
    {
        std::unique_ptr<TestMain> main(new TestMain);
        NfDatabase* database = main->MakeDatabase();
        main->MakeEngine();
        // No pointer is kept: the type is reached through the database it was constructed with.
        new PilotType(database, "ZeDareziz");
        database->AddMissions(nullptr);
        NfServer* server = main->MakeServer();
        // A join waits inside one call, during which the test's own loop stands still. Without
        // this callback nobody would poll the host meanwhile, and the client would wait for an
        // answer that cannot come.
        server->SetIdleCallback(&VoGameSession::PollOthers, this);
        // Ending a game turns this variable off again, so a test that hosts a second time has to
        // set it once more.
        main->GetConsole()->Execute("set network true");
        return main;
    }
    // Hosts on a free port; the port clients join.
    int Host()
    {
        host->GetConsole()->Execute("server");
        // Read only after hosting, because the 0 set in SetUp becomes a real port number when the
        // socket is opened.
        return host->GetServer()->GetServerPort(NfServer::kUdpServer);
    }
    // The pointer stays good when more clients are added: a growing vector moves the unique_ptrs,
    // not the peers they own.
    TestMain* AddClient(int port)
    {
        clients.push_back(MakePeer());
        // On a client this is the port of the host, so it has to be set before joining.
        clients.back()->GetServer()->SetPort(port);
        return clients.back().get();
    }

    // One round for all peers: each takes what has arrived and then sends what it has queued. The
    // host comes first, so what it sends can be taken by a client in the same round, while a
    // client's answer waits for the next one.
    void PollAll()
    {
        for (TestMain* m : Peers()) {
            m->GetServer()->PollRemote();
            m->GetServer()->Flush();
        }
    }
    // Built anew for each round, so a client added since the last one is included.
    std::vector<TestMain*> Peers()
    {
        std::vector<TestMain*> all{host.get()};
        for (auto& c : clients)
            all.push_back(c.get());
        return all;
    }
    // Polls all peers until the condition holds or the time is up, and returns whether it held.
    // The result has to be checked, since running out of time raises no failure by itself.
    template <typename Cond> bool Until(Cond cond, int ms = kPatienceMs)
    {
        return coretest::PollUntil([this] { PollAll(); }, cond, ms);
    }
    // Called by a peer that is waiting; user is the fixture. The round covers all peers, the
    // waiting one included, and the hook runs after it, so it sees the state that the new messages
    // led to.
    static void PollOthers(void* user)
    {
        VoGameSession* test = static_cast<VoGameSession*>(user);
        test->PollAll();
        if (test->idleHook) {
            // Called through a copy, so a hook may assign to idleHook without destroying the
            // function that is running.
            std::function<void()> hook = test->idleHook;
            hook();
        }
    }
    // Counts lines and not occurrences: a line that holds the text twice adds 1.
    static int Count(TestMain* main, const std::string& text)
    {
        int n = 0;
        for (const std::string& line : coretest::ConsoleLines(main->GetConsole()))
            n += line.find(text) != std::string::npos;
        return n;
    }

    // Declared first and so destroyed last, after the peers that use files in it.
    ScratchDir dir;
    std::unique_ptr<TestMain> host;
    std::vector<std::unique_ptr<TestMain>> clients;
    // Extra work for a test to do while some peer waits; empty means that the peers are only
    // polled. It is the way to act in the middle of a blocking join.
    std::function<void()> idleHook;
};

} // namespace

TEST_F(VoGameSession, HostingGrantsTheLocalPlayerAndAModeStartsTheMission)
{
    // The port is 0 if no socket was opened, so this also checks that hosting worked.
    ASSERT_NE(Host(), 0);
    NfServer* server = host->GetServer();
    ASSERT_TRUE(server->IsConnected());
    EXPECT_TRUE(host->IsPlayerGranted());
    ASSERT_NE(server->GetLocalPlayer(), nullptr);
    EXPECT_EQ(server->GetLocalPlayer()->GetID(), 1u);
    EXPECT_STREQ(server->GetLocalPlayer()->GetName(), "(noname)");
    EXPECT_TRUE(host->GetConsole()->GetBooleanVariable("ingame"));

    host->GetConsole()->Execute("mode versus");
    ASSERT_NE(host->GetCurrentMission(), nullptr);
    EXPECT_STREQ(host->GetCurrentMission()->GetInfo()->GetDllName(), "versus");
    EXPECT_STREQ(host->GetConsole()->GetStringVariable("gamemode"), "versus");
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "INFO: Start mission"));
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "INFO: Get snapshot"));
    // The title comes from the mission, while the variables above hold the name of its module.
    EXPECT_STREQ(server->GetInfo().missionName, "Versus Test");

    // A second start while one runs only says so.
    NfMission* running = host->GetCurrentMission();
    host->StartMission("versus");
    EXPECT_EQ(host->GetCurrentMission(), running);
    // Both attempts print this line, so the count does not show whether a second mission began.
    // The unchanged pointer above does.
    EXPECT_EQ(Count(host.get(), "INFO: Start mission"), 2);

    host->GetConsole()->Execute("shutdown");
    // One command ends the connection, the mission and both variables; a flag left on would make
    // the program believe it is still in a game.
    EXPECT_FALSE(server->IsConnected());
    EXPECT_EQ(host->GetCurrentMission(), nullptr);
    EXPECT_FALSE(host->GetConsole()->GetBooleanVariable("ingame"));
    EXPECT_FALSE(host->GetConsole()->GetBooleanVariable("network"));
}

TEST_F(VoGameSession, HostingFailuresSayWhyAndEndTheGame)
{
    // Set before hosting, because the type is looked up when the local player is requested.
    host->GetConsole()->Execute("set playertype Nobody");
    host->GetConsole()->Execute("server");
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "Error: playertype not set."));
    EXPECT_FALSE(host->GetServer()->IsConnected());
    EXPECT_FALSE(host->IsPlayerGranted());
    // Whoever asked for the game learns why there is none.
    EXPECT_EQ(host->GetServer()->GetFailure(), "no aircraft type \"Nobody\" (playertype) is loaded");

    // The editor hosts alone as "editor", which this program lacks.
    NfEvent editor(0xFF000000u, EVENT_EDITOR);
    editor.Process(host.get());
    EXPECT_STREQ(host->GetConsole()->GetStringVariable("playertype"), "editor");
    EXPECT_EQ(host->GetConsole()->GetValueVariable("maxplayers"), 1);
    // One line from the attempt above and one from the editor event, so the event got as far as
    // the player's type and failed for the same reason.
    EXPECT_EQ(Count(host.get(), "Error: playertype not set."), 2);
}

TEST_F(VoGameSession, ModeCommandsNeedAHostedGameAndAKnownMode)
{
    host->GetConsole()->Execute("mode versus");
    // The control bytes are part of the printed line, so the expected text has to contain them.
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "\001Error\007: No server running"));
    EXPECT_EQ(host->GetCurrentMission(), nullptr);

    const int port = Host();
    host->GetConsole()->Execute("mode nothing");
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "NfMain: Error: Mode 'nothing' not found!"));
    // Names that are no plain module names are never looked for on disk.
    for (const char* bad : {"../versus", "game\\modes\\versus", "a_mode_name_that_does_not_fit_the_path_of_the_module"}) {
        // Called directly and not through the console, so dots and backslashes arrive as written
        // here.
        host->StartMission(bad);
        EXPECT_EQ(host->GetCurrentMission(), nullptr) << bad;
    }
    // One line from the unknown mode and one from each of the three bad names: 1 + 3 = 4. The
    // refusals are reported, not silent.
    EXPECT_EQ(Count(host.get(), "NfMain: Error: Mode '"), 4);
    host->GetConsole()->Execute("mode");
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "Usage: \004mode\007 <mode name>"));

    host->GetConsole()->Execute("mode versus");
    TestMain* client = AddClient(port);
    client->GetConsole()->Execute("join 127.0.0.1");
    ASSERT_TRUE(client->GetServer()->IsConnected());
    NfEventString map(0xFF000000u, EVENT_MAP);
    map.SetString("versus");
    // Processed on the client itself and not sent anywhere: the client refuses because it has
    // joined another peer's game.
    map.Process(client);
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "\001Error\007: Server only command"));
}

TEST_F(VoGameSession, AClientJoinsLearnsTheMissionAndFollowsItsChanges)
{
    const int port = Host();
    ASSERT_NE(port, 0);
    host->GetConsole()->Execute("set versus_fraglimit 25");
    // The client sees this value under another name, netlevel, so its own level variable is not
    // what is checked below.
    host->GetConsole()->Execute("set level \"arena\"");
    host->GetConsole()->Execute("mode versus");
    ASSERT_NE(host->GetCurrentMission(), nullptr);

    TestMain* client = AddClient(port);
    client->GetConsole()->Execute("set playername Biggles");
    client->GetConsole()->Execute("join 127.0.0.1");
    NfServer* joined = client->GetServer();
    ASSERT_TRUE(joined->IsConnected());
    EXPECT_TRUE(client->IsPlayerGranted());
    ASSERT_NE(joined->GetLocalPlayer(), nullptr);
    // The host's own player holds id 1, so the first client gets 2. Later tests count on this when
    // they look for player 2 on the host.
    EXPECT_EQ(joined->GetLocalPlayer()->GetID(), 2u);
    // The join returns once the player is granted. The mission follows in later messages, so it
    // has to be polled for.
    ASSERT_TRUE(Until([&] { return client->GetCurrentMission() != nullptr; }));
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "Mission request from player 2."));
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "Mission set: versus"));
    EXPECT_STREQ(client->GetConsole()->GetStringVariable("netlevel"), "arena");
    // The host named its mode, and the mode's settings followed.
    EXPECT_STREQ(client->GetConsole()->GetStringVariable("gamemode"), "versus");
    EXPECT_STREQ(client->GetConsole()->GetStringVariable("versus_fraglimit"), "25");
    EXPECT_STREQ(client->GetConsole()->GetStringVariable("nl_checksum"), "0");
    // Name and activation travel from the client to the host. The record is looked up anew in each
    // round, because the pointer may be null.
    ASSERT_TRUE(Until([&] {
        NfPlayer* seen = host->GetServer()->GetPlayerByID(2);
        return seen && std::string(seen->GetName()) == "Biggles" && seen->IsActive();
    }));

    // The host changes the mission: the client stops its own and asks again.
    host->GetConsole()->Execute("mode versus");
    ASSERT_NE(host->GetCurrentMission(), nullptr);
    // The mode has the same name as before, so the variables would look unchanged. Only a second
    // line of this kind proves that the client went through the change.
    ASSERT_TRUE(Until([&] { return Count(client, "Mission set: versus") == 2; }));
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "Mission change."));
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "Requesting new mission."));
    // A separate wait, since the line can appear before the new mission exists.
    ASSERT_TRUE(Until([&] { return client->GetCurrentMission() != nullptr; }));

    // The client leaves; the host forgets its player.
    client->GetConsole()->Execute("shutdown");
    EXPECT_FALSE(joined->IsConnected());
    EXPECT_EQ(client->GetCurrentMission(), nullptr);
    // The client is out at once, but the host learns of it by message, so this side needs polling.
    EXPECT_TRUE(Until([&] { return host->GetServer()->GetPlayerByID(2) == nullptr; }));
    EXPECT_NE(host->GetCurrentMission(), nullptr);
}

TEST_F(VoGameSession, AGameThatEndsWhileThePlayerRequestWaitsLeavesNoPlayer)
{
    const int port = Host();
    TestMain* client = AddClient(port);
    // The host goes away while the client waits for its player.
    bool stopped = false;
    // The host is stopped from inside the client's idle callback. Without a callback of its own it
    // cannot enter PollOthers a second time from there.
    host->GetServer()->SetIdleCallback(nullptr, nullptr);
    idleHook = [&] {
        // Catches the client between two steps of its join: it is connected and has a player
        // record, but the grant has not come back. The flag is set before the stop, so the host is
        // stopped once however often the hook runs.
        if (!stopped && client->GetServer()->IsConnected() && client->GetServer()->GetLocalPlayer()) {
            stopped = true;
            host->StopServer();
        }
    };
    const int64_t start = pl::PerfCounter() / 1000;
    client->JoinServer("127.0.0.1");
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(client->IsPlayerGranted());
    EXPECT_EQ(client->GetCurrentMission(), nullptr);
    // A wide bound: it is there to tell a wait that notices the lost game from one that goes on
    // regardless.
    EXPECT_LT(pl::PerfCounter() / 1000 - start, 15000);
    // The game goes on: the host can host again.
    idleHook = nullptr;
    host->GetConsole()->Execute("set network true");
    EXPECT_NE(Host(), 0);
    // The end of the first game left nothing behind that blocks the next grant.
    EXPECT_TRUE(host->IsPlayerGranted());
}

TEST_F(VoGameSession, AJoinThatIsToldToWaitForeverGivesUp)
{
    // The host's own player is admitted until its mission starts, which
    // never happens here.
    const int port = Host();
    TestMain* client = AddClient(port);
    NfServer::Waits waits;
    // Shortened so the test need not sit through the default wait. The host keeps answering with
    // WAIT, so the client's own limit is what ends this.
    waits.admission = 300;
    client->GetServer()->SetWaits(waits);
    const int64_t start = pl::PerfCounter() / 1000;
    client->JoinServer("127.0.0.1");
    EXPECT_FALSE(client->IsPlayerGranted());
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "Player request: no admission."));
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "Player Request from player 2 (WAIT)"));
    EXPECT_LT(pl::PerfCounter() / 1000 - start, 5000);
    // Without a player the join has failed: the client is out of the game.
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "Error: Player request failed."));
    EXPECT_FALSE(client->GetServer()->IsConnected());
    // Only the host's own player is left, so the failed joiner does not keep its record or its id.
    EXPECT_TRUE(Until([&] { return host->GetServer()->GetPlayerCount() == 1; }));
    // Told to wait, it asked again a few times, not at every turn.
    EXPECT_LE(Count(host.get(), "Player Request from player 2 (WAIT)"), 4);

    // Once the host's mission runs, the next join is admitted.
    host->GetConsole()->Execute("mode versus");
    // Back to the default limits: the short one was meant for the refusal and could cut off a join
    // that would succeed.
    client->GetServer()->SetWaits(NfServer::Waits());
    client->JoinServer("127.0.0.1");
    EXPECT_TRUE(client->IsPlayerGranted());
}

TEST_F(VoGameSession, AnAdmittedPeerThatNeverActivatesLosesItsTurn)
{
    ASSERT_NE(Host(), 0);
    host->GetConsole()->Execute("mode versus");
    ASSERT_NE(host->GetCurrentMission(), nullptr);
    NfServer::Waits hostWaits;
    // Set on the host: how long an admitted player may hold its turn without activating.
    hostWaits.activation = 300;
    host->GetServer()->SetWaits(hostWaits);
    const int port = host->GetServer()->GetServerPort(NfServer::kUdpServer);

    // A peer asks for its player, is granted, and then stays silent.
    TestMain* stuck = AddClient(port);
    NfServer* stuckServer = stuck->GetServer();
    // Connect alone does not ask for a player as JoinServer does. With the request sent by hand
    // below, the peer gets its turn and then leaves out the activation.
    ASSERT_TRUE(stuckServer->Connect("127.0.0.1", false));
    NfEvent ask(0xFD000000u, EVENT_PLAYER_REQ);
    ask.SendToServer(stuckServer, true);
    ASSERT_TRUE(Until([&] { return ConsoleShows(host->GetConsole(), "Player Request from player 2"); }));

    // The next joiner waits for it only as long as the host lets it.
    TestMain* next = AddClient(port);
    NfServer::Waits waits;
    // Much longer than the 300 the host allows the silent peer, so the host gives up on player 2
    // well before this client gives up on the host.
    waits.admission = 4000;
    next->GetServer()->SetWaits(waits);
    next->JoinServer("127.0.0.1");
    EXPECT_TRUE(next->IsPlayerGranted());
    // Shows that the turn was taken away, not that the silent peer finished in time.
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "Player 2 was admitted but never activated"));
}

TEST_F(VoGameSession, APeerMayNotActivateItselfWithoutAdmission)
{
    const int port = Host();
    ASSERT_NE(port, 0);
    TestMain* peer = AddClient(port);
    NfServer* server = peer->GetServer();
    ASSERT_TRUE(server->Connect("127.0.0.1", false));
    NfEventInteger activate(0xFD000000u, EVENT_PLAYER_ACTIVATE);
    // Its own id, as the first client. No player request goes before it, so the missing admission
    // is the reason left for a refusal.
    activate.SetValue(2);
    activate.SendToServerOnly(server, true);
    ASSERT_TRUE(Until([&] { return ConsoleShows(host->GetConsole(), "Player 2 may not activate before it is admitted"); }));
    NfPlayer* seen = host->GetServer()->GetPlayerByID(2);
    // Being connected is enough for a record; it is only the activation that was refused.
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->IsActive());
}

TEST_F(VoGameSession, AClientThatLosesItsHostStopsItsGame)
{
    const int port = Host();
    host->GetConsole()->Execute("mode versus");
    TestMain* client = AddClient(port);
    client->GetConsole()->Execute("join 127.0.0.1");
    ASSERT_TRUE(client->IsPlayerGranted());
    ASSERT_TRUE(Until([&] { return client->GetCurrentMission() != nullptr; }));
    ASSERT_TRUE(client->GetConsole()->GetBooleanVariable("ingame"));

    host->StopServer();
    // The client is not told by a call but by the host's message, which it takes in while polling.
    ASSERT_TRUE(Until([&] { return !client->GetServer()->IsConnected(); }));
    EXPECT_EQ(client->GetCurrentMission(), nullptr);
    EXPECT_FALSE(client->GetConsole()->GetBooleanVariable("ingame"));
    EXPECT_FALSE(client->GetConsole()->GetBooleanVariable("network"));
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "Disconnected from server (Server shutdown.).."));
    // The player, back where the game began, reads why in a box that stays
    // until it is closed.
    auto* box = dynamic_cast<GuiMessage*>(client->GetActiveWindow());
    // The cast gives null for no window or one of another kind, so this checks both that a box is
    // open and that it is a message box.
    ASSERT_NE(box, nullptr) << "the player is not told the match is over";
    ASSERT_NE(box->GetTextbox(), nullptr);
    std::string text;
    // The entries are joined without a separator, so a message spread over several of them can be
    // searched as one text. Entries that are not text are skipped, and a text entry without
    // content adds nothing.
    for (GadListboxEntry* e = box->GetTextbox()->GetFirstEntry(); e; e = e->GetNextEntry())
        if (auto* line = dynamic_cast<GadText*>(e))
            text += line->GetText() ? line->GetText() : "";
    EXPECT_NE(text.find("The host has ended the game (Server shutdown.)"), std::string::npos) << text;
}

TEST_F(VoGameSession, UnreliableMessagesLeaveWithEveryFrame)
{
    const int port = Host();
    host->GetConsole()->Execute("mode versus");
    TestMain* client = AddClient(port);
    client->JoinServer("127.0.0.1");
    ASSERT_TRUE(client->IsPlayerGranted());
    NfPlayer* joined = host->GetServer()->GetPlayerByID(2);
    ASSERT_NE(joined, nullptr);
    NfEventString level(0xFF000000u, EVENT_CONSOLE_VAR);
    level.SetString("netlevel framed");
    // The last argument asks for an unreliable message here; the events sent with true elsewhere
    // are reliable ones.
    level.SendToClient(host->GetServer(), joined, false);
    // Frames alone, no waits and no other flush: the host's frame sends it,
    // the client's frame takes it.
    int64_t ms = 0;
    // Until is avoided on purpose: it flushes each server itself and would hide a frame that fails
    // to send.
    const bool arrived = coretest::PollUntil(
        [&] {
            // Time has to move forward for each frame. The host's frame runs first, so the
            // client's frame of the same round can already take the message.
            ms += 10;
            host->SetTime(ms);
            client->SetTime(ms);
        },
        [&] {
            const char* value = client->GetConsole()->GetStringVariable("netlevel");
            // The variable may have no value before the message arrives, and a std::string must
            // not be built from null.
            return value && std::string(value) == "framed";
        },
        kPatienceMs);
    EXPECT_TRUE(arrived);
}

TEST_F(VoGameSession, ChatLinesCarryTheSendersNameAndAFloodIsCut)
{
    const int port = Host();
    host->GetConsole()->Execute("mode versus");
    TestMain* client = AddClient(port);
    client->GetConsole()->Execute("set playername Biggles");
    client->GetConsole()->Execute("join 127.0.0.1");
    ASSERT_TRUE(client->IsPlayerGranted());
    ASSERT_TRUE(Until([&] { return client->GetCurrentMission() != nullptr; }));
    // The host puts the name from its own record in front of a chat line, so the name has to be
    // there before the first line is sent.
    ASSERT_TRUE(Until([&] {
        NfPlayer* seen = host->GetServer()->GetPlayerByID(2);
        return seen && std::string(seen->GetName()) == "Biggles";
    }));

    // A line that claims another sender shows the real one.
    NfEventString forged(0xFE000000u, EVENT_MESSAGE);
    forged.SetString("Hoster : give me your guns");
    // Sent as a raw event, so the text reaches the host with the invented name and not as the
    // message command would write it.
    forged.SendToServer(client->GetServer(), true);
    ASSERT_TRUE(Until([&] { return ConsoleShows(host->GetConsole(), "Biggles : give me your guns"); }));
    EXPECT_FALSE(ConsoleShows(host->GetConsole(), "Hoster : give me your guns"));

    // The allowance of a window, the first line beyond it refused.
    for (int i = 0; i < NfChatLine::kBurst + 3; ++i)
        client->GetConsole()->Execute("message \"line %d\"", i);
    ASSERT_TRUE(Until([&] { return ConsoleShows(host->GetConsole(), "more than 5 chat lines"); }));
    // The forged line took one of the window's lines.
    EXPECT_TRUE(ConsoleShows(host->GetConsole(), "Biggles : line " + std::to_string(NfChatLine::kBurst - 2)));
    EXPECT_FALSE(ConsoleShows(host->GetConsole(), "Biggles : line " + std::to_string(NfChatLine::kBurst - 1)));
    // The notice comes once for the window, not once for each refused line; otherwise a flood
    // would fill the console by way of its own refusals.
    EXPECT_EQ(Count(host.get(), "chat lines in"), 1);
}

TEST_F(VoGameSession, AClientsSyncShowsItsProgressInAMessageBox)
{
    const int port = Host();
    ASSERT_NE(port, 0);
    host->GetConsole()->Execute("mode versus");
    TestMain* client = AddClient(port);
    ASSERT_TRUE(ScratchDir::Write("sync.loc", "92 \"Oops\"\n270 \"Syncing\"\n271 \"Patience\"\n272 \"Sync\"\n"
                                              "273 \"Type\"\n"));
    // Loaded before joining, so the boxes take their captions from this table and the test can
    // compare them with known words: 272 is the progress box, 92 the error box.
    ASSERT_TRUE(client->GetZone().Load("sync.loc"));
    std::vector<std::string> captions;
    idleHook = [&] {
        VoWindow* shown = client->GetActiveWindow();
        // A caption is kept only when it differs from the last one. The hook runs many times while
        // the same box is shown, and the list should hold the order of boxes, not the number of
        // calls.
        if (shown && shown->GetCaption() && (captions.empty() || captions.back() != shown->GetCaption()))
            captions.push_back(shown->GetCaption());
    };
    client->JoinServer("127.0.0.1");
    // Dropped as soon as the join returns, because it refers to the list above, a local of this
    // test.
    idleHook = nullptr;
    EXPECT_TRUE(client->IsPlayerGranted());
    // Shown while the host was asked, gone once every type had its id.
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "Sync");
    VoWindow* left = client->GetActiveWindow();
    // No window, one without a caption or another box will do; only the progress box must be gone.
    EXPECT_TRUE(!left || !left->GetCaption() || std::string(left->GetCaption()) != "Sync");
}

TEST_F(VoGameSession, AClientsFailedSyncLeavesTheErrorBoxAndNoGame)
{
    const int port = Host();
    ASSERT_NE(port, 0);
    host->GetConsole()->Execute("mode versus");
    TestMain* client = AddClient(port);
    ASSERT_TRUE(ScratchDir::Write("sync.loc", "92 \"Oops\"\n270 \"Syncing\"\n271 \"Patience\"\n272 \"Sync\"\n"
                                              "273 \"Type\"\n"));
    ASSERT_TRUE(client->GetZone().Load("sync.loc"));
    // A type of the client's that needs a file neither side has.
    auto* stranger = new PilotType(client->GetDatabase(), "Stranger");
    // Added after the constructor verified the type, so this file is still to be checked when the
    // join compares types. It belongs to the dependency list it is given, and no pointer is kept
    // here.
    new NfDependency(stranger->GetDependencies(), "game\\data\\nowhere.bin", 0);
    std::vector<std::string> captions;
    idleHook = [&] {
        VoWindow* shown = client->GetActiveWindow();
        if (shown && shown->GetCaption() && (captions.empty() || captions.back() != shown->GetCaption()))
            captions.push_back(shown->GetCaption());
    };
    client->JoinServer("127.0.0.1");
    idleHook = nullptr;
    ASSERT_FALSE(captions.empty());
    // The hook saw the box while the join was still running; by the time JoinServer returns it has
    // been replaced.
    EXPECT_EQ(captions.front(), "Sync") << "the progress box came first";
    // The progress box went; the error box stays for the player, saying which
    // type failed.
    auto* box = dynamic_cast<GuiMessage*>(client->GetActiveWindow());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetCaption(), nullptr);
    EXPECT_STREQ(box->GetCaption(), "Oops");
    ASSERT_NE(box->GetTextbox(), nullptr);
    std::string text;
    for (GadListboxEntry* e = box->GetTextbox()->GetFirstEntry(); e; e = e->GetNextEntry())
        if (auto* line = dynamic_cast<GadText*>(e))
            text += line->GetText() ? line->GetText() : "";
    EXPECT_NE(text.find("Failed to verify 'Stranger'."), std::string::npos) << text;
    // The missing file is named on the console, while the box names the type, so a full diagnosis
    // needs both.
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "* game\\data\\nowhere.bin"));
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "Error: Failed to verify 'Stranger'."));
    // Nothing of the game is left running.
    EXPECT_FALSE(client->IsPlayerGranted());
    // The failure comes after the connection was made, so the join has to undo that as well.
    EXPECT_FALSE(client->GetServer()->IsConnected());
    EXPECT_FALSE(client->GetConsole()->GetBooleanVariable("ingame"));
}

TEST_F(VoGameSession, ARemoteMissionSetWithABadNameStartsNothing)
{
    const int port = Host();
    host->GetConsole()->Execute("mode versus");
    TestMain* client = AddClient(port);
    client->JoinServer("127.0.0.1");
    ASSERT_TRUE(client->GetServer()->IsConnected());
    NfEventString set(0xFF000000u, EVENT_MISSION_SET);
    set.SetString("..\\..\\versus");
    // Sent by the real host, so the client cannot refuse it for its sender; the name itself has to
    // be rejected.
    set.SendToClient(host->GetServer(), host->GetServer()->GetPlayerByID(2), true);
    // Printed before the name is looked up, so it shows that the event arrived, not that a mission
    // started.
    ASSERT_TRUE(Until([&] { return ConsoleShows(client->GetConsole(), "Mission set: ..\\..\\versus"); }));
    EXPECT_TRUE(ConsoleShows(client->GetConsole(), "NfMain: Error: Mode '..\\..\\versus' not found!"));
    EXPECT_EQ(client->GetCurrentMission(), nullptr);
    // A name that is refused costs the client its mission but not its place in the game.
    EXPECT_TRUE(client->GetServer()->IsConnected());
}

TEST_F(VoGameSession, TheEventRecordHoldsTheGamesState)
{
    Host();
    host->GetConsole()->Execute("mode versus");
    ASSERT_NE(host->GetCurrentMission(), nullptr);
    host->GetConsole()->Execute("set ekfname \"arena.ekf\"");
    // A full path, so the same file is written by Save and opened by the reader.
    const std::string path = dir.Path() + "/state.rec";
    ASSERT_TRUE(host->Save(path.c_str()));
    EXPECT_FALSE(host->GetEventRecord().IsOpen()) << "closed again";

    NfEventRecordReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    std::vector<std::pair<unsigned, uint32_t>> events;
    std::vector<std::string> texts;
    // One event object is filled again for each record, so the type given here is gone before
    // anything reads it.
    NfEvent e(0, EVENT_DELUID);
    while (reader.Next(&e)) {
        // One type id per type (the built-in ones too): kept as one entry.
        const bool moreIds = e.GetType() == EVENT_TYPE_SETID && !events.empty() &&
                             events.back().second == uint32_t(EVENT_TYPE_SETID);
        // Only the entry just before is compared. Type ids in a row become one entry, but a type
        // id after some other event would start a new one, and a wrong order would still be
        // noticed.
        if (!moreIds)
            events.push_back({e.GetTarget(), e.GetType()});
        // As gives null for an event that is not a string event, so only texts are collected, in
        // the order of the record.
        if (const NfEventString* s = e.As<NfEventString>())
            texts.push_back(s->GetString());
    }
    EXPECT_FALSE(reader.IsDamaged());
    // The order is part of the check: on replay the server and its variables come before the map,
    // and the old ids are flushed before the new ones are set.
    const std::vector<std::pair<unsigned, uint32_t>> expected = {
        {0xFF000000u, EVENT_SERVER},           {0xFF000000u, EVENT_CONSOLE_VAR},  {0xFF000000u, EVENT_MAP},
        {0xFB000000u, EVENT_DATABASE_FLUSHIDS}, {0xFB000000u, EVENT_TYPE_SETID}, {0xFC000000u, EVENT_TIME_FORCE},
        {0xFF000000u, EVENT_TIME_FORCE},
    };
    // More events may follow these, so only the beginning is compared. The assertion keeps the
    // loop from reading past the end of a shorter record.
    ASSERT_GE(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].first, expected[i].first) << i;
        EXPECT_EQ(events[i].second, expected[i].second) << i;
    }
    ASSERT_GE(texts.size(), 2u);
    // The console variable and the map name, in the order of their events above. The quotes of the
    // set command are not part of the stored text.
    EXPECT_EQ(texts[0], "ekfname arena.ekf");
    EXPECT_EQ(texts[1], "versus");

    // Save does not create missing folders; it reports the failure through its result.
    EXPECT_FALSE(host->Save((dir.Path() + "/no/such/folder/state.rec").c_str()));
}
