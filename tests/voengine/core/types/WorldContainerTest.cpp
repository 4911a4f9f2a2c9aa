// The world container: its game clock, lists and queries, the render passes
// with backdrop, clouds, glow boxes and countdown, the state requests, the
// view of the camera and its console commands.
#include "TypesTestKit.h"
#include "ek/TestWorld.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtVertex.h"
#include "ek/scene/math/EkCoord2d.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/TestDevice.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/time/VoTimer.h"
#include "voengine/core/time/VoTimerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using coretest::ConsoleLines;
using coretest::ConsoleShows;
using coretest::TestMain;
using typestest::Actor;
using typestest::ActorType;
using typestest::Projectile;
using typestest::ProjectileType;
using typestest::Thing;
using typestest::ThingType;

namespace {

// What reached the screen, one word per call.
class LogScreen : public GtScreen {
public:
    // The size is set in both whole and float form, and later tests derive numbers from it: a
    // camera window ending at 640 by 480, a centre of 320, 240, and the place of the countdown
    // digit.
    LogScreen()
    {
        width = 640;
        height = 480;
        fwidth = 640.0f;
        fheight = 480.0f;
    }
    void ScreenClear() override { log.push_back("clear"); }
    void SetZRange(float n, float f) override { log.push_back("zrange " + Num(n) + " " + Num(f)); }
    void SetFog(float density) override { log.push_back("fog density " + Num(density)); }
    void SetFog(const EkColorFlt* c) override
    {
        log.push_back("fog colour " + Num(c->r) + " " + Num(c->g) + " " + Num(c->b));
    }
    void SetFog(bool on) override { log.push_back(on ? "fog on" : "fog off"); }
    // Only the first vertex's colour is kept, packed as alpha, red, green, blue from the top byte
    // down. A line that fades towards its other end is therefore known by its starting colour
    // alone.
    void RenderLine(const GtVertex* a, const GtVertex*) override
    {
        // Rounding, not cutting, brings a byte that was turned into a fraction back unchanged:
        // 0x90 is 144, stored as 144/255, and comes out as 144 again.
        auto byte = [](float f) { return uint32_t(std::lround(f * 255.0f)); };
        lineColours.push_back(byte(a->a) << 24 | byte(a->r) << 16 | byte(a->g) << 8 | byte(a->b));
        log.push_back("line");
    }
    // Glyphs go to a list of their own and leave no word in the log, so text drawn during a pass
    // does not disturb comparisons of the log. The character itself is not recorded, only its
    // position.
    void Blit(GtTexture*, float x, float y, float, float, float, float, EkColorInt) override
    {
        glyphs.push_back({x, y});
    }
    // The %g format drops trailing zeros, which is why expected log texts read "1" for 1.0, "0.2"
    // for 51/255 and "10000" for a far distance.
    static std::string Num(float v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    }
    // Entries must match as a whole, so this suits words without numbers, such as "clear" and
    // "line". A "zrange" entry would be counted only if its two numbers were given as well.
    int Count(const std::string& word) const
    {
        int n = 0;
        for (const std::string& l : log)
            n += l == word;
        return n;
    }
    std::vector<std::string> log;
    std::vector<uint32_t> lineColours;
    std::vector<EkCoord2d> glyphs;
};

// A vehicle with a body; it takes the camera when viewed.
class Vehicle : public VoVehicle {
public:
    Vehicle(NfUIDHeap* heap, NfMain* main, NfType* type) : VoVehicle(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = EkCoord3d(0.0f, 0.0f, 5.0f);
        box.extents = EkCoord3d(1.0f, 1.0f, 1.0f);
        return box;
    }
    EkCoord3d GetPos() override { return EkCoord3d(0.0f, 0.0f, 5.0f); }
    EkRoom* GetRoom() override { return nullptr; }
    // The three view setters only note a letter, the same ones Thing uses, and do not pass the
    // call on to VoVehicle.
    void SetFirstPerson(EkCamera*) override { calls += "F"; }
    void SetThirdPerson(EkCamera*) override { calls += "C"; }
    void SetThirdPerson() override { calls += "T"; }
    std::string calls;
};

// Unlike ThingType, this override does not look at the refuse flag, so setting that flag has no
// effect on vehicles.
class VehicleType : public ThingType {
public:
    using ThingType::ThingType;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Vehicle(heap, main, this); }
};

// A mission with a backdrop of a test world of its own.
class SkyMission : public NfMission {
public:
    explicit SkyMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    // Events sent to the mission end here, so a test sees only what the container does with them.
    void ProcessEvent(NfEvent*) override {}
    void SetBackdrop(EkNamedSrtNode* node) { m_backdrop = node; }
};

// Counts refreshes and the elapsed times it was given.
class Clock : public NfTimeDependant {
public:
    // Being on the engine's time heap is what makes the object a probe: a new entry in steps means
    // that the heap ran, and its value tells how much time it handed out.
    explicit Clock(NfTimeHeap* heap) : NfTimeDependant(heap) {}
    void Refresh(int64_t elapsed) override { steps.push_back(elapsed); }
    std::vector<int64_t> steps;
};

// Reaches the protected parts.
class WorldContainerOpenEngine : public NfEngine {
public:
    using NfEngine::NfEngine;
    using NfEngine::m_stepSamples;
    using NfEngine::SendRenderEvents;
};

// Builds a fresh main with a database, an engine and a hosted local game for each test. The raw
// pointers are shortcuts which the fixture does not delete itself. A test that replaces the engine
// and goes on using it must also renew the engine member, as Open does.
class VoWorldContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp keeps the test body from running, so no test goes on without its
        // scratch directory.
        ASSERT_TRUE(dir.Ok());
        main.reset(new TestMain);
        database = main->MakeDatabase();
        engine = main->MakeEngine();
        server = main->HostLocalGame();
        main->SetScreen(&screen);
        actors = new ActorType(database, "Actor");
        projectiles = new ProjectileType(database, "Projectile");
        vehicles = new VehicleType(database, "Vehicle");
        things = new ThingType(database, "Thing");
        // The casts give the braced list one element type, which the loop needs because the four
        // pointers differ in type.
        for (NfType* t : {static_cast<NfType*>(actors), static_cast<NfType*>(projectiles),
                          static_cast<NfType*>(vehicles), static_cast<NfType*>(things)})
            t->SetTypeID(1);
    }
    void TearDown() override
    {
        // The screen is a member of the fixture, so main has to let go of it before either is
        // destroyed. Resetting main here also ends it while the screen and the scratch directory
        // still exist.
        main->SetScreen(nullptr);
        main.reset();
    }

    // The line is passed as an argument to "%s" and not as the format, so a percent sign in a
    // command would reach the console unchanged.
    void Run(const char* line) { main->GetConsole()->Execute("%s", line); }
    // Swaps the engine for one whose protected members can be reached. Call it before making
    // actors or projectiles: the end of the old engine unlinks the ones it holds, and they would
    // not appear in the new one.
    WorldContainerOpenEngine* Open()
    {
        // ReplaceEngine hands the old engine back to the caller, who deletes it. That happens
        // before the new one is built, because an engine's console commands go away with it and
        // the new engine brings commands of the same names.
        delete main->ReplaceEngine(nullptr);
        WorldContainerOpenEngine* open = new WorldContainerOpenEngine(main.get());
        main->ReplaceEngine(open);
        engine = open;
        return open;
    }
    // Needs at least one line in the console, since back() on an empty vector is undefined. If the
    // last command printed nothing, this gives the line of an earlier one.
    std::string LastLine() { return ConsoleLines(main->GetConsole()).back(); }
    // Sets an absolute game time, so the step the engine sees is the difference from the time
    // before: Time(698) followed by Time(1397) is a step of 699.
    void Time(int64_t ms)
    {
        NfEventInt64 e(0xFC000000u, EVENT_TIME_SET);
        e.SetValue(ms);
        e.Process(main.get());
    }
    // Sends an event that carries only its code. This serves the render passes and also the time
    // reset.
    void Pass(NFEVENT code)
    {
        NfEvent e(0xFC000000u, code);
        e.Process(main.get());
    }
    // The actor belongs to no player and goes to the head of the engine's list, so later actors
    // come first. Deactivating it leaves it in the list, where queries by index pass over it but a
    // walk still meets it.
    Actor* NewActor(int team, int squad, int rank, bool active = true)
    {
        Actor* a = static_cast<Actor*>(actors->CreatePrivateInstance(nullptr));
        a->Set(team, squad, rank);
        if (!active)
            a->Deactivate();
        return a;
    }
    // The mission has no backdrop until SetBackdrop is called, so a prerender pass clears the
    // screen. Instances meant to last through a test are made after this call.
    SkyMission* StartMission()
    {
        SkyMission* m = new SkyMission(main.get());
        main->SetMission(m);
        return m;
    }

    ScratchDir dir;
    LogScreen screen;
    std::unique_ptr<TestMain> main;
    NfDatabase* database = nullptr;
    NfEngine* engine = nullptr;
    NfServer* server = nullptr;
    ActorType* actors = nullptr;
    ProjectileType* projectiles = nullptr;
    VehicleType* vehicles = nullptr;
    ThingType* things = nullptr;
};

} // namespace

TEST_F(VoWorldContainer, ANewContainerHasItsCameraPresetsAndFog)
{
    EXPECT_EQ(engine->GetNearClipping(), 0.25f);
    EXPECT_EQ(engine->GetFarClipping(), 200.0f);
    EXPECT_EQ(engine->GetCameraMode(), 0);
    EXPECT_EQ(engine->GetTickCount(), 0);
    EXPECT_TRUE(engine->IsFirstPerson());
    EXPECT_FALSE(engine->IsGlowBoxOn());
    EXPECT_EQ(engine->GetSkySpeed(), 0.05f);
    EkCamera* camera = engine->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fov, 90.0f);
    EXPECT_EQ(camera->nearDist, 0.25f);
    EXPECT_EQ(camera->farDist, 200.0f);
    EXPECT_EQ(camera->rotationMode, int(EkSrtNode::ROT_MATRIX));
    EXPECT_TRUE(camera->distanceRangesOn);
    NfConsole* console = main->GetConsole();
    // A preset is four numbers, the camera speed and then its offset in x, y and z. Thus "0.07 0
    // 0.2 -0.85" means speed 0.07, with the camera 0.2 along y and -0.85 along z.
    EXPECT_STREQ(console->GetStringVariable("camera0"), "0.7 0 0.1 -0.75");
    EXPECT_STREQ(console->GetStringVariable("camera1"), "0.07 0 0.2 -0.85");
    EXPECT_STREQ(console->GetStringVariable("camera2"), "0.7 0 1.8 -0.75");
    EXPECT_STREQ(console->GetStringVariable("camera_rear"), "0.7 0 0.1 1.0");
    EXPECT_STREQ(console->GetStringVariable("view_distance"), "180");
    EXPECT_TRUE(console->GetVariable("view_distance")->IsSaved());
    // The engine keeps fog colours as fractions of 255, so 96 becomes about 0.376. The fog_color
    // command takes and prints the 0 to 255 form.
    EXPECT_FLOAT_EQ(engine->GetFogColor()[0], 96.0f / 255.0f);
    EXPECT_FLOAT_EQ(engine->GetFogColor()[1], 80.0f / 255.0f);
    EXPECT_FLOAT_EQ(engine->GetFogColor()[2], 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(engine->GetFogDensity(), 0.00001f);
}

TEST_F(VoWorldContainer, ItsCommandsComeAndGoWithIt)
{
    Run("zclip_near");
    EXPECT_EQ(LastLine(), "Near clipping: 0.250");
    // Deleting the engine must take its commands off the console, or they would stay callable with
    // no engine behind them. The console then answers as it does for a name it never knew.
    delete main->ReplaceEngine(nullptr);
    Run("zclip_near");
    EXPECT_EQ(LastLine(), "Error, no such command (zclip_near).");
    engine = new NfEngine(main.get());
    main->ReplaceEngine(engine);
    Run("zclip_near");
    EXPECT_EQ(LastLine(), "Near clipping: 0.250");
    // The console's list is walked because there the command can be asked for its flag. Starting
    // from false makes the test fail both when zclip_apply is visible and when it is absent.
    bool hidden = false;
    for (NfConsoleCommand* c = main->GetConsole()->GetFirstCommand(); c; c = c->GetNext())
        if (std::string(c->GetName()) == "zclip_apply")
            hidden = c->IsHidden();
    EXPECT_TRUE(hidden);
}

TEST_F(VoWorldContainer, GameTimeStepsOfSixHundredNinetyNineMillisecondsAreNotSimulated)
{
    Clock clock(engine->GetTimeHeap());
    // The steps are 698, 699, 603, -1000 and 100. The first is the longest one still simulated and
    // 699 is already too long, while a step backwards does refresh the clock.
    struct Case {
        int64_t to;
        bool refreshed;
    } cases[] = {{698, true}, {1397, false}, {2000, true}, {1000, true}, {1100, true}};
    for (const Case& c : cases) {
        const size_t before = clock.steps.size();
        Time(c.to);
        EXPECT_EQ(clock.steps.size() > before, c.refreshed) << c.to;
        EXPECT_EQ(engine->GetTickCount(), c.to) << "the game time moves on";
    }
    EXPECT_EQ(clock.steps[0], 698);
    // The heap stayed at 698 while the game time went on to 1397. The next simulated step
    // therefore hands out 2000 - 698 = 1302 and not the 603 between the last two events.
    EXPECT_EQ(clock.steps[1], 1302) << "the step not simulated is caught up by the next";

    // An advance is relative, 1100 + 50 = 1150, where a set event carries the time itself.
    NfEventInt64 advance(0xFC000000u, EVENT_TIME_ADVANCE);
    advance.SetValue(50);
    advance.Process(main.get());
    EXPECT_EQ(engine->GetTickCount(), 1150);
    // A forced time moves the heap as well as the tick count, even though the jump from 1150 is
    // 7850 ms, far beyond the longest step a set event would simulate.
    NfEventInt64 force(0xFC000000u, EVENT_TIME_FORCE);
    force.SetValue(9000);
    force.Process(main.get());
    EXPECT_EQ(engine->GetTickCount(), 9000);
    EXPECT_EQ(engine->GetTimeHeap()->GetTime(), 9000);
    Pass(EVENT_TIME_RESET);
    EXPECT_EQ(engine->GetTickCount(), 0);
    EXPECT_EQ(engine->GetTimeHeap()->GetTime(), 0);
}

TEST_F(VoWorldContainer, ActorQueriesCountOnlyTheActorsThatMatch)
{
    // Newest first in the list: a5 a4 a3 a2 a1.
    Actor* a1 = NewActor(1, 10, 2);
    Actor* a2 = NewActor(2, 10, 1);
    Actor* a3 = NewActor(1, -1, 2);
    // This one matches a1 in team, squad and rank, so a query that forgot to test for activity
    // would return it ahead of a1.
    Actor* a4 = NewActor(1, 10, 2, false);
    Actor* a5 = NewActor(3, 11, 2);
    a2->SetName("pilot");
    EXPECT_EQ(engine->GetFirstActor(), a5);
    // The active actors from the head are a5, a3, a2 and a1. Indexes count only matches: for team
    // 1, index 0 is a3 and index 1 is a1. With team 3 and the squadless excluded, a5 and a3 drop
    // out, leaving a2 and then a1. A squad of -1 stands for having none.
    const struct {
        NfActor* got;
        NfActor* want;
        const char* what;
    } cases[] = {
        {engine->GetActorByIndex(0), a5, "first active"},
        {engine->GetActorByIndex(1), a3, "an inactive actor is passed over"},
        {engine->GetActorByIndex(4), nullptr, "past the end"},
        {engine->GetActorByIndexAndTeam(0, 1), a3, "team 1"},
        {engine->GetActorByIndexAndTeam(1, 1), a1, "team 1, second"},
        {engine->GetActorByIndexTeamAndSquad(0, 1, 10), a1, "team and squad"},
        {engine->GetActorByIndexTeamSquadAndRank(0, 2, 10, 1), a2, "team, squad and rank"},
        {engine->GetActorByIndexTeamSquadAndRank(0, 2, 10, 2), nullptr, "no such rank"},
        {engine->GetActorByIndexAndNotTeam(0, 1, false), a5, "another team"},
        {engine->GetActorByIndexAndNotTeam(1, 1, false), a2, "another team, second"},
        {engine->GetActorByIndexAndNotTeam(0, 3, false), a3, "squadless allowed"},
        {engine->GetActorByIndexAndNotTeam(0, 3, true), a2, "the squadless one left out"},
        {engine->GetActorByIndexAndNotTeam(1, 3, true), a1, "the squadless one left out, second"},
        {engine->GetActorByIndexRankAndNotTeam(0, 2, 3, false), a3, "rank 2, not team 3"},
        {engine->GetActorByIndexRankAndNotTeam(0, 2, 3, true), a1, "and not squadless"},
        {engine->GetActorByUID(a4->GetUID()), a4, "by id, inactive too"},
        {engine->GetActorByName("pilot"), a2, "by name"},
        {engine->GetActorByName("nobody"), nullptr, "no such name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(VoWorldContainer, ActorLookupByIdAnswersAsTheListDoesWhateverChanged)
{
    // The list walked from the head is the answer; the lookup keeps what it
    // found, so every id is asked before and after each change: actors
    // made, deleted and given new ids (one another's too), ids nobody has,
    // and more actors than the lookup keeps ids for.
    std::vector<Actor*> live;
    // The ids of every actor made are added to these and never removed, so the ids of deleted
    // actors go on being asked for. A lookup that kept a pointer to a dead actor would then
    // disagree with the walk.
    std::vector<unsigned> asked = {0u, 1u, 0x12345678u, 0xFFFFFFFFu};
    // Uses only the list's own links, so the expected answer does not depend on the lookup under
    // test. When two actors share an id, the one nearer the head wins.
    auto walk = [&](unsigned id) -> NfActor* {
        for (NfActor* a = engine->GetFirstActor(); a; a = a->GetNextActor())
            if (a->GetUID() == id)
                return a;
        return nullptr;
    };
    // The first actor and every third after it are inactive, because a lookup by id has to find
    // those too.
    auto make = [&]() {
        live.push_back(NewActor(1, 1, 1, live.size() % 3 != 0));
        asked.push_back(live.back()->GetUID());
    };
    // Each id is asked in two passes, so the second can be answered from what the first one left
    // in the lookup. An ASSERT inside a lambda leaves only the lambda, so after a mismatch the
    // remaining steps still run.
    auto check = [&](const char* after) {
        for (int pass = 0; pass < 2; ++pass)
            for (unsigned id : asked)
                ASSERT_EQ(engine->GetActorByUID(id), walk(id)) << "after " << after << ", id " << id;
    };
    // The steps build on one another and must keep this order. After the first two there are five
    // actors, with live[4] at the head and live[0] at the tail. Giving live[4] the id of live[0]
    // must change the answer from live[0] to live[4], although live[0] never changed. When live[4]
    // gets another id, the answer must go back to live[0].
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"the first actors", [&] { for (int i = 0; i < 4; ++i) make(); }},
        {"one more", [&] { make(); }},
        {"a new id", [&] { live[1]->SetUID(0x00ABCDEFu); asked.push_back(0x00ABCDEFu); }},
        {"an id given to the one ahead of its owner",
         [&] { live[4]->SetUID(live[0]->GetUID()); }},
        {"that id given back", [&] { live[4]->SetUID(0x00ABCDF0u); asked.push_back(0x00ABCDF0u); }},
        {"an id taken away", [&] { live[2]->SetUID(0); }},
        {"the newest deleted",
         [&] {
             delete live.back();
             live.pop_back();
         }},
        {"the oldest deleted",
         [&] {
             delete live.front();
             live.erase(live.begin());
         }},
        {"many more than the lookup keeps", [&] { for (int i = 0; i < 300; ++i) make(); }},
        {"every other one deleted",
         [&] {
             // Three actors were left before the 300, so 303 are here now. Even positions go,
             // which deletes 152 and keeps 151. Deleted ones are set to null and removed only
             // after the loop, so the positions do not shift while it runs.
             for (size_t i = 0; i < live.size(); i += 2) {
                 delete live[i];
                 live[i] = nullptr;
             }
             live.erase(std::remove(live.begin(), live.end(), nullptr), live.end());
         }},
    };
    // Asks before any actor is made, so ids that nobody has are looked up first and those misses
    // must not hide the actors made later.
    check("nothing");
    for (const auto& step : steps) {
        step.change();
        check(step.what);
    }
    // With all the test's actors gone, the final check asks for 311 ids: the 4 from the start, 305
    // from actors made and 2 given by hand.
    for (Actor* a : live)
        delete a;
    live.clear();
    check("the end");
}

TEST_F(VoWorldContainer, ProjectileAndPublicQueries)
{
    Projectile* p1 = static_cast<Projectile*>(projectiles->CreatePrivateInstance(nullptr));
    Projectile* p2 = static_cast<Projectile*>(projectiles->CreatePrivateInstance(nullptr));
    Projectile* p3 = static_cast<Projectile*>(projectiles->CreatePrivateInstance(nullptr));
    // The projectile in the middle of the list is switched off, so index 1 must step over it to p1
    // and index 2 finds nothing.
    p2->Deactivate();
    EXPECT_EQ(engine->GetProjectileByIndex(0), p3);
    EXPECT_EQ(engine->GetProjectileByIndex(1), p1);
    EXPECT_EQ(engine->GetProjectileByIndex(2), nullptr);
    EXPECT_EQ(p1->IsProjectile(), p1);
    NfTypeInstance* pub = things->CreatePublicInstance(nullptr);
    EXPECT_EQ(engine->GetPublicInstanceByUID(pub->GetUID()), pub);
    // The private projectile has an id of its own, but this query covers public instances only and
    // must not return it.
    EXPECT_EQ(engine->GetPublicInstanceByUID(p1->GetUID()), nullptr);
}

TEST_F(VoWorldContainer, ItsEndUnlinksEveryListButLeavesTheObjects)
{
    Actor* a = NewActor(1, 1, 1);
    Actor* b = NewActor(1, 1, 1);
    Projectile* p = static_cast<Projectile*>(projectiles->CreatePrivateInstance(nullptr));
    Projectile* q = static_cast<Projectile*>(projectiles->CreatePrivateInstance(nullptr));
    NfTypeInstance* pub = things->CreatePublicInstance(nullptr);
    NfTypeInstance* pub2 = things->CreatePublicInstance(nullptr);
    // The newest actor is at the head, so taking it out must move the head on to the next one.
    b->Unlink(false);
    EXPECT_EQ(engine->GetFirstActor(), a);
    b->Unlink(false); // not linked: nothing
    // At this point the engine has one linked actor and one already unlinked. Its end has to clear
    // the links of the first without stumbling over the second.
    delete main->ReplaceEngine(nullptr);
    for (NfActor* x : {static_cast<NfActor*>(a), static_cast<NfActor*>(b)}) {
        EXPECT_EQ(x->GetEngine(), nullptr);
        EXPECT_EQ(x->GetNextActor(), nullptr);
    }
    for (NfProjectile* x : {static_cast<NfProjectile*>(p), static_cast<NfProjectile*>(q)})
        EXPECT_EQ(x->GetEngine(), nullptr);
    EXPECT_FALSE(pub->IsPublicLinked());
    EXPECT_FALSE(pub2->IsPublicLinked());
    // The server still finds the actor by its id, which shows that the engine only dropped its
    // links and did not delete what was in its lists.
    EXPECT_EQ(server->GetUID(a->GetUID()), a) << "the objects stay alive";
}

TEST_F(VoWorldContainer, PreRenderNeedsAMissionAndReachesActorsThenProjectiles)
{
    Actor* early = NewActor(1, 1, 1);
    Pass(EVENT_PRERENDER);
    EXPECT_TRUE(early->codes.empty()) << "no mission: nothing";
    EXPECT_TRUE(screen.log.empty());

    // A mission starts by resetting every player's objects: the actors come
    // after it, as in a game.
    StartMission();
    Actor* quiet = NewActor(1, 1, 1);
    // This flag is what keeps the actor out of the prerender pass, while its otherwise equal
    // neighbour gets the event.
    quiet->wantsPreRender = false;
    Actor* loud = NewActor(1, 1, 1);
    Projectile* shot = static_cast<Projectile*>(projectiles->CreatePrivateInstance(nullptr));
    // The components are divided by 255 on their way to the screen, so 255 0 51 arrives as 1 0
    // 0.2.
    Run("fog_color 255 0 51");
    Run("fog_density 0.5");
    Pass(EVENT_PRERENDER);
    EXPECT_TRUE(quiet->codes.empty());
    ASSERT_EQ(loud->codes.size(), 1u);
    EXPECT_EQ(loud->codes[0], uint32_t(EVENT_PRERENDER));
    ASSERT_EQ(shot->codes.size(), 1u);
    // The whole log is compared, so the order counts as well: the clearing first, then fog on, its
    // colour and its density. An extra logged call would also fail the test.
    EXPECT_EQ(screen.log, (std::vector<std::string>{"clear", "fog on", "fog colour 1 0 0.2", "fog density 0.5"}))
        << "no backdrop: the screen is cleared";
    // The pass fits the camera to the current screen: the window ends at 640 by 480 and the centre
    // is half of that.
    EkCamera* camera = engine->GetCamera();
    EXPECT_EQ(camera->screen, &screen);
    EXPECT_EQ(camera->window.x1, 640.0f);
    EXPECT_EQ(camera->window.y1, 480.0f);
    EXPECT_EQ(camera->centreX, 320.0f);
    EXPECT_EQ(camera->centreY, 240.0f);
}

TEST_F(VoWorldContainer, RenderEventsCanReachEveryActorAndProjectile)
{
    // The engine is replaced before the instances are made, so that they join the one whose
    // SendRenderEvents is called below.
    WorldContainerOpenEngine* open = Open();
    Actor* quiet = NewActor(1, 1, 1);
    quiet->wantsPreRender = false;
    Projectile* shot = static_cast<Projectile*>(projectiles->CreatePrivateInstance(nullptr));
    // Called directly, without a mission and with only the event code. The actor's cleared
    // wantsPreRender does not hold the event back here.
    open->SendRenderEvents(EVENT_RENDER);
    ASSERT_EQ(quiet->codes.size(), 1u);
    EXPECT_EQ(quiet->codes[0], uint32_t(EVENT_RENDER));
    ASSERT_EQ(shot->codes.size(), 1u);
}

TEST_F(VoWorldContainer, ActorsThatGoDuringAPassAreNotReached)
{
    // The first actor to receive the event deletes the next one.
    class Killer : public Actor {
    public:
        using Actor::Actor;
        // The event is recorded before the victim is deleted. Setting the pointer to null makes
        // later events harmless, since deleting a null pointer does nothing.
        void ProcessEvent(NfEvent* event) override
        {
            Actor::ProcessEvent(event);
            delete victim;
            victim = nullptr;
        }
        NfActor* victim = nullptr;
    };
    class KillerType : public ActorType {
    public:
        using ActorType::ActorType;
        NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Killer(heap, main, this); }
    };
    KillerType* killers = new KillerType(database, "Killer");
    killers->SetTypeID(2);
    StartMission();
    // The order of creation matters: the killer is made last, so it stands at the head with the
    // victim right behind it. A pass that had fetched the next pointer before sending the event
    // would go on into a deleted actor.
    Actor* victim = NewActor(1, 1, 1);
    Killer* killer = static_cast<Killer*>(killers->CreatePrivateInstance(nullptr));
    killer->victim = victim;
    Pass(EVENT_PRERENDER);
    EXPECT_EQ(killer->codes.size(), 1u);
    EXPECT_EQ(engine->GetFirstActor(), killer);
    EXPECT_EQ(killer->GetNextActor(), nullptr);
}

TEST_F(VoWorldContainer, PostRenderAsksPublicInstancesForTheirStateEveryPeriod)
{
    Actor* actor = static_cast<Actor*>(actors->CreatePublicInstance(nullptr));
    actor->wantsPostRender = true;
    Thing* asked = static_cast<Thing*>(things->CreatePublicInstance(nullptr));
    asked->SetStateFlag(true);
    Thing* silent = static_cast<Thing*>(things->CreatePublicInstance(nullptr));
    // Its flag is set just like that of the asked one, so the only thing that keeps requests away
    // from it is that it is not public.
    Thing* hidden = static_cast<Thing*>(things->CreatePrivateInstance(nullptr));
    hidden->SetStateFlag(true);
    // Things record every event they get, so only the state requests are counted.
    auto requests = [&](Thing* t) {
        int n = 0;
        for (uint32_t c : t->codes)
            n += c == EVENT_STATE_REQ;
        return n;
    };
    // The times fit a period of 133 ms. From 133 to 399 is 266 ms, yet this gives one request, not
    // two. At 531 only 132 ms have passed since the last one, and at 532 the period is full again.
    struct Case {
        int64_t time;
        int total;
    } cases[] = {{100, 0}, {133, 1}, {399, 2}, {531, 2}, {532, 3}};
    for (const Case& c : cases) {
        Time(c.time);
        Pass(EVENT_POSTRENDER);
        EXPECT_EQ(requests(asked), c.total) << c.time;
    }
    EXPECT_EQ(requests(silent), 0) << "its flag is clear";
    EXPECT_EQ(requests(hidden), 0) << "not public";
    // Stops the test before codes[0] is read from an empty vector.
    ASSERT_FALSE(actor->codes.empty());
    EXPECT_EQ(actor->codes[0], uint32_t(EVENT_POSTRENDER));
    EXPECT_GE(std::count(actor->codes.begin(), actor->codes.end(), uint32_t(EVENT_STATE_REQ)), 1)
        << "actors ask for it themselves";
}

TEST_F(VoWorldContainer, GlowBoxesOutlineTheActorsBodies)
{
    ektest::TestWorld world;
    StartMission();
    engine->GetCamera()->SetWorld(world.world);
    Actor* active = NewActor(1, 1, 1);
    active->pos = EkCoord3d(0.0f, 0.0f, 5.0f);
    Actor* inactive = NewActor(1, 1, 1, false);
    inactive->pos = EkCoord3d(1.0f, 0.0f, 6.0f);
    inactive->secondBox = true;
    inactive->secondBoxExtent = EkCoord3d(0.1f, 0.1f, 0.1f);
    // A box has 12 edges. With all, two bodies and one second box give 36 lines, and with active
    // only the first actor's body is left, giving 12. The plain command takes the mode from active
    // to none, and an unknown word given at none leaves it there.
    struct Case {
        const char* command;
        const char* shown;
        int lines;
    } cases[] = {
        {"glowbox all", "GlowBox on all (all/active/none)", 36},
        {"glowbox active", "GlowBox on active (all/active/none)", 12},
        {"glowbox", "GlowBox on none (all/active/none)", 0},
        {"glowbox some", "GlowBox on none (all/active/none)", 0},
    };
    for (const Case& c : cases) {
        Run(c.command);
        EXPECT_EQ(LastLine(), c.shown);
        Pass(EVENT_PRERENDER);
        Pass(EVENT_RENDER);
        // Cleared after the first two passes, so that only lines drawn in the postrender pass are
        // counted.
        screen.log.clear();
        screen.lineColours.clear();
        Pass(EVENT_POSTRENDER);
        EXPECT_EQ(screen.Count("line"), c.lines) << c.command;
    }
    // The last case ended with the boxes off and drew no lines, so the list of colours is still
    // empty and the 36 lines all come from this one pass.
    Run("glowbox all");
    Pass(EVENT_POSTRENDER);
    ASSERT_EQ(screen.lineColours.size(), 36u);
    const auto count = [&](uint32_t colour) {
        return std::count(screen.lineColours.begin(), screen.lineColours.end(), colour);
    };
    // The packed value has alpha 0x90, red 0x30, green 0x90 and blue 0x30. Two bodies of 12 edges
    // make 24 lines, inactive actor included.
    EXPECT_EQ(count(0x90309030u), 24) << "the bodies, from green";
    EXPECT_EQ(count(0x90303090u), 12) << "the second box, from blue";
}

TEST_F(VoWorldContainer, TheBackdropIsDrawnFarAndTheCloudsScroll)
{
    ektest::TestWorld sky;
    EkRoom* skyRoom = sky.world->CreateRoom();
    EkMesh* cloudMesh = sky.BoxMesh(EkCoord3d(50.0f, 1.0f, 50.0f), "cloudmesh");
    EkObject* clouds0 = sky.Place(cloudMesh, skyRoom, EkCoord3d(0.0f, 20.0f, 0.0f), false, "clouds0");
    EkObject* backdrop = sky.Place(sky.BoxMesh(EkCoord3d(1, 1, 1)), skyRoom, EkCoord3d(), false, "backdrop");
    // The clouds hang under the backdrop, so they move along when it is placed at the camera.
    clouds0->SetParent(backdrop);
    ektest::TestWorld house;
    EkRoom* hall = house.world->CreateRoom();
    SkyMission* mission = StartMission();
    mission->SetBackdrop(backdrop);
    EkCamera* camera = engine->GetCamera();
    // The camera is in a room of another world than the backdrop, which lets the render pass show
    // that it returns the camera to where it was.
    camera->SetRoom(hall);
    camera->localPos = EkCoord3d(3.0f, 4.0f, 5.0f);
    camera->NotifyChange();
    // Each polygon gets known coordinates, v being 0.25, 0.5 and 0.75 at its three corners, so
    // that a shift in v can be read off exactly.
    for (EkPolygon* p = cloudMesh->polygonList; p; p = p->next)
        p->SetMappingCoords(0.0f, 0.25f, 1.0f, 0.5f, 0.0f, 0.75f);

    Time(50);
    Pass(EVENT_PRERENDER);
    EXPECT_EQ(screen.Count("clear"), 0) << "the backdrop stands in for clearing";
    EXPECT_EQ(backdrop->localPos.x, 3.0f) << "the backdrop follows the camera";
    EXPECT_EQ(backdrop->localPos.z, 5.0f);
    const EkMappingCoords* uv = cloudMesh->polygonList->GetMappingCoords();
    // The sky speed is in turns per second: 0.05 s times 0.05 is 0.0025, added to v alone. The u
    // coordinates stay as they were.
    EXPECT_NEAR(uv->v0, 0.25f + 0.0025f, 1e-6f) << "50 ms at sky speed 0.05";
    EXPECT_NEAR(uv->v1, 0.5f + 0.0025f, 1e-6f);
    EXPECT_NEAR(uv->u1, 1.0f, 0.0f);
    // No time passes between the two passes, so a second shift would mean that the first did not
    // use up the sky time.
    Pass(EVENT_PRERENDER);
    EXPECT_NEAR(uv->v0, 0.2525f, 1e-6f) << "the sky time was used up";

    screen.log.clear();
    Pass(EVENT_RENDER);
    EXPECT_EQ(camera->GetRoom(), hall) << "back in its own room";
    EXPECT_EQ(camera->farDist, 200.0f);
    // For the backdrop only the far distance is raised, to 10000. The world's own 200 must be back
    // on both the screen and the camera before the world is drawn.
    const std::vector<std::string> expected = {"zrange 0.25 10000", "zrange 0.25 200"};
    std::vector<std::string> ranges;
    for (const std::string& l : screen.log)
        if (l.rfind("zrange", 0) == 0)
            ranges.push_back(l);
    EXPECT_EQ(ranges, expected) << "the backdrop is drawn far, then the world";
    VoTimer* timer = main->GetTimer();
    // The render pass leaves named counters in main's timer. They are searched by name, so their
    // order does not matter.
    for (const char* counter : {"TraceRoomFromRoot", "Bkdrp", "world"}) {
        bool found = false;
        for (VoTimerThread* t = timer->GetFirst(); t; t = t->GetNext())
            found = found || std::string(t->GetName()) == counter;
        EXPECT_TRUE(found) << counter;
    }

    // Whole turns come off the coordinates again.
    Run("sky_speed 10");
    Time(50 + 2000);
    Time(50 + 2000); // a step of 0: nothing more
    Pass(EVENT_PRERENDER);
    for (EkPolygon* p = cloudMesh->polygonList; p; p = p->next) {
        // Two seconds at speed 10 are 20 whole turns, so the fraction must still be 0.2525. The
        // tolerance is wider than above because a float near 20 holds fewer decimal places.
        const float frac = p->GetMappingCoords()->v0 - std::floor(p->GetMappingCoords()->v0);
        EXPECT_LT(p->GetMappingCoords()->v0, 21.0f);
        EXPECT_NEAR(frac, std::fmod(0.2525f + 20.0f, 1.0f), 1e-3f);
    }
}

TEST_F(VoWorldContainer, TheCountdownShowsWholeSecondsInTheMiddle)
{
    TestDevice device;
    GtTextureBank bank;
    bank.AttachTo(&device);
    GtImage page;
    ASSERT_TRUE(page.Create(64, 16, GT_FMT_ARGB8888));
    std::string fnt = "[Font]\nHSpace=0\n";
    // Each digit is 6 wide and 10 high and starts at six times its value, so "4" begins at x 24.
    // Ten of them take 60 of the page's 64 columns.
    for (int d = 0; d < 10; ++d)
        fnt += "'" + std::to_string(d) + "' = " + std::to_string(d * 6) + " 0 6 10 page\n";
    // Both files must be in the scratch directory before the font is loaded, since the font's
    // lines refer to the page by name.
    ASSERT_TRUE(ScratchDir::Write("Graphics/digits.fnt", fnt));
    ASSERT_TRUE(page.Save("Graphics/page.gti"));
    {
        // The inner block ends the font's life before the bank is detached below.
        GtFont font(&bank, "Graphics");
        // Loaded with a backslash although it was written with a slash, so the path is expected to
        // work in either form.
        ASSERT_EQ(font.Load("Graphics\\digits.fnt"), 1);
        main->SetDebugFont(&font);
        StartMission();
        ASSERT_TRUE(main->GetEventRecord().Open("countdown.rec"));
        Run("countdown");
        main->GetEventRecord().Close();
        // The recording holds exactly one bare event, so the command works by sending an event and
        // that event carries no value.
        EXPECT_EQ(ScratchDir::Read("countdown.rec").size(), size_t(NfEvent::kLength));
        EXPECT_EQ(engine->GetCountdown(), 4000);
        Pass(EVENT_POSTRENDER);
        ASSERT_EQ(screen.glyphs.size(), 1u) << "\"4\"";
        // The expected place is counted from the screen's centre, 320, 240: 6 to the left and 11
        // up, for a digit 6 wide and 10 high.
        EXPECT_EQ(screen.glyphs[0].x, 320.0f - 6.0f);
        EXPECT_EQ(screen.glyphs[0].y, 240.0f - 11.0f);
        Time(1500);
        // 4000 - 1500 leaves 2500, though a step of 1500 is too long to be simulated. Whole
        // seconds are shown, so this counts as 2. The screen notes only that one glyph was drawn,
        // not which digit.
        EXPECT_EQ(engine->GetCountdown(), 2500);
        screen.glyphs.clear();
        Pass(EVENT_POSTRENDER);
        ASSERT_EQ(screen.glyphs.size(), 1u) << "\"2\"";
        // The rest goes from 2500 to 2000 and then to 1302. The last step of 2302 is more than
        // what is left, so the countdown stops at 0 and does not turn negative, and nothing is
        // drawn any more.
        Time(2000);
        Time(2698);
        Time(5000); // a step too long counts too
        EXPECT_EQ(engine->GetCountdown(), 0);
        screen.glyphs.clear();
        Pass(EVENT_POSTRENDER);
        EXPECT_TRUE(screen.glyphs.empty());
        // Main must forget the font before the block ends and destroys it.
        main->SetDebugFont(nullptr);
    }
    bank.Detach();
}

TEST_F(VoWorldContainer, ClippingCommandsKeepNearBelowFar)
{
    // The cases run in order and each starts from the values the one before left. Near is refused
    // at 0.1 and taken at 0.15, and far is taken up to 16384. A near equal to far, a far below
    // near, and anything that is not a finite number change nothing.
    struct Case {
        const char* command;
        float near;
        float far;
    } cases[] = {
        {"zclip_near 0.1", 0.25f, 200.0f},   {"zclip_near 0.15", 0.15f, 200.0f}, {"zclip_near 200", 0.15f, 200.0f},
        {"zclip_near nan", 0.15f, 200.0f},   {"zclip_far 20000", 0.15f, 200.0f}, {"zclip_far 0.1", 0.15f, 200.0f},
        {"zclip_far 16384", 0.15f, 16384.0f}, {"zclip_far inf", 0.15f, 16384.0f}, {"zclip_far 300", 0.15f, 300.0f},
        {"zclip_near x", 0.15f, 300.0f},
    };
    for (const Case& c : cases) {
        screen.log.clear();
        Run(c.command);
        EXPECT_EQ(engine->GetNearClipping(), c.near) << c.command;
        EXPECT_EQ(engine->GetFarClipping(), c.far) << c.command;
        // The camera has its own copy of both distances, which has to follow the engine's after
        // each accepted value and stay put after a refused one.
        EXPECT_EQ(engine->GetCamera()->nearDist, c.near) << c.command;
        EXPECT_EQ(engine->GetCamera()->farDist, c.far) << c.command;
    }
    Run("zclip_near 0.5");
    EXPECT_EQ(screen.log.back(), "zrange 0.5 300") << "an accepted value sets the screen's range";
    Run("zclip_near");
    EXPECT_EQ(LastLine(), "Near clipping: 0.500");
    Run("zclip_far");
    EXPECT_EQ(LastLine(), "Far clipping: 300.000");
    screen.log.clear();
    // Sends the current range to the screen again without changing it, which serves when something
    // else has set another one.
    Run("zclip_apply");
    EXPECT_EQ(screen.log, (std::vector<std::string>{"zrange 0.5 300"}));
}

TEST_F(VoWorldContainer, FogCommands)
{
    // Numbers outside 0 to 1 are brought to the nearer end, so 2 becomes 1 and -1 becomes 0. Input
    // that is not a number is ignored instead, so the 0.25 set later survives.
    Run("fog_density 2");
    EXPECT_EQ(engine->GetFogDensity(), 1.0f);
    Run("fog_density -1");
    EXPECT_EQ(engine->GetFogDensity(), 0.0f);
    Run("fog_density 0.25");
    Run("fog_density nan");
    Run("fog_density none");
    EXPECT_EQ(engine->GetFogDensity(), 0.25f);
    Run("fog_density");
    EXPECT_EQ(LastLine(), "Fog density: 0.250000");
    Run("fog_color 255 128 0");
    Run("fog_color");
    EXPECT_EQ(LastLine(), "Fog color: 255 128   0");
    // Unlike the fog colour, this goes to the camera's ambient light, with 51 stored as 51/255 =
    // 0.2.
    Run("fog_ambient 255 51 0");
    EXPECT_FLOAT_EQ(engine->GetCamera()->ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(engine->GetCamera()->ambient.r, 1.0f);
}

TEST_F(VoWorldContainer, CalcFogTakesAlphaBelowOne)
{
    Run("calc_fog");
    // Without an argument alpha is 0.8. Then -log(0.2) is about 1.609, its root about 1.269, and
    // times 0.25/200 that gives about 0.001586.
    EXPECT_NEAR(engine->GetFogDensity(), std::sqrt(-std::log(0.2)) * 0.25 / 200.0, 1e-7);
    EXPECT_NEAR(engine->GetFogDensity(), 0.00159f, 0.00001f);
    EXPECT_EQ(LastLine(), "calcfog 0.80 : sqrt(-log(1-alpha))*Znear/Zfar = 0.001586");
    // At alpha 0 the logarithm is that of 1, which is 0, so there is no fog at all. This is the
    // lowest value accepted.
    Run("calc_fog 0");
    EXPECT_EQ(engine->GetFogDensity(), 0.0f);
    Run("calc_fog 0.5");
    // Kept as the mark for the refused values below, each of which must leave the density exactly
    // here.
    const float half = engine->GetFogDensity();
    // Alpha 1 and above, or below 0, would give inf or NaN.
    for (const char* bad : {"calc_fog 1", "calc_fog 1.5", "calc_fog -0.1", "calc_fog inf"}) {
        Run(bad);
        EXPECT_EQ(engine->GetFogDensity(), half) << bad;
        EXPECT_NE(LastLine().find("alpha must be at least 0 and below 1"), std::string::npos) << bad;
    }
    // Counting lines shows that nothing was printed, which LastLine could not tell apart from the
    // same message appearing again.
    const size_t lines = ConsoleLines(main->GetConsole()).size();
    Run("calc_fog thick");
    EXPECT_EQ(ConsoleLines(main->GetConsole()).size(), lines) << "an unreadable alpha does nothing";
    EXPECT_EQ(engine->GetFogDensity(), half);
}

TEST_F(VoWorldContainer, DebugViewCommands)
{
    EkCamera* camera = engine->GetCamera();
    Run("show_normals");
    EXPECT_EQ(LastLine(), "show_normals = false");
    Run("show_normals yes");
    EXPECT_TRUE(camera->showNormals);
    // A word that is not a yes or no leaves the setting alone, while too many arguments print the
    // usage line.
    Run("show_normals maybe");
    EXPECT_TRUE(camera->showNormals);
    Run("show_normals a b");
    EXPECT_EQ(LastLine(), "show_normals [bool]");
    Run("show_lods 0");
    EXPECT_FALSE(camera->distanceRangesOn);
    Run("show_lods");
    EXPECT_EQ(LastLine(), "show_lods = false");
    // Mode 1 sets the third flag, mode 2 the first, and mode 3 the first two. A 7 is treated as 3
    // and reads back that way. The 0 comes last, so it has flags to clear.
    const struct {
        const char* mode;
        bool flags[3];
        const char* shown;
    } shadows[] = {
        {"1", {false, false, true}, "shadows 1"}, {"2", {true, false, false}, "shadows 2"},
        {"3", {true, true, false}, "shadows 3"},  {"7", {true, true, false}, "shadows 3"},
        {"0", {false, false, false}, "shadows 0"},
    };
    for (const auto& s : shadows) {
        Run((std::string("shadows ") + s.mode).c_str());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(camera->shadowModes[i], s.flags[i]) << s.mode << " " << i;
        Run("shadows");
        EXPECT_EQ(LastLine(), s.shown);
    }
    Run("shadows 1 2");
    EXPECT_EQ(LastLine(), "shadows [mode]");
    // A field of view of 0 is refused, so the 90 the camera started with remains, and nan likewise
    // leaves the 60 set in between.
    Run("fov 0");
    EXPECT_EQ(camera->fov, 90.0f);
    Run("fov 60");
    EXPECT_EQ(camera->fov, 60.0f);
    Run("fov nan");
    EXPECT_EQ(camera->fov, 60.0f);
    Run("sky_speed 0.2");
    EXPECT_EQ(engine->GetSkySpeed(), 0.2f);
    Run("sky_speed");
    EXPECT_EQ(LastLine(), "Sky speed: 0.200");
}

TEST_F(VoWorldContainer, CameraPresetsReachTheLocalPlayersVehicle)
{
    // Without a vehicle the camera command does nothing, but the presets
    // still turn.
    Run("camera");
    EXPECT_EQ(ConsoleLines(main->GetConsole()).back().find("Camera:"), std::string::npos);
    // There are three presets to turn through, so the mode goes 1, 2, back to 0 and then 1. It is
    // left at 1 so that the refused command below has something to change.
    for (int expected : {1, 2, 0, 1}) {
        Run("togglecamera");
        EXPECT_EQ(engine->GetCameraMode(), expected);
    }
    Run("camera 0");
    EXPECT_EQ(engine->GetCameraMode(), 1) << "no vehicle";

    Vehicle* vehicle = static_cast<Vehicle*>(vehicles->CreatePrivateInstance(server->GetLocalPlayer()));
    ASSERT_NE(vehicle, nullptr);
    // The player's id goes into the top byte of the event's first argument. Processing the event
    // is what ties the two together: the player gets its primary actor, the vehicle its player,
    // and the engine views it.
    NfEventUID primary(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
    primary.SetUID(vehicle->GetUID());
    primary.Process(main.get());
    ASSERT_EQ(server->GetLocalPlayer()->GetPrimaryActor(), vehicle);
    EXPECT_EQ(vehicle->GetPlayer(), server->GetLocalPlayer());
    EXPECT_EQ(engine->GetViewedUID(), vehicle->GetUID()) << "this peer's player views its actor";

    // With a vehicle the same command now works and brings the mode back to 0, so the three
    // toggles below go through 1, 2 and 0.
    Run("camera 0");
    // The numbers are those of the console variables camera1, camera2 and camera0, split into
    // speed and the y and z of the offset.
    const struct {
        int mode;
        float speed;
        float y, z;
    } modes[] = {{1, 0.07f, 0.2f, -0.85f}, {2, 0.7f, 1.8f, -0.75f}, {0, 0.7f, 0.1f, -0.75f}};
    for (const auto& m : modes) {
        Run("togglecamera");
        EXPECT_EQ(engine->GetCameraMode(), m.mode);
        EXPECT_FLOAT_EQ(vehicle->GetCamSpeed(), m.speed) << m.mode;
        EXPECT_FLOAT_EQ(vehicle->GetCamOffset().y, m.y) << m.mode;
        EXPECT_FLOAT_EQ(vehicle->GetCamOffset().z, m.z) << m.mode;
    }
    // Looking back uses the camera_rear preset, whose z is 1.0. As the mode stays 0, switching it
    // off can return to camera0 and its z of -0.75.
    Run("camera_rear true");
    EXPECT_FLOAT_EQ(vehicle->GetCamOffset().z, 1.0f);
    EXPECT_EQ(engine->GetCameraMode(), 0) << "looking back keeps the mode";
    Run("camera_rear false");
    EXPECT_FLOAT_EQ(vehicle->GetCamOffset().z, -0.75f);
    Run("camera 2 0 0 1");
    EXPECT_FLOAT_EQ(vehicle->GetCamSpeed(), 2.0f);
    // One number that is not finite refuses the whole command, so the offset keeps its z of 1 too,
    // as the printed line shows.
    Run("camera 2 0 0 inf");
    EXPECT_FLOAT_EQ(vehicle->GetCamSpeed(), 2.0f) << "not a number to keep";
    Run("camera");
    EXPECT_EQ(LastLine(), "Camera: speed(2.000000) offset( 0.000000, 0.000000, 1.000000 )");
    Run("camera 5");
    EXPECT_EQ(engine->GetCameraMode(), 5) << "a mode without a preset";
}

TEST_F(VoWorldContainer, TheViewMovesFromObjectToObject)
{
    StartMission();
    Thing* first = static_cast<Thing*>(things->CreatePublicInstance(nullptr));
    Thing* second = static_cast<Thing*>(things->CreatePublicInstance(nullptr));
    // Making an instance may already have left letters, such as the "I" of Initialize. Clearing
    // them lets the strings below hold the view changes alone.
    first->calls.clear();
    second->calls.clear();
    engine->SetFirstPersonUID(first->GetUID());
    EXPECT_EQ(first->calls, "F");
    // Each object records a letter: F for first person, C for third person with a camera, T for
    // being released from view. The move must add T to the first and C to the second.
    engine->SetThirdPersonUID(second->GetUID());
    EXPECT_EQ(first->calls, "FT") << "the old object stops being viewed";
    EXPECT_EQ(second->calls, "C");
    EXPECT_FALSE(engine->IsFirstPerson());
    ASSERT_TRUE(main->GetEventRecord().Open("view.rec"));
    Run("firstperson");
    main->GetEventRecord().Close();
    EXPECT_EQ(second->calls, "CF");
    EXPECT_TRUE(engine->IsFirstPerson());
    // The command is recorded as one event without a value, so it changes the view through an
    // event and not by a direct call.
    EXPECT_EQ(ScratchDir::Read("view.rec").size(), size_t(NfEvent::kLength));
    Run("thirdperson");
    EXPECT_EQ(second->calls, "CFC");
    EXPECT_FALSE(engine->IsFirstPerson());
    // An id of 0 means that nothing is viewed. The view was in third person before, so the command
    // that follows really does change the flag.
    engine->SetFirstPersonUID(0);
    EXPECT_EQ(engine->GetViewedUID(), 0u);
    Run("firstperson");
    EXPECT_TRUE(engine->IsFirstPerson()) << "no object: only the flag";
    engine->SetThirdPersonUID(0x01FFFFFFu);
    EXPECT_TRUE(engine->IsFirstPerson()) << "a missing object leaves the flag";
}

TEST_F(VoWorldContainer, AMissingMaterialSampleFallsBackToDefault)
{
    // These addresses are only compared and must never be followed. They just have to differ from
    // each other and from null.
    NfSample* const fakeDefault = reinterpret_cast<NfSample*>(0x1000);
    NfSample* const fakeSteel = reinterpret_cast<NfSample*>(0x2000);
    WorldContainerOpenEngine* open = Open();
    EXPECT_EQ(engine->GetStepSample(0), nullptr) << "no sound: every entry is empty";
    open->m_stepSamples[0] = fakeDefault;
    open->m_stepSamples[1] = fakeSteel;
    // Only entries 0 and 1 are filled. Materials 2 and 15 are valid but empty, and 16 and -1 lie
    // outside the table. All four must come back as entry 0 without reading beyond the table.
    const struct {
        EK_MAT material;
        NfSample* want;
    } cases[] = {{1, fakeSteel}, {2, fakeDefault}, {16, fakeDefault}, {-1, fakeDefault}, {15, fakeDefault}};
    for (const auto& c : cases)
        EXPECT_EQ(engine->GetStepSample(c.material), c.want) << c.material;
    // These tables are separate from the step samples and their own default is empty, so the
    // fallback also ends in null.
    EXPECT_EQ(engine->GetBulletHitSample(3), nullptr);
    EXPECT_EQ(engine->GetMetalHitSample(99), nullptr);
    // The made-up pointers are taken out again before the engine ends, so that its cleanup cannot
    // come upon them.
    open->m_stepSamples[0] = open->m_stepSamples[1] = nullptr;
    EXPECT_STREQ(NfEngine::kMaterialNames[0], "Default");
    EXPECT_STREQ(NfEngine::kMaterialNames[15], "Water");
}

TEST_F(VoWorldContainer, APeerNamesOnlyItsOwnActorAsItsPlayersActor)
{
    Vehicle* mine = static_cast<Vehicle*>(vehicles->CreatePrivateInstance(server->GetLocalPlayer()));
    NfEventUID claim(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
    claim.SetUID(mine->GetUID());
    // The event names the local player and the player's own vehicle, so the sender is the one
    // thing wrong with it.
    claim.SetSender(0x2A000000u); // another peer's player
    claim.Process(main.get());
    // Neither side may be changed by the refused claim. The vehicle has no player although it was
    // made for one, since that link comes only with an accepted event.
    EXPECT_EQ(server->GetLocalPlayer()->GetPrimaryActor(), nullptr);
    EXPECT_EQ(mine->GetPlayer(), nullptr);
    delete mine;
}
