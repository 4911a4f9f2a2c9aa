// The sound and particle parts and the host's launch check: trail time
// split into bounded sub-steps that add up, particle counts by the detail
// factor, the muzzle's two flame slots, the shots a peer may launch.
#include "ProjectilesTestKit.h"

#include "SceneKit.h"

#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoot.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <cmath>

using wptest2::Rig;
using wptest2::Target;

TEST(TrailCluster, PendingTimeSplitsIntoStepsThatAddUp)
{
    struct Case {
        float pending;
        int steps;
        int64_t restMs;
    } const cases[] = {
        {0.0f, 0, 0},      {0.0123f, 2, 2},   {0.005f, 1, 0},   {0.0049f, 0, 4},
        {0.2f, 40, 0},     {0.2051f, 40, 5},  {10.0f, 40, 9800}, {-1.0f, 0, 0},
        {NAN, 0, 0},       {INFINITY, 0, 0},
    };
    for (const Case& c : cases) {
        const TrailCluster::Split s = TrailCluster::SplitTime(c.pending);
        EXPECT_EQ(s.steps, c.steps) << c.pending;
        EXPECT_EQ(s.restMs, c.restMs) << c.pending;
        EXPECT_LE(s.steps, TrailCluster::kMaxSteps);
        // For usable times nothing may be lost: steps, rest and carry together must give the input
        // back. Negative and non-finite input is dropped instead, so the sum does not apply to it.
        if (std::isfinite(c.pending) && c.pending > 0.0f) {
            const float sum = float(s.steps) * TrailCluster::kStep + float(s.restMs) * 0.001f + s.carry;
            EXPECT_NEAR(sum, c.pending, 1e-5f) << c.pending;
            EXPECT_LT(s.carry, 0.001f);
        }
    }
}

TEST(RocketAmmoFx, ParticleCountsFollowTheDetailFactor)
{
    Rig rig;
    Target* shooter = rig.MakeTarget(EkCoord3d(0, 2, -4));
    RocketAmmo* rocket = dynamic_cast<RocketAmmo*>(
        rig.Launch("WpRocketAmmoTech3", EkCoord3d(0, 2, -3), EkCoord3d(0, 0, 15), shooter->GetUID()));
    ASSERT_NE(rocket, nullptr);
    ASSERT_NE(rocket->Part().GetSmoke()->GetCluster(), nullptr);
    EXPECT_EQ(rocket->Part().GetSmoke()->GetCluster()->GetParticleCount(), 32u);
    EXPECT_EQ(rocket->Part().GetFlame()->GetCluster()->GetParticleCount(), 16u);
}

TEST(RocketAmmoFx, ADeadRocketsTrailRunsOutAndTheRocketGoes)
{
    Rig rig;
    Target* shooter = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WpAmmo* rocket = rig.Launch("WpRocketAmmoTech0", EkCoord3d(0, 2, -3), EkCoord3d(0, 0, 7), shooter->GetUID());
    ASSERT_NE(rocket, nullptr);
    // Flying and drawn each frame for a while, then it ends its lifetime.
    bool gone = false;
    // The cap is 500 frames of 20 ms, ten seconds in all, so a rocket that stays fails the test
    // instead of hanging it.
    for (int frame = 0; frame < 500 && !gone; ++frame) {
        rocket->Refresh(20);
        // The draw event follows the refresh in every frame; the next test leaves it out to check
        // that removal does not depend on drawing.
        NfEvent draw(rocket->GetUID(), EVENT_PRERENDER);
        rig.Send(draw);
        gone = !rocket->IsKeepAlive();
    }
    EXPECT_TRUE(gone) << "removed once flame and smoke have died";
    EXPECT_TRUE(static_cast<RocketAmmo*>(rocket)->IsDead());
}

TEST(RocketAmmo, ADeadRocketThatIsNeverDrawnStillGoes)
{
    Rig rig;
    Target* shooter = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WpAmmo* rocket = rig.Launch("WpRocketAmmoTech0", EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 1), shooter->GetUID(),
                                rig.roomA);
    ASSERT_NE(rocket, nullptr);
    for (int i = 0; i < 600 && rocket->IsKeepAlive(); ++i)
        rocket->Refresh(20);
    EXPECT_TRUE(static_cast<RocketAmmo*>(rocket)->IsDead());
    EXPECT_FALSE(rocket->IsKeepAlive());
}

TEST(MGunMuzzleAmmoFx, OnlyTheTwoFlameSlotsAreShown)
{
    Rig rig;
    // A flame model of our own: the muzzle flames are another generator's.
    {
        // The scope ends the root, group and bank once the scene is saved. What is left is the
        // file, written before the gun is mounted so that it is there to be loaded.
        GtTextureBank bank;
        GtTextureGroup group(&bank);
        EkRoot root;
        EkWorld* world = new EkWorld(&root);
        EkNull* flame = scenekit::TemplateNull(world, "muzzleflame_1", EkCoord3d(), nullptr);
        scenekit::MeshBuilder b("muzzleflame_cone");
        b.Box(EkCoord3d(), EkCoord3d(0.05f, 0.05f, 0.1f),
              scenekit::Material(world, "flame", nullptr, 0, false, EkColorFlt(1, 0.8f, 0.3f)));
        scenekit::AttachTemplate(b.Finish(world), flame);
        const std::string folder = rig.dir.Path() + "/Graphics/Effects/Objects/Muzzleflames";
        ASSERT_TRUE(ScratchDir::Write("Graphics/Effects/Objects/Muzzleflames/keep", ""));
        ASSERT_EQ(world->SaveSceneEkf((folder + "/Muzzleflames.ekf").c_str(), 0), 1);
    }
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    WgMGun* gun = rig.Mount<WgMGun>("WpMGun", carrier, {EkCoord3d(-0.5f, 0, 0), EkCoord3d(0.5f, 0, 0)}, 10);
    ASSERT_NE(gun, nullptr);
    MGunMuzzleAmmoFx& muzzle = gun->Muzzle();
    EkSrtNode* node = carrier->GetNode();
    // Just below the range, just past it and far out: only 0 and 1 are flame slots, and these
    // numbers must leave both empty.
    for (int slot : {-1, 2, 3, 1000})
        muzzle.ShowAtSlot(node, EkCoord3d(), slot);
    EXPECT_EQ(muzzle.GetFlame(0), nullptr);
    EXPECT_EQ(muzzle.GetFlame(1), nullptr);
    muzzle.ShowAtSlot(node, EkCoord3d(0.5f, 0, 0), 1);
    ASSERT_NE(muzzle.GetFlame(1), nullptr);
    EXPECT_FLOAT_EQ(muzzle.GetFlameLife(1), MGunMuzzleAmmoFx::kFlameLife);
    // Gone after 1.5 / 11 s.
    muzzle.AddTime(0.13f);
    // 0.13 s is just short of 1.5 / 11 = 0.136 s; the next 0.01 s brings the total to 0.14 s and
    // ends the flame.
    EXPECT_NE(muzzle.GetFlame(1), nullptr);
    muzzle.AddTime(0.01f);
    EXPECT_EQ(muzzle.GetFlame(1), nullptr);
}

// Launch records from another peer, as the host sees them.
class HostLaunch : public ::testing::Test {
protected:
    static constexpr unsigned kPeer = 2;
    static constexpr unsigned kStranger = 3;

    void SetUp() override
    {
        // UIDs for the vehicle and the shots come from a heap made for the peer, so the host does
        // not take them for its own objects.
        heap.reset(new NfUIDHeap(rig.server, kPeer, false));
        vehicle = new Target(heap.get(), rig.main.get(), rig.targets);
        vehicle->ObtainUID();
        // The peer's vehicle as the host last heard of it.
        vehicle->GetRigidBody().pos = EkCoord3d(0, 2, -4);
    }
    // TearDown runs before the fixture's members are destroyed, so the vehicle goes while its heap
    // and the rig still exist.
    void TearDown() override { delete vehicle; }
    // A fresh shot of the peer's, sent its launch: whether it flies.
    bool Send(unsigned sender, unsigned creator, const EkCoord3d& start, const EkCoord3d& velocity)
    {
        NfType* type = rig.database->GetType("WpMGunAmmoTech0", true);
        // The shot is owned here and destroyed on return, so its flight state is read before that
        // and no shot outlives its call.
        std::unique_ptr<NfTypeInstance> made(type ? type->CreateInstance(heap.get(), rig.main.get()) : nullptr);
        WpAmmo* shot = WpAmmo::From(made.get());
        if (!shot)
            return false;
        shot->ObtainUID();
        NfEventProjectile launch(shot->GetUID(), EVENT_PROJECTILE_LAUNCH);
        launch.SetStart(start);
        launch.SetVelocity(velocity);
        launch.SetRoomID(rig.house.hall->GetRoomId());
        launch.SetCreator(creator);
        // The sender's peer number sits in the top byte: peer 2 becomes 0x02000000.
        launch.SetSender(sender << 24);
        shot->ProcessEvent(&launch);
        return shot->IsInFlight();
    }

    Rig rig;
    std::unique_ptr<NfUIDHeap> heap;
    Target* vehicle = nullptr;
};

TEST_F(HostLaunch, OnlyTheSendersShotFromItsVehicleNearByAtABoundedSpeed)
{
    const EkCoord3d at(0, 2, -4), ahead(0, 0, 40);
    EXPECT_FALSE(Send(kStranger, vehicle->GetUID(), at, ahead)) << "another peer's shot";
    EXPECT_TRUE(Send(kPeer, vehicle->GetUID(), at, ahead));
    EXPECT_FALSE(Send(kPeer, 0, at, ahead)) << "no vehicle";
    // Same place as the peer's vehicle, so only its ownership can make the host refuse.
    Target* local = rig.MakeTarget(EkCoord3d(0, 2, -4));
    EXPECT_FALSE(Send(kPeer, local->GetUID(), at, ahead)) << "the host's vehicle";
    // With 8.01 refused here and 7.99 taken below, the distance limit is pinned to within 0.01 of
    // 8; 200.01 and 199.9 bracket the speed limit in the same way.
    EXPECT_FALSE(Send(kPeer, vehicle->GetUID(), at + EkCoord3d(0, 0, 8.01f), ahead)) << "far from its vehicle";
    EXPECT_FALSE(Send(kPeer, vehicle->GetUID(), at, EkCoord3d(0, 0, 200.01f))) << "too fast";
    EXPECT_TRUE(Send(kPeer, vehicle->GetUID(), at + EkCoord3d(0, 0, 7.99f), EkCoord3d(0, 0, 199.9f)))
        << "the last values taken";
}
