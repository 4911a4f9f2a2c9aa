// The dogfight mission on a hosted game (and on a peer that joined one):
// the time and frag limits, the restart and its wait for loading players,
// the aircraft choice, the announcements, the host's mode events and the
// start positions.
#include "ModesTestKit.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "modes/dogfight/DogfightEvents.h"
#include "modes/dogfight/DogfightMission.h"
#include "modes/dogfight/DogfightRules.h"
#include "modes/dogfight/DogfightStatus.h"
#include "platform/sys/Random.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/objects/ObjectsTestKit.h"

#include <cmath>
#include <cstring>

using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// An aircraft type whose files are verified, of a side.
class Aircraft : public UnitType {
public:
    Aircraft(NfDatabase* database, const char* name, float side) : UnitType(database, name, UnitKind::kAircraft), side(side)
    {
        // Its model file is there, so the type counts as verified.
        const std::string model = std::string("Graphics/Models/") + name + "/" + name + ".ekf";
        EXPECT_TRUE(ScratchDir::Write(model, "model"));
        EXPECT_TRUE(GetDependencies()->VerifyFiles());
        ObtainID();
    }
    float GetVehicleStat(VEHICLE_STAT stat) override { return stat == 8 ? side : 0.0f; }
    float side;
};

// An aircraft type whose aircraft has not come yet: the player's spawn is
// still on its way, as a joiner's is until the host answers.
class AircraftOnItsWay : public Aircraft {
public:
    using Aircraft::Aircraft;
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
};

// The mission with the level taken as loaded.
class Dogfight : public DogfightMission {
public:
    using DogfightMission::DogfightMission;
    void LevelLoaded() { m_levelLoaded = true; }
    EkWorld* World() { return m_world; }
    // As if every start handed out so far had waited out its aircraft.
    void AgeStartClaims() { m_startClaims.Advance(dogfight::kStartClaimMs); }
};

class DogfightGame : public modestest::ModeGame {
protected:
    Dogfight* Open()
    {
        mission = Start(new Dogfight(main.get(), nullptr));
        // The mission begins with every player inactive; the framework
        // activates its own once the mission runs.
        if (server && server->IsLocal() && server->GetLocalPlayer()) {
            NfEventInteger on(0xFD000000u, EVENT_PLAYER_ACTIVATE);
            on.SetValue(int32_t(server->GetLocalPlayer()->GetID()));
            on.Process(main.get());
        }
        return mission;
    }
    // Refreshes in steps until the match ends or the time is up; the match
    // time it ended at, -1 when it did not.
    int64_t RunUntilEnded(int64_t ms, int64_t step)
    {
        for (int64_t t = 0; t < ms; t += step) {
            const int64_t before = mission->GetMatchTime();
            mission->Refresh(step);
            // With every player loaded the host restarts in the same tick.
            if (mission->IsEnded() || mission->GetMatchTime() < before)
                return before + step;
        }
        return -1;
    }
    // The choice window made and closed by its user with the variable
    // playertype naming the aircraft.
    void Choose(const char* type)
    {
        Set("playertype", type);
        mission->Refresh(10);
        ASSERT_NE(main->GetWindow(mission->GetChoiceWindow()), nullptr);
        main->CloseWindow(mission->GetChoiceWindow());
        mission->Refresh(10);
    }
    bool HistoryHas(const std::string& text)
    {
        for (const std::string& line : History(mission))
            if (line == text)
                return true;
        return false;
    }
    Dogfight* mission = nullptr;
};

} // namespace

TEST_F(DogfightGame, AHalfMinuteTimeLimitEndsTheMatchWithinASecondOfThirty)
{
    Host();
    Set("dogfight_timelimit", "0.5");
    Open();
    // A second player still loading holds the ended match.
    AddPlayer(2);
    // Odd steps: the check comes once a second of match time, not on time.
    const int64_t ended = RunUntilEnded(60000, 333);
    ASSERT_GE(ended, 30000);
    EXPECT_LT(ended, 31000);
    EXPECT_TRUE(mission->IsEnded());
    EXPECT_TRUE(HistoryHas(Text(152)));
    EXPECT_TRUE(Shows(Text(152)));
    ASSERT_NE(DogfightStatus::GetKept(), nullptr) << "the score window opens";
    EXPECT_FALSE(mission->AllowConnections()) << "nobody joins an ended match";
    // Everybody is loaded: the next tick restarts.
    NfEventInteger on(0xFD000000u, EVENT_PLAYER_ACTIVATE);
    on.SetValue(2);
    on.Process(main.get());
    mission->Refresh(10);
    EXPECT_FALSE(mission->IsEnded());
    EXPECT_EQ(mission->GetMatchTime(), 0);
    EXPECT_EQ(CountLines("INFO: Reboot mode test"), 1);
    EXPECT_EQ(CountLines("INFO: Reboot mode done"), 1);
    EXPECT_TRUE(server->GetLocalPlayer()->IsActive()) << "the host's player plays on";
    // The next match runs its own half minute.
    const int64_t again = RunUntilEnded(60000, 1000);
    EXPECT_GE(again, 30000);
    EXPECT_LT(again, 31000);
}

TEST_F(DogfightGame, WithoutLimitsTheMatchNeverEnds)
{
    Host();
    for (const char* limits : {"none", "zero", "negative"}) {
        SCOPED_TRACE(limits);
        if (std::strcmp(limits, "zero") == 0) {
            Set("dogfight_timelimit", "0");
            Set("dogfight_fraglimit", "0");
        } else if (std::strcmp(limits, "negative") == 0) {
            Set("dogfight_timelimit", "-2");
            Set("dogfight_fraglimit", "-1");
        }
        Open();
        server->GetLocalPlayer()->stats.frags = 50;
        EXPECT_EQ(RunUntilEnded(4 * 3600 * 1000, 60000), -1);
    }
}

TEST_F(DogfightGame, TheFragLimitEndsTheMatchOnlyAtThePlayersKills)
{
    Host();
    UnitType* type = new Aircraft(database, "AcHurricane", 1.0f);
    struct Case {
        const char* what;
        const char* limit; // null: no variable
        int frags;
        bool playersActor;
        bool knownActor;
        bool ends;
    };
    const Case cases[] = {
        {"a player's aircraft at the limit", "1", 1, true, true, true},
        {"above the limit", "1", 3, true, true, true},
        {"below the limit", "2", 1, true, true, false},
        {"an AI unit", "1", 1, false, true, false},
        {"an unknown object", "1", 1, true, false, false},
        {"no limit", "0", 5, true, true, false},
        {"no variable", nullptr, 5, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.limit)
            Set("dogfight_fraglimit", c.limit);
        else
            console->DelVariable("dogfight_fraglimit");
        Open();
        NfPlayer* local = server->GetLocalPlayer();
        Unit* unit = static_cast<Unit*>(type->CreatePublicInstance(local));
        ASSERT_NE(unit, nullptr);
        if (c.playersActor)
            unit->SetPlayer(local);
        local->stats.frags = c.frags;
        NfEventInteger killed(0xFE000000u, EVENT_KILLED);
        killed.SetValue(int32_t(c.knownActor ? unit->GetUID() : unit->GetUID() + 77));
        killed.Process(main.get());
        EXPECT_EQ(mission->IsEnded(), c.ends);
        EXPECT_EQ(HistoryHas(Text(153)), c.ends);
        unit->SetPlayer(nullptr);
        local->FreeUIDs();
    }
}

TEST_F(DogfightGame, TheRestartWaitsForALoadingPlayerNamesItOnceAndGivesUpAfterAWhile)
{
    Host();
    Open();
    NfPlayer* loading = AddPlayer(2);
    ASSERT_NE(loading, nullptr);
    ASSERT_FALSE(loading->IsActive());
    mission->EndMatch(153);
    // Just short of the patience: still waiting, and said so once.
    int64_t waited = 0;
    for (; waited + 100 < dogfight::kRestartPatienceMs; waited += 100)
        mission->Refresh(100);
    EXPECT_TRUE(mission->IsEnded());
    EXPECT_EQ(CountLines("INFO: Reboot mode test"), 1);
    EXPECT_EQ(CountLines("INFO: Player 2 not active"), 1);
    EXPECT_EQ(CountLines("INFO: Reboot mode done"), 0);
    // The first tick past it goes on without the player.
    mission->Refresh(100);
    EXPECT_FALSE(mission->IsEnded());
    EXPECT_EQ(CountLines("INFO: Reboot mode done"), 1);
    EXPECT_EQ(CountLines("INFO: Player 2 not active"), 1);
}

TEST_F(DogfightGame, ThePlayerThatLoadsInTimeIsWaitedForAndTheMatchRestarts)
{
    Host();
    Open();
    AddPlayer(2);
    mission->EndMatch(152);
    for (int i = 0; i < 20; ++i)
        mission->Refresh(100);
    EXPECT_TRUE(mission->IsEnded());
    NfEventInteger on(0xFD000000u, EVENT_PLAYER_ACTIVATE);
    on.SetValue(2);
    on.Process(main.get());
    ASSERT_TRUE(server->GetPlayerByID(2)->IsActive());
    mission->Refresh(100);
    EXPECT_FALSE(mission->IsEnded());
    EXPECT_EQ(CountLines("INFO: Reboot mode done"), 1);
    // A second end waits anew and names the player again.
    mission->EndMatch(152);
    NfEventInteger off(0xFD000000u, EVENT_PLAYER_DEACTIVATE);
    off.SetValue(2);
    off.Process(main.get());
    mission->Refresh(100);
    EXPECT_EQ(CountLines("INFO: Player 2 not active"), 2);
}

TEST_F(DogfightGame, AClientFollowsTheHostsEndAndRestartWhichTheHostIgnores)
{
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "client");
        TearDown();
        SetUp();
        if (host)
            Host();
        else
            Client();
        Open();
        NfEvent end(0xFE000000u, EVENT_DOGFIGHT_MODE_END);
        end.Process(main.get());
        EXPECT_EQ(mission->IsEnded(), !host);
        EXPECT_EQ(Shows("INFO: Mode end"), !host);
        EXPECT_EQ(DogfightStatus::GetKept() != nullptr, !host);
        // A client never restarts by itself.
        for (int i = 0; i < 10; ++i)
            mission->Refresh(1000);
        EXPECT_EQ(mission->IsEnded(), !host);
        NfEvent restart(0xFE000000u, EVENT_DOGFIGHT_MODE_RESTART);
        restart.Process(main.get());
        EXPECT_FALSE(mission->IsEnded());
        EXPECT_EQ(Shows("INFO: Mode restart"), !host);
    }
}

TEST_F(DogfightGame, MessagesOfTheThreeSizesShowCutToTheirFieldAndOthersShowAnError)
{
    Host();
    Open();
    const std::string full(300, 'm');
    for (unsigned size : {81u, 145u, 273u, 100u}) {
        std::vector<unsigned char> bytes(size, 'm');
        const uint32_t fields[] = {size, 0, 0, 0};
        std::memcpy(bytes.data(), &fields[0], 4);
        bytes[4] = 1;
        const uint32_t code = EVENT_MESSAGE, sender = 0, target = 0xFE000000u;
        std::memcpy(&bytes[5], &code, 4);
        std::memcpy(&bytes[9], &sender, 4);
        std::memcpy(&bytes[13], &target, 4);
        NfEvent event(0, EVENT_MESSAGE);
        ASSERT_TRUE(NfEvent::Decode(bytes.data(), bytes.size(), &event)) << size;
        event.Process(main.get());
    }
    const std::vector<std::string> history = History(mission);
    ASSERT_GE(history.size(), 4u);
    const std::vector<std::string> last(history.end() - 4, history.end());
    EXPECT_EQ(last, (std::vector<std::string>{full.substr(0, 63), full.substr(0, 127), full.substr(0, 255),
                                              "*** Error: Unknown message format!!"}));
}

TEST_F(DogfightGame, ChoosingAnAircraftSpawnsThePlayerOnATeamOfItsOwnAndAnnouncesIt)
{
    Host();
    new Aircraft(database, "AcHurricane", 1.0f);
    Open();
    mission->LevelLoaded();
    EXPECT_FALSE(mission->AllowConnections()) << "before the first choice";
    Set("playertype", "AcHurricane");
    mission->Refresh(10);
    ASSERT_NE(mission->GetChoiceWindow(), 0u);
    auto* choice = dynamic_cast<GuiMultiplayer*>(main->GetWindow(mission->GetChoiceWindow()));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(main->GetActiveWindow(), choice);
    EXPECT_TRUE(main->IsMouseCursorVisible());
    EXPECT_FALSE(mission->IsFirstChoice());
    EXPECT_TRUE(mission->AllowConnections());
    // The window stays: nothing happens.
    mission->Refresh(10);
    EXPECT_EQ(mission->GetClientState(), DogfightMission::kChoosing);
    main->CloseWindow(mission->GetChoiceWindow());
    mission->Refresh(10);
    NfPlayer* local = server->GetLocalPlayer();
    EXPECT_EQ(mission->GetClientState(), DogfightMission::kInPlay);
    EXPECT_FALSE(main->IsMouseCursorVisible());
    EXPECT_EQ(local->GetTeam(), int(local->GetID()) + 10);
    // The player spawned as the chosen aircraft.
    ASSERT_NE(local->GetType(), nullptr);
    EXPECT_STREQ(local->GetType()->GetName(), "AcHurricane");
    ASSERT_NE(local->GetPrimaryActor(), nullptr);
    EXPECT_TRUE(HistoryHas(std::string(local->GetName()) + " joins the fight"));
}

TEST_F(DogfightGame, WithTeamPlayTheAircraftsSideIsTheTeam)
{
    Host();
    Set("dogfight_teamplay", "true");
    struct Case {
        const char* type;
        float side;
        const char* name;
    };
    const Case cases[] = {{"AcFw190", 3.0f, "Axis"}, {"AcHurricane", 1.0f, "Allied"}, {"AcOther", 2.0f, "Neutral"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        new Aircraft(database, c.type, c.side);
        Open();
        EXPECT_EQ(std::string(mission->GetName()), Text(151));
        Choose(c.type);
        EXPECT_EQ(server->GetLocalPlayer()->GetTeam(), int(c.side));
        EXPECT_TRUE(HistoryHas(std::string(server->GetLocalPlayer()->GetName()) + " joins the fight for the " + c.name));
    }
}

TEST_F(DogfightGame, AnUnknownAircraftOpensTheChoiceAgain)
{
    Host();
    Open();
    Choose("AcNowhere");
    EXPECT_EQ(mission->GetClientState(), DogfightMission::kChoosing);
    EXPECT_EQ(mission->GetChoiceWindow(), 0u);
    mission->Refresh(10);
    EXPECT_NE(main->GetWindow(mission->GetChoiceWindow()), nullptr);
}

TEST_F(DogfightGame, NoRespawnHintsWhileTheFirstAircraftIsOnItsWay)
{
    Host();
    new AircraftOnItsWay(database, "AcHurricane", 1.0f);
    Open();
    Choose("AcHurricane");
    ASSERT_EQ(mission->GetClientState(), DogfightMission::kInPlay);
    ASSERT_EQ(server->GetLocalPlayer()->GetPrimaryActor(), nullptr);
    for (int t = 0; t < 39000; t += 500)
        mission->Refresh(500);
    for (const std::string& line : History(mission)) {
        EXPECT_NE(line, Text(171));
        EXPECT_NE(line, Text(172));
    }
}

TEST_F(DogfightGame, ADeadPlayerSeesTheHintsEveryTwentySecondsAndChoosesOrSpawnsAgain)
{
    Host();
    new Aircraft(database, "AcHurricane", 1.0f);
    Open();
    Choose("AcHurricane");
    ASSERT_EQ(mission->GetClientState(), DogfightMission::kInPlay);
    NfPlayer* local = server->GetLocalPlayer();
    local->FreeUIDs();
    ASSERT_EQ(local->GetPrimaryActor(), nullptr);
    auto hints = [&] {
        int n = 0;
        for (const std::string& line : History(mission))
            n += line == Text(171);
        return n;
    };
    const int before = hints();
    for (int t = 0; t < 39000; t += 500)
        mission->Refresh(500);
    EXPECT_EQ(hints() - before, 2) << "at once and after twenty seconds";
    // The primary attack spawns the player again.
    NfEvent first(0xF0000000u, EVENT_PRIMARY_ATTACK);
    mission->ProcessPlayerEvent(&first);
    ASSERT_NE(local->GetPrimaryActor(), nullptr);
    const int spawned = hints();
    for (int t = 0; t < 40000; t += 500)
        mission->Refresh(500);
    EXPECT_EQ(hints(), spawned) << "no hints while flying";
    local->FreeUIDs();
    // The secondary attack opens the choice again.
    NfEvent second(0xF0000000u, EVENT_SECONDARY_ATTACK);
    mission->ProcessPlayerEvent(&second);
    EXPECT_EQ(mission->GetClientState(), DogfightMission::kChoosing);
    mission->Refresh(10);
    EXPECT_NE(main->GetWindow(mission->GetChoiceWindow()), nullptr);
}

namespace {

EkNull* AddNull(EkRoom* room, const char* name, const EkCoord3d& at)
{
    auto* null = new EkNull;
    null->name.SetName(name);
    null->localPos = at;
    null->NotifyChange();
    null->AttachToRoom(room);
    return null;
}

} // namespace

TEST_F(DogfightGame, StartPositionsOfTheLevelElseTheRoomNullsElseTheOrigin)
{
    Host();
    Open();
    EkWorld* world = mission->World();
    ASSERT_NE(world, nullptr);
    // No rooms: the origin of the world.
    EkOrientation at = mission->GetStartPosition(5);
    EXPECT_EQ(at.room, world);
    EXPECT_EQ(at.x, 0.0f);
    // Rooms are tried in the world's order; in each, an import camera
    // before an aim null, matched without case.
    EkRoom* first = world->CreateRoom();
    first->name.SetName("attic");
    AddNull(first, "attic_cam", EkCoord3d(1, 1, 1));
    AddNull(first, "cellar_aim", EkCoord3d(2, 2, 2));
    EkRoom* second = world->CreateRoom();
    second->name.SetName("Hall");
    AddNull(second, "hall_aim", EkCoord3d(3, 3, 3));
    AddNull(second, "HALL_Import_Cam", EkCoord3d(4, 5, 6));
    EkRoom* third = world->CreateRoom();
    third->name.SetName("kitchen");
    AddNull(third, "kitchen_aim", EkCoord3d(7, 8, 9));
    EkRoom* firstTried = world->GetFirstRoom();
    at = mission->GetStartPosition(0);
    if (firstTried == third) {
        EXPECT_EQ(at.room, third);
        EXPECT_EQ(at.x, 7.0f);
    } else {
        EXPECT_EQ(at.room, second);
        EXPECT_EQ(at.x, 4.0f);
        EXPECT_EQ(at.y, 5.0f);
        EXPECT_EQ(at.z, 6.0f);
    }
    // Start positions of the level come first, any of them. Each spawn
    // comes after the last one's aircraft has left its start (with both
    // starts held, a spawn goes beside one).
    EkOrientation a, b;
    a = EkCoord3d(10, 0, 0);
    a.room = first;
    b = EkCoord3d(20, 0, 0);
    b.room = third;
    ASSERT_TRUE(mission->AddStartPosition(a));
    ASSERT_TRUE(mission->AddStartPosition(b));
    bool sawA = false, sawB = false;
    for (int i = 0; i < 200; ++i) {
        mission->AgeStartClaims();
        at = mission->GetStartPosition(0);
        sawA = sawA || (at.room == first && at.x == 10.0f);
        sawB = sawB || (at.room == third && at.x == 20.0f);
        EXPECT_TRUE((at.room == first && at.x == 10.0f) || (at.room == third && at.x == 20.0f));
    }
    EXPECT_TRUE(sawA && sawB);
}

TEST_F(DogfightGame, TheHostsStartOrderGivesTheLevelsStartsInTurnElseByTheOneNumberDrawn)
{
    Host();
    Open();
    EkWorld* world = mission->World();
    ASSERT_NE(world, nullptr);
    EkRoom* room = world->CreateRoom();
    room->name.SetName("livingroom");
    const float xs[] = {10.0f, 20.0f, 30.0f};
    for (float x : xs) {
        EkOrientation start;
        start = EkCoord3d(x, 0, 0);
        start.room = room;
        ASSERT_TRUE(mission->AddStartPosition(start));
    }
    // By lot, as players know it: the spawn's one number drawn picks. Each
    // spawn comes after the last one's start is no longer held for its
    // aircraft.
    const auto drawnAsEver = [this, &xs] {
        for (uint32_t seed : {1u, 2u, 3u, 77u, 1000u}) {
            mission->AgeStartClaims();
            pl::SRand(seed);
            const int expected = pl::Rand() % 3;
            pl::SRand(seed);
            EXPECT_EQ(mission->GetStartPosition(0).x, xs[expected]) << seed;
        }
    };
    drawnAsEver();
    // In turn: the level's order from the first, round again after the
    // last; the turns taken by lot before do not count.
    Set(dogfight::kStartOrderVariable, "Turn");
    for (int i = 0; i < 7; ++i) {
        mission->AgeStartClaims();
        EXPECT_EQ(mission->GetStartPosition(0).x, xs[i % 3]) << i;
    }
    Set(dogfight::kStartOrderVariable, "random");
    drawnAsEver();
}

// Starts given in turn: a restarted match hands them out as a fresh one
// does, from the level's first, whichever start the old match gave last.
TEST_F(DogfightGame, ARestartedMatchGivesTheStartsInTurnFromTheFirstAgain)
{
    const float xs[] = {10.0f, 20.0f, 30.0f};
    for (int spawnsBefore : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("spawns before the restart: " + std::to_string(spawnsBefore));
        TearDown();
        SetUp();
        Host();
        Open();
        Set(dogfight::kStartOrderVariable, "turn");
        EkWorld* world = mission->World();
        ASSERT_NE(world, nullptr);
        EkRoom* room = world->CreateRoom();
        const auto addStarts = [&] {
            for (float x : xs) {
                EkOrientation start;
                start = EkCoord3d(x, 0, 0);
                start.room = room;
                ASSERT_TRUE(mission->AddStartPosition(start));
            }
        };
        ASSERT_NO_FATAL_FAILURE(addStarts());
        for (int i = 0; i < spawnsBefore; ++i) {
            mission->AgeStartClaims();
            ASSERT_EQ(mission->GetStartPosition(0).x, xs[i % 3]);
        }
        mission->EndMatch(152);
        mission->Refresh(100);
        ASSERT_FALSE(mission->IsEnded());
        ASSERT_EQ(CountLines("INFO: Reboot mode done"), 1);
        ASSERT_NO_FATAL_FAILURE(addStarts());
        for (int i = 0; i < 4; ++i) {
            mission->AgeStartClaims();
            EXPECT_EQ(mission->GetStartPosition(0).x, xs[i % 3]) << "spawn " << i << " of the new match";
        }
    }
}

// Two joiners' spawns granted within one round trip, neither aircraft on
// the host yet: the same number drawn gives the second another start; once
// the claim has aged out that start is given again.
TEST_F(DogfightGame, TheHostGivesTwoSpawnsInOneRoundTripTwoStarts)
{
    Host();
    Open();
    EkWorld* world = mission->World();
    ASSERT_NE(world, nullptr);
    EkRoom* room = world->CreateRoom();
    for (float x : {10.0f, 20.0f}) {
        EkOrientation start;
        start = EkCoord3d(x, 0, 0);
        start.room = room;
        ASSERT_TRUE(mission->AddStartPosition(start));
    }
    pl::SRand(5);
    const float first = mission->GetStartPosition(0).x;
    pl::SRand(5);
    EXPECT_NE(mission->GetStartPosition(0).x, first);
    mission->AgeStartClaims();
    pl::SRand(5);
    EXPECT_EQ(mission->GetStartPosition(0).x, first);
}

// A joiner's spawn granted just before the match ends, its aircraft not on
// the host yet when the host restarts: the restart takes the aircraft
// away, and the start held for it is free for the new match's first spawns
// (the number drawn gives the start it gave before the restart), while a
// second spawn in the new match still finds the first one's start held.
TEST_F(DogfightGame, AStartHeldForAnAircraftOfTheOldMatchIsFreeAfterTheRestart)
{
    for (int held : {0, 1}) {
        SCOPED_TRACE("held start " + std::to_string(held));
        TearDown();
        SetUp();
        Host();
        Open();
        NfPlayer* joiner = AddPlayer(2);
        ASSERT_NE(joiner, nullptr);
        NfEventInteger on(0xFD000000u, EVENT_PLAYER_ACTIVATE);
        on.SetValue(2);
        on.Process(main.get());
        EkWorld* world = mission->World();
        ASSERT_NE(world, nullptr);
        EkRoom* room = world->CreateRoom();
        const float xs[] = {10.0f, 20.0f};
        const auto addStarts = [&] {
            for (float x : xs) {
                EkOrientation start;
                start = EkCoord3d(x, 0, 0);
                start.room = room;
                ASSERT_TRUE(mission->AddStartPosition(start));
            }
        };
        ASSERT_NO_FATAL_FAILURE(addStarts());
        // A seed whose draw gives the start held.
        uint32_t seed = 1;
        for (;; ++seed) {
            pl::SRand(seed);
            if (pl::Rand() % 2 == held)
                break;
        }
        pl::SRand(seed);
        ASSERT_EQ(mission->GetStartPosition(0).x, xs[held]);
        // The match ends and, everybody loaded, restarts at the next tick;
        // the level's script gives the starts again.
        mission->EndMatch(152);
        mission->Refresh(100);
        ASSERT_FALSE(mission->IsEnded());
        ASSERT_EQ(CountLines("INFO: Reboot mode done"), 1);
        ASSERT_NO_FATAL_FAILURE(addStarts());
        pl::SRand(seed);
        EXPECT_EQ(mission->GetStartPosition(0).x, xs[held]);
        pl::SRand(seed);
        EXPECT_EQ(mission->GetStartPosition(0).x, xs[1 - held]);
    }
}

// A level with one start and four players spawning within one round trip
// (a restart): each is given a place of its own, the first the start
// itself, the others beside it, every two at least the clearance apart and
// in the start's room; once the claims have aged out the start is given
// again.
TEST_F(DogfightGame, SpawnsAtALevelsOneStartEachGetAPlaceOfTheirOwn)
{
    Host();
    Open();
    EkWorld* world = mission->World();
    ASSERT_NE(world, nullptr);
    EkRoom* room = world->CreateRoom();
    EkOrientation start;
    start = EkCoord3d(10, 20, 30);
    start.room = room;
    ASSERT_TRUE(mission->AddStartPosition(start));
    for (const char* order : {"random", "turn"}) {
        SCOPED_TRACE(order);
        Set(dogfight::kStartOrderVariable, order);
        mission->AgeStartClaims();
        std::vector<EkOrientation> given;
        for (int spawn = 0; spawn < 4; ++spawn)
            given.push_back(mission->GetStartPosition(0));
        EXPECT_EQ(given[0].x, 10.0f);
        EXPECT_EQ(given[0].y, 20.0f);
        EXPECT_EQ(given[0].z, 30.0f);
        for (size_t i = 0; i < given.size(); ++i) {
            EXPECT_EQ(given[i].room, room) << i;
            for (size_t j = 0; j < i; ++j) {
                const EkCoord3d d = static_cast<const EkCoord3d&>(given[i]) - static_cast<const EkCoord3d&>(given[j]);
                EXPECT_GE(std::sqrt(d.LengthSq()), dogfight::kStartClearance) << i << " and " << j;
            }
        }
        mission->AgeStartClaims();
        const EkOrientation again = mission->GetStartPosition(0);
        EXPECT_EQ(again.x, 10.0f);
        EXPECT_EQ(again.y, 20.0f);
    }
}

// The choice window's camera looks from a start as a spawn would take it
// but takes none: the host's own spawn that follows, at a level with one
// start, is given the start itself rather than a place beside it.
TEST_F(DogfightGame, TheChoiceCameraLooksFromAStartWithoutTakingIt)
{
    Host();
    new Aircraft(database, "AcHurricane", 1.0f);
    Open();
    mission->LevelLoaded();
    EkWorld* world = mission->World();
    ASSERT_NE(world, nullptr);
    EkOrientation start;
    start = EkCoord3d(10, 20, 30);
    start.room = world->CreateRoom();
    ASSERT_TRUE(mission->AddStartPosition(start));
    Set("playertype", "AcHurricane");
    mission->Refresh(10);
    ASSERT_NE(main->GetWindow(mission->GetChoiceWindow()), nullptr);
    const EkOrientation given = mission->GetStartPosition(0);
    EXPECT_EQ(given.x, 10.0f);
    EXPECT_EQ(given.y, 20.0f);
    EXPECT_EQ(given.z, 30.0f);
}

TEST_F(DogfightGame, ANewMissionGreetsItsPlayerThroughTheHost)
{
    Host();
    Open();
    EXPECT_EQ(std::string(mission->GetName()), Text(150));
    // A peer's new mission sends its greeting to the host, whose running
    // mission shows it (and passes it on).
    Dogfight* first = mission;
    auto* second = new Dogfight(main.get(), nullptr);
    const std::string greeting = "Welcome to the dogfight, " + std::string(server->GetLocalPlayer()->GetName());
    EXPECT_TRUE(HistoryHas(greeting));
    EXPECT_TRUE(Shows(greeting));
    EXPECT_EQ(mission, first);
    delete second;
}

TEST_F(DogfightGame, ADeadPlayersFireButtonSpawnsOnItsPressAndNotAgainOnItsRelease)
{
    Host();
    new Aircraft(database, "AcHurricane", 1.0f);
    Open();
    Choose("AcHurricane");
    ASSERT_EQ(mission->GetClientState(), DogfightMission::kInPlay);
    NfPlayer* local = server->GetLocalPlayer();
    local->FreeUIDs();
    ASSERT_EQ(local->GetPrimaryActor(), nullptr);
    const struct {
        NFEVENT code;
        int32_t value;
        bool spawns, chooses;
    } buttons[] = {
        {EVENT_PRIMARY_ATTACK, 0, false, false},  {EVENT_SECONDARY_ATTACK, 0, false, false},
        {EVENT_PRIMARY_ATTACK, 1, true, false},   {EVENT_PRIMARY_ATTACK, -1, true, false},
        {EVENT_SECONDARY_ATTACK, 1, false, true},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(std::to_string(int(b.code)) + " " + std::to_string(b.value));
        local->FreeUIDs();
        NfEventInteger button(0xF0000000u, b.code);
        button.SetValue(b.value);
        mission->ProcessPlayerEvent(&button);
        EXPECT_EQ(local->GetPrimaryActor() != nullptr, b.spawns);
        EXPECT_EQ(mission->GetClientState() == DogfightMission::kChoosing, b.chooses);
    }
}
