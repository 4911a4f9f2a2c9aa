// The weapons that shoot: levels, the fire cycle (one shot banked, mounts
// in turn or all at once, ammunition spent first), the machine gun's slow
// empty fire, and what a weapon without mount slots does.
#include "ProjectilesTestKit.h"

#include <cmath>

using wptest2::Rig;
using wptest2::Target;

namespace {

// One row: the level asked for, then the interval in seconds, speed, spread and ammunition type
// the weapon must report afterwards.
struct LevelCase {
    const char* weapon;
    float asked;
    float interval;
    float speed;
    float spread;
    const char* ammo;
};

// Every limit: the last value taken and the first refused, fractions and
// values from outside (negative, not a number).
const LevelCase kLevels[] = {
    {"WpMGun", 0.0f, 0.12f, 40, 0, "WpMGunAmmoTech0"},
    {"WpMGun", 4.0f, 0.08f, 100, 0, "WpMGunAmmoTech4"},
    {"WpMGun", 7.0f, 0.08f, 100, 0, "WpMGunAmmoTech4"},
    {"WpMGun", 4.15f, 0.08f, 100, 0, "WpMGunAmmoTech4"},
    {"WpMGun", -1.0f, 0.12f, 40, 0, "WpMGunAmmoTech0"},
    {"WpMGun", -0.5f, 0.12f, 40, 0, "WpMGunAmmoTech0"},
    {"WpMGun", NAN, 0.12f, 40, 0, "WpMGunAmmoTech0"},
    {"WpRocket", 2.9f, 0.7f, 12, 0.6f, "WpRocketAmmoTech2"},
    {"WpRocket", 4.0f, 0.5f, 20, 0.8f, "WpRocketAmmoTech4"},
    {"WpRocket", -1000.0f, 0.9f, 7, 0.4f, "WpRocketAmmoTech0"},
    {"WpBomb", 1.0f, 1.4f, 0, 0, "WpBombAmmoTech1"},
    {"WpBomb", 3.99f, 0.8f, 0, 0, "WpBombAmmoTech3"},
    {"WpCannon", 3.0f, 0.8f, 20, 0, "WpCannonAmmoTech3"},
    {"WpCannon", 5.0f, 0.7f, 24, 0, "WpCannonAmmoTech4"},
};

} // namespace

TEST(WgLevels, EachLevelSetsItsValuesAndAmmunition)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    for (const LevelCase& c : kLevels) {
        // Every row mounts a fresh weapon, so no level carries over from the row before.
        WgWeapon* w = rig.Mount<WgWeapon>(c.weapon, carrier, {EkCoord3d()}, 5);
        ASSERT_NE(w, nullptr);
        // The fraction is dropped, not rounded: 2.9 gives level 2 with 0.7 s, and 3.99 gives level
        // 3. Levels above 4 end at 4; negative ones and NaN end at 0. NaN has to be caught before
        // it is turned into an integer, since that conversion is undefined in C++.
        w->SetTechLevel(c.asked);
        const std::string what = std::string(c.weapon) + " at " + std::to_string(c.asked);
        EXPECT_FLOAT_EQ(w->GetFireInterval(), c.interval) << what;
        EXPECT_FLOAT_EQ(w->GetLaunchSpeed(), c.speed) << what;
        EXPECT_FLOAT_EQ(w->GetSpread(), c.spread) << what;
        EXPECT_FLOAT_EQ(w->GetAccumulator(), c.interval) << what << ": ready to fire at once";
        ASSERT_NE(w->GetAmmoType(), nullptr) << what;
        EXPECT_STREQ(w->GetAmmoType()->GetName(), c.ammo) << what;
        // A stored NaN would fail this comparison too, so the level kept has to be a real number
        // within 0 to 4.
        EXPECT_GE(w->GetTechLevel(), 0.0f) << what;
        EXPECT_LE(w->GetTechLevel(), 4.0f) << what << ": the plug-in's families keep no level past their last";
    }
}

TEST(WgLevels, ANegativeLevelFromAnEventTakesLevelZero)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WgWeapon* gun = rig.Mount<WgWeapon>("WpMGun", carrier, {EkCoord3d()}, 5);
    ASSERT_NE(gun, nullptr);
    NfEventFloat level(gun->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
    // The same limit as for a direct call, now reached through the event: -3.7 becomes level 0 and
    // not a negative index.
    level.SetValue(-3.7f);
    rig.Send(level);
    EXPECT_FLOAT_EQ(gun->GetFireInterval(), 0.12f);
    EXPECT_STREQ(gun->GetAmmoType()->GetName(), "WpMGunAmmoTech0");
}

TEST(WgConstantsTable, SingleLevelWeaponsAndTheirSettings)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    struct Case {
        const char* weapon;
        float interval, regrow;
        int pickup, max;
        float cone, range;
    } const cases[] = {
        {"WpMissile", 1.0f, 0.5f, 10, 25, 0.7f, 40.0f},
        {"WpParaMine", 0.6f, 0.48f, 20, 40, 0.95f, 16.0f},
        {"WpABomb", 1.6f, 1.28f, 5, 10, 0.95f, 16.0f},
    };
    for (const Case& c : cases) {
        WgWeapon* w = rig.Mount<WgWeapon>(c.weapon, carrier, {EkCoord3d()}, 1);
        ASSERT_NE(w, nullptr);
        // These weapons report level 4 although they have a single level, so the reported level
        // must not be used as an index below GetNbTechLevels.
        EXPECT_FLOAT_EQ(w->GetTechLevel(), 4.0f) << c.weapon;
        EXPECT_EQ(w->GetNbTechLevels(), 1) << c.weapon;
        EXPECT_FLOAT_EQ(w->GetFireInterval(), c.interval) << c.weapon;
        // The regrow time is no fixed share of the interval: 0.48 / 0.6 and 1.28 / 1.6 are 0.8,
        // but the missile has 0.5 / 1.0.
        EXPECT_FLOAT_EQ(w->GetRegrowTime(), c.regrow) << c.weapon;
        EXPECT_EQ(w->GetPickupAmmo(), c.pickup) << c.weapon;
        EXPECT_EQ(w->GetMaxAmmo(), c.max) << c.weapon;
        EXPECT_FLOAT_EQ(w->GetLockCone(), c.cone) << c.weapon;
        EXPECT_FLOAT_EQ(w->GetLockRange(), c.range) << c.weapon;
    }
}

TEST(WgFireCycle, OneShotBankedAndTheRestKept)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WgWeapon* rockets = rig.Mount<WgWeapon>("WpRocket", carrier, {EkCoord3d()}, 10);
    ASSERT_NE(rockets, nullptr);
    rockets->SetTechLevel(4.0f); // interval 0.5
    rockets->Fire(false);
    // Refresh takes milliseconds while the accumulator holds seconds: 5 s pass here, ten
    // intervals, and one is kept.
    rockets->Refresh(5000);
    EXPECT_FLOAT_EQ(rockets->GetAccumulator(), 0.5f) << "released, never more than one interval";
    // Empty the bank with one shot, then a long step.
    rockets->Fire(true);
    // The bank holds 0.5 s, so 1 ms is enough for a shot; the shot costs 0.5 and leaves about
    // 0.001.
    rockets->Refresh(1);
    ASSERT_EQ(rockets->GetShots(), 1);
    const float left = rockets->GetAccumulator();
    // Tops the accumulator up to 1.2 s exactly. One shot takes 0.5 and 0.7 remains, so with the
    // trigger held the surplus is not cut to one interval.
    rockets->Refresh(1200 - int64_t(std::lround(left * 1000.0f)));
    EXPECT_EQ(rockets->GetShots(), 2) << "one shot per refresh";
    EXPECT_NEAR(rockets->GetAccumulator(), 0.7f, 1e-3f);
    // 0.7 s still exceeds the interval of 0.5, so a step of 1 ms fires at once.
    rockets->Refresh(1);
    EXPECT_EQ(rockets->GetShots(), 3) << "the rest fires again at once";
    EXPECT_EQ(rockets->GetAmmo(), 7);
}

TEST(WgFireCycle, AllMountsAtOnceWhileAmmunitionLasts)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 3, -4));
    WgWeapon* abomb = rig.Mount<WgWeapon>("WpABomb", carrier, {EkCoord3d(-0.3f, 0, 0), EkCoord3d(0.3f, 0, 0)}, 3);
    ASSERT_NE(abomb, nullptr);
    abomb->Fire(true);
    // Both mounts fire in one refresh and each spends a round: 3 becomes 1.
    abomb->Refresh(1);
    EXPECT_EQ(abomb->GetShots(), 2);
    EXPECT_EQ(abomb->GetAmmo(), 1);
    // One full interval of 1.6 s later a single round is left, so just one of the two mounts fires
    // and the count stops at 0.
    abomb->Refresh(1600);
    EXPECT_EQ(abomb->GetShots(), 3);
    EXPECT_EQ(abomb->GetAmmo(), 0);
}

TEST(WgFireCycle, MountsTakeTurns)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    const EkCoord3d left(-0.5f, 0, 0), right(0.5f, 0, 0);
    WgWeapon* gun = rig.Mount<WgWeapon>("WpMGun", carrier, {left, right}, 50);
    ASSERT_NE(gun, nullptr);
    gun->Fire(true);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        // 120 ms is the interval of level 0, so each refresh earns one shot. The bank was full at
        // the start, which keeps a spare interval in hand against rounding.
        gun->Refresh(120);
        ASSERT_NE(gun->GetLastLaunch(), nullptr);
        // The carrier stands at x = 0, so the start of the shot shows which mount it left. Both
        // offsets are exact in binary, which allows the plain comparison below.
        xs.push_back(gun->GetLastLaunch()->GetStart().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{-0.5f, 0.5f, -0.5f, 0.5f}));
}

TEST(WgFireCycle, AWeaponWithoutSlotsNeitherShootsNorSpends)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    for (const char* type : {"WpMGun", "WpRocket", "WpCannon", "WpABomb"}) {
        // The empty list means no mount slots, while five rounds are loaded, so a lack of
        // ammunition cannot be the reason for the silence.
        WgWeapon* w = rig.Mount<WgWeapon>(type, carrier, {}, 5);
        ASSERT_NE(w, nullptr);
        w->Fire(true);
        for (int i = 0; i < 10; ++i)
            w->Refresh(500);
        EXPECT_EQ(w->GetShots(), 0) << type;
        EXPECT_EQ(w->GetAmmo(), 5) << type;
        // The trigger was held for 5 s without a shot, yet no more than one interval is banked.
        EXPECT_LE(w->GetAccumulator(), w->GetFireInterval()) << type;
    }
    EXPECT_TRUE(rig.Shots().empty());
}

TEST(WgMGun, AnEmptyGunFiresAtATenthOfItsRate)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WgWeapon* gun = rig.Mount<WgWeapon>("WpMGun", carrier, {EkCoord3d()}, 1);
    ASSERT_NE(gun, nullptr);
    gun->Fire(true);
    // The last round goes at the normal rate; the slow interval applies once the count is 0.
    gun->Refresh(1);
    EXPECT_EQ(gun->GetShots(), 1);
    EXPECT_EQ(gun->GetAmmo(), 0);
    // 0.001 s left after the shot; the slow interval is 1.2 s.
    gun->Refresh(1190);
    EXPECT_EQ(gun->GetShots(), 1);
    // 0.001 + 1.190 = 1.191 s was too little; these 10 ms bring it to 1.201, just past 1.2.
    gun->Refresh(10);
    EXPECT_EQ(gun->GetShots(), 2) << "an empty gun goes on at 1.2 s";
    // The shot fired without ammunition leaves the count at 0 and does not take it below.
    EXPECT_EQ(gun->GetAmmo(), 0);
}
