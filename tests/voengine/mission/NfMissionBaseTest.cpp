// The mission base: start positions, messages, pausing, restarting on a
// client, the state request and the built-ins it carries out.
#include "MissionTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventRecordReader.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventTypeInstance.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/mission/NfTrigger.h"
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VoSharedString.h"
#include "ek/scene/nodes/EkWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using coretest::ConsoleShows;
using coretest::TestMain;
using missiontest::BaseMission;

namespace {

// Gives each test a hosted local game with a fresh mission as the current one. The tests drive the
// mission directly, mostly by calling built-ins by number with hand-filled cells.
class NfMissionBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.MakeDatabase();
        main.MakeEngine();
        main.HostLocalGame();
        // The mission is handed to the framework and the fixture does not delete it. The pointer
        // is stale once a test sets another mission.
        mission = new BaseMission(&main);
        main.SetMission(mission);
    }
    // Makes a new entry in the script's string table. The built-in that gets the handle releases
    // it, which several tests check by a count of zero at their end.
    uint32_t String(const char* text) { return mission->GetScriptDatabase().GetStrings().New(text); }
    // AddStartPos(room, pos, rot) through the handler.
    void AddStartPos(const char* room, float x)
    {
        // The cells start at zero, so the arguments not set here stay zero and x alone tells the
        // start positions apart.
        VoCell cells[8] = {};
        cells[0].SetHandle(String(room));
        cells[1].SetFloat(x);
        mission->Call(10, cells);
    }
    // The name is what AddStartPos looks for, so the room must be made before a start can be put
    // in it.
    EkRoom* MakeRoom(const char* name)
    {
        EkRoom* room = mission->GetWorld()->CreateRoom();
        room->name.SetName(name);
        return room;
    }

    TestMain main;
    BaseMission* mission = nullptr;
};

TEST_F(NfMissionBase, StartPositionsComeModuloTheirCount)
{
    // With no start positions there is no count to take the modulo by, so the answer falls back to
    // the world's room at the origin.
    EkOrientation none = mission->GetStartPosition(3);
    EXPECT_EQ(none.room, mission->GetWorld()) << "no start: the world's own room";
    EXPECT_EQ(none.x, 0.0f);
    MakeRoom("hall");
    AddStartPos("hall", 1.0f);
    EXPECT_EQ(mission->GetStartCount(), 0) << "before a level is loaded nothing is added";
    // No level is really loaded; setting the flag by hand is enough for AddStartPos to accept
    // positions.
    mission->m_levelLoaded = true;
    AddStartPos("attic", 1.0f);
    EXPECT_EQ(mission->GetStartCount(), 0) << "no such room";
    for (int i = 1; i <= 3; ++i)
        AddStartPos("hall", float(i));
    // Three starts have x 1, 2 and 3. Number 5 gives 5 mod 3 = 2, the third start with x 3. Number
    // -1 must wrap to the last one too, where the plain C++ remainder would give the index -1.
    const struct {
        int n;
        float x;
    } cases[] = {{0, 1.0f}, {2, 3.0f}, {5, 3.0f}, {3, 1.0f}, {-1, 3.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(mission->GetStartPosition(c.n).x, c.x) << c.n;
}

TEST_F(NfMissionBase, TheSixteenthStartPositionIsTheLast)
{
    MakeRoom("hall");
    mission->m_levelLoaded = true;
    for (int i = 0; i < NfMission::kMaxStartPositions; ++i)
        AddStartPos("hall", float(i));
    EXPECT_EQ(mission->GetStartCount(), 16);
    EXPECT_FALSE(ConsoleShows(main.GetConsole(), "AddStartPos"));
    // The seventeenth is refused with a console line and overwrites nothing: the last one still
    // has x 15. Its room string must be released all the same.
    AddStartPos("hall", 99.0f);
    EXPECT_EQ(mission->GetStartCount(), 16);
    EXPECT_TRUE(ConsoleShows(main.GetConsole(), "AddStartPos: no more than 16 start positions"));
    EXPECT_EQ(mission->GetStartPosition(15).x, 15.0f);
    EXPECT_EQ(mission->GetScriptDatabase().GetStrings().GetCount(), 0u) << "every room string released";
}

TEST_F(NfMissionBase, MessagesAreNotRepeatedBackToBack)
{
    mission->AddMessage("one", NFMESSAGE_HUD, 3.0f);
    mission->AddMessage("one", NFMESSAGE_HUD, 3.0f);
    EXPECT_EQ(mission->GetMessages()->GetnMessages(), 1);
    // Only the newest message is compared, so "one" is accepted again after "two" and the count
    // becomes three.
    mission->AddMessage("two", NFMESSAGE_HUD, 3.0f);
    mission->AddMessage("one", NFMESSAGE_HUD, 3.0f);
    EXPECT_EQ(mission->GetMessages()->GetnMessages(), 3);
    EXPECT_EQ(mission->GetHistory()->GetnMessages(), 3);
    // The live lines expire with game time; the history stays until Reset.
    mission->Refresh(3001);
    // The messages last 3.0 seconds and the step was 3001 ms, just past their end.
    EXPECT_EQ(mission->GetMessages(), nullptr);
    EXPECT_EQ(mission->GetHistory()->GetnMessages(), 3);
    mission->Reset();
    EXPECT_EQ(mission->GetHistory(), nullptr);
}

TEST_F(NfMissionBase, TheMessageBuiltInShowsTheLanguageEntry)
{
    main.GetZone().Alloc(8);
    // An empty table: every entry reads as missing.
    const struct {
        // The table has 8 entries, so 5 lies inside it while -1 and 8 lie just outside. All three
        // must show the same dashes.
        int local;
        const char* shown;
    } cases[] = {{5, "---------"}, {-1, "---------"}, {8, "---------"}};
    for (const auto& c : cases) {
        // Every case shows the same text, so without this Reset the next message would be dropped
        // as a repeat.
        mission->Reset();
        VoCell cells[4] = {};
        cells[0].SetInt(c.local);
        // The text itself is not shown, but its handle must not be zero, or no message appears at
        // all.
        cells[1].SetHandle(String("ignored text"));
        cells[2].SetFloat(3.0f);
        EXPECT_EQ(mission->Call(7, cells), 0);
        ASSERT_NE(mission->GetMessages(), nullptr) << c.local;
        EXPECT_STREQ(mission->GetMessages()->GetMessageA(), c.shown) << c.local;
        EXPECT_EQ(mission->GetMessages()->GetDuration(), 3.0f);
    }
    // Without an output text nothing is shown.
    mission->Reset();
    VoCell cells[4] = {};
    cells[0].SetInt(1);
    mission->Call(7, cells);
    EXPECT_EQ(mission->GetMessages(), nullptr);
    EXPECT_EQ(mission->GetScriptDatabase().GetStrings().GetCount(), 0u);
}

TEST_F(NfMissionBase, VariableGivesTheConsoleTextOrAnEmptyString)
{
    main.GetConsole()->Execute("set weather \"rain\"");
    VoStringTable& strings = mission->GetScriptDatabase().GetStrings();
    VoCell cells[2] = {};
    cells[0].SetHandle(String("weather"));
    // The result is 1 because one cell comes back: the new string's handle replaces the argument
    // in cells[0]. The built-in releases the argument, the caller must release the result.
    ASSERT_EQ(mission->Call(9, cells), 1);
    EXPECT_STREQ(strings.GetText(cells[0].Handle()), "rain");
    strings.Release(cells[0].Handle());
    cells[0].SetHandle(String("no_such_variable"));
    ASSERT_EQ(mission->Call(9, cells), 1);
    ASSERT_NE(strings.Get(cells[0].Handle()), nullptr);
    // An unknown variable still gives a real entry in the table, only without text, and it needs
    // releasing like any other.
    EXPECT_FALSE(strings.Get(cells[0].Handle())->HasText());
    strings.Release(cells[0].Handle());
    // A zero handle comes back as zero and makes no entry.
    cells[0].SetHandle(0);
    ASSERT_EQ(mission->Call(9, cells), 1);
    EXPECT_EQ(cells[0].Handle(), 0u);
    EXPECT_EQ(strings.GetCount(), 0u);
}

TEST_F(NfMissionBase, BuiltInsWithoutActionReturnWhatTheyPromise)
{
    VoStringTable& strings = mission->GetScriptDatabase().GetStrings();
    VoCell cells[8] = {};
    // The sevens are there to be overwritten: a zero in cells[0] afterwards shows that the call
    // wrote its answer.
    cells[0].SetInt(7);
    cells[1].SetInt(7);
    EXPECT_EQ(mission->Call(16, cells), 1) << "GetTeam";
    EXPECT_EQ(cells[0].Int(), 0);
    cells[0].SetHandle(String("someone"));
    EXPECT_EQ(mission->Call(18, cells), 0) << "Restore";
    EXPECT_EQ(mission->Call(66, cells), 3) << "GetSpeedVector";
    EXPECT_EQ(mission->Call(76, cells), 0) << "no built-in";
    EXPECT_EQ(strings.GetCount(), 0u);
}

TEST_F(NfMissionBase, PausingAndRestartingDependOnWhoHosts)
{
    mission->Pause(true);
    EXPECT_TRUE(mission->IsPaused());
    mission->Pause(false);

    // This framework gets a server but hosts no game, so its mission counts as that of a joined
    // client.
    TestMain client;
    client.MakeServer();
    BaseMission* joined = new BaseMission(&client);
    client.SetMission(joined);
    ASSERT_TRUE(joined->IsMultiplayerGame());
    joined->Pause(true);
    EXPECT_FALSE(joined->IsPaused()) << "a multiplayer game never pauses";
    // A mission name is set so that a Start which did try to load would have something to fail on
    // and write its error.
    client.GetConsole()->Execute("set mission Anything");
    EXPECT_EQ(joined->Start(), 0);
    EXPECT_FALSE(ConsoleShows(client.GetConsole(), "Error loading script")) << "a client's Start does nothing";
}

TEST_F(NfMissionBase, AStateRequestOfAnUnknownPlayerGoesToTheRecordAndStillReachesEveryObject)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    auto* type = new missiontest::RecorderType(main.GetDatabase(), "Crate");
    ASSERT_TRUE(main.GetDatabase()->Sync());
    auto* a = static_cast<missiontest::Recorder*>(type->CreatePublicInstance(mission));
    auto* b = static_cast<missiontest::Recorder*>(type->CreatePublicInstance(mission));
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(main.GetEventRecord().Open("state.rec"));
    NfEvent ask(0xFE000000u, EVENT_INIT_REQ);
    // The top eight bits of the sender hold the player's number. No player 77 has joined this
    // game.
    ask.SetSender(77u << 24);
    ask.Process(&main);
    // The record is closed before the reader opens the same file.
    main.GetEventRecord().Close();

    for (missiontest::Recorder* r : {a, b}) {
        ASSERT_FALSE(r->codes.empty());
        EXPECT_EQ(r->codes.back(), uint32_t(EVENT_INIT_REQ));
        EXPECT_EQ(r->senders.back(), 77u << 24) << "the request is forwarded as it came";
    }
    NfEventRecordReader reader;
    ASSERT_TRUE(reader.Open("state.rec"));
    // One event object is filled again for each record, so its first code does not matter.
    NfEvent e(0, EVENT_DELUID);
    std::vector<std::pair<uint32_t, unsigned>> seen;
    while (reader.Next(&e)) {
        if (e.GetType() == EVENT_CREATETYPEINSTANCE) {
            const NfEventTypeInstance* create = e.As<NfEventTypeInstance>();
            ASSERT_NE(create, nullptr);
            // Byte 17 carries the type id as a 32-bit integer.
            EXPECT_EQ(create->GetTypeID(), type->GetTypeID());
            seen.push_back({e.GetType(), create->GetUID()});
        } else if (e.GetType() == EVENT_SETNAME) {
            // A name event has the object as its target, while a creation carries the new object's
            // id in its data. Records of other kinds are passed over.
            seen.push_back({e.GetType(), e.GetTarget()});
        }
    }
    EXPECT_FALSE(reader.IsDamaged());
    // Newest object first, each announced by its creation and its name.
    const std::vector<std::pair<uint32_t, unsigned>> expected = {{EVENT_CREATETYPEINSTANCE, b->GetUID()},
                                                                 {EVENT_SETNAME, b->GetUID()},
                                                                 {EVENT_CREATETYPEINSTANCE, a->GetUID()},
                                                                 {EVENT_SETNAME, a->GetUID()}};
    EXPECT_EQ(seen, expected);
}

TEST_F(NfMissionBase, ResetDeletesTheMissionsAndThePlayersObjects)
{
    auto* type = new missiontest::RecorderType(main.GetDatabase(), "Crate");
    ASSERT_TRUE(main.GetDatabase()->Sync());
    // One object belongs to the mission and one to the local player; Reset must empty both lists.
    ASSERT_NE(type->CreatePublicInstance(mission), nullptr);
    NfPlayer* player = main.GetServer()->GetLocalPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(type->CreatePublicInstance(player), nullptr);
    mission->AddMessage("hello", NFMESSAGE_HUD, 9.0f);
    mission->Reset();
    EXPECT_EQ(mission->GetNextUID(nullptr), nullptr);
    EXPECT_EQ(player->GetNextUID(nullptr), nullptr);
    EXPECT_EQ(mission->GetMessages(), nullptr);
    EXPECT_EQ(mission->GetDynamicDifficulty(), 1.0f);
}

} // namespace

namespace {

// Notes the time steps the mission hands to its camera effects, and does nothing else with them.
class CameraMission : public BaseMission {
public:
    using BaseMission::BaseMission;
    void RefreshCameraFx(int64_t dt) override { steps.push_back(dt); }
    std::vector<int64_t> steps;
};

// Every Call makes a process of its own, started at the next refresh; an
// event that takes arguments is not started.
TEST_F(NfMissionBase, CallMakesANewProcessEachTime)
{
    VoDatabase& database = mission->GetScriptDatabase();
    // The built-ins are registered before compiling, so that the script's use of Log can be
    // resolved.
    mission->SetupVoFunctions(database);
    mission->SetupVoServerFunctions(database);
    database.Compile("object Obj { event Hello { Log(\"hello\"); } event Greet(int n;) { Log(\"greet\"); } }",
                     "calls.vos");
    ASSERT_FALSE(database.IsError());
    auto call = [&](const char* object, const char* event) {
        VoCell cells[4] = {};
        cells[0].SetHandle(String(object));
        cells[1].SetHandle(String(event));
        // The result is 0 whether or not a process was made, so the tests count the processes
        // instead.
        EXPECT_EQ(mission->Call(4, cells), 0);
    };
    auto named = [&] {
        int n = 0;
        // A null name gives the first process, from which GetNext walks the rest.
        for (VoProcess* p = database.GetProcessByName(nullptr); p; p = p->GetNext())
            n += std::string(p->GetName()) == "@CreatedBy:FID_CALL" ? 1 : 0;
        return n;
    };
    call("Obj", "Hello");
    call("Obj", "Hello");
    EXPECT_EQ(named(), 2);
    EXPECT_FALSE(ConsoleShows(main.GetConsole(), "hello")) << "nothing runs before the next refresh";
    // None of these three makes a process: Greet takes an argument, Obj has no event Nothing, and
    // there is no object Nobody. Their strings are released even so.
    call("Obj", "Greet");
    call("Obj", "Nothing");
    call("Nobody", "Hello");
    EXPECT_EQ(named(), 2);
    EXPECT_EQ(database.GetStrings().GetCount(), 0u);
    mission->Refresh(10);
    // Log writes plain text without a line end.
    EXPECT_TRUE(ConsoleShows(main.GetConsole(), "hellohello"));
    // Two processes ran, so a third "hello" would mean that one was started twice.
    EXPECT_FALSE(ConsoleShows(main.GetConsole(), "hellohellohello"));
}

// KillProcess ends the process of the thread that calls it once that
// thread's run returns.
TEST_F(NfMissionBase, KillProcessEndsTheCallingProcess)
{
    VoDatabase& database = mission->GetScriptDatabase();
    mission->SetupVoFunctions(database);
    mission->SetupVoServerFunctions(database);
    database.Compile("object K { event Main { Log(\"a\"); KillProcess(0); Log(\"b\"); wait(0.1); Log(\"c\"); } }",
                     "kill.vos");
    ASSERT_FALSE(database.IsError());
    VoProcess* process = database.NewProcess("k", database.GetObjectByName("K"), mission);
    ASSERT_NE(process, nullptr);
    // The thread runs on after KillProcess, so "b" is still written; the wait then ends its run
    // and the process goes with it.
    process->StartEvent("Main", nullptr, true);
    mission->Refresh(200);
    // The wait is 0.1 seconds and each step is 200 ms, so a process still alive would have written
    // "c" by now.
    mission->Refresh(200);
    EXPECT_TRUE(ConsoleShows(main.GetConsole(), "ab"));
    EXPECT_FALSE(ConsoleShows(main.GetConsole(), "abc"));
    EXPECT_EQ(database.GetProcessByName("k"), nullptr);
}

TEST_F(NfMissionBase, LoadTypeLoadsAReadyTypeOrSaysItHasNone)
{
    auto* type = new missiontest::RecorderType(main.GetDatabase(), "PuFuel");
    VoCell cells[4] = {};
    // The type is called PuFuel, so it must be found whatever the case. The console line repeats
    // the name as the script wrote it.
    cells[0].SetHandle(String("pufuel"));
    EXPECT_EQ(mission->Call(75, cells), 0);
    EXPECT_EQ(type->loads, 1);
    EXPECT_TRUE(ConsoleShows(main.GetConsole(), "Preloading type pufuel"));
    cells[0].SetHandle(String("PuNothing"));
    EXPECT_EQ(mission->Call(75, cells), 0);
    EXPECT_TRUE(ConsoleShows(main.GetConsole(), "Error preloading type PuNothing"));
    EXPECT_EQ(type->loads, 1);
}

// The HUD's scroll offset and the trigger budget's clock are the game's,
// not a mission's: the next mission goes on from them.
TEST_F(NfMissionBase, TheNextMissionKeepsTheScrollAndTheTriggerClock)
{
    // The clock is shared by all missions and could hold time left by an earlier test, so it is
    // set to zero first.
    NfMission::SetTriggerClock(0.0f);
    new NfTrigger(&main, mission->GetTriggerList(), NFTRIGGER_KILLED, "x", nullptr);
    new NfTrigger(&main, mission->GetTriggerList(), NFTRIGGER_KILLED, "y", nullptr);
    mission->Refresh(300);
    EXPECT_FLOAT_EQ(NfMission::GetTriggerClock(), 0.3f) << "two triggers: nothing due before half a second";
    NfMission::SetMessageScroll(-24.0f);
    // The new mission takes the place of the fixture's, so from here on the current one is asked
    // of the framework.
    main.SetMission(new BaseMission(&main));
    EXPECT_FLOAT_EQ(NfMission::GetTriggerClock(), 0.3f);
    EXPECT_EQ(NfMission::GetMessageScroll(), -24.0f);
    // Another 300 ms go on top of the 0.3 seconds carried over, which makes 0.6.
    main.GetCurrentMission()->Refresh(300);
    EXPECT_FLOAT_EQ(NfMission::GetTriggerClock(), 0.6f) << "no triggers in the new mission";
    // Both values outlive this test, so they are put back for the ones that follow.
    NfMission::SetMessageScroll(0.0f);
    NfMission::SetTriggerClock(0.0f);
}

TEST(NfMissionRealTime, TheFirstTickOnlySetsTheClock)
{
    TestMain main;
    main.MakeDatabase();
    main.MakeEngine();
    main.HostLocalGame();
    auto* mission = new CameraMission(&main);
    main.SetMission(mission);
    // The first time has nothing before it and gives no step. The others give 1016 - 1000 = 16 and
    // 1050 - 1016 = 34; a step of 1000 would mean the clock had started at zero.
    for (int64_t now : {1000, 1016, 1050}) {
        NfEventInt64 tick(0xFE000000u, EVENT_TIME_SET_REAL);
        tick.SetValue(now);
        tick.Process(&main);
    }
    EXPECT_EQ(mission->steps, (std::vector<int64_t>{16, 34}));
}

} // namespace
