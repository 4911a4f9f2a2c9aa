// The effects as the player sees them in the demo house, headless at 640 x
// 480 through the software rasterizer, each at a fixed time after its start:
// the animated explosion early and late in its flash, the atomic cloud,
// a fire, a water splash with its ripple and debris trailing smoke. Compared with golden images
// (written anew with VO_UPDATE_GOLDEN=1).
#include "FxTestKit.h"

#include "drivers/DriverScenes.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/math/EkAxisRot.h"
#include "platform/sys/Random.h"
#include "voengine/core/event/NfEventExplosion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void Frame(NfMain* main, GtScreen* screen)
{
    for (NFEVENT pass : {EVENT_PRERENDER, EVENT_RENDER, EVENT_POSTRENDER}) {
        NfEvent event(0xFC000000u, pass);
        event.Process(main);
    }
    screen->ScreenFlip();
}

struct Shot {
    const char* golden;
    const char* type;
    // Sets the effect's values before its start.
    std::function<void(fxtest::FxHouse&, NfTypeInstance*)> configure;
    int ms; // game time after the start
    bool record; // started by an explosion record
};

TEST(FxGolden, EachEffectAtAFixedTime)
{
    fxtest::FxHouse house;
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("effects", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        house.mainHook = [&](coretest::TestMain& main) {
            main.GetTextureBank()->AttachTo(host.device);
            main.SetScreen(host.screen);
        };
        ASSERT_NO_FATAL_FAILURE(house.OpenWithEffects());
        house.main->GetConsole()->Execute("fog_ambient 255 240 220");
        // Looking at the effects from the side, a little above.
        EkCamera* camera = house.engine->GetCamera();
        const EkCoord3d eye = house.centre + EkCoord3d(-1.0f, 0.4f, -1.2f);
        EkAxisRot look;
        look.FromDirection(house.centre - eye);
        camera->SetMatrixRotation();
        camera->localRot.Reset();
        camera->localRot.RotateByAxisRot(look);
        camera->localPos = eye;
        camera->SetRoom(viewkit::RoomAround(house.world, eye));
        camera->NotifyChange();

        const auto floats = [](std::initializer_list<std::pair<NFEVENT, float>> list) {
            const std::vector<std::pair<NFEVENT, float>> values(list);
            return [values](fxtest::FxHouse& h, NfTypeInstance* fx) {
                for (const auto& v : values)
                    h.Float(fx, v.first, v.second);
            };
        };
        const Shot shots[] = {
            {"explosion_0100", "FxExplosionAnim", floats({}), 100, true},
            {"explosion_0600", "FxExplosionAnim", floats({}), 600, true},
            {"abomb_2000", "FxABombExplosion", floats({{EVENT_PYRO_SETRADIUS, 1.0f}}), 2000, false},
            {"fire_1500", "FxFire",
             floats({{EVENT_PYRO_SETRADIUS, 1.2f}, {EVENT_PYRO_SETLIFETIME, 10.0f}, {EVENT_SETSPEED, 1.0f}}), 1500,
             false},
            {"splash_0400", "FxWaterSplash",
             floats({{EVENT_PYRO_SETRADIUS, 1.0f}, {EVENT_PYRO_SETCOMPLEXITY, 20.0f}}), 400, false},
            // Half-way through the pieces' life their smoke trails are
            // drawn at half their first width.
            {"debris_0500", "FxDebrisBurst",
             floats({{EVENT_PYRO_SETRADIUS, 0.5f}, {EVENT_PYRO_SETLIFETIME, 1.0f}, {EVENT_PYRO_SETCOMPLEXITY, 20.0f}}),
             500, false},
        };
        for (const Shot& s : shots) {
            pl::SRand(7);
            NfTypeInstance* fx = house.Make(s.type);
            ASSERT_NE(fx, nullptr) << s.type;
            fx->SetTimeHeap(nullptr);
            house.Float(fx, EVENT_PYRO_SETMAXDAMAGE, 0.0f);
            s.configure(house, fx);
            if (s.record) {
                NfEventExplosion record(fx->GetUID(), EVENT_PYRO_SETEXPLOSION);
                record.SetPosition(house.centre);
                record.SetDirection(EkCoord3d(0.0f, -1.0f, 0.0f));
                record.SetRoomID(house.room->GetRoomId());
                record.SetRadius(1.0f);
                record.SetComplexity(1.0f);
                record.SetMaxDamage(0.0f);
                record.SetFlag(1);
                record.Process(house.main.get());
            } else if (std::string(s.type) == "FxFire") {
                fxparts::SendCoord(house.main.get(), fx->GetUID(), EVENT_SETPOS, house.centre - EkCoord3d(0, 0.5f, 0));
                house.Integer(fx, EVENT_SETROOM, house.room->GetRoomId());
                house.Trigger(fx);
            } else {
                house.PosTrigger(fx, house.centre, house.room);
            }
            for (int t = 0; t < s.ms; t += 20)
                fx->Refresh(20);
            Frame(house.main.get(), host.screen);
            int w = 0, h = 0;
            const uint32_t* frame = window.GetFrame(&w, &h);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, s.golden, frame, w, 640, 480, 8, 400), "")
                << s.golden;
            delete fx;
        }
        house.main->SetScreen(nullptr);
        house.Close();
        host.bank.Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

} // namespace
