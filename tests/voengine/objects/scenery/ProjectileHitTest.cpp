// Scenery hit by projectiles that really fly: the part of the object the
// segment met, the shot's creator and its flight reach the object, so that
// the lever drops the cabin, the lid opens the mailbox, a key lets its
// holder through a locked door and the tub's handle drains it, while hits
// elsewhere on the same objects do nothing.
#include "SceneryKit.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/scenery/IaBathtub.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaElevator.h"
#include "voengine/objects/scenery/placed/IaMailbox.h"
#include "voengine/objects/scenery/placed/IaShot.h"
#include "voengine/core/types/NfProjectile.h"
#include "voengine/objects/weapons/NfProjectileType.h"

using scenerytest::Ins3;

namespace {

// A projectile that stops where it hits and keeps what the scenery was
// told of it at that moment.
class Bolt : public NfProjectile {
public:
    // Two seconds of life equal the 100 ticks of 20 ms that Fire allows, so a bolt that meets
    // nothing runs out at about the same time as the loop.
    Bolt(NfUIDHeap* heap, NfMain* main, NfType* type) : NfProjectile(heap, main, type) { m_lifetime = 2.0f; }
    void Detonate() override { m_inFlight = false; }
    // Takes the shot's details during the call and keeps them by value, so a test can read them
    // after the flight. Clearing the in-flight flag ends the loop in Fire.
    void HitActor(NfActor* actor) override
    {
        hit = actor;
        shot = IaShot::Of(this);
        m_inFlight = false;
    }
    void HitWorld() override { m_inFlight = false; }
    // Writes the start, room, velocity and creator straight into the projectile, so it has to run
    // before the first Refresh.
    void Aim(const EkCoord3d& from, EkRoom* room, const EkCoord3d& velocity, unsigned creator)
    {
        m_body.start = from;
        m_body.room = room;
        m_velocity = velocity;
        m_creator = creator;
    }
    // Stays null when the bolt met the world or nothing at all.
    NfActor* hit = nullptr;
    IaShot shot;
};

// A minimal type whose only work is to make Bolts: it has no resources, so Load succeeds at once
// and Free has nothing to release.
class BoltType : public NfProjectileType {
public:
    explicit BoltType(NfDatabase* database) : NfProjectileType(database)
    {
        SetName("Bolt");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Bolt(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

class ProjectileHit : public scenerytest::House {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the database that the new type is registered
        // with.
        scenerytest::House::SetUp();
        bolts = new BoltType(database); // the database owns it
        bolts->ObtainID();
    }
    // A bolt flown at 50 units a second along +z from 5 in front of `at`
    // until it hits or its life ends (20 ms ticks).
    Bolt* Fire(const EkCoord3d& at, unsigned creator = 0)
    {
        // The cast holds because BoltType::CreateInstance makes nothing but Bolts.
        Bolt* bolt = static_cast<Bolt*>(bolts->CreatePublicInstance(nullptr));
        // The bolt covers 1 unit per tick and starts 5 units short of the target, so it arrives
        // after about 5 ticks (0.1 s). Thin boxes are still met because the whole segment of a
        // tick is tested, not just its end point.
        bolt->Aim(at - EkCoord3d(0, 0, 5), roomA, EkCoord3d(0, 0, 50), creator);
        for (int i = 0; i < 100 && bolt->IsInFlight(); ++i)
            bolt->Refresh(20);
        return bolt;
    }
    // The world's objects collide once their trees exist, as after a level
    // loads; the instances bind after that.
    void Collide() { world->CreateAllDynamicBsp(); }
    // A vehicle of the local player, holding the keys of these colours.
    objtest::Unit* Pilot(std::initializer_list<int> keys)
    {
        // The type is made on first use and then shared, so a test can call Pilot several times.
        if (!unitType) {
            unitType = new objtest::UnitType(database, "TestPlane", objtest::UnitKind::kAircraft);
            unitType->ObtainID();
        }
        auto* unit = static_cast<objtest::Unit*>(unitType->CreatePublicInstance(server->GetLocalPlayer()));
        // The activation carries the local player's ID and comes before the keys, so they are
        // given to a unit that already has its pilot.
        NfEventInteger activate(unit->GetUID(), EVENT_ACTOR_ACTIVATE);
        activate.SetValue(int(server->GetLocalPlayer()->GetID()));
        activate.Process(main.get());
        for (int colour : keys) {
            NfEventInteger key(unit->GetUID(), EVENT_GIVEKEY);
            key.SetValue(colour);
            key.Process(main.get());
        }
        return unit;
    }

    BoltType* bolts = nullptr;
    objtest::UnitType* unitType = nullptr;
};

} // namespace

TEST_F(ProjectileHit, TheShotCarriesItsCreatorItsFlightAndThePartItMet)
{
    // The null's position and the box's offset add up: (0, 0, 10) plus (0, 1, 0) is the point (0,
    // 1, 10) the bolt is aimed at.
    EkNull* n = AddNull("mailbox1", Ins3("IaMailbox", "90"), EkCoord3d(0, 0, 10));
    EkNamedSrtNode* lid = AddChild(n, "hatch");
    AddBox(lid, "hatch_1", EkCoord3d(0.5f, 0.5f, 0.1f), EkCoord3d(0, 1, 0));
    Collide();
    IaMailbox* box = Make<IaMailbox>("IaMailbox", "mailbox1");
    ASSERT_TRUE(box);
    Bolt* bolt = Fire(EkCoord3d(0, 1, 10), 0x01000042u);
    ASSERT_EQ(bolt->hit, box);
    EXPECT_EQ(bolt->shot.hitObject, "hatch_1");
    // The creator arrives just as it was given to Aim. The door test depends on this to find the
    // pilot behind a shot.
    EXPECT_EQ(bolt->shot.creator, 0x01000042u);
    EXPECT_FLOAT_EQ(bolt->shot.velocity.z, 50.0f);
    EXPECT_EQ(IaShot::Of(nullptr).hitObject, "") << "no projectile, nothing known";
}

TEST_F(ProjectileHit, OnlyTheLeverAndTheLidOperateTheirObjects)
{
    struct Case {
        const char* what;
        const char* part; // the box the bolt meets
        bool operates;
    };
    const Case cases[] = {
        {"the elevator's lever", "lever", true},
        {"the elevator's cabin", "elevator", false},
        {"the mailbox's lid", "hatch_1", true},
        {"the mailbox's body", "mailbox_body", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "object" + std::to_string(index);
        // The name uses the index before this line raises it: object0 stands at x = 0, object1 at
        // x = 10. Objects of earlier cases stay in the world, and the 10 units between them keep a
        // bolt flying along z clear of its neighbours.
        const EkCoord3d at(float(index++) * 10.0f, 0, 10);
        const bool elevator = std::string(c.part) == "lever" || std::string(c.part) == "elevator";
        EkNull* n = AddNull(name.c_str(), Ins3(elevator ? "IaElevator" : "IaMailbox", elevator ? "60\n-4" : "90"), at);
        if (elevator) {
            // The cabin sits at height 5 and the lever at 1, and the mailbox's body and lid are
            // spaced the same way, so the height of the shot alone decides which part is met.
            AddBox(n, "elevator", EkCoord3d(1, 0.2f, 1), EkCoord3d(0, 5, 0));
            AddBox(n, "lever", EkCoord3d(0.2f, 0.5f, 0.2f), EkCoord3d(0, 1, 0));
        } else {
            EkNamedSrtNode* lid = AddChild(n, "hatch");
            AddBox(lid, "hatch_1", EkCoord3d(0.5f, 0.5f, 0.1f), EkCoord3d(0, 1, 0));
            AddChild(n, "flag");
            AddBox(n, "mailbox_body", EkCoord3d(0.5f, 0.5f, 0.5f), EkCoord3d(0, 5, 0));
        }
        // Repeated for every case because each adds new boxes, and before Make because binding
        // follows the trees.
        Collide();
        // The two operating parts are at height 1, the other two at 5.
        const float y = std::string(c.part) == "lever" || std::string(c.part) == "hatch_1" ? 1.0f : 5.0f;
        if (elevator) {
            IaElevator* e = Make<IaElevator>("IaElevator", name.c_str());
            ASSERT_TRUE(e && e->IsBound());
            Tick(e, 20, 55); // past the pause after binding
            Fire(at + EkCoord3d(0, y, 0));
            EXPECT_EQ(e->IsAlarm(), c.operates);
        } else {
            IaMailbox* box = Make<IaMailbox>("IaMailbox", name.c_str());
            ASSERT_TRUE(box && box->IsBound());
            Fire(at + EkCoord3d(0, y, 0));
            EXPECT_EQ(box->IsSwinging(), c.operates);
        }
    }
}

TEST_F(ProjectileHit, ALockedDoorOpensToTheShotOfAPilotHoldingItsKey)
{
    EkNull* n = AddNull("door1", Ins3("IaDoor", "90"), EkCoord3d(0, 0, 10));
    // The offset puts the slab to one side of the null, so the shots go to (1, 1, 10) and not to
    // the null's own position.
    AddBox(n, "slab", EkCoord3d(1, 1, 0.1f), EkCoord3d(1, 1, 0));
    Collide();
    IaDoor* door = Make<IaDoor>("IaDoor", "door1");
    ASSERT_TRUE(door && door->IsBound());
    Send(door, EVENT_IA_LOCK);
    // Tells the door which colour opens it. Without this the blue key would have nothing to match.
    NfEventInteger blue(door->GetUID(), EVENT_IA_KEY);
    blue.SetValue(kKeyBlue);
    blue.Process(main.get());

    struct Case {
        const char* who;
        unsigned creator;
        bool opens;
    };
    objtest::Unit* without = Pilot({kKeyGreen});
    objtest::Unit* holder = Pilot({kKeyBlue});
    // The holder comes last because its shot unlocks the door and sets it moving; the refused
    // shots before it must leave the door locked and still for the next case.
    const Case cases[] = {
        {"nobody known", 0, false},
        {"a pilot with another key", without->GetUID(), false},
        {"the blue key's holder", holder->GetUID(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        Bolt* bolt = Fire(EkCoord3d(1, 1, 10), c.creator);
        // Checked for the refused shots too: the bolt did reach the door, so a door that stays
        // shut was held by its lock and not missed.
        EXPECT_EQ(bolt->hit, door);
        EXPECT_EQ(door->IsOpening(), c.opens);
        EXPECT_EQ(door->IsLocked(), !c.opens);
    }
}

TEST_F(ProjectileHit, TheTubsHandleDrainsItAndItsFaucetFillsItAgain)
{
    EkNull* n = AddNull("bathtub1", Ins3("IaBathtub", "0.8\n0.5"), EkCoord3d(0, 0, 10));
    AddChild(n, "surface01", EkCoord3d(0, 1.7f, 0));
    // Handle, faucet and tub lie at heights 2, 4 and 0.5 without overlapping, so each shot meets
    // exactly one of them.
    AddBox(n, "handle", EkCoord3d(0.3f, 0.1f, 0.1f), EkCoord3d(0, 2, 0));
    AddBox(n, "faucet", EkCoord3d(0.2f, 0.2f, 0.1f), EkCoord3d(0, 4, 0));
    AddBox(n, "tub", EkCoord3d(1.5f, 0.5f, 0.1f), EkCoord3d(0, 0.5f, 0));
    Collide();
    IaBathtub* tub = Make<IaBathtub>("IaBathtub", "bathtub1");
    ASSERT_TRUE(tub && tub->GetHandle());

    // The order matters, as each shot relies on the state left by the one before: two shots that
    // change nothing on a full tub, then the handle, then the faucet once the tub is empty.
    Fire(EkCoord3d(0, 0.5f, 10));
    EXPECT_TRUE(tub->IsFull()) << "the tub itself is no handle";
    Fire(EkCoord3d(0, 4, 10));
    EXPECT_TRUE(tub->IsFull()) << "a full tub's faucet does nothing";
    Fire(EkCoord3d(0, 2, 10));
    EXPECT_TRUE(tub->IsDraining());
    // The mission hears of the emptying when the draining starts, before any time has passed.
    EXPECT_EQ(mission->Count(EVENT_IA_EMPTY), 1);
    // 60 ticks of 100 ms give the tub 6 s to run dry.
    Tick(tub, 100, 60);
    ASSERT_TRUE(tub->IsEmpty());
    // The same shot that did nothing to the full tub now starts the filling, so it is the water
    // level that decides what the faucet does.
    Fire(EkCoord3d(0, 4, 10));
    EXPECT_TRUE(tub->IsFilling());
    EXPECT_EQ(mission->Count(EVENT_IA_FILL), 1);
}
