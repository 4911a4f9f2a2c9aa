// The dogfight's setup and score windows drawn through both render drivers
// on the generated data and layouts, against golden images (regenerate with
// VO_UPDATE_GOLDEN=1).
#include "ModesTestKit.h"
#include "drivers/DriverScenes.h"
#include "ek/render/device/GtTextureBank.h"
#include "voengine/core/event/NfEventString.h"
#include "modes/dogfight/DogfightSetup.h"
#include "modes/dogfight/DogfightStatus.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// Draws two dogfight windows through a render driver and compares each with a stored image. The
// test runs once per driver row, which gives the module, card and colour depth passed to the scene
// host. It links the generated data into a scratch folder, opens a headless 640x480 window, and
// loads packages, language file, database and engine before hosting a local game. Console settings
// are made before the setup window is built, and pilots are created through events before the
// score window is shown.
struct Driver {
    const char* module;
    const char* card;
    int bits;
};

class DogfightGolden : public ::testing::TestWithParam<Driver> {};

// Every window drawn twice (gadgets that measure themselves while drawing
// are placed right the second time) over a plain background, then shown.
void DrawFrame(NfMain& main, GtScreen* screen)
{
    // The fill on each pass covers what the first pass drew, so gadgets drawn in their early
    // places leave no trace in the compared frame.
    for (int i = 0; i < 2; ++i) {
        screen->Fill(EkColorInt(0xFF2A4058u), 0.0f, 0.0f, 640.0f, 480.0f);
        main.RenderWindows(screen);
    }
    screen->ScreenFlip();
}

// Returns void because the ASSERT macros leave the function with a plain return.
void LinkGeneratedData(const ScratchDir& dir)
{
    for (const char* name : {"frontend.kp", "Packlist.ini", "english.loc", "Graphics", "game"}) {
        // symlink() succeeds even when its target is missing, so the target is checked first to
        // name the absent file here.
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
    }
}

} // namespace

TEST_P(DogfightGolden, SetupAndScoreWindows)
{
    const Driver& d = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    LinkGeneratedData(dir);
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("dogfight", 640, 480, false));
    {
        // This block ends before window.Destroy(), so main and then host are destroyed while the
        // window still exists.
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, d.module, d.card, d.bits), "");
        coretest::TestMain main;
        main.GetTextureBank()->AttachTo(host.device);
        main.SetScreen(host.screen);
        main.LoadPackages("Packlist.ini");
        ASSERT_TRUE(main.GetZone().Load("english.loc"));
        main.MakeDatabase();
        main.MakeEngine();
        NfServer* server = main.HostLocalGame();
        NfConsole* console = main.GetConsole();
        console->Execute("set maxplayers 6");
        console->Execute("set dogfight_timelimit 15");
        console->Execute("set dogfight_fraglimit 20");
        console->Execute("set playername Ace");

        int w = 0, h = 0;
        auto check = [&](const char* name, VoWindow* shown) {
            // At the origin, the window's outer size is also the region compared from the frame's
            // top left corner.
            shown->SetPos(EkCoord2d(0, 0));
            DrawFrame(main, host.screen);
            // Read after drawing, since gadgets may measure themselves only then.
            const EkCoord2d outer = shown->GetOuterSize();
            const uint32_t* frame = window.GetFrame(&w, &h);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, (std::string(name) + "_" + d.module).c_str(),
                                                frame, w, int(outer.x), int(outer.y), 3, 0),
                      "")
                << name;
        };

        check("dogfight_setup", new DogfightSetup);
        main.CloseAllWindows();

        // Three pilots, listed by their score.
        const struct {
            int id;
            const char* name;
            // Baron and Swallow tie on 5 frags but differ in deaths, 7 against 2, and Kite leads
            // with 6 from the middle row.
            int frags, deaths;
        } pilots[] = {{2, "Baron", 5, 7}, {3, "Kite", 6, 9}, {4, "Swallow", 5, 2}};
        server->GetLocalPlayer()->stats.deaths = 4;
        for (const auto& p : pilots) {
            NfEventPlayerClient e(0xFD000000u, EVENT_PLAYER_CREATE);
            e.SetPlayerID(p.id);
            e.SetConnection(p.id + 100);
            e.Process(&main);
            NfPlayer* player = server->GetPlayerByID(p.id);
            ASSERT_NE(player, nullptr);
            // The pilot's id goes in the top byte: id 2 gives 0x02000000.
            NfEventString name(unsigned(p.id) << 24, EVENT_PLAYER_NAME_SET);
            name.SetString(p.name);
            name.Process(&main);
            player->stats.frags = p.frags;
            player->stats.deaths = p.deaths;
        }
        check("dogfight_scores", DogfightStatus::Show());
        // The layouts fit the windows' gadgets line by line.
        EXPECT_FALSE(coretest::ConsoleShows(console, "layout line")) << "a layout line was refused";

        // Screen and texture bank are let go in the reverse order of their attaching, before host
        // goes out of scope.
        main.CloseAllWindows();
        VoWindow::FreeStaticData();
        main.SetScreen(nullptr);
        main.GetTextureBank()->Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

// The module alone names both test and golden image, so each row needs a distinct one.
INSTANTIATE_TEST_SUITE_P(Drivers, DogfightGolden,
                         ::testing::Values(Driver{"gthal", "Vorlane Software Rasterizer", 32},
                                           Driver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.module); });
