// The vehicle's events: state records and their serials, controls, damage,
// health, fuel, keys, tech levels, weapons and stickers, and what each
// refuses from whom.
#include "ObjectsTestKit.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventForce.h"
#include "voengine/core/event/NfEventIntStr.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/mission/NfMessage.h"
#include "voengine/objects/VoKillScore.h"
#include "voengine/objects/scenery/VoInteractiveStateEvent.h"
#include "voengine/objects/vehicles/VoVehicleControlEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using objtest::Game;
using objtest::Gun;
using objtest::GunType;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// The tests change vehicles mostly by sending events through the game, then read the outcome back
// from the unit's getters. SetUp leaves one ground unit standing in room A at (0, 1, 0) with full
// health. Record builds state records that would move it to room B, and SendFrom stamps an event
// with a player's id, so that the same change can be tried from the host, from the unit's owner
// and from a stranger. Many tests send a refused event first and an accepted one after it, which
// proves that the refusal came from the value or sender and not from a dead path.
class VoVehicleEvents : public ::testing::Test {
protected:
    // The assertions are fatal, so no test body runs without its data directory or its unit.
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        aircraft = new UnitType(game.database, "AcTest", UnitKind::kAircraft);
        ground = new UnitType(game.database, "GuTest", UnitKind::kGround);
        unit = game.MakeUnit(ground);
        ASSERT_NE(unit, nullptr);
        game.Place(unit, EkCoord3d(0, 1, 0));
    }
    // Room B differs from the room the unit was placed in, so both the position and the room show
    // whether a record was taken.
    VoVehicleStateEvent Record(unsigned serial, float x)
    {
        VoVehicleStateEvent r(unit->GetUID());
        VoBodyState s;
        s.pos = EkCoord3d(x, 1, 0);
        s.roomId = game.roomB->GetRoomId();
        r.SetBodyState(s);
        r.SetSerial(serial);
        return r;
    }
    // A sender carries the player's id in its top byte, as object UIDs do: id 0xFE becomes
    // 0xFE000000. The stamp is written into the caller's event, so an event used again needs a new
    // sender if another one is meant.
    void SendFrom(NfEvent& e, unsigned player)
    {
        e.SetSender(player << 24);
        game.Send(e);
    }
    // One above the host's own id is enough to be a stranger; the fixture adds no player for it.
    unsigned Remote() const { return game.server->GetLocalPlayer()->GetID() + 1; }

    Game game;
    UnitType* aircraft = nullptr;
    UnitType* ground = nullptr;
    Unit* unit = nullptr;
};

} // namespace

TEST_F(VoVehicleEvents, ALateStateRecordIsDroppedAndSerialZeroAlwaysTaken)
{
    VoVehicleStateEvent newer = Record(5, 3.0f);
    VoVehicleStateEvent older = Record(4, 9.0f);
    // Serial 5 arrives before serial 4, so the older record finds a higher serial already taken
    // and its x of 9 must not appear.
    game.Send(newer);
    EXPECT_FLOAT_EQ(unit->GetPos().x, 3.0f);
    EXPECT_EQ(unit->GetRoom(), game.roomB);
    game.Send(older);
    EXPECT_FLOAT_EQ(unit->GetPos().x, 3.0f) << "a late record must not move the vehicle back";
    // Serial 0 is also below 5, so a plain comparison would drop it. The move to x = 7 shows that
    // it bypasses the order check.
    VoVehicleStateEvent join = Record(0, 7.0f);
    game.Send(join);
    EXPECT_FLOAT_EQ(unit->GetPos().x, 7.0f);
}

TEST_F(VoVehicleEvents, TheStateCodeIsReadByTheTargetsLayout)
{
    // An 80-byte interactive record to a vehicle, or a record cut short or
    // with a NaN, changes nothing.
    VoInteractiveStateEvent scenery(unit->GetUID());
    // The position differs from the unit's in every coordinate, so a record read by the wrong
    // layout would show as a move away from x = 0.
    VoBodyState s;
    s.pos = EkCoord3d(5, 5, 5);
    scenery.SetBodyState(s);
    game.Send(scenery);
    EXPECT_FLOAT_EQ(unit->GetPos().x, 0.0f);
    // Serial 9 is above the unit's 0, so the order check would let this record in; the NaN alone
    // is the reason to refuse it. Had its serial been kept, later good records up to 9 would count
    // as late.
    VoVehicleStateEvent nan = Record(9, std::numeric_limits<float>::quiet_NaN());
    game.Send(nan);
    EXPECT_FLOAT_EQ(unit->GetPos().x, 0.0f);
    EXPECT_EQ(unit->GetSerial(), 0u) << "a refused record takes no serial";
    VoVehicleControlEvent controls(unit->GetUID());
    // The arguments are throttle, bank and pitch. All three values differ, so a swapped pair would
    // fail the checks below.
    controls.SetControls(0.5f, 0.25f, -0.25f);
    game.Send(controls);
    EXPECT_FLOAT_EQ(unit->GetThrottle(), 0.5f);
    EXPECT_FLOAT_EQ(unit->GetBank(), 0.25f);
    EXPECT_FLOAT_EQ(unit->GetPitch(), -0.25f);
}

TEST_F(VoVehicleEvents, StateGoesOutPastTheThresholds)
{
    // The mass is set on the type before the unit is made, and the fixture's own unit already
    // exists, hence a second one.
    ground->SetMass(40.0f);
    Unit* heavy = game.MakeUnit(ground);
    game.Place(heavy, EkCoord3d(0, 1, 0));
    struct Case {
        const char* what;
        EkCoord3d momentum;
        EkCoord3d pos;
        bool sends;
    };
    // Each pair brackets one limit, with the other quantity held still: momentum between 9.9 and
    // 10.1 at mass 40, distance between 3.9 and 4.1. The positions keep y = 1, so the difference
    // in x is the whole distance.
    const Case cases[] = {
        {"momentum 9.9 (mass 40)", EkCoord3d(9.9f, 0, 0), EkCoord3d(0, 1, 0), false},
        {"momentum 10.1", EkCoord3d(10.1f, 0, 0), EkCoord3d(0, 1, 0), true},
        {"position 3.9 away", EkCoord3d(), EkCoord3d(3.9f, 1, 0), false},
        {"position 4.1 away", EkCoord3d(), EkCoord3d(4.1f, 1, 0), true},
    };
    for (const Case& c : cases) {
        // Undoes the previous row, so that each row is measured from rest at the starting point.
        heavy->GetRigidBody().momentum = EkCoord3d();
        heavy->GetRigidBody().pos = EkCoord3d(0, 1, 0);
        NfEvent force(heavy->GetUID(), EVENT_STATE_REQ);
        // Start from a sent state equal to the body.
        game.Send(force);
        // Read only after the first request, which may itself have sent a record for the reset. A
        // serial that differs later can then come only from the second request.
        const unsigned before = heavy->GetStateRecord().GetSerial();
        heavy->GetRigidBody().momentum = c.momentum;
        heavy->GetRigidBody().pos = c.pos;
        NfEvent ask(heavy->GetUID(), EVENT_STATE_REQ);
        game.Send(ask);
        EXPECT_EQ(heavy->GetStateRecord().GetSerial() != before, c.sends) << c.what;
    }
}

TEST_F(VoVehicleEvents, ControlsUseTheirConstants)
{
    struct Case {
        NFEVENT code;
        int value;
        float want;
        // A pointer to the getter lets one loop check controls that end up in different members.
        float (Unit::*get)() const;
    };
    // Turn, pitch and bank scale by 0.043 a unit and keep the sign: -10 gives -0.43. For the
    // throttle 255 is the full 1.0, while the same 255 applied as thrust gives only 0.02.
    const Case cases[] = {
        {EVENT_TURN_SET, 10, 0.43f, &Unit::GetTurn},
        {EVENT_PITCH_SET, -10, -0.43f, &Unit::GetPitch},
        {EVENT_BANK_SET, 1, 0.043f, &Unit::GetBank},
        {EVENT_THRUST_SET, 255, 1.0f, &Unit::GetThrottle},
        {EVENT_THRUST_APPLY, 255, 0.02f, &Unit::GetThrust},
    };
    for (const Case& c : cases) {
        NfEventInteger e(unit->GetUID(), c.code);
        e.SetValue(c.value);
        game.Send(e);
        EXPECT_NEAR((unit->*c.get)(), c.want, 1e-6f) << NfEvent::GetTypeName(c.code);
    }
}

TEST_F(VoVehicleEvents, DamageOnTheHost)
{
    struct Case {
        const char* what;
        UnitKind kind;
        bool ai;
        float damage;
        float health;
        bool destroyed;
    };
    // A new unit has 100 health. For the computer's units 50 counts as 100, which leaves exactly
    // 0: the ground unit is destroyed, the aircraft only starts to fall. Flown by a player, 130
    // leaves -30 and the aircraft still falls, while 131 leaves -31 and destroys it in the same
    // hit.
    const Case cases[] = {
        {"ground unit flown by the computer takes double", UnitKind::kGround, true, 50.0f, 0.0f, true},
        {"aircraft at 0 falls", UnitKind::kAircraft, true, 50.0f, 0.0f, false},
        {"aircraft at -30 falls", UnitKind::kAircraft, false, 130.0f, -30.0f, false},
        {"aircraft at -31 dies at once", UnitKind::kAircraft, false, 131.0f, -31.0f, true},
        {"a scratch", UnitKind::kGround, false, 10.0f, 90.0f, false},
    };
    for (const Case& c : cases) {
        Unit* u = game.MakeUnit(c.kind == UnitKind::kAircraft ? aircraft : ground);
        game.Place(u, EkCoord3d(0, 1, 0));
        u->SetAIState(c.ai);
        // Gives the aircraft a known momentum of 10, so that the cut to 3 at the start of the fall
        // can be measured.
        u->GetRigidBody().momentum = EkCoord3d(10, 0, 0);
        NfEventDamage hit(u->GetUID(), EVENT_APPLYDAMAGE);
        hit.SetDamage(c.damage);
        hit.SetSourceUID(0xFE000042);
        game.Send(hit);
        EXPECT_FLOAT_EQ(u->GetHealth(), c.health) << c.what;
        EXPECT_EQ(u->IsDestroyed(), c.destroyed) << c.what;
        // The attacker is checked only in the rows that use up the health; the scratch makes no
        // statement about it.
        if (c.health <= 0.0f) {
            EXPECT_EQ(u->GetLastAttacker(), 0xFE000042u) << c.what;
        }
        // A falling aircraft is out of health but not yet destroyed, and any further hit finishes
        // it.
        if (c.kind == UnitKind::kAircraft && !c.destroyed) {
            EXPECT_NEAR(std::sqrt(u->GetRigidBody().momentum.LengthSq()), 3.0f, 1e-5f) << c.what;
            NfEventDamage again(u->GetUID(), EVENT_APPLYDAMAGE);
            // One point is enough. In the row that stands at 0 it leaves the health far above -31,
            // so it is being hit while falling, not the amount, that destroys the aircraft.
            again.SetDamage(1.0f);
            game.Send(again);
            EXPECT_TRUE(u->IsDestroyed()) << c.what << ": the second hit";
            // The first hit started the fall and the second ended it; the destruction itself must
            // have run once.
            EXPECT_EQ(u->destroys, 1);
        }
    }
}

TEST_F(VoVehicleEvents, TheKillCommandTakesAllTheHealthOfThePlayersVehicle)
{
    // Typed alone in a mission: a ground unit dies at once, an aircraft goes
    // down as a shot-down one does; either way the player caused it.
    for (const UnitKind kind : {UnitKind::kGround, UnitKind::kAircraft}) {
        Unit* mine = game.MakeUnit(kind == UnitKind::kAircraft ? aircraft : ground);
        game.Place(mine, EkCoord3d(0, 1, 0));
        mine->GetRigidBody().momentum = EkCoord3d(10, 0, 0);
        // The event is addressed to the player, whose UID is the id in the top byte with the lower
        // 24 bits zero. The command acts on the primary actor, so this has to come first.
        NfEventUID primary(game.server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        primary.SetUID(mine->GetUID());
        game.Send(primary);
        ASSERT_EQ(game.server->GetLocalPlayer()->GetPrimaryActor(), mine);
        NfConsole* console = game.main->GetConsole();
        // The command has to work while the restriction is on. It is lifted again afterwards so
        // that the next pass starts from the same state.
        console->SetRestriction(true);
        console->Execute("kill");
        console->SetRestriction(false);
        // The health ends at exactly 0, not below. That is why the aircraft falls instead of being
        // destroyed at once, which would take less than -30.
        EXPECT_FLOAT_EQ(mine->GetHealth(), 0.0f);
        // The vehicle is entered as its own attacker, so the loss counts as caused by the player.
        EXPECT_EQ(mine->GetLastAttacker(), mine->GetUID());
        EXPECT_EQ(mine->IsDestroyed(), kind == UnitKind::kGround);
        if (kind == UnitKind::kAircraft) {
            EXPECT_NEAR(std::sqrt(mine->GetRigidBody().momentum.LengthSq()), 3.0f, 1e-5f);
        }
    }
}

TEST_F(VoVehicleEvents, AClientDamagesOnlyItsOwnVehicle)
{
    // A client's damage report reaches the host stamped with its id: taken
    // for that client's own vehicle (a crash), refused for anybody else's.
    NfEventDamage hit(unit->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(30.0f);
    SendFrom(hit, Remote());
    EXPECT_FLOAT_EQ(unit->GetHealth(), 100.0f);
    NfEventDamage own(unit->GetUID(), EVENT_APPLYDAMAGE);
    own.SetDamage(30.0f);
    // The top byte of the unit's UID is the id of the player it belongs to, so this sender is the
    // owner: 100 - 30 = 70.
    SendFrom(own, unit->GetUID() >> 24);
    EXPECT_FLOAT_EQ(unit->GetHealth(), 70.0f);
    // The event that was just accepted goes out again with the owner's stamp, so only the immortal
    // flag can keep the health at 70.
    unit->SetImmortal(true);
    game.Send(own);
    EXPECT_FLOAT_EQ(unit->GetHealth(), 70.0f);
}

TEST_F(VoVehicleEvents, HostOnlyChangesRefuseAClientsWord)
{
    // Health, fuel, keys, tech levels, weapons and kills: from the host's
    // own pickups and scripts (sender 0, the host's player, the mission),
    // never from another peer.
    auto health = [&](unsigned who) {
        NfEventFloat e(unit->GetUID(), EVENT_APPLYHEALTH);
        e.SetValue(50.0f);
        SendFrom(e, who);
    };
    health(Remote());
    EXPECT_FLOAT_EQ(unit->GetHealth(), 100.0f);
    // The same 50 points that were refused above now count: 100 + 50 = 150.
    health(0xFE);
    EXPECT_FLOAT_EQ(unit->GetHealth(), 150.0f) << "health has no upper bound";
    NfEventFloat fuel(unit->GetUID(), EVENT_APPLYFUEL);
    fuel.SetValue(-120.0f);
    SendFrom(fuel, Remote());
    EXPECT_FLOAT_EQ(unit->GetFuel(), 100.0f);
    // The event still carries the remote stamp and would be refused again without this. With
    // sender 0 the tank goes from 100 to 100 - 120 = -20.
    fuel.SetSender(0);
    game.Send(fuel);
    EXPECT_FLOAT_EQ(unit->GetFuel(), -20.0f) << "a negative amount has no lower bound";
    // -20 + 500 would be 480, so the result is cut to the maximum: fuel has an upper bound, unlike
    // health.
    fuel.SetValue(500.0f);
    game.Send(fuel);
    EXPECT_FLOAT_EQ(unit->GetFuel(), unit->GetFuelMax());
    NfEventInteger key(unit->GetUID(), EVENT_GIVEKEY);
    key.SetValue(VOKEY_PINK);
    SendFrom(key, Remote());
    EXPECT_FALSE(unit->HasKey(VOKEY_PINK));
    NfEvent kill(unit->GetUID(), EVENT_ACTOR_KILL);
    SendFrom(kill, Remote());
    EXPECT_FALSE(unit->IsDestroyed());
    // This sets the health instead of adding to it. The 150 left from the step above must stand,
    // where an accepted event would leave 1.
    NfEventFloat set(unit->GetUID(), EVENT_HEALTH_SET);
    set.SetValue(1.0f);
    SendFrom(set, Remote());
    EXPECT_FLOAT_EQ(unit->GetHealth(), 150.0f);
}

TEST_F(VoVehicleEvents, KeysOfTheSixColoursOnly)
{
    // The values just outside the range go first, then the lowest and highest valid colours, so a
    // bad value that spilled over into another key would show in the loop below.
    for (int colour : {-1, 6, 0, 5}) {
        NfEventInteger key(unit->GetUID(), EVENT_GIVEKEY);
        key.SetValue(colour);
        game.Send(key);
    }
    // Asks for the two invalid colours as well: the query has to answer false for -1 and 6, not
    // only the giving.
    for (int colour = -1; colour <= 6; ++colour)
        EXPECT_EQ(unit->HasKey(colour), colour == 0 || colour == 5) << colour;
}

TEST_F(VoVehicleEvents, RoomsTheWorldDoesNotHaveAreRefused)
{
    NfEventInteger room(unit->GetUID(), EVENT_SETROOM);
    // The world has no room with this id. The unit stays in room A, and the same event with a real
    // id then moves it.
    room.SetValue(4711);
    game.Send(room);
    EXPECT_EQ(unit->GetRoom(), game.roomA);
    room.SetValue(game.roomB->GetRoomId());
    game.Send(room);
    EXPECT_EQ(unit->GetRoom(), game.roomB);
}

TEST_F(VoVehicleEvents, EachReceiverTakesItsOwnLength)
{
    // EVENT_APPLYFORCE reaches actors as 33 bytes (force, body-axes flag);
    // the 29-byte form of the effects is not read as one.
    NfEventCoord3d shortForce(unit->GetUID(), EVENT_APPLYFORCE);
    // The x of 1 differs from the 2 sent later. Were the short form read as a force, the first
    // check would fail, and a sum would show as 3.
    shortForce.SetValue(EkCoord3d(1, 0, 0));
    game.Send(shortForce);
    EXPECT_EQ(unit->GetRigidBody().force.LengthSq(), 0.0f);
    NfEventForce force(unit->GetUID(), EVENT_APPLYFORCE);
    force.SetForce(EkCoord3d(2, 0, 0));
    game.Send(force);
    EXPECT_FLOAT_EQ(unit->GetRigidBody().force.x, 2.0f);
    // EVENT_SETSPEED: a 29-byte vector; the 21-byte magnitude is refused.
    NfEventFloat magnitude(unit->GetUID(), EVENT_SETSPEED);
    // Same code, shorter event: the receiver goes by the length it expects, so the speed stays
    // zero until the vector form arrives.
    magnitude.SetValue(3.0f);
    game.Send(magnitude);
    EXPECT_EQ(unit->GetSpeed().LengthSq(), 0.0f);
    NfEventCoord3d speed(unit->GetUID(), EVENT_SETSPEED);
    speed.SetValue(EkCoord3d(0, 0, 2));
    game.Send(speed);
    EXPECT_FLOAT_EQ(unit->GetSpeed().z, 2.0f);
}

TEST_F(VoVehicleEvents, StickerNamesAreCheckedBeforeTheyBecomePaths)
{
    struct Case {
        const char* name;
        bool taken;
    };
    // The longest name taken has 31 characters, the 26 letters and five digits; one digit more is
    // refused. Path separators, dots and spaces are refused too, so a name cannot lead out of its
    // folder or bring its own extension.
    const Case cases[] = {
        {"roundel_1", true},
        {"a", true},
        {"abcdefghijklmnopqrstuvwxyz01234", true}, // 31
        {"abcdefghijklmnopqrstuvwxyz012345", false}, // 32
        {"", false},
        {"..\\..\\system", false},
        {"a b", false},
        {"x.tga", false},
    };
    for (const Case& c : cases) {
        // Emptied for each row, or a name accepted earlier would make a refused one look taken.
        unit->stickers.clear();
        NfEventIntStr e(unit->GetUID(), EVENT_ACTOR_SETSTICKER);
        e.SetValue(2);
        e.SetString(c.name);
        game.Send(e);
        EXPECT_EQ(!unit->stickers.empty(), c.taken) << c.name;
    }
}

TEST_F(VoVehicleEvents, TechLevelsReachTheWeapons)
{
    GunType* three = new GunType(game.database, "WpThree");
    // The type gets its id before an instance is made from it; the other tests that create
    // instances directly keep the same order.
    three->ObtainID();
    Gun* a = static_cast<Gun*>(three->CreatePublicInstance(game.server->GetLocalPlayer()));
    GunType* two = new GunType(game.database, "WpTwo");
    two->ObtainID();
    Gun* b = static_cast<Gun*>(two->CreatePublicInstance(game.server->GetLocalPlayer()));
    b->levels = 2;
    unit->AttachWeapon(a);
    unit->AttachWeapon(b);
    NfEventFloat set(unit->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
    // Level 1 goes out first so that the gun with two levels has something to keep when level 3
    // does not fit it.
    set.SetValue(1.0f);
    game.Send(set);
    set.SetValue(3.0f);
    game.Send(set);
    EXPECT_FLOAT_EQ(a->GetTechLevel(), 2.0f) << "3 levels: level 3 becomes 2";
    EXPECT_FLOAT_EQ(b->GetTechLevel(), 1.0f) << "2 levels: level 3 leaves it";
    // The unit keeps the level it was sent, 3.0 times ten, and not the 2 or 1 that its guns
    // settled on.
    EXPECT_EQ(unit->GetTechLevelTimesTen(), 30);
    // Infinity has no integer form for the level times ten, so it has to be refused before
    // anything is stored.
    set.SetValue(std::numeric_limits<float>::infinity());
    game.Send(set);
    EXPECT_EQ(unit->GetTechLevelTimesTen(), 30);
}

TEST_F(VoVehicleEvents, WeaponCycleWalksTheListOnce)
{
    // Each weapon gets a type of its own name, and the instance belongs to the host's player.
    auto make = [&](const char* name) {
        GunType* t = new GunType(game.database, name);
        t->ObtainID();
        return static_cast<Gun*>(t->CreatePublicInstance(game.server->GetLocalPlayer()));
    };
    Gun* p = make("WpPrimary");
    Gun* b = make("WpB");
    Gun* a = make("WpA");
    NfEvent cycle(unit->GetUID(), EVENT_WEAPON_CYCLE);
    // Only the primary weapon: nothing, and the walk ends.
    unit->AttachWeapon(p);
    // The primary weapon is never chosen by the cycle. Alone in the list it leaves nothing to
    // select, and the walk must still stop after one round.
    unit->SetPrimary(p);
    game.Send(cycle);
    EXPECT_EQ(unit->GetSelectedWeaponPtr(), nullptr);
    // A, B, P with A selected: B, then A again.
    unit->AttachWeapon(b);
    // A weapon attached later stands further forward, so attaching B and then A gives the order A,
    // B, P. From B the walk passes over the primary P and wraps round to A.
    unit->AttachWeapon(a);
    unit->SelectWeapon(a);
    game.Send(cycle);
    EXPECT_EQ(unit->GetSelectedWeaponPtr(), b);
    game.Send(cycle);
    EXPECT_EQ(unit->GetSelectedWeaponPtr(), a);
    // A selection that is gone starts the walk at the head.
    unit->DetachWeapon(a);
    // Selecting A after it was detached leaves a selection that is not in the list. The list is
    // now B, P, so starting at the head gives B.
    unit->SelectWeapon(a);
    game.Send(cycle);
    EXPECT_EQ(unit->GetSelectedWeaponPtr(), b);
}

TEST_F(VoVehicleEvents, OnlyWeaponTypesAreGiven)
{
    // A type named "Wp..." that is no weapon type is never made a weapon.
    UnitType* impostor = new UnitType(game.database, "WpImpostor", UnitKind::kGround);
    // The impostor has a valid id like the real weapon types, so a missing id cannot be why it is
    // refused.
    impostor->ObtainID();
    NfEventString give(unit->GetUID(), EVENT_WEAPON_GIVE);
    // The event carries the name without the "Wp" that AddWeapon is given below; both ways have to
    // refuse the type.
    give.SetString("Impostor");
    game.Send(give);
    EXPECT_EQ(unit->GetFirstWeapon(), nullptr);
    EXPECT_FALSE(unit->AddWeapon("WpImpostor"));
    // No type of this name was made, so an unknown name fails in the same quiet way as a wrong
    // type.
    EXPECT_FALSE(unit->AddWeapon("WpNothing"));
}

// In single player the player's kill of a unit of its own team shows the
// team-kill line on the HUD.
TEST_F(VoVehicleEvents, ATeamKillInSinglePlayerShowsItsHudLine)
{
    ASSERT_TRUE(game.main->GetZone().Load(VO_TEST_SOURCE_DIR "/killtexts.loc"));
    const std::string teamKill = NfZone::GetText(&game.main->GetZone(), VoKillScore::kFriendKillText);
    // Makes sure the text file really supplied the line; otherwise the count below would look for
    // the wrong string.
    ASSERT_EQ(teamKill, "Team kill!");
    auto shown = [&] {
        // Counts the messages in the mission's history whose text equals the team-kill line.
        int n = 0;
        for (NfMessage* m = game.mission->GetHistory(); m; m = m->GetNext())
            n += teamKill == m->GetMessageA();
        return n;
    };
    // The killer is always in team 3. The victim of team 3 must add one line, and the victim of
    // team 4 is the control that adds none.
    for (const int victimTeam : {3, 4}) {
        // Both passes use the same type, so the id is obtained only if it has none yet.
        if (ground->GetTypeID() <= 0)
            ground->ObtainID();
        // A unit of the mission's own, shot by the player's unit of team 3.
        auto* victim = static_cast<objtest::Unit*>(ground->CreatePublicInstance(nullptr));
        ASSERT_NE(victim, nullptr);
        game.Place(victim, EkCoord3d(2, 1, 0));
        NfEventInteger team(unit->GetUID(), EVENT_SET_TEAM);
        team.SetValue(3);
        game.Send(team);
        NfEventInteger theirs(victim->GetUID(), EVENT_SET_TEAM);
        theirs.SetValue(victimTeam);
        game.Send(theirs);
        // The history still holds the line from the first pass, so only the difference is
        // compared.
        const int before = shown();
        NfEventDamage hit(victim->GetUID(), EVENT_APPLYDAMAGE);
        // Far more than the victim's health, so one hit destroys the ground unit and the kill is
        // scored at once.
        hit.SetDamage(500.0f);
        hit.SetSourceUID(unit->GetUID());
        game.Send(hit);
        ASSERT_TRUE(victim->IsDestroyed()) << victimTeam;
        EXPECT_EQ(shown() - before, victimTeam == 3 ? 1 : 0) << "victim of team " << victimTeam;
    }
}

// The radar shows the engine's active vehicles besides the player's own.
TEST_F(VoVehicleEvents, TheRadarShowsOnlyActiveVehiclesOtherThanItsOwn)
{
    Unit* other = game.MakeUnit(aircraft);
    ASSERT_NE(other, nullptr);
    game.Place(other, EkCoord3d(3, 1, 0));
    // Two vehicles are active, the fixture's unit and this one. The vehicle passed in is left out,
    // which gives 1; with null nothing is left out, which gives 2.
    EXPECT_EQ(game.mission->GatherRadarVehicles(unit).count, 1);
    EXPECT_EQ(game.mission->GatherRadarVehicles(nullptr).count, 2);
    // As a vehicle waits for its pilot or for the restart.
    other->Deactivate();
    ASSERT_FALSE(other->IsActive());
    EXPECT_EQ(game.mission->GatherRadarVehicles(unit).count, 0) << "an inactive vehicle is not shown";
    other->Activate();
    // After reactivation the blip's x of 3 shows that it is the other vehicle, since the player's
    // own stands at 0.
    const NfRadarBlips blips = game.mission->GatherRadarVehicles(unit);
    ASSERT_EQ(blips.count, 1);
    EXPECT_FLOAT_EQ(blips.items[0].pos.x, 3.0f);
}
