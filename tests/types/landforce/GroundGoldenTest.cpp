// The four ground units on the living room's floor as the player's chase
// camera sees them from behind the Tiger: the two tanks, the
// anti-aircraft gun with its twin gun raised and the gun emplacement in its
// sandbags, with their shadows. Compared with a golden image (written anew
// with VO_UPDATE_GOLDEN=1).
#include "LandforceTestKit.h"

#include "drivers/DriverScenes.h"
#include "ek/render/GtScreen.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

namespace {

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
        LandforceVehicle* tiger = g.Place("GuTiger", -5.0f, 6.0f, EkCoord3d(0.3f, 0, 1));
        LandforceVehicle* churchill = g.Place("GuChurchill", -6.1f, 7.4f, EkCoord3d(0.6f, 0, 1));
        LandforceVehicle* flak = g.Place("GuM20AA", -3.7f, 7.6f, EkCoord3d(-0.4f, 0, 1));
        LandforceVehicle* gun = g.Place("GuGunEmplacement", -4.7f, 8.6f, EkCoord3d(0, 0, -1));
        ASSERT_TRUE(tiger && churchill && flak && gun);
        flak->GetFirstCannon()->SetRotX(-0.9f, true);
        flak->GetFirstCannon()->SetRotY(0.6f, true);
        churchill->GetFirstCannon()->SetRotY(-0.5f, true);
        NfEventUID primary(g.server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        primary.SetUID(tiger->GetUID());
        primary.Process(g.main.get());
        g.main->GetConsole()->Execute("fog_ambient 255 240 220");
        g.main->GetConsole()->Execute("camera 0.7 0.3 0.75 -1.2");
        for (int tick = 0; tick < 40; ++tick)
            for (LandforceVehicle* u : {tiger, churchill, flak, gun})
                u->Tick(landforcetest::kStepMs);
        Frame(g.main.get(), host.screen);
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "ground_units", frame, w, 640, 480, 8, 400), "");
        g.main->SetScreen(nullptr);
        g.Close();
        host.bank.Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

} // namespace
