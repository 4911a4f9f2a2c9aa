// The shots of every family in a small house: hits, damage, explosions,
// splashes, bounces, fuses, bomblets and the parachute mine, and the byte
// layout of the launch, damage and explosion records.
#include "ProjectilesTestKit.h"

#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/session/NfPlayer.h"

#include <cmath>
#include <cstring>
#include <string>

using wptest2::EffectLog;
using wptest2::F32;
using wptest2::Rig;
using wptest2::Target;

namespace {

// A little-endian record built field by field.
struct Bytes {
    // Each method appends and returns the same object, so a whole record reads as one chain in the
    // order of its bytes.
    std::vector<unsigned char> b;
    Bytes& U8(unsigned v)
    {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // Lowest byte first, whatever the machine's own order: 53 becomes 35 00 00 00 in hex.
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    // The float's bits are copied, not converted, so a comparison of records is exact to the bit:
    // even -0 and 0 differ.
    Bytes& F(float f)
    {
        uint32_t v;
        memcpy(&v, &f, 4);
        return U32(v);
    }
    Bytes& V(const EkCoord3d& p) { return F(p.x).F(p.y).F(p.z); }
};

// The tolerance holds for each component on its own, not for the distance; a NaN component fails,
// as its comparison is false.
bool Near(const EkCoord3d& a, const EkCoord3d& b, float tol = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

EkCoord3d Coord(const std::vector<unsigned char>& b, size_t offset)
{
    return EkCoord3d(F32(b, offset), F32(b, offset + 4), F32(b, offset + 8));
}

} // namespace

TEST(WpRecords, LaunchDamageAndExplosionBytes)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    rig.SetSpeed(carrier, EkCoord3d(1, 0, 0));
    WgWeapon* cannon = rig.Mount<WgWeapon>("WpCannon", carrier, {EkCoord3d()}, 5);
    ASSERT_NE(cannon, nullptr);
    cannon->Fire(true);
    cannon->Refresh(1);
    const NfEventProjectile* launch = cannon->GetLastLaunch();
    ASSERT_NE(launch, nullptr);
    // 17 bytes of header, 12 each for start and velocity, and 4 each for room, creator and target
    // UID make 53.
    ASSERT_EQ(launch->GetSize(), 53);
    const unsigned shot = launch->GetTarget();
    Bytes want;
    // The sender and the shot's UID are copied from the launch itself, so these two are not tested
    // here; the fields after them are worked out independently.
    want.U32(53).U8(0).U32(EVENT_PROJECTILE_LAUNCH).U32(launch->GetSender()).U32(shot);
    // No lock: normalise(0.2 aim + 0.8 aim from the slot) x 14 + 0.2 x the
    // carrier's speed.
    const EkCoord3d carried = carrier->GetSpeed() * 0.2f;
    // A carrier at rest would make the carried part zero, and the comparison below would pass
    // without testing it. Speed 1 along x gives about 0.2, so the expected velocity is (0.2, 0,
    // 14).
    ASSERT_GT(carried.x, 0.0f);
    want.V(EkCoord3d(0, 2, -4)).V(EkCoord3d(0, 0, 14) + carried).U32(uint32_t(rig.house.hall->GetRoomId()));
    want.U32(carrier->GetUID()).U32(0);
    EXPECT_EQ(std::vector<unsigned char>(launch->GetData(), launch->GetData() + 53), want.b);

    // A bullet into the target's box: the damage record.
    Target* target = rig.MakeTarget(EkCoord3d(0, 2, 3));
    rig.house.MarkActor(target->GetUID());
    rig.Launch("WpMGunAmmoTech2", EkCoord3d(0, 2, -3), EkCoord3d(0, 0, 40), carrier->GetUID());
    rig.Fly(500);
    ASSERT_EQ(target->Hits(), 1);
    const std::vector<unsigned char>& hit = target->heard[0].bytes;
    ASSERT_EQ(hit.size(), 25u);
    Bytes damage;
    // Byte 4 and the sender at offset 9 are taken over from the received record; length, code,
    // target, damage and creator are what is checked.
    damage.U32(25).U8(hit[4]).U32(EVENT_APPLYDAMAGE).U32(nfbytes::GetU32(hit.data() + 9)).U32(target->GetUID());
    damage.F(5.0f).U32(carrier->GetUID());
    EXPECT_EQ(hit, damage.b);

    // The shell flies out its lifetime (0.9 s) in the open and explodes
    // where it is, with no direction.
    EffectLog().clear();
    WpAmmo* shell = rig.Launch("WpCannonAmmoTech0", EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 1), carrier->GetUID(),
                               rig.roomA);
    ASSERT_NE(shell, nullptr);
    rig.Fly(1000);
    const auto booms = Rig::Told(EVENT_PYRO_SETEXPLOSION);
    ASSERT_EQ(booms.size(), 1u);
    const std::vector<unsigned char>& e = booms[0].bytes;
    ASSERT_EQ(e.size(), 62u);
    // The position is read back and reused in the expected record, so the check on z is what tests
    // it: speed 1 for 0.9 s gives 0.9, and 0.03 leaves room for one 20 ms step (0.02).
    const EkCoord3d at = Coord(e, 0x11);
    EXPECT_NEAR(at.z, 0.9f, 0.03f);
    Bytes boom;
    // Layout of the 62 bytes: header 17, position at 0x11, direction at 0x1d, room at 0x29,
    // creator at 0x2d, three floats at 0x31, 0x35 and 0x39, and one last byte. Later tests read by
    // these offsets.
    boom.U32(62).U8(e[4]).U32(EVENT_PYRO_SETEXPLOSION).U32(nfbytes::GetU32(e.data() + 9)).U32(booms[0].target);
    boom.V(at).V(EkCoord3d()).U32(uint32_t(rig.roomA->GetRoomId())).U32(carrier->GetUID());
    boom.F(9.0f * 0.05f).F(1.0f).F(9.0f).U8(0);
    EXPECT_EQ(e, boom.b);
}

namespace {

// How the host's console names a target: its player, else its type.
std::string WhoIs(NfActor* target)
{
    if (target->GetPlayer())
        return target->GetPlayer()->GetName();
    return target->GetType()->GetName();
}

} // namespace

TEST(WpMGunAmmo, ABulletHitsItsTargetOnceWithItsStrength)
{
    Rig rig;
    Target* shooter = rig.MakeTarget(EkCoord3d(0, 2, -4));
    Target* target = rig.MakeTarget(EkCoord3d(0, 2, 3));
    rig.house.MarkActor(target->GetUID());
    WpAmmo* bullet = rig.Launch("WpMGunAmmoTech0", EkCoord3d(0, 2, -3), EkCoord3d(0, 0, 40), shooter->GetUID());
    ASSERT_NE(bullet, nullptr);
    std::string said;
    rig.main->GetConsole()->SetOutputListener([](const char* text, void* to) { *static_cast<std::string*>(to) += text; },
                                              &said);
    rig.Fly(500);
    // The string is declared after the rig and so destroyed before it; a listener left in place
    // would keep the address of a dead string while the rig is torn down.
    rig.main->GetConsole()->SetOutputListener(nullptr, nullptr);
    EXPECT_EQ(target->Hits(), 1);
    EXPECT_FLOAT_EQ(target->Damage(), 3.0f);
    // The host's console tells of it, once.
    const std::string line = "WpMGunAmmoTech0 hits " + WhoIs(target) + " for 3.0 damage\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    // The first and the last match being at the same place means the line was printed exactly
    // once.
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    EXPECT_TRUE(rig.Shots().empty()) << "the bullet ended at its hit";
    EXPECT_TRUE(Rig::Told(EVENT_PYRO_SETEXPLOSION).empty()) << "bullets do not explode";
}

TEST(WpMGunAmmo, ABulletIntoWaterRicochetsAtTheSurface)
{
    Rig rig;
    Target* shooter = rig.MakeTarget(EkCoord3d(0, 2, -4));
    // The start is 2 above the surface, which the test expects at y = 1; at speed 40 the bullet
    // gets there after 0.05 s.
    rig.Launch("WpMGunAmmoTech0", EkCoord3d(3, 3, -3), EkCoord3d(0, -40, 0), shooter->GetUID());
    rig.Fly(200);
    const auto material = Rig::Told(EVENT_PYRO_SETMATERIAL);
    ASSERT_EQ(material.size(), 1u);
    int32_t kind;
    memcpy(&kind, material[0].bytes.data() + 17, 4);
    EXPECT_EQ(kind, 15);
    const auto place = Rig::Told(EVENT_PYRO_SETPOSTRIGGER);
    ASSERT_EQ(place.size(), 1u);
    EXPECT_TRUE(Near(Coord(place[0].bytes, 17), EkCoord3d(3, 1, -3), 0.05f));
    const auto lifetime = Rig::Told(EVENT_PYRO_SETLIFETIME);
    ASSERT_EQ(lifetime.size(), 1u);
    EXPECT_FLOAT_EQ(F32(lifetime[0].bytes, 17), 0.2f);
    EXPECT_TRUE(rig.Shots().empty());
}

TEST(WpMGunAmmo, OnlyGroundBulletsHaveAProximityFuse)
{
    for (const char* type : {"WpMGunAmmoTech0", "WpGroundMGunAmmo"}) {
        Rig rig;
        Target* shooter = rig.MakeTarget(EkCoord3d(-4, 2, -4));
        // The bullet's path runs at x = 2, 0.06 from the target's centre. Unlike in the direct-hit
        // tests the target is not given to MarkActor, so the hit expected for the ground type is
        // the fuse's.
        Target* near = rig.MakeTarget(EkCoord3d(2.06f, 2, 0));
        rig.Launch(type, EkCoord3d(2, 2, -3), EkCoord3d(0, 0, 20), shooter->GetUID());
        rig.Fly(400);
        const bool ground = std::string(type) == "WpGroundMGunAmmo";
        EXPECT_EQ(near->Hits(), ground ? 1 : 0) << type;
    }
}

TEST(WpCannonAmmo, TheFuseBurstsWithinItsRadiusOnly)
{
    struct Case {
        // Sideways distance of the target from the shell's path; 0.44 and 0.5 bracket the fuse
        // radius.
        float off;
        bool bursts;
    } const cases[] = {{0.3f, true}, {0.44f, true}, {0.5f, false}};
    for (const Case& c : cases) {
        Rig rig;
        Target* shooter = rig.MakeTarget(EkCoord3d(-4, 2, -4));
        Target* near = rig.MakeTarget(EkCoord3d(c.off, 2, 0));
        WpAmmo* shell = rig.Launch("WpCannonAmmoTech0", EkCoord3d(0, 2, -3), EkCoord3d(0, 0, 14), shooter->GetUID());
        ASSERT_NE(shell, nullptr);
        // 300 ms carry the shell 4.2 units, from z = -3 past the target at z = 0, and end well
        // before its 0.9 s lifetime, so an explosion here is not the lifetime running out.
        rig.Fly(300);
        EXPECT_EQ(near->Hits(), c.bursts ? 1 : 0) << c.off;
        if (c.bursts) {
            const auto booms = Rig::Told(EVENT_PYRO_SETEXPLOSION);
            ASSERT_EQ(booms.size(), 1u);
            EXPECT_TRUE(Near(Coord(booms[0].bytes, 0x1d), EkCoord3d())) << "a fuse burst has no direction";
            // One 20 ms step covers 0.28, and the steps nearest the target end at z = -0.2 and
            // 0.08. Neither is within 0.05, so the burst has to be placed between step ends.
            EXPECT_NEAR(Coord(booms[0].bytes, 0x11).z, 0.0f, 0.05f) << "at the closest approach";
        }
    }
}

TEST(WpCannonAmmo, HighLevelsBounceLowLevelsBurstAtTheWall)
{
    {
        Rig rig;
        Target* shooter = rig.MakeTarget(EkCoord3d(-4, 2, 4));
        WpAmmo* shell = rig.Launch("WpCannonAmmoTech4", EkCoord3d(3, 2, -3), EkCoord3d(0, 0, -24), shooter->GetUID());
        ASSERT_NE(shell, nullptr);
        CannonAmmo* c = dynamic_cast<CannonAmmo*>(shell);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetAllowedBounces(), 8);
        // Long enough for the shell to reach one wall and turn back, but ended before it can meet
        // another, so exactly one bounce is expected.
        rig.Fly(120, 10);
        EXPECT_EQ(c->GetBounces(), 1);
        EXPECT_NEAR(c->GetVelocity().z, 18.0f, 0.2f) << "back at three quarters of its speed";
        EXPECT_TRUE(Rig::Told(EVENT_PYRO_SETEXPLOSION).empty());
    }
    for (const char* low : {"WpCannonAmmoTech0", "WpCannonAmmoTech1"}) {
        Rig rig;
        Target* shooter = rig.MakeTarget(EkCoord3d(-4, 2, 4));
        rig.Launch(low, EkCoord3d(3, 2, -3), EkCoord3d(0, 0, -24), shooter->GetUID());
        rig.Fly(120, 10);
        EXPECT_EQ(Rig::Told(EVENT_PYRO_SETEXPLOSION).size(), 1u) << low;
        EXPECT_TRUE(rig.Shots().empty()) << low;
    }
}

TEST(WpRocketAmmo, ARocketHitsOnceAndItsTrailOutlivesIt)
{
    Rig rig;
    Target* shooter = rig.MakeTarget(EkCoord3d(0, 2, -4));
    Target* target = rig.MakeTarget(EkCoord3d(0, 2, 3));
    rig.house.MarkActor(target->GetUID());
    WpAmmo* rocket = rig.Launch("WpRocketAmmoTech2", EkCoord3d(0, 2, -3), EkCoord3d(0, 0, 12), shooter->GetUID());
    ASSERT_NE(rocket, nullptr);
    rig.Fly(600);
    RocketAmmo* r = dynamic_cast<RocketAmmo*>(rocket);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetHitActor(), target);
    EXPECT_FLOAT_EQ(target->Damage(), 13.0f);
    EXPECT_TRUE(r->IsDead());
    // Dead but kept alive is the state between the hit and the end of the trail; a bullet, by
    // contrast, leaves Shots() at its hit.
    EXPECT_TRUE(r->IsKeepAlive()) << "the trail still burns";
    // A further call on a dead rocket must change nothing: neither the explosion log nor the
    // detonation count may grow.
    r->Detonate();
    EXPECT_EQ(Rig::Told(EVENT_PYRO_SETEXPLOSION).size(), 1u) << "one explosion only";
    EXPECT_EQ(r->GetDetonations(), 1);
    EXPECT_FALSE(Rig::Told(EVENT_PYRO_SETPOSTRIGGER).empty()) << "debris";
}

TEST(WpRocketAmmo, ARocketSplashesOnceAndExplodesUnderWater)
{
    Rig rig;
    Target* shooter = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WpAmmo* rocket = rig.Launch("WpRocketAmmoTech0", EkCoord3d(3, 3, -3), EkCoord3d(0, -7, 0), shooter->GetUID());
    ASSERT_NE(rocket, nullptr);
    rig.Fly(1200, 10);
    EXPECT_TRUE(rocket->HasSplashed());
    int splashes = 0;
    // Other effects may send the same event, so the splash is picked out by its value: 2 x 7 = 14,
    // give or take 0.5.
    for (const auto& h : EffectLog())
        splashes += h.code == EVENT_PYRO_SETCOMPLEXITY && std::fabs(F32(h.bytes, 17) - 14.0f) < 0.5f ? 1 : 0;
    EXPECT_EQ(splashes, 1) << "complexity 2 x the speed, once";
    const auto booms = Rig::Told(EVENT_PYRO_SETEXPLOSION);
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_EQ(booms[0].effect, "FxUwExplosionAnim");
    EXPECT_TRUE(rocket->IsDead());
}

TEST(WpBombAmmo, ALevelFourBombScattersFourBombletsButNotInWater)
{
    {
        Rig rig;
        Target* carrier = rig.MakeTarget(EkCoord3d(-4, 3.5f, -4));
        WpAmmo* bomb = rig.Launch("WpBombAmmoTech4", EkCoord3d(0, 3, -2), EkCoord3d(0, 0, 0), carrier->GetUID());
        BombAmmo* b = dynamic_cast<BombAmmo*>(bomb);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetBomblets(), 4);
        rig.Fly(1500, 10);
        EXPECT_EQ(b->GetBombletsMade(), 4);
        int small = 0;
        // Bomblets are told apart from the bomb, which may still be listed, by being other shots
        // of tech level 0.
        for (WpAmmo* a : rig.Shots()) {
            if (a == bomb || a->GetAmmoType()->GetTechLevel() != 0)
                continue;
            ++small;
        }
        EXPECT_EQ(small, 4);
    }
    {
        Rig rig;
        Target* carrier = rig.MakeTarget(EkCoord3d(-4, 3.5f, -4));
        // Same x and z as in the bullet's water test, so the bomb falls into water here.
        WpAmmo* bomb = rig.Launch("WpBombAmmoTech4", EkCoord3d(3, 3, -3), EkCoord3d(0, 0, 0), carrier->GetUID());
        BombAmmo* b = dynamic_cast<BombAmmo*>(bomb);
        ASSERT_NE(b, nullptr);
        rig.Fly(3000, 10);
        EXPECT_TRUE(b->HasSplashed());
        EXPECT_EQ(b->GetBombletsMade(), 0) << "none under water";
        EXPECT_EQ(Rig::Told(EVENT_PYRO_SETEXPLOSION).size(), 1u) << "it sank to the bottom and went off";
    }
}

TEST(WpBombAmmo, TheAtomicBlast)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(-4, 3.5f, -4));
    rig.Launch("WpABombAmmoTech0", EkCoord3d(0, 3, -2), EkCoord3d(0, 0, 0), carrier->GetUID());
    rig.Fly(1500, 10);
    const auto booms = Rig::Told(EVENT_PYRO_SETEXPLOSION);
    ASSERT_EQ(booms.size(), 1u);
    // The three floats after the creator in the explosion record; the level 0 cannon shell has
    // 0.45, 1 and 9 there.
    EXPECT_FLOAT_EQ(F32(booms[0].bytes, 0x31), 2.4f);
    EXPECT_FLOAT_EQ(F32(booms[0].bytes, 0x35), 6.0f);
    EXPECT_FLOAT_EQ(F32(booms[0].bytes, 0x39), 80.0f);
}

TEST(WpParaMineAmmo, ArmsAfterTwoSecondsTriggersAndGoesOff)
{
    // Arming takes 2 s and a trigger sets the mine off 2 s later: at 1.2 it goes off near 4 s, at
    // 0.5 the second wait is skipped, and with nobody in reach the trigger at 28 s gives 30 s.
    struct Case {
        float distance;
        float earliest, latest; // when it goes off, seconds
    } const cases[] = {
        {1.2f, 3.9f, 4.2f},  // triggered on arming, off two seconds later
        {0.5f, 2.0f, 2.1f},  // close: off as soon as it is armed
        {5.0f, 29.9f, 30.1f}, // nobody near: its own trigger at 28 s
    };
    for (const Case& c : cases) {
        Rig rig;
        Target* carrier = rig.MakeTarget(EkCoord3d(50, 50, 50), rig.roomA);
        Target* passer = rig.MakeTarget(EkCoord3d(0, 0, 0), rig.roomA);
        WpAmmo* mine = rig.Launch("WpParaMineAmmoTech0", EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 0), carrier->GetUID(),
                                  rig.roomA);
        ASSERT_NE(mine, nullptr);
        float when = -1.0f;
        // 1600 steps of 20 ms are 32 s, past the latest case. If the mine never goes off, the time
        // stays -1 and the first check below fails.
        for (int step = 0; step < 1600 && when < 0.0f; ++step) {
            // Placed anew before each step, relative to the mine, so the passer keeps its distance
            // along x even if the mine moves.
            rig.Put(passer, mine->GetPosition() + EkCoord3d(c.distance, 0, 0), rig.roomA);
            mine->Refresh(20);
            if (mine->IsDead())
                when = mine->GetAge();
        }
        EXPECT_GE(when, c.earliest) << c.distance;
        EXPECT_LE(when, c.latest) << c.distance;
    }
}

TEST(WpParaMineAmmo, TheCanisterGrowsAndTheChuteOpens)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(50, 50, 50), rig.roomA);
    WpAmmo* shot = rig.Launch("WpParaMineAmmoTech0", EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 0), carrier->GetUID(),
                              rig.roomA);
    ParaMineAmmo* mine = dynamic_cast<ParaMineAmmo*>(shot);
    ASSERT_NE(mine, nullptr);
    EkNamedSrtNode* model = dynamic_cast<EkNamedSrtNode*>(mine->GetModel());
    ASSERT_NE(model, nullptr);
    EkNamedSrtNode* can = model->GetByName("cannull", true);
    EkNamedSrtNode* chute = model->GetByName("chutenull", true);
    ASSERT_NE(can, nullptr);
    ASSERT_NE(chute, nullptr);
    // The model's scales are read only after a call to Animate, once at the start and once after
    // the flight.
    mine->Animate();
    EXPECT_NEAR(can->localRot.scale, 1.0f, 1e-4f);
    EXPECT_LT(chute->localRot.scale, 0.01f) << "no chute at first";
    // 75 steps of 20 ms are 1.5 s of flight, short of the 2 s at which the mine arms.
    for (int i = 0; i < 75; ++i)
        mine->Refresh(20);
    mine->Animate();
    EXPECT_NEAR(can->localRot.scale, 4.0f, 1e-4f);
    EXPECT_NEAR(chute->localRot.scale, 1.0f, 0.05f);
}

TEST(WgMissile, WithoutALockTheMissileFliesAheadWithTheCarrier)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    rig.SetSpeed(carrier, EkCoord3d(0, 0, 5));
    WgWeapon* launcher = rig.Mount<WgWeapon>("WpMissile", carrier, {EkCoord3d()}, 3);
    ASSERT_NE(launcher, nullptr);
    launcher->Fire(true);
    launcher->Refresh(1);
    ASSERT_NE(launcher->GetLastLaunch(), nullptr);
    // With a carrier speed of 5 this is 10 + 1 = 11 along z. The check after it keeps this one
    // from passing with a carrier that stands still.
    EXPECT_TRUE(Near(launcher->GetLastLaunch()->GetVelocity(), EkCoord3d(0, 0, 10) + carrier->GetSpeed() * 0.2f));
    EXPECT_GT(carrier->GetSpeed().z, 0.0f);
    EXPECT_EQ(launcher->GetLastLaunch()->GetTargetUID(), 0u);
}

TEST(WgRocket, SpreadMovesTheAimByAtMostHalfOfIt)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WgWeapon* rockets = rig.Mount<WgWeapon>("WpRocket", carrier, {EkCoord3d()}, 100);
    ASSERT_NE(rockets, nullptr);
    rockets->SetTechLevel(4.0f);
    rockets->Fire(true);
    // The aim 16 ahead (no lock): the spread moves it by up to 0.4 per
    // component, so the direction leaves the axis by at most that much.
    for (int i = 0; i < 50; ++i) {
        rockets->Refresh(500);
        const EkCoord3d v = rockets->GetLastLaunch()->GetVelocity();
        // The carrier is given no speed to add, so every launch keeps length 20; spread turns the
        // velocity without changing its size.
        EXPECT_NEAR(std::sqrt(v.LengthSq()), 20.0f, 1e-3f);
        // Worst case: x moves by the full 0.4 while z drops from 16 to 15.6, a ratio of about
        // 0.0256; the 1e-4 covers rounding.
        EXPECT_LE(std::fabs(v.x / v.z), 0.4f / 15.6f + 1e-4f);
        EXPECT_LE(std::fabs(v.y / v.z), 0.4f / 15.6f + 1e-4f);
    }
}
