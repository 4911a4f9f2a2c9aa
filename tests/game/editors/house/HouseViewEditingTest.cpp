// Object editing in the house view on the demo house: turning with the
// Shift snap, moves, drops that settle, fall out or end in a doorway,
// Escape and Delete, the tilt cheat, duplicating, and random drops.
#include "HouseViewKit.h"

#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "editors/house/objects/ObjectTypeGroup.h"

#include "drivers/DriverTestUtil.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/types/NfDatabase.h"

#include <cmath>
#include <random>

namespace {
namespace houseviewediting {

using housekit::DemoHouse;

constexpr const char* kStool = "Game\\Missions\\Objects\\stool.object";
constexpr float kPi = 3.14159265f;

// The demo house with the stool of the generated data to place, and a
// stool without gravity (an object file of the test's own).
class Editing : public ::testing::Test {
protected:
    // Virtual so that a derived fixture can run this same set-up on another driver. The plain
    // tests get the first entry of kDrivers.
    virtual housekit::Driver DriverToOpen() const { return housekit::kDrivers[0]; }
    void SetUp() override
    {
        // Open returns an empty string on success, so a failed set-up prints its reason in the
        // test report.
        ASSERT_EQ(house.Open(DriverToOpen()), "");
        // A second world under the house database's root, apart from the house's own world. The
        // fixture holds it as a plain pointer and deletes it in TearDown.
        preview = new EkWorld(house.main->GetDatabase()->GetEkRoot());
        // The group owns its texture group.
        group = std::make_unique<ObjectTypeGroup>(new GtTextureGroup(house.main->GetTextureBank()), preview);
        stool = new ObjectCatalogEntry(group.get(), false, kStool, "Stool", "Chairs");
        ASSERT_TRUE(stool->Load());
        VoChunkContainer file;
        file.SetID(VoChunk::MakeID("OBJE"));
        // Each text is stored with its terminating zero, hence the + 1: "stool" takes 6 bytes.
        for (const auto& text : {std::pair<const char*, const char*>{"TYPE", "furniture"},
                                 {"MESH", "stool"},
                                 {"EKFF", "Game\\Missions\\Objects\\stool.ekf"}})
            file.AddChunk(text.second, int(std::strlen(text.second) + 1), VoChunk::MakeID(text.first));
        // Three floats, 12 bytes, as the gravity vector. A zero vector is what lets a dropped
        // object hang where it is released.
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        file.AddChunk(reinterpret_cast<const char*>(zero), int(sizeof zero), VoChunk::MakeID("GRAV"));
        // The entry below loads this file by the same relative name, so the write has to succeed
        // first.
        ASSERT_TRUE(file.Write("floating.object"));
        floating = new ObjectCatalogEntry(group.get(), false, "floating.object", "Floating stool", "Chairs");
        ASSERT_TRUE(floating->Load());
    }
    void TearDown() override
    {
        // The placed objects go before the catalogue they were made from.
        house.view->GetObjects().DeleteAll();
        // The group was given a pointer to the preview world, so it goes before that world. The
        // house is a member and outlives this function, so the database root and texture bank are
        // still there while both are destroyed.
        group.reset();
        delete preview;
    }

    HouseView& View() { return *house.view; }
    // A new stool, picked up at the room's start point, then put at pos.
    LevelObject* Add(ObjectCatalogEntry* entry, const EkCoord3d& pos)
    {
        // The screen's clock runs: held keys and buttons count from then.
        house.Frames(1);
        // Gives null while another object is still selected. The null is passed on, so callers
        // check it before they use the object.
        LevelObject* o = View().AddObject(entry);
        if (o) {
            // The position is written straight into the node, past the view, so the node has to be
            // told of the change afterwards.
            o->GetNode()->localPos = pos;
            o->GetNode()->NotifyChange();
        }
        return o;
    }
    // The angle about the y axis in radians, worked out from the node's local rotation matrix and
    // not from the view's yaw target. The two differ while Shift snaps.
    float Yaw(LevelObject* o)
    {
        EkAxisRot a;
        a.FromMatrixRot(o->GetNode()->localRot);
        return a.y;
    }
    // Drops the selected object and runs frames until it is put down;
    // the frames it took, or -1.
    int Drop(int limit = 300)
    {
        // The same pointer position for each drop. The press starts the fall, and the release goes
        // out before the first frame so that the button is not held while the object falls.
        house.main->SetMousePos(295, 190);
        house.Send(INPUT_MOUSE_DOWN, 0);
        house.Send(INPUT_MOUSE_UP, 0);
        // Counting from 1 makes the result the number of updates run. At 0.02 s each, the default
        // limit of 300 is 6 seconds.
        for (int i = 1; i <= limit; ++i) {
            house.view->Update(0.02f);
            // The selection ends both when the object settles and when it is deleted, so a
            // positive result does not tell which. Callers ask Placed for that.
            if (!View().GetSelected())
                return i;
        }
        // Negative, so that a check for a result above 0 fails when the object was still selected
        // at the limit.
        return -1;
    }
    // Compares addresses and does not read through o, so it can be asked about an object that has
    // already been deleted. An object still being carried is in the list too, so true does not
    // mean it was put down.
    bool Placed(LevelObject* o)
    {
        for (LevelObject* p = View().GetObjects().GetFirst(); p; p = p->GetNext())
            if (p == o)
                return true;
        return false;
    }

    // Declared first and so destroyed last, after the group that was built on its texture bank.
    DemoHouse house;
    EkWorld* preview = nullptr;
    std::unique_ptr<ObjectTypeGroup> group;
    ObjectCatalogEntry* stool = nullptr;
    ObjectCatalogEntry* floating = nullptr;
};

TEST_F(Editing, AnAddedObjectIsPickedUpAtTheStartWithTheButtonsOff)
{
    // Calls AddObject directly and not Add, because Add would overwrite the start position that is
    // checked below.
    LevelObject* o = View().AddObject(stool);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(View().GetSelected(), o);
    // The host starts with both flags true, so false here shows that the view itself switched them
    // off.
    EXPECT_FALSE(house.host.exitEnabled);
    EXPECT_FALSE(house.host.panelEnabled);
    EXPECT_FALSE(house.main->IsMouseCursorVisible());
    EXPECT_FLOAT_EQ(o->GetNode()->localPos.x, View().GetStartPoint().x);
    // The refused call leaves the first object selected.
    EXPECT_EQ(View().AddObject(stool), nullptr) << "one object at a time";
    house.Frames(2);
    ASSERT_NE(View().GetMarker(), nullptr);
    EXPECT_TRUE(View().GetMarker()->enabled);
}

TEST_F(Editing, WithShiftTheYawSnapsToEighthsOfATurn)
{
    // A count turns the target by 0.005 radians and a snap step is pi/4, about 0.785, so the
    // border lies at 0.393. 78 counts give 0.39 and fall back to 0, 80 give 0.40 and go up to
    // pi/4. 240 give 1.2, which is 1.53 steps and rounds to two, pi/2.
    const struct {
        int counts;
        float yaw;
    // To the nearest eighth, either way.
    } cases[] = {{80, kPi / 4.0f}, {78, 0.0f}, {-78, 0.0f}, {-80, -kPi / 4.0f}, {240, kPi / 2.0f}};
    for (const auto& c : cases) {
        // A new stool for each case, so that the turn of one case is not carried into the next.
        LevelObject* o = Add(stool, EkCoord3d(-5.0f, -2.0f, 12.0f));
        ASSERT_NE(o, nullptr);
        house.Send(INPUT_KEY_DOWN, pl::key::LeftShift);
        house.Send(INPUT_MOUSE_DOWN, 1);
        house.Send(INPUT_MOUSE_X, c.counts);
        // The target keeps the unsnapped angle and just the object's own rotation is rounded, so
        // small mouse movements add up until they cross the next border.
        EXPECT_NEAR(View().GetYawTarget(), 0.005f * float(c.counts), 1e-5f);
        EXPECT_NEAR(Yaw(o), c.yaw, 1e-4f) << c.counts;
        house.Send(INPUT_MOUSE_UP, 1);
        house.Send(INPUT_KEY_UP, pl::key::LeftShift);
        // Needed before the next round: AddObject refuses while an object is selected.
        house.Key(pl::key::Delete);
        EXPECT_EQ(View().GetSelected(), nullptr);
        EXPECT_FALSE(Placed(o));
    }
    // Without Shift the object follows the target itself.
    LevelObject* o = Add(stool, EkCoord3d(-5.0f, -2.0f, 12.0f));
    // The same 78 counts that snapped back to 0 above now show in full: 78 * 0.005 = 0.39.
    house.Send(INPUT_MOUSE_DOWN, 1);
    house.Send(INPUT_MOUSE_X, 78);
    EXPECT_NEAR(Yaw(o), 0.39f, 1e-4f);
}

TEST_F(Editing, AnObjectDroppedOnTheFloorSettlesAndKeepsItsPlace)
{
    LevelObject* o = Add(stool, EkCoord3d(-5.0f, 2.0f, 12.0f));
    ASSERT_NE(o, nullptr);
    const int frames = Drop();
    // Rules out both the -1 of a drop that ran to the limit and a count of 0.
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(Placed(o));
    // The saved placement is what a later Escape can return the object to.
    EXPECT_TRUE(o->HasSavedPlacement());
    // It started at height 2, so a resting height between -3.5 and 0 shows that it fell and that
    // something stopped it.
    EXPECT_LT(o->GetNode()->localPos.y, 0.0f);
    EXPECT_GT(o->GetNode()->localPos.y, -3.5f);
    // Putting the object down undoes what picking it up did: the exit button and the pointer come
    // back and the marker goes off.
    EXPECT_TRUE(house.host.exitEnabled);
    EXPECT_TRUE(house.main->IsMouseCursorVisible());
    EXPECT_FALSE(View().GetMarker()->enabled);
}

TEST_F(Editing, AnObjectWithoutGravitySettlesOnTheFirstFrameAndCastsNoMarker)
{
    LevelObject* o = Add(floating, EkCoord3d(-5.0f, 4.0f, 12.0f));
    ASSERT_NE(o, nullptr);
    house.Frames(1);
    EXPECT_FALSE(View().GetMarker()->enabled);
    // With no gravity there is no speed to lose, so the first update already counts as settled.
    // The height check below shows that it stayed in the air at 4.
    EXPECT_EQ(Drop(), 1);
    EXPECT_TRUE(Placed(o));
    EXPECT_NEAR(o->GetNode()->localPos.y, 4.0f, 1e-3f);
}

TEST_F(Editing, AnObjectDroppedOutsideTheHouseIsDeletedOnceItsSpeedPassesTheLimit)
{
    LevelObject* o = Add(stool, EkCoord3d(-5.0f, 2.0f, 12.0f));
    ASSERT_NE(o, nullptr);
    // Over no floor at all: past the living room's far wall.
    o->GetNode()->localPos = EkCoord3d(-60.0f, 2.0f, 12.0f);
    // The stool was added inside the house and is moved out by hand, so the node must be told
    // again.
    o->GetNode()->NotifyChange();
    // Nothing stops this fall, so the drop ends by deletion. The time is sqrt(45) / 3 = 2.236 s,
    // or 111.8 frames of 0.02 s, cut to 111. The check allows one frame less, 110, and the limit
    // of 300 leaves ample room above.
    const int frames = Drop();
    ASSERT_GT(frames, 0);
    EXPECT_FALSE(Placed(o));
    // 3 units/s^2 reach a squared speed of 45 after sqrt(45) / 3 s.
    EXPECT_GE(frames, int(std::sqrt(45.0f) / 3.0f / 0.02f) - 1);
    EXPECT_TRUE(house.host.exitEnabled);
}

TEST_F(Editing, AnObjectDroppedIntoTheDoorwayTurnsRedAndIsDeleted)
{
    // x = 10 is where the living room ends, the same border the random drops use to choose a room.
    LevelObject* o = Add(stool, EkCoord3d(10.0f, -1.0f, 12.0f));
    ASSERT_NE(o, nullptr);
    house.Frames(1);
    EXPECT_FALSE(View().IsPlacementValid());
    // No green in the marker's colour is how the refused place shows as red.
    EXPECT_FLOAT_EQ(View().GetMarker()->color.g, 0.0f);
    // Invalid: a click does not drop it.
    house.Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_FALSE(View().IsFalling());
    house.Send(INPUT_MOUSE_UP, 0);
    // Dropped while the place was still taken for free, it ends red there.
    LevelObject* p = Add(stool, EkCoord3d());
    // The refused click left the first stool selected, so a second one cannot be added until
    // Delete has removed it.
    EXPECT_EQ(p, nullptr);
    house.Key(pl::key::Delete);
    // The same doorway, but at height 2 and not -1. Up there the place still counts as valid, so
    // the click is accepted and the stool falls into the spot that was refused above.
    LevelObject* q = Add(stool, EkCoord3d(10.0f, 2.0f, 12.0f));
    ASSERT_NE(q, nullptr);
    house.main->SetMousePos(295, 190);
    house.Send(INPUT_MOUSE_DOWN, 0);
    // The fall begins with the press itself, before any release or frame.
    ASSERT_TRUE(View().IsFalling());
    int frames = 0;
    // Ends when the view lets go of the stool. The count keeps a stool that stays selected from
    // looping for ever, and the check below for fewer than 300 tells the two endings apart.
    while (View().GetSelected() && frames < 300) {
        house.view->Update(0.02f);
        ++frames;
    }
    EXPECT_FALSE(Placed(q));
    EXPECT_LT(frames, 300);
}

TEST_F(Editing, EscapeDeletesANewObjectAndPutsAPickedUpOneBack)
{
    LevelObject* fresh = Add(stool, EkCoord3d(-5.0f, 2.0f, 12.0f));
    ASSERT_NE(fresh, nullptr);
    // This stool was not put down before, so there is no place to return it to and Escape removes
    // it.
    house.Key(pl::key::Escape);
    EXPECT_EQ(View().GetSelected(), nullptr);
    EXPECT_FALSE(Placed(fresh));

    LevelObject* o = Add(stool, EkCoord3d(-5.0f, 2.0f, 12.0f));
    ASSERT_GT(Drop(), 0);
    // A copy, since the node's own position changes as soon as the object is moved.
    const EkCoord3d rest = o->GetNode()->localPos;
    ASSERT_EQ(View().PickUp(o), o);
    house.Send(INPUT_MOUSE_X, 200);
    house.Frames(3);
    // The shifts along x and z are added up, so the check holds whichever way the camera turns a
    // sideways mouse movement into the room.
    EXPECT_GT(std::fabs(o->GetNode()->localPos.x - rest.x) + std::fabs(o->GetNode()->localPos.z - rest.z), 0.1f);
    house.Key(pl::key::Escape);
    EXPECT_EQ(View().GetSelected(), nullptr);
    EXPECT_TRUE(Placed(o));
    EXPECT_NEAR(o->GetNode()->localPos.x, rest.x, 1e-4f);
    EXPECT_NEAR(o->GetNode()->localPos.z, rest.z, 1e-4f);
}

TEST_F(Editing, OnlyTheTiltCheatLetsZAndXTiltTheObject)
{
    LevelObject* o = Add(stool, EkCoord3d(-5.0f, 0.0f, 12.0f));
    ASSERT_NE(o, nullptr);
    // Row 1 of the rotation is the object's up axis. Its y is 1 when the object stands upright and
    // drops to the cosine of the tilt.
    const EkCoord3d up = o->GetNode()->localRot.row1;
    house.Send(INPUT_KEY_DOWN, pl::key::Z);
    house.Send(INPUT_MOUSE_Y, 20);
    EXPECT_NEAR(o->GetNode()->localRot.row1.y, up.y, 1e-6f) << "without cheat 1 the mouse moves it";
    house.host.cheats[1] = true;
    house.Send(INPUT_MOUSE_Y, 20);
    // 20 counts tilt by 0.4 radians, so y becomes cos 0.4 = 0.921. Had the 20 counts sent before
    // the cheat also tilted it, y would be cos 0.8 = 0.697.
    EXPECT_NEAR(o->GetNode()->localRot.row1.y, std::cos(0.4f), 1e-3f);
    house.Send(INPUT_KEY_UP, pl::key::Z);
}

TEST_F(Editing, TheDuplicateKeyCopiesThePlacedObjectUnderThePointer)
{
    LevelObject* o = Add(stool, EkCoord3d(-5.0f, 2.0f, 12.0f));
    ASSERT_GT(Drop(), 0);
    house.Frames(100);
    house.Draw();
    // The seat's top, above the legs.
    EkCoord3d at = o->GetCentre() + EkCoord3d(0.0f, 0.9f * stool->GetBoxHalfSize().y, 0.0f);
    // Replaces the world position in at by its place on the screen, so x and y can serve as the
    // mouse position from here on.
    ASSERT_TRUE(View().GetCamera()->ScalePoint(at));
    house.main->SetMousePos(at.x, at.y);
    house.Send(INPUT_KEY_DOWN, pl::key::D);
    ASSERT_NE(View().GetSelected(), nullptr);
    EXPECT_NE(View().GetSelected(), o);
    // The copy shares the catalogue entry of the original and starts at its x.
    EXPECT_EQ(View().GetSelected()->GetEntry(), stool);
    EXPECT_FLOAT_EQ(View().GetSelected()->GetNode()->localPos.x, o->GetNode()->localPos.x);
    // The copy counts as soon as it is picked up, before it has been put down.
    EXPECT_EQ(View().GetObjects().Count(), 2);
    // A click on the placed stool picks it up once the copy is gone.
    house.Key(pl::key::Delete);
    house.ClickAt(at.x, at.y);
    EXPECT_EQ(View().GetSelected(), o);
}

TEST_F(Editing, AHundredRandomDropsSettleOnAFloorOrAreDeletedWithinThreeHundredFrames)
{
    // A fixed seed gives the same numbers on each run. How the distributions map them, and in
    // which order the three coordinates are drawn, may differ between compilers, so the checks
    // below are ranges and not exact places.
    std::mt19937 random(4242u);
    std::uniform_real_distribution<float> x(-19.0f, 25.0f), y(-2.5f, 8.0f), z(0.5f, 39.5f), turn(-3.0f, 3.0f);
    int settled = 0;
    for (int i = 0; i < 100; ++i) {
        LevelObject* o = View().AddObject(stool);
        ASSERT_NE(o, nullptr);
        EkNamedSrtNode* node = o->GetNode();
        node->localPos = EkCoord3d(x(random), y(random), z(random));
        node->localRot.RotateByYAxis(turn(random));
        // The room is set by hand to match the random place: x below 10 is the living room, beyond
        // it z below 24 is the hall and the rest the kitchen. So x = 12, z = 30 goes to the
        // kitchen.
        node->SetRoom(node->localPos.x < 10.0f ? house.Room("livingroom")
                                                : node->localPos.z < 24.0f ? house.Room("hall") : house.Room("kitchen"),
                      true);
        node->NotifyChange();
        // One frame at the new place before asking whether it is valid.
        house.view->Update(0.02f);
        // A click on an invalid place does not drop the object, so Drop would run to its limit and
        // give -1. Such a stool is removed, which also frees the selection for the next round.
        if (!View().IsPlacementValid()) {
            house.Key(pl::key::Delete);
            continue;
        }
        const int frames = Drop();
        ASSERT_GT(frames, 0) << "drop " << i << " neither settled nor fell out";
        if (Placed(o)) {
            ++settled;
            // The highest start is 8, so a stool resting above 9 would have been pushed up, and
            // one under -3.6 would have sunk through the floor.
            const float h = o->GetNode()->localPos.y;
            EXPECT_GT(h, -3.6f) << "drop " << i;
            EXPECT_LT(h, 9.0f) << "drop " << i;
        }
    }
    // Without this the test would also pass if nearly each stool were refused or deleted.
    EXPECT_GT(settled, 10);
}

// The golden pictures of editing through each driver: a stool settled by
// the doorway and one red in it with its marker.
class EditingPictures : public Editing, public ::testing::WithParamInterface<housekit::Driver> {
protected:
    // The base fixture's SetUp asks for the driver through this, so each parameter opens its own.
    housekit::Driver DriverToOpen() const override { return GetParam(); }
};

TEST_P(EditingPictures, AnObjectRedInTheDoorwayAndOneSettled)
{
    // Near the doorway at x = 10 but clear of it, so this one comes to rest and stays for the
    // picture.
    LevelObject* settled = Add(stool, EkCoord3d(7.5f, 2.0f, 17.0f));
    ASSERT_GT(Drop(), 0);
    ASSERT_TRUE(Placed(settled));
    LevelObject* red = Add(stool, EkCoord3d(10.0f, -1.0f, 12.0f));
    ASSERT_NE(red, nullptr);
    // Three seconds with the second stool still carried: it is not dropped, because a stool that
    // falls into the doorway is deleted.
    house.Frames(150);
    EXPECT_FALSE(View().IsPlacementValid());
    const std::vector<uint32_t> half = house.Draw();
    // Draw gives an empty picture when the window has no frame or is not 640 x 480, so the size is
    // checked before the pixels are compared.
    ASSERT_EQ(half.size(), size_t(320 * 240));
    // Each driver has a picture of its own, for example houseview_gthal_editing.
    const std::string name = std::string("houseview_") + GetParam().name + "_editing";
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name.c_str(), half.data(), 320, 320, 240, 6, 120), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, EditingPictures, ::testing::ValuesIn(housekit::kDrivers),
                         [](const ::testing::TestParamInfo<housekit::Driver>& info) {
                             // Names each test after its driver, so a failure shows which one it
                             // was.
                             return std::string(info.param.name);
                         });

} // namespace houseviewediting
} // namespace
