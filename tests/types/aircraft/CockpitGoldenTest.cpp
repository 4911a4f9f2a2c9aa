// The Hurricane flying through the demo house as the player sees it: the
// world container's chase camera behind it, its propeller blurred by the
// running engine, and the cockpit display over the frame, on a 640-wide
// screen and laid out for a narrower one. Compared with golden images
// (written anew with VO_UPDATE_GOLDEN=1).
#include "AircraftTestKit.h"

#include "drivers/DriverScenes.h"
#include "ek/render/device/GtScreen.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/objects/VoVehicle.h"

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

TEST(AirCraftCockpitGolden, TheHurricaneWithItsPropellerAndCockpitDisplay)
{
    aircrafttest::House house;
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("cockpit", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        house.mainHook = [&](coretest::TestMain& main) {
            main.GetTextureBank()->AttachTo(host.device);
            main.SetScreen(host.screen);
        };
        ASSERT_NO_FATAL_FAILURE(house.Open());
        AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
        ASSERT_NE(a, nullptr);
        NfEventUID primary(house.server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        primary.SetUID(a->GetUID());
        primary.Process(house.main.get());
        house.main->GetConsole()->Execute("fog_ambient 255 240 220");
        // The chase camera behind, to the left and above the aircraft.
        house.main->GetConsole()->Execute("camera 0.7 -1.4 0.7 -1.6");
        // Engine up to full power while falling towards the hall's floor.
        house.Control(a, EVENT_THRUST_SET, 255);
        for (int tick = 0; tick < 480; ++tick)
            a->Tick(12);
        ASSERT_GT(a->GetEnginePower(), 0.5f) << "the blur disc shows from 0.433";
        ASSERT_NE(a->GetPropellerCount(), 0);
        Frame(house.main.get(), host.screen);
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "cockpit_640", frame, w, 640, 480, 8, 400), "");

        // The same display laid out for a 400 x 300 screen: the health dial
        // moves to the top.
        host.screen->ScreenClear();
        const int keepW = host.screen->width, keepH = host.screen->height;
        host.screen->width = 400;
        host.screen->height = 300;
        a->DrawDisplay(host.screen);
        host.screen->width = keepW;
        host.screen->height = keepH;
        host.screen->ScreenFlip();
        frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "cockpit_400", frame, w, 400, 300, 8, 100), "");
        house.main->SetScreen(nullptr);
        house.Close();
        host.bank.Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

} // namespace
