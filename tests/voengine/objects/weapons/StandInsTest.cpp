// The weapon stand-ins of the test plug-in, loaded as the game loads a type
// plug-in: the weapon fires its rounds at its interval, the shots fly, hit
// and explode, and what they did is on record.
#include "WeaponsTestKit.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;
using wptest::House;

namespace {

struct ShotRecord {
    int launches;
    int detonations;
    int actorHits;
    int worldHits;
    float damageDealt;
};

bool Install(const std::string& built, const std::string& as)
{
    const std::string bytes = ScratchDir::Read(std::string(VO_TEST_MODULE_DIR) + "/" + built);
    return !bytes.empty() && ScratchDir::Write(as, bytes);
}

} // namespace

TEST(VoWeaponStandIns, TheGunFiresItsRoundsAndTheShotsHitAndExplode)
{
    Game game;
    ASSERT_TRUE(game.dir.Ok());
    ASSERT_TRUE(Install("weaponstandins.type", "game/types/weaponstandins.type"));
    ASSERT_TRUE(game.database->AddTypes(nullptr));
    ASSERT_TRUE(game.database->Sync());
    VoWeaponType* gunType = VoWeaponType::FromType(game.database->GetType("WpStandIn", true));
    ASSERT_NE(gunType, nullptr);
    ShotRecord* record = *static_cast<ShotRecord**>(dlsym(gunType->GetModule(), "shotRecord"));
    ASSERT_NE(record, nullptr);
    for (int level = 0; level <= 4; ++level)
        EXPECT_NE(gunType->GetAmmoType(level), nullptr) << level;
    EXPECT_TRUE(gunType->Load());

    House house(game.world);
    UnitType* units = new UnitType(game.database, "AcStandInTarget", UnitKind::kAircraft);
    Unit* shooter = game.MakeUnit(units);
    Unit* target = game.MakeUnit(units);
    house.MarkActor(target->GetUID());
    NfEventCoord3d pos(shooter->GetUID(), EVENT_SETPOS);
    pos.SetValue(EkCoord3d(0, 2, -4));
    game.Send(pos);
    NfEventInteger room(shooter->GetUID(), EVENT_SETROOM);
    room.SetValue(house.hall->GetRoomId());
    game.Send(room);

    VoWeapon* gun = static_cast<VoWeapon*>(gunType->CreatePublicInstance(game.server->GetLocalPlayer()));
    ASSERT_NE(gun, nullptr);
    NfEventInteger owner(gun->GetUID(), EVENT_WEAPON_SETOWNER);
    owner.SetValue(int32_t(shooter->GetUID()));
    game.Send(owner);
    NfEventInteger ammo(gun->GetUID(), EVENT_WEAPON_SETAMMO);
    ammo.SetValue(3);
    game.Send(ammo);
    NfEventFloat level(gun->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
    level.SetValue(2.0f);
    game.Send(level);
    ASSERT_NE(gun->GetAmmoType(), nullptr);
    EXPECT_STREQ(gun->GetAmmoType()->GetName(), "WpStandInAmmoTech2");
    gun->Activate();
    gun->Fire(true);

    // Two seconds of 50 ms frames: the gun, then every shot still alive.
    for (int frame = 0; frame < 40; ++frame) {
        gun->Refresh(50);
        std::vector<NfProjectile*> shots;
        for (NfProjectile* p = game.engine->GetFirstProjectile(); p; p = p->GetNextProjectile())
            if (p->IsKeepAlive())
                shots.push_back(p);
        for (NfProjectile* p : shots)
            p->Refresh(50);
    }
    EXPECT_EQ(record->launches, 3);
    EXPECT_EQ(gun->GetAmmo(), 0) << "one round a shot";
    EXPECT_EQ(record->detonations, 3);
    EXPECT_EQ(record->actorHits, 3) << "the target's box stands in the line of fire";
    EXPECT_FLOAT_EQ(record->damageDealt, 3 * 30.0f) << "level 2 shots deal 30";
    for (NfProjectile* p = game.engine->GetFirstProjectile(); p; p = p->GetNextProjectile())
        EXPECT_FALSE(p->IsKeepAlive()) << "every shot ended";
    gun->Fire(false);
    // The shots' models live in the mission world: the player's objects go
    // first, as at the end of a mission.
    game.server->GetLocalPlayer()->FreeUIDs();
}
