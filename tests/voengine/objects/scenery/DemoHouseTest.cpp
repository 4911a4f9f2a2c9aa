// The demo house on the generated data: the mission makes one object per
// tagged null, every one binds to its geometry, and shots, timers and the
// script's events work each of them as a player would see it.
#include "voengine/mission/MissionScenarioKit.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"
#include "voengine/objects/scenery/GuAxisBase.h"
#include "voengine/objects/scenery/IaBathtub.h"
#include "voengine/objects/scenery/placed/IaBlind.h"
#include "voengine/objects/scenery/placed/IaBreakable.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaElevator.h"
#include "voengine/objects/scenery/placed/IaFlammable.h"
#include "voengine/objects/scenery/placed/IaHatch.h"
#include "voengine/objects/scenery/placed/IaIroningboard.h"
#include "voengine/objects/scenery/placed/IaLightSwitch.h"
#include "voengine/objects/scenery/placed/IaMailbox.h"
#include "voengine/objects/scenery/placed/IaWindow.h"

#include <cmath>

namespace {

// Each test starts the mission, which creates the objects of the house, then looks them up by name
// and type and works them with shots, damage events and refreshes. The mission's script leaves the
// door open and the pane broken, so tests that need them intact call Shut after Start and before
// touching either. Tick sends refreshes to one object at a time, so a test moves each object's
// clock on its own and can work through the house one object after another.
class DemoHouse : public missiontest::ScenarioGame {
protected:
    // Returns the first object that has both the name and the type, or null. An object with the
    // right name but another class is passed over, so a null result can also mean that the mission
    // made the wrong type.
    template <class T> T* Find(const char* name)
    {
        // Passing null starts the walk over the objects and passing the last result continues it.
        // The name is tested for null further down because a std::string must not be built from a
        // null pointer.
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* t = dynamic_cast<T*>(o))
                if (t->Name().GetString() && std::string(t->Name().GetString()) == name)
                    return t;
        return nullptr;
    }
    // The mission opens the way through the house; a test of the door
    // and the pane shuts it again first.
    void Shut()
    {
        for (const char* name : {"door1", "pane1"}) {
            // Looked up through the common base class, since a door and a window are reset by the
            // same event.
            IaSceneryObject* o = Find<IaSceneryObject>(name);
            // A failed ASSERT leaves only this helper, not the test that called it, which is why
            // the callers wrap Shut in ASSERT_NO_FATAL_FAILURE.
            ASSERT_NE(o, nullptr) << name;
            NfEvent shut(o->GetUID(), EVENT_IA_SETCLOSED);
            shut.Process(main.get());
        }
    }
    // Simulates ms x times milliseconds without waiting for real time. The size of ms matters as
    // well as the total, since objects may move by a fixed amount per refresh, as the door does.
    void Tick(NfTypeInstance* o, int64_t ms, int times)
    {
        for (int i = 0; i < times; ++i) {
            NfEventInt64 e(o->GetUID(), EVENT_REFRESH_SERVER);
            e.SetValue(ms);
            e.Process(main.get());
        }
    }
};

} // namespace

TEST_F(DemoHouse, EveryTaggedNullBecomesABoundObject)
{
    ASSERT_NE(Start("AlliedMission1"), nullptr);
    struct Case {
        const char* name;
        IaSceneryObject* object;
    };
    // Each row searches with the concrete class it expects, so a null tagged with the wrong type
    // shows up as a missing object under its name.
    const Case cases[] = {
        {"door1", Find<IaDoor>("door1")},
        {"pane1", Find<IaWindow>("pane1")},
        {"blind1", Find<IaBlind>("blind1")},
        {"hatch1", Find<IaHatch>("hatch1")},
        {"shaft1", Find<IaElevator>("shaft1")},
        {"switch1", Find<IaLightSwitch>("switch1")},
        {"switch2", Find<IaLightSwitch>("switch2")},
        {"vase_glass", Find<IaBreakable>("vase_glass")},
        {"vase_stone", Find<IaBreakable>("vase_stone")},
        {"vase_pottery", Find<IaBreakable>("vase_pottery")},
        {"vase_porcelain", Find<IaBreakable>("vase_porcelain")},
        {"logs1", Find<IaFlammable>("logs1")},
        {"mailbox1", Find<IaMailbox>("mailbox1")},
        {"board1", Find<IaIroningboard>("board1")},
    };
    for (const Case& c : cases) {
        // Stops the test before the next check would use a null pointer.
        ASSERT_NE(c.object, nullptr) << c.name;
        EXPECT_TRUE(c.object->IsBound()) << c.name;
    }
    // The mission's script opened the way from the living room to the
    // kitchen.
    EXPECT_TRUE(Find<IaDoor>("door1")->IsOpen());
    // The broken pane is part of the same opened way, which is why Shut resets it together with
    // the door.
    EXPECT_TRUE(Find<IaWindow>("pane1")->IsBroken());
}

TEST_F(DemoHouse, ShotsAndTimersWorkTheHouse)
{
    ASSERT_NE(Start("AlliedMission1"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Shut());
    IaDoor* door = Find<IaDoor>("door1");
    ASSERT_NE(door, nullptr);
    // Taken before the shot, because the door need not be closed at angle zero; the swing is
    // measured as a difference.
    const float closed = door->GetClosedAngle();
    door->OnShot(IaShot());
    // A quarter turn at 0.005 per step takes 315 steps, so 320 leave a few to spare.
    Tick(door, IaDoor::kStepMs, 320);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_NEAR(door->GetAngle() - closed, 1.5707964f, 1e-4f) << "90 degrees from its closed pose";

    IaWindow* pane = Find<IaWindow>("pane1");
    ASSERT_NE(pane, nullptr);
    NfEventDamage hit(pane->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(25.0f);
    hit.Process(main.get());
    EXPECT_TRUE(pane->IsBroken());
    // The number depends on the shard scene in the data, so the test only asks that there are
    // some.
    EXPECT_GT(pane->GetPieceCount(), 0) << "the pane broke into the shard scene's pieces";

    IaBreakable* vase = Find<IaBreakable>("vase_porcelain");
    ASSERT_NE(vase, nullptr);
    EXPECT_EQ(vase->GetMaterialSound(), IaBreakableType::kSoundPorcelain);
    // The size factor comes from the generated geometry and the detail setting, so the expected
    // count is computed from it, with four shard pieces.
    EXPECT_EQ(vase->GetCopyCount(), IaBreakable::CopyCount(vase->GetSizeFactor(), 4));
    NfEventDamage smash(vase->GetUID(), EVENT_APPLYDAMAGE);
    smash.SetDamage(25.0f);
    smash.Process(main.get());
    EXPECT_TRUE(vase->IsBroken());

    IaLightSwitch* sw = Find<IaLightSwitch>("switch1");
    ASSERT_NE(sw, nullptr);
    sw->OnShot(IaShot());
    // The switch acts on the room it stands in, so the room is asked through the switch itself.
    EXPECT_TRUE(sw->GetRoom()->IsDark()) << "the living room is dark";

    IaFlammable* logs = Find<IaFlammable>("logs1");
    ASSERT_NE(logs, nullptr);
    logs->OnShot(IaShot());
    EXPECT_TRUE(logs->IsBurning());
    EXPECT_FLOAT_EQ(logs->GetRadius(), 2.0f);

    IaHatch* hatch = Find<IaHatch>("hatch1");
    ASSERT_NE(hatch, nullptr);
    hatch->OnShot(IaShot());
    // Six seconds for the hatch to swing down. The tolerance of 0.02, a little over one degree,
    // allows for a last bit of swinging.
    Tick(hatch, 20, 300);
    EXPECT_NEAR(hatch->GetAngle(), -1.5707964f, 0.02f) << "the hatch hangs";

    IaElevator* shaft = Find<IaElevator>("shaft1");
    ASSERT_NE(shaft, nullptr);
    // The elevator refuses shots in its first second; these 1.2 seconds get past that.
    Tick(shaft, 20, 60);
    IaShot lever;
    // The name of the part hit decides what a shot does. A shot without one would not operate the
    // elevator.
    lever.hitObject = "lever";
    shaft->OnShot(lever);
    // Ten seconds end after the 8.5 s alarm but before the timer can reach 10.5, when the haul-up
    // begins. A much longer run would find the cabin already on its way up.
    Tick(shaft, 20, 500);
    EXPECT_TRUE(shaft->IsLanded()) << "the cabin is down";
    // Twelve more seconds cover the rest of the wait at the bottom and the whole way up.
    Tick(shaft, 20, 600);
    EXPECT_TRUE(shaft->IsReady()) << "and back up";

    IaMailbox* box = Find<IaMailbox>("mailbox1");
    ASSERT_NE(box, nullptr);
    IaShot lid;
    lid.hitObject = "hatch_1";
    box->OnShot(lid);
    // Checked after two seconds, while the lid still swings; the flag must already be down by
    // then.
    Tick(box, 20, 100);
    EXPECT_TRUE(box->IsSwinging());
    EXPECT_FLOAT_EQ(box->GetFlagAngle(), box->GetFlagLowered()) << "open with its flag down";
    // Fourteen seconds more let the lid close, and the flag has to return to its rest angle as
    // well.
    Tick(box, 20, 700);
    EXPECT_TRUE(box->IsClosed());
    EXPECT_FLOAT_EQ(box->GetFlagAngle(), box->GetFlagRest());

    IaIroningboard* board = Find<IaIroningboard>("board1");
    ASSERT_NE(board, nullptr);
    board->OnShot(IaShot());
    // Four seconds bring the board to its fallen angle, and the twelve that follow let it right
    // itself again.
    Tick(board, 20, 200);
    EXPECT_FLOAT_EQ(board->GetAngle(), board->GetFallenAngle()) << "tipped";
    Tick(board, 20, 600);
    EXPECT_TRUE(board->IsAtRest());

    IaBlind* blind = Find<IaBlind>("blind1");
    ASSERT_NE(blind, nullptr);
    // Nobody has shot the blind yet: eight seconds of refreshes alone must raise it.
    Tick(blind, 20, 400);
    EXPECT_TRUE(blind->IsOpen()) << "a closed blind goes up after its delay";
    blind->OnShot(IaShot());
    // Six seconds are enough to bring it down but must end before its own timer raises it again,
    // which the next eight seconds then wait for.
    Tick(blind, 20, 300);
    EXPECT_TRUE(blind->IsClosed()) << "the blind down";
    Tick(blind, 20, 400);
    EXPECT_TRUE(blind->IsOpen()) << "and up again after its timer";
}

TEST_F(DemoHouse, TheBathtubAndTheEnemyBaseStandInTheHouse)
{
    ASSERT_NE(Start("AlliedMission1"), nullptr);
    IaBathtub* tub = Find<IaBathtub>("bathtub1");
    ASSERT_NE(tub, nullptr);
    EXPECT_NE(tub->GetHandle(), nullptr);
    EXPECT_NE(tub->GetKnob(true), nullptr);
    EXPECT_NE(tub->GetKnob(false), nullptr);
    for (int i = 0; i < IaBathtub::kSurfaces; ++i)
        EXPECT_NE(tub->GetSurface(i), nullptr) << i;
    for (int i = 0; i < IaBathtub::kJets; ++i)
        EXPECT_NE(tub->GetJet(i), nullptr) << i;
    EXPECT_NEAR(tub->GetFullLevel() - tub->GetEmptyLevel(), 0.8f, 1e-5f);
    // The water is 0.8 deep between the empty and full levels, and the jets start 0.5 above the
    // full one: 0.8 + 0.5 = 1.3.
    EXPECT_NEAR(tub->GetJetHeight(), 1.3f, 1e-5f) << "0.5 above the water, down to the empty tub";

    GuAxisBase* base = Find<GuAxisBase>("axisbase1");
    ASSERT_NE(base, nullptr);
    // Compares the text of the names; comparing the pointers would say nothing about their
    // content.
    EXPECT_STREQ(base->GetIntactName(), "normal0");
    EXPECT_STREQ(base->GetBrokenName(), "broken0");
    EXPECT_NE(base->GetRotator(), nullptr);
    EXPECT_NE(base->GetSmokeNode(), nullptr);
    EXPECT_FALSE(base->IsBroken());
}

TEST_F(DemoHouse, BrokenPanesAndVasesThrowTheirPiecesAsParticles)
{
    ASSERT_NE(Start("AlliedMission1"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Shut());
    IaWindow* pane = Find<IaWindow>("pane1");
    IaBreakable* vase = Find<IaBreakable>("vase_glass");
    ASSERT_TRUE(pane && vase);
    // The cast gives both entries the same type, which the braced list needs. It also shows that a
    // window takes damage and breaks through the same interface as a vase.
    for (IaBreakable* b : {static_cast<IaBreakable*>(pane), vase}) {
        NfEventDamage hit(b->GetUID(), EVENT_APPLYDAMAGE);
        hit.SetDamage(25.0f);
        hit.Process(main.get());
        ASSERT_TRUE(b->IsBroken());
    }
    NfParticleCluster* pieces = pane->GetPieceCluster();
    ASSERT_NE(pieces, nullptr);
    EXPECT_TRUE(pieces->IsTriggered());
    EXPECT_EQ(int(pieces->GetParticleCount()), pane->GetPieceCount()) << "one particle carries each piece";
    ASSERT_NE(vase->GetShardCluster(), nullptr);
    EXPECT_EQ(int(vase->GetShardCluster()->GetParticleCount()), vase->GetCopyCount());
    ASSERT_NE(vase->GetSmokeCluster(), nullptr) << "the data has the smoke texture";
    EXPECT_GT(vase->GetSmokeCluster()->GetParticleCount(), 0u);

    // The pane's position is noted before any time passes, as the reference for how far the pieces
    // have flown.
    const EkCoord3d start = pane->GetPos();
    // Ten refreshes of 50 ms make half a second. The pane and the vase each need their own, since
    // each one moves its own particles.
    Tick(pane, 50, 10);
    Tick(vase, 50, 10);
    // The pieces fly out and fall: after half a second each is away from
    // the pane and below where it started.
    int moved = 0;
    // A piece counts only if it is both lower than the pane's position and more than 0.1 away
    // along Z, on either side. One that merely drops in place is not counted.
    for (NfParticle* p = pieces->GetFirstParticle(); p; p = p->GetNext())
        moved += p->position.y < start.y && std::fabs(p->position.z - start.z) > 0.1f;
    EXPECT_EQ(moved, int(pieces->GetParticleCount()));
    EXPECT_TRUE(vase->GetShardCluster()->IsTriggered());
    // Another five seconds outlast the pieces. The cluster itself must stay with the window after
    // its last particle is gone, since it is still asked here.
    Tick(pane, 50, 100);
    EXPECT_FALSE(pieces->IsTriggered()) << "the pieces are gone after their life";
    EXPECT_EQ(pieces->GetParticleCount(), 0u);
}
