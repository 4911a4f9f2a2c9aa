// The house view on the generated demo house, headless: its rooms and
// cameras, the free camera's flight, the pick, the interactive objects, the
// floor map, and pictures of it through both render drivers against golden
// images (written anew with VO_UPDATE_GOLDEN=1).
#include "HouseViewKit.h"

#include "editors/house/view/FreeCameraMover.h"
#include "editors/house/interactive/InteractiveLightswitch.h"
#include "drivers/DriverTestUtil.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNull.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using housekit::DemoHouse;

// A null room and a room without a name both give "", so the result can go straight into strcmp.
const char* RoomName(EkRoom* room) { return room && room->name.GetName() ? room->name.GetName() : ""; }

// The house's rooms (x, z extents) and its storey.
struct Box {
    const char* room;
    float x0, x1, z0, z1;
};
// The rooms share their walls: the living room ends at x 10, where the hall begins, and the hall
// ends at z 24, where the kitchen begins.
const Box kRooms[] = {{"livingroom", -20, 10, 0, 24}, {"hall", 10, 26, 0, 24}, {"kitchen", 10, 26, 24, 40}};
constexpr float kFloor = -3.0f, kCeiling = 9.0f;

// Returns the first object with this actor name, or null. Loading a world makes the objects anew,
// so look them up again afterwards.
InteractiveObject* Actor(HouseView& view, const char* name)
{
    for (size_t i = 0; i < view.GetInteractive().Count(); ++i)
        if (view.GetInteractive().Get(i)->GetActor() == name)
            return view.GetInteractive().Get(i);
    return nullptr;
}

TEST(HouseViewDemo, TheFirstViewIsTheLivingRoomWithItsLabelAndTheHouseInteractiveObjects)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    EXPECT_STREQ(RoomName(view.GetRoom()), "livingroom");
    EXPECT_EQ(view.GetLabel(), "Living room");
    EXPECT_FLOAT_EQ(view.GetLabelSlide(), 1.0f);
    house.Frames(50);
    EXPECT_LT(view.GetLabelSlide(), 0.05f);
    // The door faces -x, not yaw 0: closed, it stays as the house placed it.
    InteractiveObject* door = Actor(view, "door1");
    ASSERT_NE(door, nullptr);
    // Called for its effect, not its result: it brings the world matrix up to date before the rows
    // are read.
    door->GetNode()->GetWorldRelation();
    // Row 2 is the direction the node faces, here (-1, 0, 0).
    EXPECT_NEAR(door->GetNode()->world.row2.x, -1.0f, 1e-4f);
    EXPECT_NEAR(door->GetNode()->world.row2.z, 0.0f, 1e-4f);
    // Doors, hatches, blinds, windows and switches; the other placed
    // scenery of the house is the game's alone.
    std::vector<std::string> actors;
    for (size_t i = 0; i < view.GetInteractive().Count(); ++i)
        actors.push_back(view.GetInteractive().Get(i)->GetActor());
    // Sorted because the test is about which objects are there, not the order they are kept in.
    std::sort(actors.begin(), actors.end());
    EXPECT_EQ(actors, (std::vector<std::string>{"blind1", "door1", "hatch1", "pane1", "switch1", "switch2"}));
    EXPECT_EQ(view.GetMap().GetCurrent(), 0);
    EXPECT_TRUE(view.GetMap().IsComplete(0));
    EXPECT_TRUE(view.GetMap().IsComplete(1));
    EXPECT_FALSE(view.GetMap().IsComplete(2));
    // The room camera glides to the room's camera point.
    house.Frames(200);
    // The camera closes in on its point over the frames, so it is compared with a tolerance and
    // only after a long run.
    EXPECT_NEAR(view.GetCamera()->localPos.x, view.GetCameraPoint().x, 0.05f);
    EXPECT_NEAR(view.GetCamera()->localPos.z, view.GetCameraPoint().z, 0.05f);
}

TEST(HouseViewDemo, ARoomWithoutItsCameraNullIsRefusedByRoomOrderDoorwayAndMap)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    EkRoom* kitchen = house.Room("kitchen");
    ASSERT_TRUE(view.IsViewable(kitchen));
    // Deleting the node takes it out of the lookup by name, which is what IsViewable depends on.
    // Only this loaded copy of the world changes, not its file.
    delete view.GetWorld()->GetNullByName("kitchen_cam", nullptr);
    EXPECT_FALSE(view.IsViewable(kitchen));
    EXPECT_FALSE(view.SwitchRoom(kitchen));
    EXPECT_FALSE(view.IsViewable(view.GetWorld())) << "the world's own room has no camera nulls";
    // The kitchen is alone on floor 1.
    EXPECT_FALSE(view.SelectFloor(1));
    // A refused floor leaves the room as it was.
    EXPECT_STREQ(RoomName(view.GetRoom()), "livingroom");
    // The map of floor 0 cannot show the kitchen, so the click goes to the
    // floor 1 plan through a fresh view of the same world file.
    ASSERT_TRUE(view.SwitchRoom(house.Room("hall")));
    view.ToggleMap();
    ASSERT_TRUE(view.GetMap().IsShown());
    // A hall pixel switches and closes the map.
    house.ClickAt(135 + 22 + 6 * 34, 62 + 8 + 6 * 30);
    EXPECT_FALSE(view.GetMap().IsShown());
    EXPECT_STREQ(RoomName(view.GetRoom()), "hall");
    // No message means that the click was taken as a switch of room, not as a refusal.
    EXPECT_TRUE(house.host.messages.empty());
}

TEST(HouseViewDemo, AMapClickOnARoomWithoutCameraShowsTheMessage)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    // The kitchen has to be entered while it still has its camera null: with the null gone, this
    // call would be refused, as the test above shows.
    ASSERT_TRUE(view.SelectFloor(1));
    EXPECT_STREQ(RoomName(view.GetRoom()), "kitchen");
    delete view.GetWorld()->GetNullByName("kitchen_cam", nullptr);
    view.ToggleMap();
    // The editor's panel is switched off through the host for as long as the map is open.
    EXPECT_FALSE(house.host.panelEnabled);
    // The kitchen on the floor 1 plan.
    house.ClickAt(135 + 22 + 6 * 38, 62 + 8 + 6 * 8);
    // The click went to pixel (385, 118): six pixels for each of 38 steps across and 8 down, from
    // the corner at (157, 70). Unlike a successful switch, a refusal keeps the map open.
    ASSERT_EQ(house.host.messages.size(), 1u);
    EXPECT_EQ(house.host.messages[0], "Message: This room has no camera: it cannot be viewed.");
    EXPECT_TRUE(view.GetMap().IsShown());
    // Outside the plan nothing happens.
    house.ClickAt(100, 50);
    EXPECT_EQ(house.host.messages.size(), 1u);
}

TEST(HouseViewDemo, FloorsFadeInAThirdOfASecondAndFloorMinusOneIsRefused)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    view.ToggleMap();
    // Floor 0 is the lowest, so the key has no effect: the fade stays at 1 and does not start
    // anew.
    house.Key(pl::key::PadMinus);
    EXPECT_EQ(view.GetMap().GetCurrent(), 0);
    EXPECT_FLOAT_EQ(view.GetMap().GetFade(), 1.0f);
    EXPECT_FALSE(view.SelectFloor(-1));
    // kFloors is one past the last floor, so both ends of the range are refused.
    EXPECT_FALSE(view.SelectFloor(HouseWorldFile::kFloors));
    // Only the press is sent, which shows that the floor changes when the key goes down. The room
    // and its label change with it.
    house.Send(INPUT_KEY_DOWN, pl::key::PadPlus);
    EXPECT_EQ(view.GetMap().GetCurrent(), 1);
    EXPECT_EQ(view.GetMap().GetPrevious(), 0);
    EXPECT_FLOAT_EQ(view.GetMap().GetFade(), 0.0f);
    EXPECT_STREQ(RoomName(view.GetRoom()), "kitchen");
    EXPECT_EQ(view.GetLabel(), "Kitchen");
    // The fade runs from 0 to 1 in a third of a second, so a sixth brings it to 3 * 1/6 = 0.5 and
    // a second sixth completes it.
    view.Update(1.0f / 6.0f);
    EXPECT_NEAR(view.GetMap().GetFade(), 0.5f, 1e-5f);
    view.Update(1.0f / 6.0f);
    EXPECT_FLOAT_EQ(view.GetMap().GetFade(), 1.0f);
    // Floor 2 has no plan.
    EXPECT_FALSE(view.SelectFloor(2));
    EXPECT_EQ(view.GetMap().GetCurrent(), 1);
}

TEST(HouseViewDemo, TheViewButtonsTurnTiltZoomAndFreeTheCamera)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    // The rotation has eight steps and wraps round: left from 0 gives 7, then two to the right go
    // by 0 to 1.
    house.Key(pl::key::Left);
    EXPECT_EQ(view.GetRig().GetRotationStep(), 7);
    house.Key(pl::key::Right);
    house.Key(pl::key::Right);
    EXPECT_EQ(view.GetRig().GetRotationStep(), 1);
    house.Key(pl::key::Up);
    house.Key(pl::key::Down);
    // Tilt and zoom are separate states: the second key does not undo the first.
    EXPECT_TRUE(view.GetRig().IsTilted());
    EXPECT_TRUE(view.GetRig().IsZoomed());
    // Going over to the free camera puts the rig back to step 0 without tilt, and the camera
    // starts from the start point.
    house.Key(pl::key::Space);
    EXPECT_TRUE(view.IsFreeCamera());
    EXPECT_EQ(view.GetRig().GetRotationStep(), 0);
    EXPECT_FALSE(view.GetRig().IsTilted());
    EXPECT_FLOAT_EQ(view.GetCamera()->localPos.x, view.GetStartPoint().x);
    // The turning buttons are off with the free camera.
    house.Key(pl::key::Left);
    EXPECT_EQ(view.GetRig().GetRotationStep(), 0);
    // Mouse-look: a right press on the view, then the mouse turns it.
    house.ClickAt(295, 190, 1);
    EXPECT_FALSE(view.IsMouseLook()) << "released again at once";
    house.main->SetMousePos(295, 190);
    house.Send(INPUT_MOUSE_X, 0);
    house.Send(INPUT_MOUSE_DOWN, 1);
    // An update runs between the press and the check. The click above, released without one, never
    // turned into mouse-look.
    house.view->Update(0.02f);
    EXPECT_TRUE(view.IsMouseLook());
    EXPECT_FALSE(house.main->IsMouseCursorVisible());
    house.Send(INPUT_MOUSE_UP, 1);
    EXPECT_FALSE(view.IsMouseLook());
    EXPECT_TRUE(house.main->IsMouseCursorVisible());
    // The level buttons ask the editor on their release.
    house.Key(pl::key::S);
    ASSERT_EQ(house.host.dialogs.size(), 1u);
    EXPECT_EQ(house.host.dialogs[0], HouseViewHost::Dialog::SaveLevel);
    // This takes away the exit as well as the view's own buttons, so the L key below adds no
    // second dialog.
    view.DisableButtons();
    EXPECT_FALSE(house.host.exitEnabled);
    house.Key(pl::key::L);
    EXPECT_EQ(house.host.dialogs.size(), 1u);
}

TEST(HouseViewDemo, FreeCameraMovesBelowTheLeastLengthDoNothingAndLongOnesGoInSteps)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    view.ToggleFreeCamera();
    const EkCoord3d start = view.GetCamera()->localPos;
    // The two lengths lie close on either side of the limit: squared they are about 0.9986e-5 and
    // 1.024e-5, so the least squared length is between them.
    view.MoveCamera(EkCoord3d(0.00316f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(view.GetCamera()->localPos.x, start.x);
    view.MoveCamera(EkCoord3d(0.0032f, 0.0f, 0.0f));
    EXPECT_GT(view.GetCamera()->localPos.x, start.x);
    FreeCameraMover mover([&](EkRoom* r) { return view.IsViewable(r); });
    // The mover works on the position it is given and returns the new one, so the view's camera is
    // not moved by these calls and start can be used again.
    const FreeCameraMover::Result two = mover.Move(start, view.GetRoom(), EkCoord3d(0.0f, 0.0f, 2.0f));
    // Two units in five steps are 0.4 each on average, short enough to test for walls along the
    // way and not just at the end.
    EXPECT_EQ(two.steps, 5);
    EXPECT_FALSE(two.stopped);
    EXPECT_NEAR(two.pos.z, start.z + 2.0f, 1e-4f);
    // A jerk of a kilometre is cut to one room's width: a few dozen steps.
    const FreeCameraMover::Result far = mover.Move(start, view.GetRoom(), EkCoord3d(0.0f, 0.0f, 1000.0f));
    // The extra 1 allows for a last step shorter than the rest.
    EXPECT_LE(far.steps, int(FreeCameraMover::kMaxMove / FreeCameraMover::kStep) + 1);
    EXPECT_TRUE(far.stopped);
    // The living room's far wall is at z 24, and the camera has to stop before it.
    EXPECT_LT(far.pos.z, 24.0f);
}

TEST(HouseViewDemo, TheFreeCameraFliesThroughTheDoorwayIntoTheHall)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    view.ToggleFreeCamera();
    view.GetCamera()->localPos = EkCoord3d(6.0f, 0.0f, 12.0f);
    view.GetCamera()->NotifyChange();
    // Twenty moves of 0.5 are ten units, enough to go from x 6 to 16 and so well past the wall at
    // x 10. At z 12 the doorway lets the camera through; at z 4 the same moves meet the wall.
    for (int i = 0; i < 20; ++i)
        view.MoveCamera(EkCoord3d(0.5f, 0.0f, 0.0f));
    EXPECT_STREQ(RoomName(view.GetRoom()), "hall");
    EXPECT_EQ(view.GetLabel(), "Hall");
    EXPECT_GT(view.GetCamera()->localPos.x, 10.0f);
    // Into the wall beside the doorway: it stops short of it.
    view.GetCamera()->localPos = EkCoord3d(6.0f, 0.0f, 4.0f);
    view.GetCamera()->NotifyChange();
    // Writing the position does not change the view's current room, which is still the hall, so
    // the room is set back by hand before the second flight.
    view.SwitchRoom(house.Room("livingroom"));
    for (int i = 0; i < 20; ++i)
        view.MoveCamera(EkCoord3d(0.5f, 0.0f, 0.0f));
    EXPECT_STREQ(RoomName(view.GetRoom()), "livingroom");
    // The camera keeps its radius from the wall at x 10; the 0.01 is only tolerance.
    EXPECT_LT(view.GetCamera()->localPos.x, 10.0f - FreeCameraMover::kRadius + 0.01f);
}

TEST(HouseViewDemo, TenThousandRandomFreeCameraMovesNeverLeaveTheHouse)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    view.ToggleFreeCamera();
    // The seed is fixed, so that a failure comes back at the same move number when the same build
    // runs again.
    std::mt19937 random(20261216u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> length(0.0f, 4.0f);
    int left = 0;
    for (int i = 0; i < 10000; ++i) {
        // The vertical part is halved, which makes most directions flat and sends the camera to
        // walls and doorways more than to the floor and ceiling.
        EkCoord3d d(unit(random), 0.5f * unit(random), unit(random));
        // Too short to be normalised without blowing up rounding errors, so this draw is left out.
        if (d.LengthSq() < 1e-6f)
            continue;
        d.Normalize();
        view.MoveCamera(d * length(random));
        const EkCoord3d p = view.GetCamera()->localPos;
        const char* room = RoomName(view.GetRoom());
        // Starts as false, so a room that is not in the table counts as having left the house.
        // Along x and z half a unit of overlap is allowed, as the room changes near a shared wall;
        // floor and ceiling are strict.
        bool inside = false;
        for (const Box& b : kRooms)
            if (!std::strcmp(room, b.room))
                inside = p.x > b.x0 - 0.5f && p.x < b.x1 + 0.5f && p.z > b.z0 - 0.5f && p.z < b.z1 + 0.5f &&
                         p.y > kFloor && p.y < kCeiling;
        // Every move outside is counted, but only the first four are described, so one escape does
        // not fill the log with thousands of lines.
        if (!inside && ++left < 5)
            ADD_FAILURE() << "move " << i << " left the house: (" << p.x << ", " << p.y << ", " << p.z << ") in '"
                          << room << "'";
    }
    EXPECT_EQ(left, 0);
}

TEST(HouseViewDemo, AClickOnTheSwitchDarkensTheRoomAndLightsTheLamp)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    // The free camera in front of the switch by the doorway, turned to it
    // by mouse-look.
    view.ToggleFreeCamera();
    view.GetCamera()->localPos = EkCoord3d(4.0f, 1.0f, 7.5f);
    view.GetCamera()->NotifyChange();
    house.main->SetMousePos(295, 190);
    house.Send(INPUT_MOUSE_DOWN, 1);
    house.Frames(1);
    ASSERT_TRUE(view.IsMouseLook());
    // A quarter turn expressed in mouse counts: the angle divided by the angle of one count,
    // rounded because events carry whole numbers. The button has to be down for it, so the release
    // comes after.
    house.Send(INPUT_MOUSE_X, int(std::lround(HouseCameraRig::kPi / 2.0f / HouseView::kLookRate)));
    house.Send(INPUT_MOUSE_UP, 1);
    house.Frames(5);
    house.Draw();
    InteractiveObject* sw = Actor(view, "switch1");
    ASSERT_NE(sw, nullptr);
    // ScalePoint replaces the world point with its place on the screen, so from here on this holds
    // pixels.
    EkCoord3d at(9.85f, 1.0f, 7.5f);
    ASSERT_TRUE(view.GetCamera()->ScalePoint(at));
    // The switch and the camera both have z 7.5, so after an exact quarter turn the switch stands
    // straight ahead, at the x where the pointer was set.
    EXPECT_NEAR(at.x, 295.0f, 2.0f);
    house.ClickAt(at.x, at.y);
    EXPECT_EQ(view.GetLastClickId(), sw->GetId());
    EXPECT_EQ(sw->open, 0);
    // The room and the lamp follow the switch in the frames after the click, so they are looked at
    // only now.
    house.Frames(2);
    EXPECT_TRUE(house.Room("livingroom")->IsDark());
    ASSERT_NE(view.GetLamp(), nullptr);
    EXPECT_TRUE(view.GetLamp()->on);
    EXPECT_EQ(view.GetLamp()->GetRoom(), house.Room("livingroom"));
    // The door asks for its settings window.
    house.Draw();
    EkCoord3d door(10.0f, 0.0f, 13.0f);
    ASSERT_TRUE(view.GetCamera()->ScalePoint(door));
    house.ClickAt(door.x, door.y);
    InteractiveObject* d = Actor(view, "door1");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(view.GetLastClickId(), d->GetId());
    EXPECT_EQ(view.GetLastConfig(), InteractiveObject::Config::Door);
    // Hovering over it gives its label.
    house.main->SetMousePos(door.x, door.y);
    EXPECT_EQ(view.HoverText(), "Click to open or close");
    // Point (238, 420) is on the panel below the view, where the text comes from the button and
    // not from an object in the house.
    house.main->SetMousePos(228 + 10, 410 + 10);
    EXPECT_EQ(view.HoverText(), "Free camera");
}

TEST(HouseViewDemo, ALevelSavedWithTheSwitchOffLoadsItOffWithADarkRoom)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(), "");
    HouseView& view = *house.view;
    // Without a level path there is nothing to read, and the call reports that by returning false.
    EXPECT_FALSE(view.LoadInteractiveStates()) << "no level yet";
    InteractiveObject* sw = Actor(view, "switch1");
    ASSERT_NE(sw, nullptr);
    sw->OpenConfig(false);
    VoChunkContainer level;
    level.SetID(volevel::LevelFileId());
    // The file holds nothing but the switch's record. release gives up the test's ownership of the
    // chunk as it goes into the container.
    level.AddChunk(sw->WriteChunk().release());
    ASSERT_TRUE(level.Write("off.level"));
    // Loading the world again brings the switch back on and clears the level path. The lit room
    // checked below proves that the darkness afterwards comes from the file.
    ASSERT_TRUE(view.LoadWorld(HouseView::kFirstWorld, false));
    EXPECT_TRUE(view.GetLevelPath().empty());
    house.Frames(2);
    EXPECT_FALSE(house.Room("livingroom")->IsDark());
    view.SetLevelPath("off.level");
    ASSERT_TRUE(view.LoadInteractiveStates());
    house.Frames(2);
    // Looked up anew, because the earlier pointer belongs to the world that was replaced.
    EXPECT_EQ(Actor(view, "switch1")->open, 0);
    EXPECT_TRUE(house.Room("livingroom")->IsDark());
    EXPECT_TRUE(view.GetLamp()->on);
}

// The scripted run: every room's camera, turned, tilted and zoomed, the
// free camera, each floor's map mid-fade and a room dark after its switch,
// through each driver.
class HouseViewGolden : public ::testing::TestWithParam<housekit::Driver> {
protected:
    void Expect(DemoHouse& house, const std::string& name)
    {
        const std::vector<uint32_t> half = house.Draw();
        // The size is checked first, as the comparison takes the picture by pointer and would read
        // past the end of a smaller one. A failure here leaves this helper only, so the rest of
        // the run still goes on.
        ASSERT_EQ(half.size(), size_t(320 * 240)) << name;
        const std::string full = std::string("houseview_") + GetParam().name + "_" + name;
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, full.c_str(), half.data(), 320, 320, 240, 6, 120), "");
    }
};

TEST_P(HouseViewGolden, TheScriptedRunOfTheView)
{
    DemoHouse house;
    ASSERT_EQ(house.Open(GetParam()), "");
    HouseView& view = *house.view;
    for (const char* room : {"livingroom", "hall", "kitchen"}) {
        ASSERT_TRUE(view.SwitchRoom(house.Room(room)));
        // Long enough for the camera to settle and the label to slide out, so the picture does not
        // depend on a movement half done.
        house.Frames(150);
        Expect(house, room);
    }
    ASSERT_TRUE(view.SwitchRoom(house.Room("livingroom")));
    // The following steps build on each other: the tilted picture is also turned, and the zoomed
    // one is turned and tilted. Moving or removing a step changes every picture up to the free
    // camera, which resets the rig.
    house.Key(pl::key::Right);
    house.Key(pl::key::Right);
    house.Frames(150);
    Expect(house, "livingroom_turned");
    house.Key(pl::key::Up);
    house.Frames(150);
    Expect(house, "livingroom_tilted");
    house.Key(pl::key::Down);
    house.Frames(150);
    Expect(house, "livingroom_zoomed");
    house.Key(pl::key::Space);
    house.Frames(20);
    Expect(house, "free");
    // A second press returns to the room camera, so the dark room is seen without the earlier
    // turn, tilt and zoom.
    house.Key(pl::key::Space);
    InteractiveObject* sw = Actor(view, "switch1");
    ASSERT_NE(sw, nullptr);
    // The switch is set directly, not by a click, so the picture does not rest on the pick.
    sw->OpenConfig(false);
    house.Frames(150);
    Expect(house, "livingroom_dark");
    view.ToggleMap();
    ASSERT_TRUE(view.SelectFloor(1));
    // A tenth of a second is 0.3 of the fade, so the old and the new plan are both in the picture.
    view.Update(0.1f);
    Expect(house, "map_floor1_fading");
    ASSERT_TRUE(view.SelectFloor(0));
    view.Update(0.1f);
    Expect(house, "map_floor0_fading");
}

// Runs the whole script once for each driver, with the driver's name as the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Drivers, HouseViewGolden, ::testing::ValuesIn(housekit::kDrivers),
                         [](const ::testing::TestParamInfo<housekit::Driver>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
