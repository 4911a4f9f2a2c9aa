// Two peers in one process: the owner of an aircraft and of a gun, and a
// peer that only hears their records. Both fly and fire alike; only the
// owner launches the gun's shots; a record that arrives late is dropped.
#include "ObjectsTestKit.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoCannonStateEvent.h"

#include <gtest/gtest.h>

#include <cmath>

using objtest::Game;
using objtest::Listener;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

EkNamedSrtNode* GunModel()
{
    auto node = [](const char* name, EkSrtNode* parent) {
        EkNamedSrtNode* n = new EkNamedSrtNode;
        n->name.SetName(name);
        if (parent)
            n->SetParent(parent);
        return n;
    };
    EkNamedSrtNode* hull = node("thirdperson", nullptr);
    node("muzzle0_0", node("cannon0", node("tower0", hull)));
    return hull;
}

// What the network does with a record: the same bytes, to the copy.
void Deliver(const NfEvent& record, Unit* to, NfMain*)
{
    NfEvent copy(0, EVENT_DELUID);
    ASSERT_TRUE(NfEvent::Decode(record.GetData(), size_t(record.GetSize()), &copy));
    copy.SetTarget(to->GetUID());
    to->ProcessEvent(&copy);
}

} // namespace

TEST(VoPeerPair, TheCopyFliesAndFiresLikeTheOriginal)
{
    Game owner;
    ASSERT_TRUE(owner.dir.Ok());
    Listener other;
    UnitType* type = new UnitType(owner.database, "AcPair", UnitKind::kAircraft);
    UnitType* otherType = new UnitType(other.database, "AcPair", UnitKind::kAircraft);
    Unit* a = owner.MakeUnit(type);
    Unit* b = new Unit(other.mission, other.main.get(), otherType);
    b->ObtainUID();
    b->Initialize();
    a->SetModel(GunModel());
    b->SetModel(GunModel());
    VoCannon* gunA = new VoCannon(a, nullptr, true, 0, nullptr, 0.2f, 1.0f);
    VoCannon* gunB = new VoCannon(b, nullptr, true, 0, nullptr, 0.2f, 1.0f);
    EXPECT_TRUE(a->IsAimingPeer());
    EXPECT_FALSE(b->IsAimingPeer());

    owner.Place(a, EkCoord3d(0, 1, 0));
    NfEventInteger room(a->GetUID(), EVENT_SETROOM);
    room.SetValue(owner.roomB->GetRoomId());
    owner.Send(room);
    // Beyond a quarter of the mass (50) in momentum: the state goes out.
    a->GetRigidBody().momentum = EkCoord3d(0.0f, 0.0f, 20.0f);
    gunA->Fire(true);
    gunA->SetTurn(0.5f);

    NfEvent ask(a->GetUID(), EVENT_STATE_REQ);
    VoVehicleStateEvent late;
    for (int tick = 0; tick < 60; ++tick) {
        if (tick % 10 == 0) {
            // The aim changes as the owner's state request would send them.
            if (gunA->NeedUpdate()) {
                VoCannonStateEvent r(a->GetUID());
                r.SetCannonID(gunA->GetID());
                r.SetFiring(gunA->IsFiring());
                r.SetAim(gunA->GetTurn(), gunA->GetPitch(), gunA->GetRotX(), gunA->GetRotY());
                Deliver(r, b, other.main.get());
            }
            owner.Send(ask);
            Deliver(a->GetStateRecord(), b, other.main.get());
            if (tick == 20)
                late = a->GetStateRecord();
        }
        if (tick == 25) {
            // A control change: the next request sends a newer record.
            NfEventInteger thrust(a->GetUID(), EVENT_THRUST_SET);
            thrust.SetValue(100);
            owner.Send(thrust);
        }
        a->Tick(12);
        b->Tick(12);
        EXPECT_NEAR(a->GetPos().z, b->GetPos().z, 1e-4f) << "tick " << tick;
        EXPECT_FLOAT_EQ(gunA->GetRotY(), gunB->GetRotY()) << "tick " << tick;
        EXPECT_FLOAT_EQ(gunA->GetCountdown(), gunB->GetCountdown()) << "tick " << tick;
    }
    EXPECT_EQ(b->GetRoom(), other.roomB);
    EXPECT_GT(a->GetPos().z, 5.0f);
    EXPECT_GT(gunA->GetShots(), 0);
    EXPECT_EQ(gunB->GetShots(), 0) << "only the aiming peer launches";
    EXPECT_FLOAT_EQ(a->GetLightIntensity(), b->GetLightIntensity()) << "both flash";

    EXPECT_GT(b->GetStateRecord().GetSerial() + b->GetSerial(), late.GetSerial());
    const float before = b->GetPos().z;
    Deliver(late, b, other.main.get());
    EXPECT_FLOAT_EQ(b->GetPos().z, before) << "a late record is dropped";
    delete b;
}
