// Weapons: ammunition per tech level, the configuration events and who may
// send them, targeting at a fixed rate (cone, range, line of sight, scenery
// lock), the crosshair colour and the hanging ammunition.
#include "WeaponsTestKit.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/objects/scenery/VoInteractive.h"
#include "voengine/objects/scenery/VoInteractiveType.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;
using wptest::House;
using wptest::Near;
using wptest::ShotType;

namespace {

// A weapon of a plug-in whose aim the tests can set.
class Launcher : public VoWeapon {
public:
    Launcher(NfUIDHeap* heap, NfMain* main, VoWeaponType* type) : VoWeapon(heap, main, type) {}
    void Refresh(int64_t elapsed) override { VoWeapon::Refresh(elapsed); }
    int GetPickupAmmo() override { return 20; }
    int GetMaxAmmo() override { return 100; }
    int GetNbTechLevels() override { return levels; }
    void SetCrosshairTarget(float w, float h)
    {
        m_crosshairTarget[0] = w;
        m_crosshairTarget[1] = h;
    }
    void SetAim(const EkCoord3d& direction, float inertia)
    {
        m_aimDirection = direction;
        m_aimInertia = inertia;
    }
    void SetCrosshair(GtTexture* t) { m_crosshair = t; }
    void ShowHanging(bool on, float growTime)
    {
        m_showsHanging = on;
        m_hangingGrowTime = growTime;
    }
    int levels = 5;
};

class LauncherType : public VoWeaponType {
public:
    explicit LauncherType(NfDatabase* database) : VoWeaponType(database)
    {
        SetName("WpLauncher");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Launcher(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
    const char* GetAmmoName() override { return "WpLauncher"; }
    const char* GetMountName() override { return "launcher"; }
};

class Crate : public VoInteractive {
public:
    Crate(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type) : VoInteractive(heap, main, type) {}
    bool CanLockTarget() override { return true; }
};

class CrateType : public VoInteractiveType {
public:
    explicit CrateType(NfDatabase* database) : VoInteractiveType(database, nullptr)
    {
        SetName("IaLockable");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Crate(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
};

// A crosshair picture of 32 x 32 pixels as stored in its file.
class Picture : public GtTexture {
public:
    Picture() : GtTexture(nullptr)
    {
        fileWidth = 32;
        fileHeight = 32;
    }
};

// Keeps the stretched blits.
class BlitScreen : public GtScreen {
public:
    struct Blit {
        float x, y, w, h;
        uint32_t colour;
    };
    BlitScreen()
    {
        width = 640;
        height = 480;
        fwidth = 640.0f;
        fheight = 480.0f;
    }
    void BlitStretch(GtTexture*, float x, float y, float w, float h, EkColorInt colour) override
    {
        blits.push_back({x, y, w, h, colour.GetValue()});
    }
    std::vector<Blit> blits;
};

class VoWeaponTest : public ::testing::Test {
protected:
    VoWeaponTest() : house(game.world)
    {
        type = new LauncherType(game.database);
        type->ObtainID();
        for (int level = 0; level <= VoWeaponType::kMaxAmmoLevel; ++level) {
            const std::string name = "WpLauncherAmmoTech" + std::to_string(level);
            ammo[level] = new ShotType(game.database, name.c_str(), level);
            ammo[level]->MakeBlueprint(game.database->GetEkRoot());
        }
        units = new UnitType(game.database, "AcWeaponTest", UnitKind::kAircraft);
        crates = new CrateType(game.database);
        crates->ObtainID();
        // The house's actor box would stand in every line of sight here.
        house.actorBox->DisableDynamicBsp(true);
    }
    ~VoWeaponTest() override
    {
        // The hanging models live in the mission world: they go before it.
        for (Launcher* w : made)
            delete w;
    }
    Launcher* Make()
    {
        Launcher* w = static_cast<Launcher*>(type->CreatePublicInstance(game.server->GetLocalPlayer()));
        made.push_back(w);
        return w;
    }
    // A vehicle of the local player in the hall, facing +z.
    Unit* Vehicle(int team, const EkCoord3d& at)
    {
        Unit* u = game.MakeUnit(units);
        NfEventCoord3d pos(u->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        game.Send(pos);
        NfEventInteger room(u->GetUID(), EVENT_SETROOM);
        room.SetValue(house.hall->GetRoomId());
        game.Send(room);
        NfEventInteger t(u->GetUID(), EVENT_SET_TEAM);
        t.SetValue(team);
        game.Send(t);
        return u;
    }
    void Mount(Launcher* w, Unit* owner)
    {
        NfEventInteger e(w->GetUID(), EVENT_WEAPON_SETOWNER);
        e.SetValue(int32_t(owner->GetUID()));
        game.Send(e);
        ASSERT_EQ(w->GetOwner(), owner);
    }
    unsigned Remote() const { return unsigned(game.server->GetLocalPlayer()->GetID()) + 1; }

    Game game;
    House house;
    LauncherType* type = nullptr;
    ShotType* ammo[VoWeaponType::kMaxAmmoLevel + 1] = {};
    UnitType* units = nullptr;
    CrateType* crates = nullptr;
    std::vector<Launcher*> made;
};

} // namespace

TEST_F(VoWeaponTest, TargetingTicksTwentyFourTimesASecondOfGameTime)
{
    Launcher* w = Make();
    w->SetCrosshairTarget(100.0f, 50.0f);
    w->Refresh(100);
    EXPECT_FLOAT_EQ(w->GetCrosshairWidth(), 0.0f) << "an unselected weapon only counts time";
    w->Activate();
    w->SetCrosshairTarget(100.0f, 50.0f);
    const float before = w->GetTickTime();
    // 100 ms: two ticks, about 17 ms kept for the next frame.
    Launcher* fresh = Make();
    fresh->Activate();
    fresh->SetCrosshairTarget(100.0f, 50.0f);
    fresh->Refresh(100);
    EXPECT_NEAR(fresh->GetTickTime(), 0.1f - 2.0f / 24.0f, 1e-5f);
    EXPECT_NEAR(fresh->GetCrosshairWidth(), 19.0f, 1e-4f) << "10, then 19";
    EXPECT_NEAR(fresh->GetCrosshairHeight(), 9.5f, 1e-4f);
    // 30 ms: none, then one.
    Launcher* slow = Make();
    slow->Activate();
    slow->SetCrosshairTarget(100.0f, 50.0f);
    slow->Refresh(30);
    EXPECT_FLOAT_EQ(slow->GetCrosshairWidth(), 0.0f);
    slow->Refresh(30);
    EXPECT_NEAR(slow->GetCrosshairWidth(), 10.0f, 1e-4f);
    EXPECT_NEAR(slow->GetTickTime(), 0.06f - 1.0f / 24.0f, 1e-5f);
    (void)before;
}

TEST_F(VoWeaponTest, TheTechLevelPicksTheAmmunitionOfItsLevel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int levels;
        float sent;
        float kept;
        int ammoLevel;
    } cases[] = {
        {5, 7.0f, 4.0f, 4},   // above the last level: the last, on every peer
        {5, 4.6f, 4.6f, 4},   // kept as sent, the ammunition of its integer part
        {5, 4.99f, 4.99f, 4}, // the last accepted...
        {5, 5.0f, 4.0f, 4},   // ...and the first lowered
        {6, 5.0f, 5.0f, 4},   // a sixth level still fires level 4 ammunition
        {5, 0.0f, 0.0f, 0},
        {5, -3.0f, 0.0f, 0},  // no level below the first
        {5, nan, 0.0f, 0},
        {5, -std::numeric_limits<float>::infinity(), 0.0f, 0},
        {0, 2.0f, 0.0f, 0},   // a weapon of no levels keeps level 0
        {3, 1.5f, 1.5f, 1},
    };
    for (const Case& c : cases) {
        Launcher* w = Make();
        w->levels = c.levels;
        NfEventFloat e(w->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
        e.SetValue(c.sent);
        game.Send(e);
        EXPECT_FLOAT_EQ(w->GetTechLevel(), c.kept) << c.levels << " " << c.sent;
        EXPECT_FLOAT_EQ(e.GetValue(), c.kept) << "the event carries the kept level to the peers";
        EXPECT_EQ(w->GetAmmoType(), ammo[c.ammoLevel]) << c.levels << " " << c.sent;
        EXPECT_GE(ammo[c.ammoLevel]->loads, 1);
    }
    // Levels 5 to 9 ask for level 4 again: the type loads every level once
    // it finds them all.
    EXPECT_EQ(type->GetAmmoType(9), ammo[4]);
    EXPECT_EQ(type->GetAmmoType(-3), ammo[0]);
    EXPECT_TRUE(type->Load());
    EXPECT_TRUE(type->IsLoaded());

    // A level whose ammunition type is missing keeps the previous type.
    Launcher* w = Make();
    w->SetTechLevel(2.0f);
    ammo[3]->SetName("WpLauncherAmmoGone");
    w->SetTechLevel(3.0f);
    EXPECT_FLOAT_EQ(w->GetTechLevel(), 3.0f);
    EXPECT_EQ(w->GetAmmoType(), ammo[2]);
}

TEST_F(VoWeaponTest, AmmunitionIsCappedAboveButNotBelow)
{
    Launcher* w = Make();
    struct Step {
        NFEVENT code;
        int value;
        int ammo;
    } steps[] = {
        {EVENT_WEAPON_SETAMMO, 100, 100}, {EVENT_WEAPON_SETAMMO, 101, 100}, {EVENT_WEAPON_ADDAMMO, 5, 100},
        {EVENT_WEAPON_ADDAMMO, -130, -30}, {EVENT_WEAPON_SETAMMO, -7, -7}, {EVENT_WEAPON_ADDAMMO, 27, 20},
    };
    for (const Step& s : steps) {
        NfEventInteger e(w->GetUID(), s.code);
        e.SetValue(s.value);
        game.Send(e);
        EXPECT_EQ(w->GetAmmo(), s.ammo) << s.value;
    }
}

TEST_F(VoWeaponTest, OnlyTheOwnersPeerOrTheHostConfiguresAWeapon)
{
    // A weapon on the heap of a remote player, as that player's peer made it.
    NfUIDHeap heap(game.server, Remote(), false);
    struct Case {
        const char* what;
        unsigned sender;
        bool taken;
    } cases[] = {
        {"the host itself", 0, true},
        {"the host's player", unsigned(game.server->GetLocalPlayer()->GetID()), true},
        {"the mission", 0xFE, true},
        {"the owner's peer", Remote(), true},
        {"another client", Remote() + 1, false},
    };
    for (const Case& c : cases) {
        Launcher* w = new Launcher(&heap, game.main.get(), type);
        w->ObtainUID();
        auto send = [&](NfEvent& e) {
            e.SetSender(c.sender << 24);
            w->ProcessEvent(&e);
        };
        NfEventInteger ammo(w->GetUID(), EVENT_WEAPON_SETAMMO);
        ammo.SetValue(40);
        send(ammo);
        EXPECT_EQ(w->GetAmmo(), c.taken ? 40 : 0) << c.what;
        NfEventInteger add(w->GetUID(), EVENT_WEAPON_ADDAMMO);
        add.SetValue(2);
        send(add);
        EXPECT_EQ(w->GetAmmo(), c.taken ? 42 : 0) << c.what;
        NfEventFloat level(w->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
        level.SetValue(3.0f);
        send(level);
        EXPECT_FLOAT_EQ(w->GetTechLevel(), c.taken ? 3.0f : 0.0f) << c.what;
        NfEventCoord3d slot(w->GetUID(), EVENT_WEAPON_ADDSLOTPOS);
        slot.SetValue(EkCoord3d(1, 0, 0));
        send(slot);
        EXPECT_EQ(w->GetNbSlots(), c.taken ? 1 : 0) << c.what;
        NfEvent release(w->GetUID(), EVENT_WEAPON_RELEASE);
        send(release);
        EXPECT_EQ(w->IsKeepAlive(), !c.taken) << c.what;
        delete w;
    }
}

TEST_F(VoWeaponTest, ThirdSlotAndAnOwnerThatIsNoVehicleAreIgnored)
{
    Launcher* w = Make();
    for (float x : {1.0f, 2.0f, 3.0f}) {
        NfEventCoord3d slot(w->GetUID(), EVENT_WEAPON_ADDSLOTPOS);
        slot.SetValue(EkCoord3d(x, 0, 0));
        game.Send(slot);
    }
    EXPECT_EQ(w->GetNbSlots(), 2);
    EXPECT_FLOAT_EQ(w->GetSlot(1).x, 2.0f);
    NfEventInteger owner(w->GetUID(), EVENT_WEAPON_SETOWNER);
    owner.SetValue(int32_t(w->GetUID()));
    game.Send(owner);
    EXPECT_EQ(w->GetOwner(), nullptr);
    EXPECT_EQ(w->GetOwnerUID(), w->GetUID());
    EXPECT_FALSE(w->CreateHangingAmmo(-1)) << "no owner, no hanging ammunition";
}

TEST_F(VoWeaponTest, LocksTheNearestEnemyInTheConeAndTheLaterOfTwoAtOneDistance)
{
    Unit* me = Vehicle(1, EkCoord3d(0, 2, -4));
    me->SetPlayer(game.server->GetLocalPlayer());
    Launcher* w = Make();
    Mount(w, me);
    w->Activate();
    Unit* left = Vehicle(2, EkCoord3d(-0.5f, 2, 2));
    Unit* right = Vehicle(2, EkCoord3d(0.5f, 2, 2));
    Unit* mate = Vehicle(1, EkCoord3d(0, 2, 0)); // own team, nearer: never
    (void)mate;
    (void)right;
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), left->GetUID()) << "the later one in engine order (the older)";
    EXPECT_EQ(w->GetCrosshairColour() & 0xFFFF00FFu, 0x7FFF0000u) << "yellow to red for a vehicle";
    EXPECT_NEAR(std::sqrt(w->GetAimPoint().LengthSq()), std::sqrt(36.25f), 1e-3f);

    // Inside the range and cone: the last accepted and the first refused
    // (another peer's weapon, which asks for no line of sight).
    me->SetPlayer(nullptr);
    struct Case {
        EkCoord3d at;
        bool locked;
    } cases[] = {
        {{0, 2, 12}, true},              // 16 away
        {{0, 2, 12.01f}, false},         // a bit more
        {{4.9f, 2, 11.2f}, true},        // cosine about 0.954
        {{5.2f, 2, 11.0f}, false},       // cosine about 0.94
    };
    for (const Case& c : cases) {
        NfEventCoord3d move(left->GetUID(), EVENT_SETPOS);
        for (Unit* u : {left, right}) {
            move.SetTarget(u->GetUID());
            move.SetValue(u == left ? c.at : EkCoord3d(0, 2, -20));
            game.Send(move);
        }
        w->Refresh(42);
        EXPECT_EQ(w->GetTargetUID(), c.locked ? left->GetUID() : 0u) << c.at.x << " " << c.at.z;
    }
}

TEST_F(VoWeaponTest, AWallHidesAnEnemyOnlyFromTheLocalPlayersWeapon)
{
    // Behind the hall's far wall, beside the doorway into the kitchen.
    Unit* me = Vehicle(1, EkCoord3d(0, 2, -3));
    Launcher* w = Make();
    Mount(w, me);
    w->Activate();
    Unit* hidden = Vehicle(2, EkCoord3d(3, 2, 8));
    me->SetPlayer(game.server->GetLocalPlayer());
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), 0u);
    me->SetPlayer(nullptr);
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), hidden->GetUID()) << "another peer's weapon: no line of sight asked";
    // Kept target: past nine tenths of the way a wall does not hide it.
    me->SetPlayer(game.server->GetLocalPlayer());
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), 0u) << "the wall is at 0.73 of the way";
    NfEventCoord3d move(hidden->GetUID(), EVENT_SETPOS);
    move.SetValue(EkCoord3d(1.4f, 2, 5.4f));
    game.Send(move);
    me->SetPlayer(nullptr);
    w->Refresh(42);
    ASSERT_EQ(w->GetTargetUID(), hidden->GetUID());
    me->SetPlayer(game.server->GetLocalPlayer());
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), hidden->GetUID()) << "kept: the wall is past 0.9 of the way";
}

TEST_F(VoWeaponTest, LocksLockableSceneryOfItsRoomStraightAhead)
{
    Unit* me = Vehicle(1, EkCoord3d(0, 2, -4));
    me->SetPlayer(game.server->GetLocalPlayer());
    Launcher* w = Make();
    Mount(w, me);
    w->Activate();
    auto crate = [&](const EkCoord3d& at, EkRoom* room) {
        VoInteractive* c = static_cast<VoInteractive*>(crates->CreatePublicInstance(nullptr));
        NfEventCoord3d pos(c->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        game.Send(pos);
        NfEventInteger r(c->GetUID(), EVENT_SETROOM);
        r.SetValue(room->GetRoomId());
        game.Send(r);
        return c;
    };
    VoInteractive* next = crate(EkCoord3d(0, 2, 8), house.kitchen); // through the doorway, but next room
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), 0u);
    VoInteractive* aside = crate(EkCoord3d(0.8f, 2, 1), house.hall); // cosine 0.987: not straight enough
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), 0u);
    VoInteractive* ahead = crate(EkCoord3d(0.1f, 2.2f, -1), house.hall);
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), ahead->GetUID());
    EXPECT_EQ(w->GetCrosshairColour() & 0xFFFFFF00u, 0x7FFFFF00u) << "white turning yellow for scenery";
    (void)next;
    (void)aside;

    // A kept lock holds while it is in the cone; once it is not, a vehicle
    // in range comes before scenery.
    Unit* enemy = Vehicle(2, EkCoord3d(0, 2, 4));
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), ahead->GetUID());
    NfEventCoord3d away(ahead->GetUID(), EVENT_SETPOS);
    away.SetValue(EkCoord3d(0, 2, -4.5f));
    game.Send(away);
    w->Refresh(42);
    EXPECT_EQ(w->GetTargetUID(), enemy->GetUID());
}

TEST_F(VoWeaponTest, TheCrosshairColourStaysInItsChannels)
{
    Unit* me = Vehicle(1, EkCoord3d(0, 2, -4));
    Launcher* w = Make();
    Mount(w, me);
    w->Activate();
    Unit* enemy = Vehicle(2, EkCoord3d(0, 2, 2));
    (void)enemy;
    struct Case {
        EkCoord3d aim;
        float inertia;
        unsigned colour;
    } cases[] = {
        {{0, 0, 1}, 0.0f, 0x7FFF0000u},  // on target: red
        {{1, 0, 0}, 0.9f, 0x7FFFFF00u},  // far off (closeness below 0): yellow, not spilt into red
        {{0, 0, 1}, 0.3f, 0x7FFF0000u},
    };
    for (const Case& c : cases) {
        w->SetAim(c.aim, c.inertia);
        w->Refresh(42);
        EXPECT_EQ(w->GetCrosshairColour(), c.colour) << c.inertia;
    }
    // Without a target: white, the aim point at the lock range.
    NfEventCoord3d move(enemy->GetUID(), EVENT_SETPOS);
    move.SetValue(EkCoord3d(0, 2, -20));
    game.Send(move);
    w->SetAim(EkCoord3d(0, 0, 1), 0.3f);
    w->Refresh(42);
    EXPECT_EQ(w->GetCrosshairColour(), VoWeapon::kCrosshairWhite);
    EXPECT_TRUE(Near(w->GetAimPoint(), EkCoord3d(0, 0, 16)));
}

TEST_F(VoWeaponTest, HangingAmmunitionOneModelPerShotLeftAndGrowing)
{
    Unit* me = Vehicle(1, EkCoord3d(0, 2, -4));
    me->SetModel(new EkNamedSrtNode);
    Launcher* w = Make();
    Mount(w, me);
    for (float x : {-0.5f, 0.5f}) {
        NfEventCoord3d slot(w->GetUID(), EVENT_WEAPON_ADDSLOTPOS);
        slot.SetValue(EkCoord3d(x, -0.1f, 0));
        game.Send(slot);
    }
    w->SetTechLevel(1.0f);
    w->SetAmmo(1);
    EXPECT_TRUE(w->CreateHangingAmmo(-1));
    EXPECT_EQ(w->GetHangingCount(), 1) << "one shot left, one model";
    ASSERT_NE(w->GetHangingModel(0), nullptr);
    EXPECT_EQ(w->GetHangingModel(1), nullptr);
    EXPECT_FLOAT_EQ(w->GetHangingModel(0)->localRot.scale, VoWeapon::kHangingStartScale);
    EXPECT_EQ(w->GetHangingModel(0)->parent, me->GetNode());
    EXPECT_EQ(w->GetHangingModel(0)->GetRoom(), house.hall);

    // Grown by elapsed time over the grow time, never past full size.
    w->ShowHanging(true, 2.0f);
    w->UpdateHangingAmmo(0.5f);
    EXPECT_NEAR(w->GetHangingModel(0)->localRot.scale, 0.3f, 1e-5f);
    w->UpdateHangingAmmo(5.0f);
    EXPECT_FLOAT_EQ(w->GetHangingModel(0)->localRot.scale, 1.0f);

    // A new level replaces the models; a grow time of 0 shows them whole
    // even on an update without elapsed time.
    w->SetAmmo(2);
    w->SetTechLevel(2.0f);
    EXPECT_EQ(w->GetHangingCount(), 2);
    w->ShowHanging(true, 0.0f);
    w->UpdateHangingAmmo(0.0f);
    EXPECT_FLOAT_EQ(w->GetHangingModel(1)->localRot.scale, 1.0f);
    EXPECT_TRUE(std::isfinite(w->GetHangingModel(1)->localRot.invScaleSq));
    w->DestroyHangingAmmo(0);
    EXPECT_EQ(w->GetHangingCount(), 1);
    w->DestroyHangingAmmo(-1);
    EXPECT_EQ(w->GetHangingCount(), 0);

    // A vehicle that lets the weapon go takes its hanging models along.
    EXPECT_TRUE(w->CreateHangingAmmo(-1));
    EXPECT_EQ(w->GetHangingCount(), 2);
    me->DetachWeapon(w);
    w->Refresh(10);
    EXPECT_EQ(w->GetHangingCount(), 0);
}

TEST_F(VoWeaponTest, TheCrosshairSitsOnTheAimAndGrowsTowardANearWall)
{
    BlitScreen screen;
    game.main->SetScreen(&screen);
    // The game camera: two units behind the vehicle, looking along +z, a
    // focal length of 320 pixels.
    EkCamera* camera = game.engine->GetCamera();
    camera->world = EkSRT();
    camera->world.pos = EkCoord3d(0, 2, -6);
    camera->nearDist = 0.25f;
    camera->projScale = 320.0f / 0.25f;
    camera->centreX = 320.0f;
    camera->centreY = 240.0f;
    Picture picture;

    Unit* me = Vehicle(1, EkCoord3d(0, 2, -4));
    Launcher* w = Make();
    Mount(w, me);
    w->RenderCrosshair();
    w->SetCrosshair(&picture);
    w->RenderCrosshair();
    EXPECT_TRUE(screen.blits.empty()) << "neither without a picture nor while not selected";

    // Straight through the doorway, nothing within the lock range: the
    // picture's own size, centred on the aim point 16 ahead.
    w->Activate();
    w->RenderCrosshair();
    ASSERT_EQ(screen.blits.size(), 1u);
    EXPECT_FLOAT_EQ(screen.blits[0].x, 320.0f - 16.0f);
    EXPECT_FLOAT_EQ(screen.blits[0].y, 240.0f - 16.0f);
    EXPECT_FLOAT_EQ(screen.blits[0].w, 32.0f);
    EXPECT_FLOAT_EQ(screen.blits[0].h, 32.0f);
    EXPECT_EQ(screen.blits[0].colour, VoWeapon::kCrosshairWhite);

    // Beside the doorway the wall stands 9 of the 16 units ahead: the
    // target size grows to 32 x (2 - 9/16); the drawn size follows it by
    // the targeting ticks, after a reset at once.
    NfEventCoord3d move(me->GetUID(), EVENT_SETPOS);
    move.SetValue(EkCoord3d(3, 2, -4));
    game.Send(move);
    w->RenderCrosshair();
    ASSERT_EQ(screen.blits.size(), 2u);
    EXPECT_FLOAT_EQ(screen.blits[1].w, 32.0f) << "no reset: the ticks move it";
    w->Refresh(42);
    EXPECT_NEAR(w->GetCrosshairWidth(), 0.9f * 32.0f + 0.1f * 46.0f, 1e-3f);
    w->Deactivate();
    w->Activate();
    w->RenderCrosshair();
    ASSERT_EQ(screen.blits.size(), 3u);
    EXPECT_FLOAT_EQ(screen.blits[2].w, 46.0f);
    // The point on the wall, (3, 2, 5), 11 units before the camera.
    EXPECT_NEAR(screen.blits[2].x + 23.0f, 320.0f + 320.0f * 3.0f / 11.0f, 1e-3f);
    EXPECT_NEAR(screen.blits[2].y + 23.0f, 240.0f, 1e-3f);

    // Behind the camera nothing is drawn.
    camera->world.pos = EkCoord3d(0, 2, 20);
    w->RenderCrosshair();
    EXPECT_EQ(screen.blits.size(), 3u);
    game.main->SetScreen(nullptr);
}
