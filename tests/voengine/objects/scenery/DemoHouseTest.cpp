// The demo house on the generated data: the mission makes one object per
// tagged null, every one binds to its geometry, and shots, timers and the
// script's events work each of them as a player would see it.
#include "voengine/mission/MissionScenarioKit.h"
#include "ek/scene/EkObject.h"
#include "ek/scene/EkRoom.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventInt64.h"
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

class DemoHouse : public missiontest::ScenarioGame {
protected:
    template <class T> T* Find(const char* name)
    {
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* t = dynamic_cast<T*>(o))
                if (t->Name().GetString() && std::string(t->Name().GetString()) == name)
                    return t;
        return nullptr;
    }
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
        ASSERT_NE(c.object, nullptr) << c.name;
        EXPECT_TRUE(c.object->IsBound()) << c.name;
    }
}

TEST_F(DemoHouse, ShotsAndTimersWorkTheHouse)
{
    ASSERT_NE(Start("AlliedMission1"), nullptr);
    IaDoor* door = Find<IaDoor>("door1");
    ASSERT_NE(door, nullptr);
    const float closed = door->GetClosedAngle();
    door->OnShot(IaShot());
    Tick(door, IaDoor::kStepMs, 320);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_NEAR(door->GetAngle() - closed, 1.5707964f, 1e-4f) << "90 degrees from its closed pose";

    IaWindow* pane = Find<IaWindow>("pane1");
    ASSERT_NE(pane, nullptr);
    NfEventDamage hit(pane->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(25.0f);
    hit.Process(main.get());
    EXPECT_TRUE(pane->IsBroken());
    EXPECT_GT(pane->GetPieceCount(), 0) << "the pane broke into the shard scene's pieces";

    IaBreakable* vase = Find<IaBreakable>("vase_porcelain");
    ASSERT_NE(vase, nullptr);
    EXPECT_EQ(vase->GetMaterialSound(), IaBreakableType::kSoundPorcelain);
    EXPECT_EQ(vase->GetCopyCount(), IaBreakable::CopyCount(vase->GetSizeFactor(), 4));
    NfEventDamage smash(vase->GetUID(), EVENT_APPLYDAMAGE);
    smash.SetDamage(25.0f);
    smash.Process(main.get());
    EXPECT_TRUE(vase->IsBroken());

    IaLightSwitch* sw = Find<IaLightSwitch>("switch1");
    ASSERT_NE(sw, nullptr);
    sw->OnShot(IaShot());
    EXPECT_TRUE(sw->GetRoom()->IsDark()) << "the living room is dark";

    IaFlammable* logs = Find<IaFlammable>("logs1");
    ASSERT_NE(logs, nullptr);
    logs->OnShot(IaShot());
    EXPECT_TRUE(logs->IsBurning());
    EXPECT_FLOAT_EQ(logs->GetRadius(), 2.0f);

    IaHatch* hatch = Find<IaHatch>("hatch1");
    ASSERT_NE(hatch, nullptr);
    hatch->OnShot(IaShot());
    Tick(hatch, 20, 300);
    EXPECT_NEAR(hatch->GetAngle(), -1.5707964f, 0.02f) << "the hatch hangs";

    IaElevator* shaft = Find<IaElevator>("shaft1");
    ASSERT_NE(shaft, nullptr);
    Tick(shaft, 20, 60);
    IaShot lever;
    lever.hitObject = "lever";
    shaft->OnShot(lever);
    Tick(shaft, 20, 500);
    EXPECT_TRUE(shaft->IsLanded()) << "the cabin is down";
    Tick(shaft, 20, 600);
    EXPECT_TRUE(shaft->IsReady()) << "and back up";

    IaMailbox* box = Find<IaMailbox>("mailbox1");
    ASSERT_NE(box, nullptr);
    IaShot lid;
    lid.hitObject = "hatch_1";
    box->OnShot(lid);
    Tick(box, 20, 100);
    EXPECT_TRUE(box->IsSwinging());
    EXPECT_FLOAT_EQ(box->GetFlagAngle(), box->GetFlagLowered()) << "open with its flag down";
    Tick(box, 20, 700);
    EXPECT_TRUE(box->IsClosed());
    EXPECT_FLOAT_EQ(box->GetFlagAngle(), box->GetFlagRest());

    IaIroningboard* board = Find<IaIroningboard>("board1");
    ASSERT_NE(board, nullptr);
    board->OnShot(IaShot());
    Tick(board, 20, 200);
    EXPECT_FLOAT_EQ(board->GetAngle(), board->GetFallenAngle()) << "tipped";
    Tick(board, 20, 600);
    EXPECT_TRUE(board->IsAtRest());

    IaBlind* blind = Find<IaBlind>("blind1");
    ASSERT_NE(blind, nullptr);
    Tick(blind, 20, 400);
    EXPECT_TRUE(blind->IsOpen()) << "a closed blind goes up after its delay";
    blind->OnShot(IaShot());
    Tick(blind, 20, 300);
    EXPECT_TRUE(blind->IsClosed()) << "the blind down";
    Tick(blind, 20, 400);
    EXPECT_TRUE(blind->IsOpen()) << "and up again after its timer";
}
