// A sticker of the letter F set on the player's aircraft in the demo house,
// as a pilot's choice reaches it in a game, seen straight on at each
// sticker place through both render drivers: upright, unmirrored and where
// the paint room and the multiplayer window show it (their test holds them
// to the same reading), against golden images (VO_UPDATE_GOLDEN=1 writes
// them anew).
#include "AircraftTestKit.h"

#include "drivers/DriverScenes.h"
#include "platform/sys/Path.h"
#include "types/aircraft/AirCraftSticker.h"
#include "voengine/core/event/NfEventIntStr.h"
#include "voengine/gui/screens/StickerLetterKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FlightDriver {
    const char* module;
    const char* card;
    int bits;
};

constexpr const char* kFlightLetter = "letter_F";

class StickerInFlight : public ::testing::TestWithParam<FlightDriver> {};

// Sticker places of the kit by slot of the aircraft.
constexpr int kSlotOfPlace[stickerletter::kPlaceCount] = {
    AirCraftVehicle::kStickerTop, AirCraftVehicle::kStickerBottom, AirCraftVehicle::kStickerTail,
    AirCraftVehicle::kStickerTail};

} // namespace

TEST_P(StickerInFlight, TheLetterReadsUprightAtEveryPlace)
{
    const FlightDriver& d = GetParam();
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("flight", 640, 480, false));
    auto host = std::make_unique<scenes::SceneHost>();
    ASSERT_EQ(host->Open(window, d.module, d.card, d.bits), "");
    {
        aircrafttest::House house;
        bool userMade = false;
        house.mainHook = [&](coretest::TestMain& main) {
            main.GetTextureBank()->AttachTo(host->device);
            main.SetScreen(host->screen);
            // The player's own sticker folder, holding the F, instead of
            // the generated data's, before anything is read.
            const std::string user = house.dir.Path() + "/User";
            userMade = std::remove(user.c_str()) == 0 && pl::MakeDirs((user + "/Save/Stickers").c_str()) &&
                       stickerletter::WriteLetterFile(user + "/Save/Stickers/" + kFlightLetter + ".tga");
        };
        ASSERT_NO_FATAL_FAILURE(house.Open());
        ASSERT_TRUE(userMade);

        AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
        ASSERT_NE(a, nullptr);
        // The pilot's choice as the game sends it for each slot.
        for (int slot = 0; slot < AirCraftVehicle::kStickerCount; ++slot) {
            NfEventIntStr e(a->GetUID(), EVENT_ACTOR_SETSTICKER);
            e.SetValue(slot);
            e.SetString(kFlightLetter);
            e.Process(house.main.get());
            ASSERT_NE(a->GetSticker(slot), nullptr) << slot;
            EXPECT_TRUE(a->GetSticker(slot)->HasTexture()) << slot;
            EXPECT_GT(a->GetSticker(slot)->CountLayers(), 0) << slot << " " << a->GetSticker(slot)->GetProjector().width;
        }
        EkNamedSrtNode* model = a->GetThirdPerson(0);
        ASSERT_NE(model, nullptr);

        constexpr int half = stickerletter::kViewSize / 2;
        constexpr int stripWidth = half * stickerletter::kPlaceCount;
        std::vector<uint32_t> strip(size_t(stripWidth * half), 0u);
        for (int i = 0; i < stickerletter::kPlaceCount; ++i) {
            const stickerletter::Place& place = stickerletter::kPlaces[i];
            const float size = a->GetSticker(kSlotOfPlace[i])->GetProjector().width * 2.0f;
            ASSERT_TRUE(stickerletter::ViewPlace(host->screen, model, place, size)) << place.node;
            host->screen->ScreenFlip();
            int w = 0, h = 0;
            const uint32_t* frame = window.GetFrame(&w, &h);
            ASSERT_NE(frame, nullptr);
            const stickerletter::Reading r = stickerletter::ReadLetter(frame, w);
            EXPECT_EQ(r.how, "F") << place.name;
            EXPECT_EQ(stickerletter::Misplaced(r), "") << place.name;
            for (int y = 0; y < half; ++y)
                for (int x = 0; x < half; ++x)
                    strip[size_t(y * stripWidth + i * half + x)] = frame[size_t(y * 2) * size_t(w) + size_t(x * 2)];
        }
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, (std::string("letter_f_flight_") + d.module).c_str(),
                                            strip.data(), stripWidth, stripWidth, half, 3, 0),
                  "");
        house.main->SetScreen(nullptr);
        house.Close();
    }
    host->bank.Detach();
    host.reset();
    window.Destroy();
    pl::Window::SetHeadless(false);
}

INSTANTIATE_TEST_SUITE_P(Drivers, StickerInFlight,
                         ::testing::Values(FlightDriver{"gthal", "Vorlane Software Rasterizer", 32},
                                           FlightDriver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<FlightDriver>& info) {
                             return std::string(info.param.module);
                         });
