// The stand-in pickup and effect plug-in, loaded from a data root like any
// type plug-in: the sparks effect runs its particles and leaves a mark in
// the mission's store; one stand-in pickup is taken, the other refused.
#include "TypesTestKit.h"
#include "ek/TestWorld.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"
#include "voengine/objects/pickups/VoPickup.h"

#include <gtest/gtest.h>

#include <memory>

using typestest::InstallModule;

namespace {

class EffectStandins : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // The module must be in the data root before AddTypes looks for it at the end of the
        // set-up.
        ASSERT_TRUE(InstallModule("effectstandins.type", "game/types/effectstandins.type"));
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        main->HostLocalGame();
        mission = new coretest::TestMission(main.get());
        main->SetMission(mission);
        kit.world = mission->GetWorld();
        EkMaterial m;
        kit.material = m.AddToWorld(kit.world);
        room = kit.world->CreateRoom();
        kit.Place(kit.ShellMesh(EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, false), room, EkCoord3d());
        // The trees are built once the shell is in place, since they are made from the room's
        // geometry.
        kit.BuildBsps();
        ASSERT_TRUE(database->AddTypes(nullptr));
    }
    void TearDown() override { main.reset(); }

    // Makes an instance by type name, for the caller to delete. The type obtains its ID before it
    // creates anything. An unknown name records a failure and returns null, so callers have to
    // check the result before using it.
    NfTypeInstance* Make(const char* name, bool isPublic)
    {
        NfType* type = database->GetType(name, false);
        EXPECT_NE(type, nullptr) << name;
        if (!type)
            return nullptr;
        type->ObtainID();
        return isPublic ? type->CreatePublicInstance(nullptr) : type->CreatePrivateInstance(nullptr);
    }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    coretest::TestMission* mission = nullptr;
    ektest::TestWorld kit;
    EkRoom* room = nullptr;
};

TEST_F(EffectStandins, SparksFlyAndTheWallIsMarked)
{
    // The cluster count is static and shared by the whole process, so the test compares against
    // its starting value instead of against zero.
    const uint32_t clusters = NfParticleCluster::GetClusterCount();
    NfTypeInstance* fx = Make("FxTestSparks", false);
    ASSERT_NE(fx, nullptr);
    NfEventCoord3d at(fx->GetUID(), EVENT_SETPOS);
    // The point lies on the shell's wall at z = 5, and the normal sent next points along -z, back
    // into the room. The speed event carries that normal.
    at.SetValue(EkCoord3d(0, 2, 5));
    at.Process(main.get());
    NfEventCoord3d normal(fx->GetUID(), EVENT_SETSPEED);
    normal.SetValue(EkCoord3d(0, 0, -1));
    normal.Process(main.get());
    EXPECT_EQ(mission->GetVoEffects()->GetMarkCount(), 0) << "nothing before the room";
    // The room is what sets the effect off: the mark and the particles appear during this event.
    // Position and normal must have arrived before it, because they are used at once.
    NfEventInteger in(fx->GetUID(), EVENT_SETROOM);
    in.SetValue(room->GetRoomId());
    in.Process(main.get());
    EXPECT_EQ(mission->GetVoEffects()->GetMarkCount(), 1);
    EXPECT_EQ(NfParticleCluster::GetClusterCount(), clusters + 1);
    EXPECT_GT(NfParticleCluster::GetTotalParticleCount(), 0u);
    int frames = 0;
    // The limit of 300 frames of 16, 4800 in all, turns an effect that never ends into a failed
    // check instead of an endless loop.
    while (fx->IsKeepAlive() && frames < 300) {
        fx->Refresh(16);
        ++frames;
    }
    EXPECT_FALSE(fx->IsKeepAlive()) << "the sparks die out and the effect ends";
    // The cluster is already gone when the effect ends, before the effect itself is deleted.
    EXPECT_EQ(NfParticleCluster::GetClusterCount(), clusters);
    delete fx;
}

TEST_F(EffectStandins, OneStandInPickupIsTakenTheOtherRefused)
{
    struct Case {
        const char* type;
        bool takes;
    };
    for (const Case& c : {Case{"PuTestAccept", true}, Case{"PuTestRefuse", false}}) {
        // The cast gives null both for a missing type and for an instance that is not a pickup, so
        // the assertion covers the two cases.
        auto* p = dynamic_cast<VoPickup*>(Make(c.type, true));
        ASSERT_NE(p, nullptr) << c.type;
        EXPECT_EQ(p->OnPickedUp(nullptr), c.takes) << c.type;
        EXPECT_FLOAT_EQ(p->GetRadius(), 0.8f);
        delete p;
    }
}

} // namespace
