// The four ground units on the living room's floor as the player's chase
// camera sees them from behind the Tiger: the two tanks, the
// anti-aircraft gun with its twin gun raised and the gun emplacement in its
// sandbags, with their shadows. Compared with a golden image (written anew
// with VO_UPDATE_GOLDEN=1).
#include "LandforceTestKit.h"

#include "types/pickups/PuPickup.h"
#include "types/pickups/PuRow.h"
#include "types/pickups/PuType.h"

#include "drivers/DriverScenes.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sends the three render passes through main in their fixed order and then flips the screen, so
// that the window holds the finished picture GetFrame reads. Both tests call it once, after the
// units have ticked and the view is set.
void Frame(NfMain* main, GtScreen* screen)
{
    for (NFEVENT pass : {EVENT_PRERENDER, EVENT_RENDER, EVENT_POSTRENDER}) {
        NfEvent event(0xFC000000u, pass);
        event.Process(main);
    }
    screen->ScreenFlip();
}

TEST(GroundGolden, TheFourGroundUnitsInTheLivingRoom)
{
    // Ground is declared outside the inner scope and so outlives the scene host. That is why main
    // has to let go of the host's screen and Ground has to be closed before the scope ends.
    landforcetest::Ground g;
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("ground", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        // Set before Open so that the textures and the screen are those of this host. The lambda
        // holds the host by reference and must not run once the inner scope has ended.
        g.mainHook = [&](coretest::TestMain& main) {
            main.GetTextureBank()->AttachTo(host.device);
            main.SetScreen(host.screen);
        };
        // An ASSERT inside Open only leaves Open itself; this wrapper ends the test as well,
        // before units are placed in a half-built world.
        ASSERT_NO_FATAL_FAILURE(g.Open());
        // The Tiger looks roughly along +z and the other three stand at greater z, which puts them
        // in front of it. The emplacement faces -z, back toward the Tiger.
        LandforceVehicle* tiger = g.Place("GuTiger", -5.0f, 6.0f, EkCoord3d(0.3f, 0, 1));
        LandforceVehicle* churchill = g.Place("GuChurchill", -6.1f, 7.4f, EkCoord3d(0.6f, 0, 1));
        LandforceVehicle* flak = g.Place("GuM20AA", -3.7f, 7.6f, EkCoord3d(-0.4f, 0, 1));
        LandforceVehicle* gun = g.Place("GuGunEmplacement", -4.7f, 8.6f, EkCoord3d(0, 0, -1));
        ASSERT_TRUE(tiger && churchill && flak && gun);
        // Angles are in radians and a negative RotX raises the gun: -0.9 is about 52 degrees up.
        flak->GetFirstCannon()->SetRotX(-0.9f, true);
        flak->GetFirstCannon()->SetRotY(0.6f, true);
        churchill->GetFirstCannon()->SetRotY(-0.5f, true);
        // Makes the Tiger the local player's primary actor, the one the chase camera stays behind.
        // The event is addressed to the player, whose ID sits in the top byte of the address.
        NfEventUID primary(g.server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        primary.SetUID(tiger->GetUID());
        primary.Process(g.main.get());
        g.main->GetConsole()->Execute("fog_ambient 255 240 220");
        g.main->GetConsole()->Execute("camera 0.7 0.3 0.75 -1.2");
        // The units settle on the floor before the picture is taken, so the golden image depends
        // on this number of ticks.
        for (int tick = 0; tick < 40; ++tick)
            for (LandforceVehicle* u : {tiger, churchill, flak, gun})
                u->Tick(landforcetest::kStepMs);
        Frame(g.main.get(), host.screen);
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "ground_units", frame, w, 640, 480, 8, 400), "");
        // Teardown runs while the host still exists: main drops the screen first, then the world
        // closes, then the host's bank lets go of its device.
        g.main->SetScreen(nullptr);
        g.Close();
        host.bank.Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

// Every ground unit and every pickup one can see together in the living
// room, looked down on from above the door: the four units parked in a
// line in front, the pickups in four rows of seven on the floor behind.
TEST(GroundGolden, EveryUnitAndEveryPickupInTheLivingRoom)
{
    landforcetest::Ground g;
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("ground", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        g.mainHook = [&](coretest::TestMain& main) {
            main.GetTextureBank()->AttachTo(host.device);
            main.SetScreen(host.screen);
        };
        ASSERT_NO_FATAL_FAILURE(g.Open());
        const struct {
            const char* type;
            float x, z;
            EkCoord3d forward;
        } units[] = {
            {"GuGunEmplacement", -8.0f, 3.6f, EkCoord3d(0.4f, 0, -1)},
            {"GuTiger", -6.2f, 3.4f, EkCoord3d(-0.5f, 0, -1)},
            {"GuChurchill", -4.4f, 3.4f, EkCoord3d(0.5f, 0, -1)},
            {"GuM20AA", -2.6f, 3.6f, EkCoord3d(-0.4f, 0, -1)},
        };
        // Keeps the order of the table above, so an index here is a row there.
        std::vector<LandforceVehicle*> placed;
        for (const auto& u : units) {
            LandforceVehicle* unit = g.Place(u.type, u.x, u.z, u.forward);
            ASSERT_NE(unit, nullptr) << u.type;
            placed.push_back(unit);
        }
        // Index 3 is the GuM20AA, the last row of the table; reordering the units would raise
        // another unit's gun.
        placed[3]->GetFirstCannon()->SetRotX(-0.7f, true);
        EkName living;
        living.SetName("livingroom");
        EkRoom* room = g.world->GetRoomByName(living);
        ASSERT_NE(room, nullptr);
        // Counts only the pickups really placed. It drives the grid position, so a row skipped for
        // want of a model leaves no gap on the floor.
        int shown = 0;
        for (int i = 0; i < kPuRowCount; ++i) {
            // The type is made and given its ID before the model check, so a row without a model
            // still has its type but gets no pickup.
            auto* type = new PuType(g.database, kPuRows[i]);
            type->SetModulePath(NfType::kInternal);
            type->ObtainID();
            if (kPuRows[i].model == PuModel::kNone)
                continue;
            auto* p = static_cast<PuPickup*>(type->CreatePublicInstance(nullptr));
            ASSERT_NE(p, nullptr) << kPuRows[i].name;
            ASSERT_NE(p->GetModel(), nullptr) << kPuRows[i].name;
            // Seven to a row: index 6 is column 6 of row 0, index 7 is column 0 of row 1, and the
            // last, index 25, is column 4 of row 3.
            const int column = shown % 7, row = shown / 7;
            NfEventCoord3d pos(p->GetUID(), EVENT_SETPOS);
            // The columns run from x -10.8 to 0 and the rows from z 5.6 to 10.4, behind the units
            // at z 3.4 to 3.6 as seen from the camera at z 0.2.
            pos.SetValue(EkCoord3d(-10.8f + 1.8f * float(column), -2.4f, 5.6f + 1.6f * float(row)));
            pos.Process(g.main.get());
            NfEventInteger in(p->GetUID(), EVENT_SETROOM);
            in.SetValue(room->GetRoomId());
            in.Process(g.main.get());
            NfEvent rest(p->GetUID(), EVENT_DEACTIVATE);
            rest.Process(g.main.get());
            ++shown;
        }
        // Three full rows of seven and five in the fourth. A pickup row added with a model stops
        // the test here, before the picture is compared.
        ASSERT_EQ(shown, 26);
        for (int tick = 0; tick < 40; ++tick)
            for (LandforceVehicle* u : placed)
                u->Tick(landforcetest::kStepMs);
        g.main->GetConsole()->Execute("fog_ambient 255 240 220");
        EkCamera* camera = g.main->GetEngine()->GetCamera();
        camera->SetRoom(room);
        // Without a parent, the local position and rotation set below are the camera's place in
        // the world.
        camera->SetParent(nullptr);
        camera->localPos = EkCoord3d(-5.4f, 1.6f, 0.2f);
        EkAxisRot look;
        // The difference is (0, -4.2, 6.8), a view along +z tilted about 32 degrees downward.
        look.FromDirection(EkCoord3d(-5.4f, -2.6f, 7.0f) - camera->localPos);
        camera->SetMatrixRotation();
        // Starts from a fresh matrix, because the turn on the next line is applied to whatever
        // rotation is already there.
        camera->localRot = EkMatrixRot();
        camera->localRot.RotateByAxisRot(look);
        // The position and rotation were written straight into the fields, so the camera has to be
        // told of the change before the frame is drawn.
        camera->NotifyChange();
        Frame(g.main.get(), host.screen);
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "units_and_pickups", frame, w, 640, 480, 8, 400),
                  "");
        g.main->SetScreen(nullptr);
        g.Close();
        host.bank.Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

} // namespace
