// The gadget dialog and the message window drawn through both render
// drivers on the generated fonts and window textures, against golden
// images (regenerate with VO_UPDATE_GOLDEN=1).
#include "GuiDemo.h"
#include "drivers/DriverScenes.h"
#include "platform/ScratchDir.h"
#include "platform/video/Window.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/gui/GuiMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// module does double duty: it picks the driver opened by SceneHost and becomes part of the golden
// image names and of the test's own name, so it may hold only what gtest allows there: letters,
// digits and underscores.
struct Driver {
    const char* module;
    const char* card;
    int bits;
};

class GuiGolden : public ::testing::TestWithParam<Driver> {};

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

} // namespace

TEST_P(GuiGolden, DialogWithEveryGadgetAndMessageWindow)
{
    const Driver& d = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string graphics = std::string(VO_DATA_DIR) + "/Graphics";
    // Checked before anything is drawn, so that absent art stops the test with a clear message
    // instead of showing up as an image mismatch.
    ASSERT_EQ(access((graphics + "/Frontend/Window/frame_top.gti").c_str(), F_OK), 0) << "no generated window art";
    // The scratch directory serves as the data root, so a link named Graphics inside it is enough
    // for the window code to find the generated art.
    ASSERT_EQ(symlink(graphics.c_str(), (dir.Path() + "/Graphics").c_str()), 0);
    // A static setting that outlives the window object, which is why the last line of the test
    // puts it back.
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("gui", 640, 480, false));
    {
        // The inner block makes host and main go away before window.Destroy(), because the host
        // was opened on that window. Within the block main is declared last and so is destroyed
        // first, while the device is still there.
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, d.module, d.card, d.bits), "");
        coretest::TestMain main;
        main.GetTextureBank()->AttachTo(host.device);
        main.SetScreen(host.screen);

        auto* dialog = new vorun::GuiDemoDialog(0, 0);
        main.ForceActiveWindow(dialog, false);
        DrawFrame(main, host.screen);
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        // An empty string means a match. The compared area is smaller than the 640 x 480 frame, so
        // the frame's own width w is passed along with it.
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, (std::string("dialog_") + d.module).c_str(), frame,
                                            w, 480, 377, 3, 0),
                  "");

        main.CloseAllWindows();
        auto* box = new GuiMessage("Notice", "The mission could not be loaded.\n\nThe level file is damaged; "
                                             "choose another mission or rebuild the data.");
        // A message box centres itself when it is created. Moving it to the corner puts its 324 x
        // 187 pixels exactly where the comparison looks.
        box->SetPos(EkCoord2d(0, 0));
        DrawFrame(main, host.screen);
        frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, (std::string("message_") + d.module).c_str(), frame,
                                            w, 324, 187, 3, 0),
                  "");

        main.CloseAllWindows();
        VoWindow::FreeStaticData();
        main.SetScreen(nullptr);
        main.GetTextureBank()->Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

// The last argument names each case after its module, so a run lists .../gthal and .../gtglide
// instead of .../0 and .../1.
INSTANTIATE_TEST_SUITE_P(Drivers, GuiGolden,
                         ::testing::Values(Driver{"gthal", "Vorlane Software Rasterizer", 32},
                                           Driver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.module); });
