// The name over another player's aircraft, drawn by the vehicle's
// post-render pass in the game's own HUD font through both render drivers
// (regenerate with VO_UPDATE_GOLDEN=1): one whole, one cut by the screen's
// left edge and one by its top edge, over a grey frame.
#include "ObjectsTestKit.h"
#include "drivers/DriverScenes.h"
#include "drivers/DriverTestUtil.h"
#include "ek/render/camera/EkCamera.h"
#include "platform/video/Window.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/mission/NfMission.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// Draws the name of a piloted aircraft three times into one frame and compares a corner of the
// screen with a stored picture, once for each render driver. Two aircraft are set up through
// events: the player's own, whose post-render pass draws the names, and one 10 units ahead that
// gets the tag. The aircraft stay where they are, and only the centre of the projection moves
// between passes. The nested blocks fix the order of teardown: the game goes first, then the
// camera and the render device, and the window last.
struct TagDriver {
    const char* module;
    const char* card;
    int bits;
};

class NameTagGolden : public ::testing::TestWithParam<TagDriver> {};

// The part of the screen the three names fall in.
constexpr int kTagShotW = 200, kTagShotH = 120;

// Where straight ahead projects for each name: the centre of the
// projection, so the aircraft 10 units ahead sits on it.
const float kTagCentres[][2] = {{70.0f, 60.0f}, {-14.0f, 100.0f}, {100.0f, 6.0f}};

// Makes an aircraft, places it, puts it in the room and then gives it a pilot, since a vehicle
// without one gets no name. Both aircraft are flown by the local player, so the tag reads that
// player's name. Returns null if no instance could be made, before an event is addressed to it.
objtest::Unit* MakeTagged(objtest::UnitType* type, NfMain* main, NfServer* server, EkRoom* room,
                          const EkCoord3d& at)
{
    auto* u = static_cast<objtest::Unit*>(type->CreatePublicInstance(server->GetLocalPlayer()));
    if (!u)
        return nullptr;
    NfEventCoord3d pos(u->GetUID(), EVENT_SETPOS);
    pos.SetValue(at);
    pos.Process(main);
    NfEventInteger into(u->GetUID(), EVENT_SETROOM);
    into.SetValue(room->GetRoomId());
    into.Process(main);
    NfEventInteger pilot(u->GetUID(), EVENT_ACTOR_ACTIVATE);
    pilot.SetValue(int32_t(server->GetLocalPlayer()->GetID()));
    pilot.Process(main);
    return u;
}

} // namespace

TEST_P(NameTagGolden, NamesWholeAndCutByTheScreenEdges)
{
    const TagDriver& d = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string graphics = std::string(VO_DATA_DIR) + "/Graphics";
    // Checked up front, so that missing generated fonts are reported as such and not as a
    // difference in the picture.
    ASSERT_EQ(access((graphics + "/Fonts/typewriter.fnt").c_str(), F_OK), 0) << "no generated fonts";
    // Makes the real graphics appear under the scratch directory, so the mission loads the game's
    // own HUD font from there.
    ASSERT_EQ(symlink(graphics.c_str(), (dir.Path() + "/Graphics").c_str()), 0);
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("nametags", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, d.module, d.card, d.bits), "");
        EkCamera camera;
        {
            coretest::TestMain main;
            // The textures need the driver's device, so the bank is attached before the mission
            // and its font are made.
            main.GetTextureBank()->AttachTo(host.device);
            main.SetScreen(host.screen);
            NfDatabase* database = main.MakeDatabase();
            main.MakeEngine();
            NfServer* server = main.HostLocalGame();
            ASSERT_NE(server, nullptr);
            // A player's own id is its number in the top byte, which is how the event finds it.
            NfEventString rename(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_NAME_CHANGE);
            rename.SetString("Kestrel");
            rename.Process(&main);
            auto* mission = new coretest::TestMission(&main);
            main.SetMission(mission);
            ASSERT_NE(mission->GetFont(), nullptr);
            EkRoom* room = mission->GetWorld()->CreateRoom();
            auto* type = new objtest::UnitType(database, "GuTaggedLook", objtest::UnitKind::kAircraft);
            type->ObtainID();
            objtest::Unit* own = MakeTagged(type, &main, server, room, EkCoord3d(0, 0, 0));
            ASSERT_NE(own, nullptr);
            ASSERT_NE(MakeTagged(type, &main, server, room, EkCoord3d(0, 0, 10)), nullptr);

            // Attaching places the camera behind the vehicle, so it has to come before the camera
            // is positioned by hand, or that position would be lost.
            own->SetThirdPerson(&camera);
            camera.SetScreen(host.screen);
            camera.SetWindow(0, 0, 640, 480);
            camera.SetClippingDist(0.1f, 100.0f);
            camera.SetRoom(room);
            // One unit behind the own aircraft at the origin and in line with the other at z = 10,
            // so the tagged aircraft projects exactly onto the centre.
            camera.localPos = EkCoord3d(0, 0, -1);
            camera.NotifyChange();
            // Filled once, before the loop, so the three names pile up in one frame.
            host.screen->Fill(EkColorInt(0xFF506070u), 0.0f, 0.0f, 640.0f, 480.0f);
            // A name starts 12 pixels above the projected point. The centre (70, 60) puts it at y
            // = 48, wholly on the screen. The centre (-14, 100) starts it 14 pixels left of the
            // edge, and (100, 6) starts it at y = -6, so the top rows are cut.
            for (const auto& centre : kTagCentres) {
                camera.SetCentre(centre[0], centre[1]);
                // The new centre takes effect with this call, so it has to run before the
                // post-render pass projects the aircraft.
                camera.Render(false);
                NfEvent post(own->GetUID(), EVENT_POSTRENDER);
                post.Process(&main);
            }
            // The finished picture has to reach the window before GetFrame reads it.
            host.screen->ScreenFlip();
            own->SetThirdPerson();
            main.SetScreen(nullptr);
            int w = 0, h = 0;
            const uint32_t* frame = window.GetFrame(&w, &h);
            ASSERT_NE(frame, nullptr);
            // Each driver has its own stored picture, named after its module, and only the top
            // left 200 x 120 pixels are compared.
            EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, (std::string("nametags_") + d.module).c_str(),
                                                frame, w, kTagShotW, kTagShotH, 3, 0),
                      "");
            // The bank lets go of the device while the host that owns it still exists.
            main.GetTextureBank()->Detach();
        }
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

// The module name becomes the suffix of the test's name, so a failure shows which driver it came
// from.
INSTANTIATE_TEST_SUITE_P(Drivers, NameTagGolden,
                         ::testing::Values(TagDriver{"gthal", "Vorlane Software Rasterizer", 32},
                                           TagDriver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<TagDriver>& info) { return std::string(info.param.module); });
