// The aircraft screens drawn through both render drivers on the generated
// data, at a fixed time step, against golden images (regenerate with
// VO_UPDATE_GOLDEN=1): the information page with the turned model, the
// history page, the weapon window, and the multiplayer window with three
// stickers painted on the model and its sticker page listing names as long
// as a sticker's name may be.
#include "ScreensTestKit.h"
#include "drivers/DriverScenes.h"
#include "platform/video/Window.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/screens/GuiChooseModel.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiPlaneHistory.h"
#include "voengine/gui/screens/GuiStickerSetup.h"
#include "voengine/gui/screens/GuiWeaponInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Driver {
    const char* module;
    const char* card;
    int bits;
};

class ScreensGolden : public ::testing::TestWithParam<Driver> {};

// Draws every window twice (gadgets that measure themselves while drawing
// are placed right the second time) over a plain background, and shows it.
void DrawFrame(NfMain& main, GtScreen* screen)
{
    for (int i = 0; i < 2; ++i) {
        screen->Fill(EkColorInt(0xFF2A4058u), 0.0f, 0.0f, 640.0f, 480.0f);
        main.RenderWindows(screen);
    }
    screen->ScreenFlip();
}

void Variable(NfConsole* console, const char* name, const char* value)
{
    if (!console->GetVariable(name))
        console->AddVariable(name, NFVAR_STRING, nullptr, 0);
    console->SetVariable(name, value);
}

} // namespace

TEST_P(ScreensGolden, InformationHistoryWeaponsAndMultiplayerWithStickers)
{
    const Driver& d = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    screentest::LinkGeneratedData(dir);
    // Two stickers with names as long as a name may be, first in the lists.
    ASSERT_NO_FATAL_FAILURE(
        screentest::OwnStickerFolder(dir.Path(), {"A_long_sticker_name_for_wing_31", "AWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}));
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("screens", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, d.module, d.card, d.bits), "");
        coretest::TestMain main;
        main.GetTextureBank()->AttachTo(host.device);
        main.SetScreen(host.screen);
        main.LoadPackages("Packlist.ini");
        ASSERT_TRUE(main.GetZone().Load("english.loc"));
        NfDatabase* database = main.MakeDatabase();
        NfEngine* engine = main.MakeEngine();
        main.HostLocalGame();
        const float stats[4][8] = {{0.5f, 0.75f, 0, 0.75f, 1.0f, 0, 0.3f, 0.2f},
                                   {0.75f, 0.5f, 0, 0.75f, 0.5f, 0, 0.25f, 0.15f},
                                   {0.75f, 0.75f, 0, 0.25f, 0.25f, 0, 0.2f, 0.1f},
                                   {1.0f, 0.25f, 0, 0.0f, 0.5f, 0, 0.35f, 0.25f}};
        for (int i = 0; i < 4; ++i) {
            auto* type = new screentest::AircraftType(database, screentest::kDemoAircraft[i]);
            for (int s = 0; s < 8; ++s)
                type->stats[size_t(s)] = stats[i][s];
        }
        ASSERT_TRUE(database->Sync());
        NfConsole* console = main.GetConsole();
        int w = 0, h = 0;
        // Each window is drawn at the top left corner and compared by its
        // outer size.
        auto check = [&](const char* name, VoWindow* shown) {
            const EkCoord2d outer = shown->GetOuterSize();
            const uint32_t* frame = window.GetFrame(&w, &h);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, (std::string(name) + "_" + d.module).c_str(),
                                                frame, w, int(outer.x), int(outer.y), 3, 0),
                      "")
                << name;
        };

        // The information page, its model turned 0.7 s of game time.
        Variable(console, "playertype", "AcHurricane");
        auto* choose = new GuiChooseModel;
        for (const char* type : screentest::kDemoAircraft)
            choose->AddAircraft(type);
        choose->SelectAircraft();
        choose->SetPos(EkCoord2d(0, 0));
        NfTimeHeap* game = engine->GetTimeHeap();
        game->RefreshDependants(game->GetTime() + 700);
        DrawFrame(main, host.screen);
        check("choose_info", choose);

        // The history page of the same aircraft.
        auto* historyTab = dynamic_cast<GadFolderButton*>(main.GetWindow(choose->GetHistoryPage()->GetButtonHandle()));
        ASSERT_NE(historyTab, nullptr);
        auto* tabs = dynamic_cast<GadFolderGroup*>(historyTab->GetParentWin());
        ASSERT_NE(tabs, nullptr);
        tabs->SetState(historyTab, true);
        DrawFrame(main, host.screen);
        check("choose_history", choose);
        main.CloseAllWindows();

        // The weapon window on a weapon whose file name has underscores.
        auto* weapons = new GuiWeaponInfo;
        ASSERT_TRUE(weapons->GetList()->SelectFileByText("cannon 20mm"));
        weapons->SetPos(EkCoord2d(0, 0));
        DrawFrame(main, host.screen);
        check("weapons", weapons);
        main.CloseAllWindows();

        // The multiplayer set-up with three stickers, turned 1.2 s.
        Variable(console, "playertype", "ZeDareziz");
        Variable(console, "playerskin", "Racing_Blue");
        Variable(console, "playersticker1", "star");
        Variable(console, "playersticker2", "checker");
        Variable(console, "playersticker3", "skull");
        auto* multiplayer = new GuiMultiplayer;
        for (const char* type : screentest::kDemoAircraft)
            multiplayer->AddAircraft(type);
        multiplayer->SelectAircraft();
        multiplayer->SetPos(EkCoord2d(0, 0));
        for (int slot = 0; slot < GuiMultiplayer::kSlots; ++slot) {
            ASSERT_NE(multiplayer->GetSticker(slot), nullptr);
            EXPECT_GT(multiplayer->GetSticker(slot)->CountLayers(), 0) << slot;
        }
        NfTimeHeap* real = main.GetRealTimeHeap();
        real->RefreshDependants(real->GetTime() + 1200);
        DrawFrame(main, host.screen);
        check("multiplayer", multiplayer);

        // Its sticker page: the label above the panel, the longest names
        // whole in the top slot's list.
        auto* stickerTab =
            dynamic_cast<GadFolderButton*>(main.GetWindow(multiplayer->GetStickerPage()->GetButtonHandle()));
        ASSERT_NE(stickerTab, nullptr);
        auto* pages = dynamic_cast<GadFolderGroup*>(stickerTab->GetParentWin());
        ASSERT_NE(pages, nullptr);
        pages->SetState(stickerTab, true);
        ASSERT_TRUE(multiplayer->GetStickerPage()->GetList(0)->SelectFileByText("A_long_sticker_name_for_wing_31"));
        DrawFrame(main, host.screen);
        check("multiplayer_stickers", multiplayer);

        main.CloseAllWindows();
        database->Free(nullptr);
        VoWindow::FreeStaticData();
        main.SetScreen(nullptr);
        main.GetTextureBank()->Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ScreensGolden,
                         ::testing::Values(Driver{"gthal", "Vorlane Software Rasterizer", 32},
                                           Driver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.module); });
