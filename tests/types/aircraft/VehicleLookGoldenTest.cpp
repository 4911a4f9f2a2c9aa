// What the player sees of the vehicles around the chase camera in the demo
// house's hall: the ground shadow thrown away from the hall's lamp, the
// yellow muzzle-flash light of a shot, and the name of another player over
// that player's aircraft, shown only close ahead. Compared with a golden
// image (written anew with VO_UPDATE_GOLDEN=1).
#include "AircraftTestKit.h"

#include "drivers/DriverScenes.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkProjector.h"
#include "voengine/core/event/NfEventPlayerClient.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/vehicles/VoVehicleShadowMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Look : ::testing::Test {
    aircrafttest::House house;
    pl::Window window;
    std::unique_ptr<scenes::SceneHost> host;
    AirCraftVehicle* mine = nullptr;
    AirCraftVehicle* theirs = nullptr;
    NfPlayer* other = nullptr;

    void SetUp() override
    {
        pl::Window::SetHeadless(true);
        ASSERT_TRUE(window.Create("look", kWidth, kHeight, false));
        host.reset(new scenes::SceneHost);
        ASSERT_EQ(host->Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        house.mainHook = [&](coretest::TestMain& main) {
            main.GetTextureBank()->AttachTo(host->device);
            main.SetScreen(host->screen);
        };
        ASSERT_NO_FATAL_FAILURE(house.Open());
        mine = house.Spawn("AcHurricane", "start2");
        ASSERT_NE(mine, nullptr);
        // Low over the hall's floor, where its shadow reaches the boards.
        NfEventCoord3d low(mine->GetUID(), EVENT_SETPOS);
        low.SetValue(EkCoord3d(18.0f, -1.8f, 5.0f));
        low.Process(house.main.get());
        NfEventUID primary(house.server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        primary.SetUID(mine->GetUID());
        primary.Process(house.main.get());
        house.main->GetConsole()->Execute("fog_ambient 255 240 220");
        house.main->GetConsole()->Execute("camera 0.7 -1.4 0.7 -1.6");

        // A second pilot in the game, flying a Bf 109.
        NfEventPlayerClient join(0xFD000000u, EVENT_PLAYER_CREATE);
        join.SetPlayerID(2);
        join.SetConnection(102);
        join.Process(house.main.get());
        other = house.server->GetPlayerByID(2);
        ASSERT_NE(other, nullptr);
        NfEventString name(2u << 24, EVENT_PLAYER_NAME_SET);
        name.SetString("Ronja");
        name.Process(house.main.get());
        theirs = house.Spawn("AcBf109", "start2", false);
        ASSERT_NE(theirs, nullptr);
        NfEventInteger pilot(theirs->GetUID(), EVENT_ACTOR_ACTIVATE);
        pilot.SetValue(2);
        pilot.Process(house.main.get());
        ASSERT_EQ(theirs->GetPlayer(), other);
    }
    void TearDown() override
    {
        house.main->SetScreen(nullptr);
        house.Close();
        if (host)
            host->bank.Detach();
        host.reset();
        window.Destroy();
        pl::Window::SetHeadless(false);
    }
    // The other aircraft `distance` units from mine, `degrees` to the right
    // of straight ahead, level with it.
    void PlaceTheirs(float distance, float degrees)
    {
        const float a = degrees * 3.14159265f / 180.0f;
        const EkCoord3d at = mine->GetPos() + EkCoord3d(std::sin(a), 0.0f, std::cos(a)) * distance;
        NfEventCoord3d pos(theirs->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(house.main.get());
    }
    // Both aircraft hang still for the ticks the chase camera needs to
    // settle behind mine.
    void Settle(int ticks = 60)
    {
        for (int tick = 0; tick < ticks; ++tick) {
            for (AirCraftVehicle* a : {mine, theirs}) {
                a->GetRigidBody().momentum = EkCoord3d();
                a->GetRigidBody().angularMomentum = EkCoord3d();
                a->Tick(12);
            }
        }
    }
    std::vector<uint32_t> Frame()
    {
        for (NFEVENT pass : {EVENT_PRERENDER, EVENT_RENDER, EVENT_POSTRENDER}) {
            NfEvent event(0xFC000000u, pass);
            event.Process(house.main.get());
        }
        host->screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        if (!frame || w != kWidth || h != kHeight)
            return {};
        return std::vector<uint32_t>(frame, frame + size_t(w) * size_t(h));
    }
};

TEST_F(Look, ShadowFlashLightAndTheOtherPilotsName)
{
    PlaceTheirs(8.0f, 0.0f);
    Settle();
    mine->FlashLight();
    ASSERT_NE(mine->GetLight(), nullptr);
    EXPECT_TRUE(mine->GetLight()->on);
    const std::vector<uint32_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    ASSERT_NE(mine->GetShadowProjector(), nullptr);
    EXPECT_TRUE(mine->GetShadowProjector()->enabled) << "the hall's lamp throws the shadow onto its floor";
    EXPECT_EQ(mine->GetShadowProjector()->GetRoom(), mine->GetRoom());
    EXPECT_EQ(mine->GetLight()->GetRoom(), mine->GetRoom()) << "the flash lights the room the aircraft is in";
    // Each vehicle's silhouette target is an empty alpha texture of the
    // game's bank, ready for a vehicle class that draws its own shadow.
    VoVehicleShadowMap* map = mine->GetShadowMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsCreated());
    EXPECT_TRUE(map->IsAlpha());
    EXPECT_STREQ(map->GetName(), "shadowmap");
    EXPECT_EQ(map->GetBank(), house.main->GetTextureBank());
    EXPECT_NE(map, theirs->GetShadowMap());
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "vehicle_look", frame.data(), kWidth, kWidth, kHeight,
                                        8, 400),
              "");

    // Without the option no shadow is thrown: the floor under the aircraft
    // is lighter where it lay.
    house.main->GetConsole()->Execute("sets option_actorshadows false");
    const std::vector<uint32_t> bare = Frame();
    EXPECT_FALSE(mine->GetShadowProjector()->enabled);
    ASSERT_EQ(bare.size(), frame.size());
    int darker = 0, lighter = 0;
    auto luma = [](uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); };
    for (size_t i = 0; i < frame.size(); ++i) {
        darker += luma(frame[i]) + 12 < luma(bare[i]);
        lighter += luma(frame[i]) > luma(bare[i]) + 12;
    }
    // The flash's yellow light is what brightens the hall around the
    // aircraft.
    mine->GetLight()->on = false;
    const std::vector<uint32_t> dark = Frame();
    int flashLit = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        flashLit += luma(bare[i]) > luma(dark[i]) + 12;
    EXPECT_GT(flashLit, 10000);
    EXPECT_GT(darker, 200) << "the shadow";
    EXPECT_EQ(lighter, 0);
}

TEST_F(Look, TheChaseAndTheCockpitCamerasOfTheConsolePresets)
{
    struct Case {
        const char* preset;
        const char* golden;
        float nearest, farthest; // from the aircraft, once settled
    };
    const Case cases[] = {{"camera 0", "camera_chase", 0.6f, 1.0f}, {"camera 1", "camera_cockpit", 0.7f, 1.0f}};
    // The other aircraft far off to the side, out of the picture.
    PlaceTheirs(6.0f, 90.0f);
    for (const Case& c : cases) {
        house.main->GetConsole()->Execute("%s", c.preset);
        // The slow preset glides a fifteenth of the way a tick.
        Settle(400);
        const std::vector<uint32_t> frame = Frame();
        ASSERT_FALSE(frame.empty());
        EkCamera* camera = mine->GetCamera();
        ASSERT_NE(camera, nullptr);
        const EkCoord3d d = camera->localPos - mine->GetPos();
        const float distance = std::sqrt(d.LengthSq());
        EXPECT_GT(distance, c.nearest) << c.preset;
        EXPECT_LT(distance, c.farthest) << c.preset;
        EXPECT_EQ(camera->GetRoom(), mine->GetRoom()) << c.preset;
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, c.golden, frame.data(), kWidth, kWidth, kHeight, 8,
                                            400),
                  "")
            << c.preset;
    }
}

TEST_F(Look, TheNameShowsOnlyCloseAndAhead)
{
    struct Case {
        float distance;
        float degrees;
        bool shown;
    };
    const Case cases[] = {{10.0f, 0.0f, true}, {15.0f, 0.0f, false}, {10.0f, 30.0f, false}};
    for (const Case& c : cases) {
        PlaceTheirs(c.distance, c.degrees);
        Settle();
        const std::vector<uint32_t> named = Frame();
        theirs->SetPlayer(nullptr);
        const std::vector<uint32_t> nameless = Frame();
        theirs->SetPlayer(other);
        ASSERT_FALSE(named.empty());
        ASSERT_EQ(named.size(), nameless.size());
        int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (named[size_t(y) * kWidth + size_t(x)] != nameless[size_t(y) * kWidth + size_t(x)]) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (!c.shown) {
            EXPECT_EQ(x1, -1) << c.distance << " units, " << c.degrees << " degrees";
            continue;
        }
        ASSERT_NE(x1, -1) << c.distance << " units";
        // The text starts at the aircraft's point on the screen and sits
        // 12 pixels above it.
        EkCoord3d at = theirs->GetPos();
        ASSERT_TRUE(mine->GetCamera()->ScalePoint(at));
        EXPECT_NEAR(x0, int(at.x), 2);
        EXPECT_NEAR(y0, int(at.y) - 12, 3);
        EXPECT_LT(y1, int(at.y) + 12);
    }
}

} // namespace
