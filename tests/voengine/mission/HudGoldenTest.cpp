// The HUD messages and the loading picture drawn through the Direct3D
// driver on the generated font and HUD pictures, against golden images
// (regenerate with VO_UPDATE_GOLDEN=1).
#include "MissionTestKit.h"
#include "drivers/DriverScenes.h"
#include "platform/ScratchDir.h"
#include "platform/video/Window.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/root/GtNullScreen.h"
#include "ek/render/device/GtTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Gives each test a headless 640 x 480 window with the software rasterizer behind it, and a hosted
// local game whose mission draws on that screen. Tests draw through host.screen or the mission and
// then call Frame to get the pixels.
class HudGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const std::string data = VO_TEST_DATA_DIR;
        for (const char* name : {"Graphics", "frontend.kp", "Packlist.ini"})
            ASSERT_EQ(symlink((data + "/" + name).c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
        pl::Window::SetHeadless(true);
        ASSERT_TRUE(window.Create("hud", 640, 480, false));
        // Open returns its error as text, so an empty string means success. The device and the
        // screen it makes are needed by the calls on main below.
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        main.reset(new coretest::TestMain);
        main->GetTextureBank()->AttachTo(host.device);
        main->SetScreen(host.screen);
        main->MakeDatabase();
        main->MakeEngine();
        main->HostLocalGame();
        mission = new missiontest::BaseMission(main.get());
        main->SetMission(mission);
    }
    // Takes things down against the order of SetUp: main lets go of the mission, the screen and
    // the device's textures while all of them still exist, and is itself destroyed before the
    // device and the window close.
    void TearDown() override
    {
        main->SetMission(nullptr);
        main->SetScreen(nullptr);
        main->GetTextureBank()->Detach();
        main.reset();
        host.Close();
        window.Destroy();
        // The headless switch belongs to the class, not to this window, so it is put back for
        // later tests.
        pl::Window::SetHeadless(false);
    }
    // Flips the screen first, so that the window holds what was just drawn. The width it stores is
    // also the row length by which callers index the pixels.
    const uint32_t* Frame(int* w, int* h)
    {
        host.screen->ScreenFlip();
        return window.GetFrame(w, h);
    }

    ScratchDir dir;
    pl::Window window;
    scenes::SceneHost host;
    std::unique_ptr<coretest::TestMain> main;
    // Handed to main by SetMission; the fixture has no delete for it and doesn't use it once
    // TearDown has begun.
    missiontest::BaseMission* mission = nullptr;
};

// The compared strip is rows 370 to 439 at full width, so it begins ten rows above the stack's top
// at 480 - 100 = 380.
TEST_F(HudGolden, ThreeMessagesStackAboveTheBottomTheNewestWhite)
{
    ASSERT_NE(mission->GetFont(), nullptr) << "no HUD font";
    // The scroll is shared by all missions, so a value left by another test would shift the rows.
    NfMission::SetMessageScroll(0.0f);
    mission->AddMessage("Squadron leader: stay low over the carpet.", NFMESSAGE_HUD, 10.0f);
    mission->AddMessage("The kitchen door is locked.", NFMESSAGE_HUD, 10.0f);
    mission->AddMessage("Enemy fighter in the hall!", NFMESSAGE_HUD, 10.0f);
    // The background shows between the letters and is part of the golden image, so its colour must
    // stay fixed.
    host.screen->Fill(EkColorInt(0xFF3C5A46u), 0.0f, 0.0f, 640.0f, 480.0f);
    mission->RenderMessages(host.screen);
    int w = 0, h = 0;
    const uint32_t* frame = Frame(&w, &h);
    ASSERT_NE(frame, nullptr);
    // The stack's rows: from 100 pixels above the bottom down by the font's
    // height and a gap a line, none over another.
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "hud_messages", frame + 370 * w, w, 640, 70, 3, 0), "");
}

TEST_F(HudGolden, TheLoadingPictureFillsTheScreenOnlyWhileEnabled)
{
    // On a black screen any lit pixel must come from the mission. One pixel at the centre is
    // enough here, as the picture would cover it.
    host.screen->Fill(EkColorInt(0xFF000000u), 0.0f, 0.0f, 640.0f, 480.0f);
    mission->Render(host.screen);
    int w = 0, h = 0;
    const uint32_t* frame = Frame(&w, &h);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[240 * w + 320] & 0xFFFFFFu, 0u) << "off: nothing drawn";

    mission->EnableLoader();
    // The mission offers main's render heap only while the loader is enabled; after DisableLoader
    // it must be null again.
    EXPECT_EQ(mission->GetRenderHeap(), main->GetRenderHeap());
    host.screen->Fill(EkColorInt(0xFF000000u), 0.0f, 0.0f, 640.0f, 480.0f);
    mission->Render(host.screen);
    // The frame is fetched again after the second drawing. The crop spans columns 128 to 447 and
    // rows 128 to 367, so the tile corner at 256, 256 lies inside it.
    frame = Frame(&w, &h);
    ASSERT_NE(frame, nullptr);
    // The middle of the screen, where four tiles meet.
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "loading_picture", frame + 128 * w + 128, w, 320, 240, 3,
                                        0),
              "");
    mission->DisableLoader();
    EXPECT_EQ(mission->GetRenderHeap(), nullptr);
}

} // namespace

namespace {

// A screen that keeps where each stretched picture went.
class TileRecorder : public GtNullScreen {
public:
    // One call's arguments; the texture is only borrowed.
    struct Blit {
        GtTexture* texture;
        float x, y, w, h;
    };
    using GtNullScreen::BlitStretch;
    // Draws nothing and appends the call, so the order of blits is the order of drawing, which the
    // test below relies on.
    void BlitStretch(GtTexture* t, float x, float y, float w, float h) override { blits.push_back({t, x, y, w, h}); }
    std::vector<Blit> blits;
};

} // namespace

// Both sides grow alike, 800 / 640 = 600 / 480 = 1.25, so one factor serves positions and sizes.
TEST_F(HudGolden, OnAnEightHundredBySixHundredScreenTheTilesGrowAQuarter)
{
    // This screen goes straight to Render while main keeps its 640 x 480 one, so the scale has to
    // come from the screen passed in.
    TileRecorder screen;
    screen.width = 800;
    screen.height = 600;
    mission->Render(&screen);
    EXPECT_TRUE(screen.blits.empty()) << "off: nothing drawn";

    mission->EnableLoader();
    mission->Render(&screen);
    // Stops the test on a wrong count, because the loop indexes six entries.
    ASSERT_EQ(screen.blits.size(), 6u);
    // load1 to load6 in order, on the 640 x 480 grid of 256-unit cells.
    const float cells[6][2] = {{0, 0}, {256, 0}, {512, 0}, {0, 256}, {256, 256}, {512, 256}};
    for (size_t i = 0; i < 6; ++i) {
        const TileRecorder::Blit& b = screen.blits[i];
        ASSERT_NE(b.texture, nullptr);
        EXPECT_FLOAT_EQ(b.x, cells[i][0] * 1.25f) << "load" << i + 1;
        EXPECT_FLOAT_EQ(b.y, cells[i][1] * 1.25f) << "load" << i + 1;
        // Sizes follow the texture and not the 256-unit cell: past 512 only 128 of the 640 columns
        // remain, and past 256 only 224 of the 480 rows.
        EXPECT_FLOAT_EQ(b.w, float(b.texture->GetOriginalWidth()) * 1.25f) << "load" << i + 1;
        EXPECT_FLOAT_EQ(b.h, float(b.texture->GetOriginalHeight()) * 1.25f) << "load" << i + 1;
    }
    // The fifth tile in plain numbers: 256 * 1.25 = 320 both ways.
    EXPECT_FLOAT_EQ(screen.blits[4].x, 320.0f);
    EXPECT_FLOAT_EQ(screen.blits[4].y, 320.0f);
    mission->DisableLoader();
}
