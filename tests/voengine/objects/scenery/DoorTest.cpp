// Doors: the swing in 10 ms steps from the closed pose, shots that open
// and close them, locks with coloured keys and the missing-key messages,
// and the state record with its serial.
#include "SceneryKit.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaDoorStateEvent.h"

#include <cmath>

using scenerytest::Ins3;

namespace {

class DoorTest : public scenerytest::House {
protected:
    IaDoor* MakeDoor(const char* parameter = "90", float yaw = 0.0f)
    {
        null = AddNull("door1", Ins3("IaDoor", parameter), EkCoord3d(10, 0, 5), yaw);
        slab = AddChild(null, "slab", EkCoord3d(1, 1, 0));
        return Make<IaDoor>("IaDoor", "door1");
    }
    // Refreshes until the door stops moving; how many it took.
    int Run(IaDoor* door)
    {
        int steps = 0;
        while ((door->IsOpening() || door->IsClosing()) && steps < 10000) {
            Tick(door, IaDoor::kStepMs);
            ++steps;
        }
        return steps;
    }
    // The slab's world X axis angle about Y.
    float SlabYaw()
    {
        slab->GetWorldRelation();
        return std::atan2(slab->world.row2.x, slab->world.row2.z);
    }
    EkNull* null = nullptr;
    EkNamedSrtNode* slab = nullptr;
};

void Key(NfMain* main, IaDoor* door, int colour)
{
    NfEventInteger key(door->GetUID(), EVENT_IA_KEY);
    key.SetValue(colour);
    key.Process(main);
}

} // namespace

TEST_F(DoorTest, NinetyDegreesTakeThreeHundredFifteenStepsAndAShotClosesItAgain)
{
    IaDoor* door = MakeDoor();
    ASSERT_TRUE(door && door->IsBound());
    EXPECT_FLOAT_EQ(door->GetClosedAngle(), 0.0f);
    EXPECT_FLOAT_EQ(door->GetOpenAngle(), 1.5707964f);
    door->OnShot(Shot());
    EXPECT_TRUE(door->IsOpening());
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1);
    EXPECT_EQ(Run(door), 315);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FLOAT_EQ(door->GetAngle(), 1.5707964f) << "the last step snaps to the open angle";
    EXPECT_NEAR(std::fabs(SlabYaw()), 1.5707964f, 1e-4f);

    door->OnShot(Shot());
    EXPECT_TRUE(door->IsClosing());
    door->OnShot(Shot());
    EXPECT_TRUE(door->IsClosing()) << "a shot at a moving door does nothing";
    EXPECT_EQ(Run(door), 315);
    EXPECT_TRUE(door->IsClosed());
    EXPECT_NEAR(SlabYaw(), 0.0f, 1e-5f);
    EXPECT_EQ(mission->Count(EVENT_IA_CLOSE), 1);
}

TEST_F(DoorTest, ADoorFacingAnotherWayOpensFromItsOwnClosedPose)
{
    // The demo house's door faces -X: closed at -90 degrees, it must open
    // by 90 degrees from there without jumping first.
    IaDoor* door = MakeDoor("90", -1.5707964f);
    ASSERT_TRUE(door);
    const float closed = SlabYaw();
    EXPECT_NEAR(door->GetClosedAngle(), closed, 1e-5f);
    door->OnShot(Shot());
    Tick(door, IaDoor::kStepMs);
    EXPECT_NEAR(std::fabs(SlabYaw() - closed), 0.005f, 1e-4f) << "one step from the closed pose, no jump";
    Run(door);
    float turned = std::fabs(SlabYaw() - closed);
    if (turned > 3.1415927f)
        turned = 6.2831855f - turned;
    EXPECT_NEAR(turned, 1.5707964f, 1e-4f);
    EXPECT_NEAR(door->GetOpenAngle() - door->GetClosedAngle(), 1.5707964f, 1e-5f);
}

TEST_F(DoorTest, KeysDecideWhoShootsALockedDoorOpen)
{
    IaDoor* door = MakeDoor();
    ASSERT_TRUE(door);
    Send(door, EVENT_IA_LOCK);
    struct Case {
        const char* what;
        std::vector<int> required;
        bool opens;
    };
    // Locked with no key asked for: no shot opens it.
    door->OnShot(Shot("", EkCoord3d(0, 0, 1), 0));
    EXPECT_TRUE(door->IsClosed());
    EXPECT_TRUE(door->IsLocked());
    for (int colour : {6, -1, 1000})
        Key(main.get(), door, colour);
    for (int c = 0; c < kKeyColours; ++c)
        EXPECT_FALSE(door->IsKeyRequired(c)) << "colours outside 0-5 change nothing";
    Key(main.get(), door, kKeyBlue);
    EXPECT_TRUE(door->IsKeyRequired(kKeyBlue));
    Key(main.get(), door, kKeyYellow);
    Send(door, EVENT_IA_LOCK);
    EXPECT_FALSE(door->IsKeyRequired(kKeyBlue)) << "a new lock clears the keys";
    // A shot without a known vehicle (an AI's, or unknown) leaves it shut.
    Key(main.get(), door, kKeyBlue);
    door->OnShot(Shot("", EkCoord3d(0, 0, 1), 0x12345));
    EXPECT_TRUE(door->IsClosed());
    EXPECT_TRUE(door->IsLocked());
    // The script opens a locked door.
    Send(door, EVENT_IA_OPEN);
    EXPECT_TRUE(door->IsOpening());
}

TEST_F(DoorTest, TheMissingKeyMessagesFollowTheColourTable)
{
    const int expected[kKeyColours] = {122, 127, 126, 125, 124, 123};
    for (int c = 0; c < kKeyColours; ++c)
        EXPECT_EQ(IaDoor::kKeyMessage[c], expected[c]) << c;
}

TEST_F(DoorTest, RecordsWithAnOlderSerialAreDroppedAndTheJoinAnswerAlwaysTaken)
{
    IaDoor* door = MakeDoor();
    ASSERT_TRUE(door);
    auto record = [&](unsigned serial, float angle) {
        IaDoorStateEvent r(door->GetUID());
        r.SetSerial(serial);
        r.SetAngle(angle);
        r.SetStep(IaDoor::kStep);
        r.SetFlags(false, false, false, false);
        return r;
    };
    IaDoorStateEvent newer = record(7, 0.5f), older = record(6, 0.9f), join = record(0, 1.0f);
    newer.Process(main.get());
    EXPECT_FLOAT_EQ(door->GetAngle(), 0.5f);
    older.Process(main.get());
    EXPECT_FLOAT_EQ(door->GetAngle(), 0.5f);
    join.Process(main.get());
    EXPECT_FLOAT_EQ(door->GetAngle(), 1.0f);
    // The door turns about its hinge the way its angle grows; its yaw as
    // Euler angles runs the other way.
    EXPECT_NEAR(SlabYaw(), -1.0f, 1e-5f) << "the record poses the door";
}

TEST_F(DoorTest, TheStateGoesOutOnlyWhileTheDoorMoves)
{
    IaDoor* door = MakeDoor();
    ASSERT_TRUE(door);
    const unsigned atRest = door->GetSerial();
    Send(door, EVENT_STATE_REQ);
    EXPECT_EQ(door->GetSerial(), atRest) << "a door at rest answers nothing";
    door->OnShot(Shot());
    Tick(door, IaDoor::kStepMs);
    EXPECT_TRUE(door->GetStateFlag());
    Send(door, EVENT_STATE_REQ);
    EXPECT_GT(door->GetSerial(), atRest);
    EXPECT_FALSE(door->GetStateFlag());
}

TEST_F(DoorTest, AnUnboundDoorIgnoresRefreshesAndOnlyFlipsItsFlags)
{
    AddNull("door2", Ins3("IaBlind", "90"));
    IaDoor* door = Make<IaDoor>("IaDoor", "door2");
    ASSERT_TRUE(door);
    EXPECT_FALSE(door->IsBound());
    EXPECT_NE(door->GetNull(), nullptr) << "a null of another type stays the door's null";
    Send(door, EVENT_IA_OPEN);
    Tick(door, IaDoor::kStepMs, 400);
    EXPECT_TRUE(door->IsOpening()) << "never completes";
    EXPECT_FLOAT_EQ(door->GetAngle(), 3.1415927f);
    Send(door, EVENT_IA_SETOPEN);
    EXPECT_TRUE(door->IsOpen());
}
