/*
 * Checks what each pickup type does to the one who touches it. Most tests make a fresh vehicle and
 * a fresh pickup, call OnPickedUp directly and compare the vehicle, its weapons and the local
 * player's statistics with a table of expected values. The repair zone is instead placed in a room
 * with the vehicle and stepped through Update, so that it has to find the vehicle itself. The
 * player, the mission's messages and the types last for a whole test, so loops must reset them or
 * compare differences, while vehicles and pickups are deleted after each round.
 */
#include "PickupTypesKit.h"

#include "types/pickups/PuRepairZone.h"
#include "voengine/core/event/NfEventString.h"

#include <functional>

namespace {

using putest::Codes;
using putest::Vehicle;

// What one touch left behind, on the vehicle, its weapon and its player.
struct Outcome {
    // The defaults describe a vehicle that nothing has happened to: health 30 and fuel 40 are what
    // Fly sets. A case therefore names only what its pickup changes, and anything it leaves out is
    // checked to be untouched.
    bool taken = false;
    float health = 30.0f;
    float fuel = 40.0f;
    int keys = 0;
    // Tech level in whole tenths, so it compares exactly: PuStar adds 1 (0.1 of a level) and
    // PuStar10 adds 10 (a full level).
    int techTimesTen = 0;
    float stars = 0.0f;
    float crosses = 0.0f;
    int glue = 0;
    int paint = 0;
    int plans = 0;
    int kits = 0;
    int bombAmmo = 0;
    std::string given;
    int messages = 0;
    std::string message;
    std::vector<uint32_t> codes; // what reached the vehicle
};

using PickupRows = putest::Fixture;

// A vehicle at health 30 of 100 and fuel 40 of 100, carrying a bomb (7
// rounds a pickup) and no key, touches one pickup of every type.
TEST_F(PickupRows, EveryTypeOnAVehicle)
{
    // The function edits a fresh Outcome into the expected one.
    struct Case {
        const char* type;
        std::function<void(Outcome&)> expect;
    };
    // The order must be that of kPuRows. PuAmmo gives the bomb 10 rounds of its own reckoning,
    // while PuBomb gives the weapon's own pickup amount, 7. The other weapon pickups find no
    // weapon of their kind on the vehicle, so they send EVENT_WEAPON_GIVE with the weapon's name.
    const Case cases[] = {
        {"PuAmmo", [](Outcome& o) { o.taken = true, o.bombAmmo = 10; }},
        {"PuRepairs", [](Outcome& o) { o.taken = true, o.health = 80.0f, o.codes = {EVENT_HEALTH_SET}; }},
        {"PuFuel", [](Outcome& o) { o.taken = true, o.fuel = 90.0f, o.codes = {EVENT_APPLYFUEL}; }},
        {"PuRepairZone",
         [](Outcome& o) {
             // One touch of the zone is worth one step, a twentieth of a second: 2 health a second
             // gives 0.1, and 100 fuel a second gives 5. The zone is not used up, so taken stays
             // false.
             o.health = 30.1f, o.fuel = 45.0f;
             o.codes = {EVENT_APPLYHEALTH, EVENT_HEALTH_SET, EVENT_APPLYFUEL};
         }},
        {"PuStar", [](Outcome& o) { o.taken = true, o.techTimesTen = 1, o.stars = 0.1f, o.codes = {EVENT_WEAPON_ADDTECHLEVEL}; }},
        {"PuStar10", [](Outcome& o) { o.taken = true, o.techTimesTen = 10, o.stars = 1.0f, o.codes = {EVENT_WEAPON_ADDTECHLEVEL}; }},
        {"PuCross", [](Outcome& o) { o.taken = true, o.techTimesTen = 1, o.crosses = 0.1f, o.codes = {EVENT_WEAPON_ADDTECHLEVEL}; }},
        {"PuCross10", [](Outcome& o) { o.taken = true, o.techTimesTen = 10, o.crosses = 1.0f, o.codes = {EVENT_WEAPON_ADDTECHLEVEL}; }},
        {"PuKeyBlue", [](Outcome& o) { o.taken = true, o.keys = 1 << VOKEY_BLUE, o.codes = {EVENT_GIVEKEY}; }},
        {"PuKeyGreen", [](Outcome& o) { o.taken = true, o.keys = 1 << VOKEY_GREEN, o.codes = {EVENT_GIVEKEY}; }},
        {"PuKeyBrown", [](Outcome& o) { o.taken = true, o.keys = 1 << VOKEY_BROWN, o.codes = {EVENT_GIVEKEY}; }},
        {"PuKeyPink", [](Outcome& o) { o.taken = true, o.keys = 1 << VOKEY_PINK, o.codes = {EVENT_GIVEKEY}; }},
        {"PuKeyWhite", [](Outcome& o) { o.taken = true, o.keys = 1 << VOKEY_WHITE, o.codes = {EVENT_GIVEKEY}; }},
        {"PuKeyYellow", [](Outcome& o) { o.taken = true, o.keys = 1 << VOKEY_YELLOW, o.codes = {EVENT_GIVEKEY}; }},
        {"PuPaint", [](Outcome& o) { o.taken = true, o.health = 40.0f, o.paint = 1, o.messages = 1, o.message = "Paint", o.codes = {EVENT_HEALTH_SET}; }},
        {"PuKit", [](Outcome& o) { o.taken = true, o.kits = 1, o.messages = 1, o.message = "Kit"; }},
        {"PuGlue", [](Outcome& o) { o.taken = true, o.health = 40.0f, o.glue = 1, o.messages = 1, o.message = "Glue", o.codes = {EVENT_HEALTH_SET}; }},
        {"PuPlans", [](Outcome& o) { o.taken = true, o.plans = 1, o.messages = 1, o.message = "Plans"; }},
        {"PuSchem", [](Outcome& o) { o.taken = true, o.plans = 1, o.messages = 1, o.message = "Schematics"; }},
        {"PuABomb", [](Outcome& o) { o.taken = true, o.given = "ABomb", o.codes = {EVENT_WEAPON_GIVE}; }},
        {"PuBomb", [](Outcome& o) { o.taken = true, o.bombAmmo = 7; }},
        {"PuCannon", [](Outcome& o) { o.taken = true, o.given = "Cannon", o.codes = {EVENT_WEAPON_GIVE}; }},
        {"PuHMissile", [](Outcome& o) { o.taken = true, o.given = "Missile", o.codes = {EVENT_WEAPON_GIVE}; }},
        {"PuParamine", [](Outcome& o) { o.taken = true, o.given = "Paramine", o.codes = {EVENT_WEAPON_GIVE}; }},
        {"PuParticlebeam", [](Outcome& o) { o.taken = true, o.given = "Particlebeam", o.codes = {EVENT_WEAPON_GIVE}; }},
        {"PuRocket", [](Outcome& o) { o.taken = true, o.given = "Rocket", o.codes = {EVENT_WEAPON_GIVE}; }},
        {"PuTeslacoil", [](Outcome& o) { o.taken = true, o.given = "Teslacoil", o.codes = {EVENT_WEAPON_GIVE}; }},
        {"PuSpawn", [](Outcome&) {}},
    };
    // Fatal, because the loop indexes both tables with the same i.
    ASSERT_EQ(int(sizeof cases / sizeof cases[0]), kPuRowCount);
    // Without the table the collectibles would show dashes instead of the names expected above.
    LoadTexts();
    for (int i = 0; i < kPuRowCount; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        ASSERT_STREQ(c.type, kPuRows[i].name) << "one case per type, in the plug-in's order";
        Vehicle* v = Fly();
        // Every vehicle carries the bomb, also for pickups that have nothing to do with it, so
        // that an unwanted refill shows up as well.
        putest::Gun* bomb = Arm(v, "WpBomb");
        // The statistics belong to the player, who outlives the vehicle; without the reset the
        // tallies of earlier types would add up.
        Stats() = NfPlayer::Stats();
        const int messagesBefore = Messages();
        PuPickup* p = Make(c.type);
        ASSERT_NE(p, nullptr);
        // Setting up the vehicle and its weapon may already have sent it events; only those of the
        // touch are to be compared.
        v->events.clear();

        Outcome got;
        got.taken = p->OnPickedUp(v);
        got.health = v->GetHealth();
        got.fuel = v->GetFuel();
        got.keys = v->KeyMask();
        got.techTimesTen = v->GetTechLevelTimesTen();
        got.stars = Stats().starTally;
        got.crosses = Stats().crossTally;
        got.glue = Stats().glue;
        got.paint = Stats().paint;
        got.plans = Stats().plans;
        got.kits = Stats().kits;
        got.bombAmmo = bomb->GetAmmo();
        // The mission keeps the messages of earlier types, so only the difference counts, and the
        // newest text is read only if this touch added one.
        got.messages = Messages() - messagesBefore;
        if (got.messages)
            got.message = NewestMessage();
        // The codes are compared as a list, so their order and repeats count, not just which
        // events came.
        got.codes = Codes(v->events);
        for (NfEvent& e : v->events)
            if (e.GetType() == EVENT_WEAPON_GIVE)
                got.given = e.As<NfEventString>()->GetString();

        Outcome want;
        c.expect(want);
        EXPECT_EQ(got.taken, want.taken);
        EXPECT_NEAR(got.health, want.health, 1e-4f);
        EXPECT_NEAR(got.fuel, want.fuel, 1e-4f);
        EXPECT_EQ(got.keys, want.keys);
        EXPECT_EQ(got.techTimesTen, want.techTimesTen);
        EXPECT_FLOAT_EQ(got.stars, want.stars);
        EXPECT_FLOAT_EQ(got.crosses, want.crosses);
        EXPECT_EQ(got.glue, want.glue);
        EXPECT_EQ(got.paint, want.paint);
        EXPECT_EQ(got.plans, want.plans);
        EXPECT_EQ(got.kits, want.kits);
        EXPECT_EQ(got.bombAmmo, want.bombAmmo);
        EXPECT_EQ(got.given, want.given);
        EXPECT_EQ(got.messages, want.messages);
        EXPECT_EQ(got.message, want.message);
        EXPECT_EQ(got.codes, want.codes);
        EXPECT_EQ(p->IsImportant(), kPuRows[i].important);
        // Radius and downward acceleration are the same for every type, the invisible ones
        // included.
        EXPECT_FLOAT_EQ(p->GetRadius(), 0.8f);
        EXPECT_FLOAT_EQ(p->GetAccel().y, -9.82f);
        delete p;
        delete v;
    }
}

// Something that is no vehicle takes nothing but ammunition (which gives it
// nothing), and is shown no message and healed by nothing: otherwise it
// would be at every step it stays on the item.
TEST_F(PickupRows, SomethingThatIsNoVehicleTakesOnlyAmmunition)
{
    auto* walkerType = new putest::WalkerType(game.database);
    walkerType->ObtainID();
    auto* walker = static_cast<putest::Walker*>(walkerType->CreatePrivateInstance(nullptr));
    ASSERT_NE(walker, nullptr);
    const int messagesBefore = Messages();
    for (int i = 0; i < kPuRowCount; ++i) {
        SCOPED_TRACE(kPuRows[i].name);
        PuPickup* p = Make(kPuRows[i].name);
        ASSERT_NE(p, nullptr);
        // Touched several times in a row, as an actor standing on the item would be, since a
        // refusal has to hold at every step.
        for (int step = 0; step < 3; ++step)
            EXPECT_EQ(p->OnPickedUp(walker), kPuRows[i].kind == PuKind::kAmmo);
        delete p;
    }
    EXPECT_EQ(Messages(), messagesBefore);
    EXPECT_TRUE(walker->events.empty());
    // These are the local player's statistics, which must not move for an actor that is not a
    // vehicle.
    EXPECT_EQ(Stats().paint + Stats().glue + Stats().kits + Stats().plans, 0);
    delete walker;
}

TEST_F(PickupRows, CollectiblesShowTheirLanguageEntryOrDashes)
{
    Vehicle* v = Fly();
    PuPickup* p = Make("PuKit");
    ASSERT_TRUE(p->OnPickedUp(v));
    ASSERT_NE(game.mission->GetMessages(), nullptr);
    // LoadTexts is deliberately not called in this test, so the lookup finds no entry and the
    // dashes take its place.
    EXPECT_STREQ(game.mission->GetMessages()->GetMessageA(), "---------") << "no language table";
    EXPECT_EQ(game.mission->GetMessages()->GetKind(), NFMESSAGE_HUD);
    EXPECT_FLOAT_EQ(game.mission->GetMessages()->GetDuration(), 7.0f);
    delete p;
    delete v;
}

// The edges of what each refill takes: the last value that gives and the
// first that leaves the pickup in place.
TEST_F(PickupRows, RefillsStopAtTheMaximum)
{
    // One touch with the state before it and after it; keys is a bit mask of the keys already
    // held, with bit k for key k.
    struct Case {
        const char* type;
        float health, maxHealth, fuel;
        int keys;
        bool taken;
        float healthAfter, fuelAfter;
    };
    // Repairs and fuel add 50 and stop at the maximum: health 70 would reach 120 and ends at 100,
    // and 99.5 still uses up the pickup, while exactly 100 leaves it. Glue adds 10 but is a
    // collectible, so it is taken even at full health. A key is refused only if that same colour
    // is held.
    const Case cases[] = {
        {"PuRepairs", 100.0f, 100.0f, 40.0f, 0, false, 100.0f, 40.0f},
        {"PuRepairs", 30.0f, 100.0f, 40.0f, 0, true, 80.0f, 40.0f},
        {"PuRepairs", 70.0f, 100.0f, 40.0f, 0, true, 100.0f, 40.0f},
        {"PuRepairs", 99.5f, 100.0f, 40.0f, 0, true, 100.0f, 40.0f},
        {"PuFuel", 30.0f, 100.0f, 100.0f, 0, false, 30.0f, 100.0f},
        {"PuFuel", 30.0f, 100.0f, 99.0f, 0, true, 30.0f, 100.0f},
        {"PuFuel", 30.0f, 100.0f, 0.0f, 0, true, 30.0f, 50.0f},
        {"PuGlue", 95.0f, 100.0f, 40.0f, 0, true, 100.0f, 40.0f},
        {"PuGlue", 100.0f, 100.0f, 40.0f, 0, true, 100.0f, 40.0f},
        {"PuKeyBlue", 30.0f, 100.0f, 40.0f, 1 << VOKEY_BLUE, false, 30.0f, 40.0f},
        {"PuKeyBlue", 30.0f, 100.0f, 40.0f, 1 << VOKEY_GREEN, true, 30.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at health " + std::to_string(c.health) + " fuel " +
                     std::to_string(c.fuel));
        Vehicle* v = Fly();
        v->SetHealth(c.health);
        v->SetMaxHealth(c.maxHealth);
        v->SetFuel(c.fuel);
        // Turns the mask back into single keys, the reverse of KeyMask.
        for (int k = 0; k < VOKEY_COUNT; ++k)
            if (c.keys & (1 << k))
                v->GiveKey(k);
        PuPickup* p = Make(c.type);
        EXPECT_EQ(p->OnPickedUp(v), c.taken);
        EXPECT_FLOAT_EQ(v->GetHealth(), c.healthAfter);
        EXPECT_FLOAT_EQ(v->GetFuel(), c.fuelAfter);
        // The events were not cleared after the setup, so the key's own event is looked for at the
        // end of the list.
        if (std::string(c.type) == "PuKeyBlue" && c.taken) {
            ASSERT_FALSE(v->events.empty());
            EXPECT_EQ(v->events.back().As<NfEventInteger>()->GetValue(), VOKEY_BLUE);
        }
        delete p;
        delete v;
    }
}

TEST_F(PickupRows, AmmunitionFillsEveryWeaponOfAKnownKind)
{
    Vehicle* v = Fly();
    // Rounds that one PuAmmo gives, by the name of the weapon's type. Each Gun reports 7 as its
    // pickup amount and has room for 100000, so these numbers can come neither from the weapon nor
    // from a limit.
    const std::pair<const char*, int> refills[] = {
        {"WpBomb", 10},    {"WpCannon", 13},        {"WpMGun", 250},  {"WpRocket", 15}, {"WpTeslacoil", 25},
        {"WpParticleBeam", 25}, {"WpParaMine", 10}, {"WpMissile", 5}, {"WpABomb", 2},
    };
    std::vector<putest::Gun*> guns;
    for (const auto& r : refills)
        guns.push_back(Arm(v, r.first));
    // Its name is in no entry of the table, and it hangs on the same vehicle as the known ones.
    putest::Gun* other = Arm(v, "WpWaterPistol");
    PuPickup* p = Make("PuAmmo");
    EXPECT_TRUE(p->OnPickedUp(v));
    for (size_t i = 0; i < guns.size(); ++i)
        EXPECT_EQ(guns[i]->GetAmmo(), refills[i].second) << refills[i].first;
    EXPECT_EQ(other->GetAmmo(), 0) << "an unknown weapon gets nothing";
    delete p;
    delete v;
}

// The zone heals 2 a second up to the vehicle's own maximum (not a fixed
// 100) and fills a tank in a second, while the vehicle stays on it.
TEST_F(PickupRows, RepairZoneHealsUpToTheVehiclesMaximum)
{
    struct Case {
        const char* name;
        float health, maxHealth;
        int steps;
        float healthAfter;
    };
    // Twenty steps make one second, at 0.1 health each: 50 becomes 52. From 74.95 the first step
    // would pass 75 and is cut there, and 120 of 150 goes on to 122, which a fixed limit of 100
    // would prevent.
    const Case cases[] = {
        {"one second at 50 of 100", 50.0f, 100.0f, 20, 52.0f},
        {"a weak aircraft near its maximum", 74.95f, 75.0f, 20, 75.0f},
        {"a weak aircraft at its maximum", 75.0f, 75.0f, 20, 75.0f},
        {"a sturdy one past 100", 120.0f, 150.0f, 20, 122.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vehicle* v = Fly();
        v->SetHealth(c.health);
        v->SetMaxHealth(c.maxHealth);
        // An empty tank, so that twenty steps of 5 fill it exactly.
        v->SetFuel(0.0f);
        // The vehicle stands 0.2 from where the zone is put, well inside the pickup radius of 0.8,
        // and in the same room.
        Board(v, EkCoord3d(0.0f, 1.0f, 0.0f));
        PuPickup* zone = Make("PuRepairZone");
        NfEventCoord3d pos(zone->GetUID(), EVENT_SETPOS);
        pos.SetValue(EkCoord3d(0.2f, 1.0f, 0.0f));
        game.Send(pos);
        NfEventInteger room(zone->GetUID(), EVENT_SETROOM);
        room.SetValue(game.roomA->GetRoomId());
        game.Send(room);
        NfEvent stop(zone->GetUID(), EVENT_DEACTIVATE);
        game.Send(stop);
        // Goes through Update and not OnPickedUp, so the zone's own search for the vehicle is
        // tested too.
        for (int i = 0; i < c.steps; ++i)
            zone->Update(VoPickup::kStep);
        EXPECT_NEAR(v->GetHealth(), c.healthAfter, 1e-3f);
        EXPECT_FLOAT_EQ(v->GetFuel(), 100.0f) << "a full tank in a second";
        EXPECT_TRUE(zone->IsKeepAlive()) << "never taken";
        delete zone;
        delete v;
    }
}

TEST_F(PickupRows, WeaponPickupsLoadTheirWeaponFirst)
{
    putest::GunType* rocket = new putest::GunType(game.database, "WpRocket");
    Verify(rocket);
    // Verifying the type must not load it, or the count of 1 below would prove nothing about the
    // pickup.
    ASSERT_EQ(rocket->loads, 0);
    PuPickup* p = Make("PuRocket");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rocket->loads, 1);
    // Without its weapon type the pickup still exists; taking it asks for
    // the weapon by name.
    PuPickup* q = Make("PuTeslacoil");
    EXPECT_NE(q, nullptr);
    delete p;
    delete q;
}

} // namespace
