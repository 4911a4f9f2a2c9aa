// The aircraft in the demo house: its box and body, weapons, engine states,
// fuel, walls, the death sequence, and what it takes from peers.
#include "AircraftTestKit.h"

#include "voengine/core/event/NfEventIntStr.h"
#include "types/aircraft/AirCraftSticker.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/objects/weapons/VoWeapon.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using aircrafttest::House;

// The same step in two units: Tick takes whole milliseconds, RefreshVehicle takes seconds. The two
// must stay equal, because tests drive the aircraft with one and convert tick counts to time with
// the other.
constexpr int kAirCraftVehicleStepMs = 12;
constexpr float kAirCraftVehicleStep = 0.012f;

// Counts console lines that contain the text, not occurrences: a line holding it twice adds one.
// The count covers the whole console so far, so checks made at different points of a test build on
// each other.
int CountLines(NfMain* main, const std::string& text)
{
    int n = 0;
    for (const std::string& line : coretest::ConsoleLines(main->GetConsole()))
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

// An effect type that counts the instances made of it (the explosions).
class CountedEffect : public NfType {
public:
    CountedEffect(NfDatabase* database, const char* name) : NfType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
    }
    // Counts at creation, so an explosion is still counted after its instance has gone.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        ++made;
        return new Effect(heap, main, this);
    }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
    int made = 0;

private:
    class Effect : public NfTypeInstance {
    public:
        Effect(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type) {}
        void Refresh(int64_t) override {}
    };
};

class AirCraftInHouse : public ::testing::Test {
protected:
    // A failed ASSERT inside Open only returns from Open. Because it is a fatal failure during
    // SetUp, gtest then skips the test body, so the tests can use the house without checking it.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(house.Open()); }
    House house;
};

TEST_F(AirCraftInHouse, TheBodyIsAFixedDiamondWithThreeMassElements)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    const EkRigidBody& body = a->GetRigidBody();
    // This is 131.25, not the 150 that the flight model tests use as the mass for lift and weight.
    EXPECT_FLOAT_EQ(float(body.mass), 0.875f * 150.0f);
    EXPECT_EQ(body.angularDamping, 6.0f);
    const PhOBB box = a->GetBody();
    EXPECT_FLOAT_EQ(box.extents.x, 0.25f);
    EXPECT_FLOAT_EQ(box.extents.y, 0.06f);
    EXPECT_FLOAT_EQ(box.extents.z, 0.25f);
    // The start null looks along +z: the box's axes are turned 45 degrees.
    EXPECT_NEAR(box.axes.row0.x, std::cos(0.7853982f), 1e-5f);
    // 0.7853982 is a quarter of pi, so row0 is about (0.707, 0, -0.707). With equal x and z
    // extents, a corner of the box points ahead instead of a side.
    EXPECT_NEAR(box.axes.row0.z, -std::sin(0.7853982f), 1e-5f);
    EXPECT_NEAR(box.axes.row1.y, 1.0f, 1e-6f);
    EXPECT_EQ(box.room, a->GetRoom());
    EXPECT_TRUE(a->IsInitialized());
    // Compares presence only: the speed counter must exist exactly when the type has a digits
    // display, so the check holds for data with or without one.
    EXPECT_EQ(a->GetCounter(AirCraftVehicle::kCounterSpeed) != nullptr,
              a->GetAirCraftType()->GetHud(VoVehicleType::kDigits) != nullptr);
}

TEST_F(AirCraftInHouse, InitializeRunsOnceAndWithoutAMachineGunTypeAttacksFail)
{
    AirCraftVehicle* a = house.Spawn("AcBf109", "start2");
    ASSERT_NE(a, nullptr);
    // Spawn already returns an initialized aircraft, as the test above checks, so both of these
    // calls are repeats and must change nothing.
    a->Initialize();
    a->Initialize();
    int weapons = 0;
    for (VoWeapon* w = a->GetFirstWeapon(); w; w = w->GetNextWeapon())
        ++weapons;
    EXPECT_EQ(weapons, 0) << "no weapon plug-in in this data root";
    EXPECT_FALSE(a->Attack(a->GetPrimaryWeapon(), true));
    EXPECT_EQ(a->GetTechLevel(), 0.0f);
    EXPECT_EQ(a->GetMaxTechLevel(), 0.0f);
}

TEST_F(AirCraftInHouse, TheEngineStartsOverFourSecondsAndStopsWhenThePowerIsGone)
{
    AirCraftVehicle* a = house.Spawn("AcFw190", "start2");
    ASSERT_NE(a, nullptr);
    house.Control(a, EVENT_THRUST_SET, 255);
    int startedAt = -1, runningAt = -1;
    // At most 800 ticks, or 9.6 s. If the engine never runs, runningAt stays -1 and the assertions
    // below fail instead of the loop hanging.
    for (int tick = 0; tick < 800 && runningAt < 0; ++tick) {
        a->Tick(kAirCraftVehicleStepMs);
        if (startedAt < 0 && a->IsEngineStarting())
            startedAt = tick;
        if (a->IsEngineRunning())
            runningAt = tick;
    }
    ASSERT_GE(startedAt, 0);
    ASSERT_GT(runningAt, startedAt);
    // Sound steps run every fifth tick: the start sound plays a little over
    // four seconds.
    EXPECT_GE((runningAt - startedAt) * kAirCraftVehicleStep, 4.0f);
    // The upper bound is 4.072 s: five ticks of waiting for the next sound step and one tick to
    // spare.
    EXPECT_LE((runningAt - startedAt) * kAirCraftVehicleStep, 4.0f + 6 * kAirCraftVehicleStep);
    EXPECT_FALSE(a->IsEngineStarting());
}

TEST_F(AirCraftInHouse, AnEmptyTankHoldsTheThrottleAtAThirdAndBlinksTheLamp)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    a->SetFuel(0.0f);
    // The first argument is the throttle and the second its rate of change. The single refresh
    // that follows must pull the full throttle down to 0.3.
    a->SetControls(1.0f, 0.0f, 0.0f, 0.0f);
    a->RefreshVehicle(kAirCraftVehicleStep);
    EXPECT_FLOAT_EQ(a->GetThrottle(), 0.3f);
    EXPECT_EQ(a->GetFuel(), 0.0f) << "never below empty";
    std::vector<unsigned> colours;
    for (int i = 0; i < 40; ++i) {
        a->RefreshVehicle(kAirCraftVehicleStep);
        colours.push_back(a->GetLampColour());
    }
    for (unsigned c : colours) {
        // The top two bytes, the second of them red, stay full while green and blue move together,
        // so the lamp fades between white and red. Comparing the smallest and largest colour below
        // then proves that it changes, without fixing the rhythm.
        EXPECT_EQ(c & 0xFFFF0000u, 0xFFFF0000u) << std::hex << c;
        EXPECT_EQ((c >> 8) & 0xFF, c & 0xFF) << "green and blue alike";
    }
    EXPECT_NE(*std::min_element(colours.begin(), colours.end()), *std::max_element(colours.begin(), colours.end()));

    a->SetFuel(50.0f);
    // The empty tank has pulled the throttle down, so it is set to full again. The 0.002 used per
    // refresh below is the amount at full throttle.
    a->SetControls(1.0f, 0.0f, 0.0f, 0.0f);
    a->RefreshVehicle(kAirCraftVehicleStep);
    EXPECT_EQ(a->GetLampColour(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(a->GetFuel(), 50.0f - 0.002f);
    // A badly damaged aircraft leaks.
    a->SetHealth(75.0f * 0.15f);
    a->RefreshVehicle(kAirCraftVehicleStep);
    // Two refreshes burn 0.004. At a health share of 0.15 the leak adds (1 - 0.5) * 0.002 = 0.001,
    // leaving 49.995. The leak term falls to zero at a share of 0.3.
    EXPECT_NEAR(a->GetFuel(), 50.0f - 0.004f - (1.0f - 3.3333333f * 0.15f) * 0.002f, 1e-5f);
}

TEST_F(AirCraftInHouse, ComputerPilotsUseNoFuel)
{
    // With false, Spawn sends no activation for the local player, so the computer can take the
    // aircraft over without meeting the rule for players' aircraft.
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2", false);
    ASSERT_NE(a, nullptr);
    house.Control(a, EVENT_AI_ACTIVATE, 0);
    ASSERT_TRUE(a->IsAIStateSet());
    a->SetFuel(10.0f);
    a->SetControls(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 100; ++i)
        a->RefreshVehicle(kAirCraftVehicleStep);
    // An exact comparison is right here, since nothing at all may be subtracted. A player's
    // aircraft would burn about 0.2 in these 100 refreshes.
    EXPECT_EQ(a->GetFuel(), 10.0f);
}

TEST_F(AirCraftInHouse, AWallTouchCostsAtMostOneHealthAndNeverHeals)
{
    // Head-on into the hall's far wall at several speeds: a soft touch
    // costs nothing, a hard one at most 1.0 per contact.
    for (float speed : {1.0f, 1.6f, 2.5f, 6.0f}) {
        SCOPED_TRACE(speed);
        AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
        ASSERT_NE(a, nullptr);
        NfEventCoord3d at(a->GetUID(), EVENT_SETPOS);
        at.SetValue(EkCoord3d(12.0f, 2.0f, 22.5f)); // beside the kitchen window
        at.Process(house.main.get());
        NfEventCoord3d v(a->GetUID(), EVENT_SETSPEED);
        v.SetValue(EkCoord3d(0.0f, 0.0f, speed));
        v.Process(house.main.get());
        float health = a->GetHealth();
        const float start = health;
        for (int tick = 0; tick < 150; ++tick) {
            a->Tick(kAirCraftVehicleStepMs);
            // health holds the value of the previous tick, so these two checks limit the change
            // within one tick: no gain, and a loss of 1.0 at the most.
            EXPECT_LE(a->GetHealth(), health) << "tick " << tick;
            EXPECT_GE(a->GetHealth(), health - 1.0f) << "tick " << tick;
            health = a->GetHealth();
            ASSERT_LT(a->GetPos().z, 24.0f) << "through the wall at tick " << tick;
        }
        // Until it has stopped, each test of the body against the wall is a
        // contact: a few at most.
        EXPECT_GT(a->GetHealth(), start - 4.0f);
        // Only the fastest run has to do damage. Slower ones may end unhurt, so they are held only
        // to the limits above.
        if (speed >= 6.0f) {
            EXPECT_LT(a->GetHealth(), start) << "a hard hit costs something";
            EXPECT_LT(a->GetThrustMultiplier(), 1.0f);
        }
        // Removes this aircraft before the next speed is tried, so that the next one does not
        // share the flight path with it.
        delete a;
    }
}

TEST_F(AirCraftInHouse, ADeadAircraftExplodesOnceWhenItReachesTheFloor)
{
    // The type must be in the database under this name before the aircraft dies, because the
    // explosion is counted through it.
    auto* explosions = new CountedEffect(house.database, "FxExplosionAnim");
    ASSERT_TRUE(house.database->Sync());
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    a->SetHealth(-5.0f);
    int tick = 0;
    // 1250 ticks of 12 ms are 15 s, about the time after which the next test sees the death timer
    // alone set off the explosion. Here the floor has to do it first.
    for (; tick < 1250 && !a->HasExploded(); ++tick)
        a->Tick(kAirCraftVehicleStepMs);
    ASSERT_TRUE(a->HasExploded()) << "within 15 s";
    EXPECT_LE(tick * kAirCraftVehicleStep, 15.0f);
    EXPECT_EQ(explosions->made, 1);
    // Lying dead on the floor: the crash and the ground rule both see it
    // on every later tick, and nothing more explodes.
    for (int i = 0; i < 200; ++i) {
        a->RefreshVehicle(kAirCraftVehicleStep);
        // An aircraft at rest for two seconds gets no forces, not even gravity, so it is pushed
        // down by hand on each round to keep it striking the floor.
        NfEventCoord3d nudge(a->GetUID(), EVENT_SETSPEED);
        nudge.SetValue(EkCoord3d(0.0f, -1.0f, 0.5f));
        nudge.Process(house.main.get());
        a->Tick(kAirCraftVehicleStepMs);
    }
    EXPECT_EQ(explosions->made, 1);
}

TEST_F(AirCraftInHouse, ADeadAircraftInTheAirExplodesAfterFifteenSeconds)
{
    auto* explosions = new CountedEffect(house.database, "FxExplosionAnim");
    ASSERT_TRUE(house.database->Sync());
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    a->SetHealth(-1.0f);
    // Refreshed without physics it never touches the floor.
    const float dt = 0.5f;
    // Thirty steps of 0.5 add up to exactly 15 in floating point, which lets the dead time be
    // compared with EXPECT_EQ and the limit be tested from both sides.
    for (int i = 0; i < 30; ++i)
        a->RefreshVehicle(dt);
    EXPECT_EQ(a->GetDeadTime(), 15.0f);
    EXPECT_EQ(explosions->made, 0) << "15 s exactly is not past the limit";
    a->RefreshVehicle(0.01f);
    EXPECT_EQ(explosions->made, 1);
    a->RefreshVehicle(dt);
    EXPECT_EQ(explosions->made, 1);
}

TEST_F(AirCraftInHouse, AStickerNameFromAPeerIsCheckedAndABadOneKeepsTheSlot)
{
    AirCraftVehicle* a = house.Spawn("ZeDareziz", "start2");
    ASSERT_NE(a, nullptr);
    const std::string longest(31, 'a'), tooLong(32, 'a');
    // The cases run in order on one aircraft and build on each other. Slot 0 keeps "star" through
    // every refused name, while slot 2 goes from the 31-letter name to "shark_mouth". Slots 3 and
    // -1 lie outside the valid 0 to 2.
    struct Case {
        int slot;
        std::string name;
        bool taken;
    } cases[] = {
        {0, "star", true},     {1, "checker", true}, {2, longest, true},   {0, tooLong, false},
        {0, "..\\..\\x", false}, {0, "a/b", false},  {0, "", false},       {1, "sk ull", false},
        {3, "skull", false},   {-1, "skull", false}, {2, "shark_mouth", true},
    };
    std::string kept[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->SetSticker(c.slot, c.name.c_str());
        // Only accepted cases index kept, so the slots -1 and 3 never reach the array.
        if (c.taken)
            kept[c.slot] = c.name;
        // All three slots are compared after each call, so a refused name that landed in another
        // slot would show up too.
        for (int s = 0; s < 3; ++s) {
            AirCraftSticker* st = a->GetSticker(s);
            EXPECT_EQ(st ? std::string(st->GetName()) : std::string(), kept[s]) << "slot " << s;
        }
    }
    // Seven of the calls above are refused, yet there is a single line, so repeated bad names do
    // not fill the console.
    EXPECT_EQ(CountLines(house.main.get(), "sticker name refused"), 1) << "logged once";
    EXPECT_TRUE(a->GetSticker(0)->HasTexture()) << "the sample sticker is in the user folder";

    // The same through the event a peer sends.
    NfEventIntStr e(a->GetUID(), EVENT_ACTOR_SETSTICKER);
    // The integer carries the slot and the string the name. Slot 0 holds "star" at this point, and
    // that must survive.
    e.SetValue(0);
    e.SetString("..\\evil");
    e.Process(house.main.get());
    EXPECT_STREQ(a->GetSticker(0)->GetName(), "star");
}

TEST_F(AirCraftInHouse, APeerCannotHandAPlayersAircraftToTheComputer)
{
    AirCraftVehicle* a = house.Spawn("AcBf109", "start2");
    ASSERT_NE(a, nullptr);
    const unsigned local = house.server->GetLocalPlayer()->GetID();
    NfEventInteger fromPeer(a->GetUID(), EVENT_AI_ACTIVATE);
    // The sender's top byte is the player's ID, so this event comes from a player other than the
    // local one.
    fromPeer.SetSender((local + 1) << 24);
    fromPeer.Process(house.main.get());
    EXPECT_FALSE(a->IsAIStateSet());
    EXPECT_EQ(CountLines(house.main.get(), "AI activation from peer"), 1);
    // The refusal must come before the warning is printed. This has to be checked here, since the
    // player's own command below adds that line.
    EXPECT_EQ(CountLines(house.main.get(), "Someone activated AI"), 0);

    // The player's own "ai" command still works, with its warning.
    NfEventInteger own(a->GetUID(), EVENT_AI_ACTIVATE);
    own.Process(house.main.get());
    EXPECT_TRUE(a->IsAIStateSet());
    EXPECT_EQ(CountLines(house.main.get(), "*** Warning: Someone activated AI on player!!"), 1);

    // A computer-flown aircraft takes it from the host's mission as ever.
    AirCraftVehicle* b = house.Spawn("AcBf109", "start3", false);
    ASSERT_NE(b, nullptr);
    NfEventInteger mission(b->GetUID(), EVENT_AI_ACTIVATE);
    mission.SetSender(0xFE000000u);
    mission.Process(house.main.get());
    EXPECT_TRUE(b->IsAIStateSet());
}

TEST_F(AirCraftInHouse, WithoutWeaponsNothingIsSelectedOrFired)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    a->SelectWeapon(nullptr);
    EXPECT_EQ(a->GetSelectedWeaponPtr(), nullptr);
    // A null weapon has to be refused for both values of the flag, not only when an attack begins.
    EXPECT_FALSE(a->Attack(nullptr, true));
    EXPECT_FALSE(a->Attack(nullptr, false));
}

} // namespace
