// A top-level window dragged by its frame: input that follows the drag
// before the next frame is drawn must find the window where it now is.
#include "GuiTestKit.h"
#include "voengine/gui/GadGfxButton.h"

#include <vector>

namespace {

using Ints = std::vector<int>;

// A framed dialog with a button, in front of a plain window that covers the
// dialog's first place, dragged by its caption from (0, 0) to (300, 200)
// with no frame drawn after the drag.
class VoWindowDrag : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        behind = new VoWindow(0, 0, 150, 150, VOWINDOWSTYLE_PLAIN, nullptr, 0);
        dialog = new VoWindow(0, 0, 100, 60, VOWINDOWSTYLE_CAPTION, nullptr, 0);
        button = new GadGfxButton(10, 10, nullptr, dialog->GetHandle(), &pressed);
        main->ForceActiveWindow(dialog, false);
        Draw();
        ASSERT_EQ(button->GetWinScreenPos().x, 22.0f) << "12 pixels of frame left of the client area";
        ASSERT_EQ(button->GetWinScreenPos().y, 42.0f) << "32 pixels of frame and caption above it";

        MouseDown(60, 10);
        main->SetMousePos(360, 210);
        Send(INPUT_MOUSE_X, 100);
        Send(INPUT_MOUSE_Y, 100);
        MouseUp();
        ASSERT_EQ(dialog->GetPos().x, 300.0f);
        ASSERT_EQ(dialog->GetPos().y, 200.0f);
        ASSERT_EQ(main->GetActiveWindow(), dialog);
        ASSERT_TRUE(pressed.heard.empty()) << "the drag began on the frame, not on the button";
    }

    guitest::Recorder pressed;
    VoWindow* behind = nullptr;
    VoWindow* dialog = nullptr;
    GadGfxButton* button = nullptr;
};

} // namespace

TEST_F(VoWindowDrag, APressAtTheNewPlaceReachesTheWindowAndItsGadgetBeforeTheNextFrame)
{
    MouseDown(322 + 5, 242 + 5);
    EXPECT_EQ(main->GetActiveWindow(), dialog);
    EXPECT_EQ(dialog->GetActiveChild(), button);
    EXPECT_TRUE(button->GetState());
    MouseUp();
    EXPECT_EQ(pressed.Events(), (Ints{1, 2}));

    Draw();
    EXPECT_EQ(button->GetWinScreenPos().x, 322.0f) << "drawn where it was pressed";
    EXPECT_EQ(button->GetWinScreenPos().y, 242.0f);
}

TEST_F(VoWindowDrag, APressAtTheOldPlaceReachesTheWindowNowShownThere)
{
    MouseDown(22 + 5, 42 + 5);
    EXPECT_EQ(main->GetActiveWindow(), behind);
    EXPECT_EQ(main->GetFirstTopWindow(), behind) << "brought to the front";
    EXPECT_EQ(dialog->GetActiveChild(), nullptr);
    EXPECT_FALSE(button->GetState());
    MouseUp();
    EXPECT_TRUE(pressed.heard.empty());
}

TEST_F(VoWindowDrag, APressWhereTheWindowWasOverNothingClearsTheActiveWindow)
{
    main->CloseWindow(behind->GetHandle());
    MouseDown(22 + 5, 42 + 5);
    EXPECT_EQ(main->GetActiveWindow(), nullptr);
    EXPECT_TRUE(pressed.heard.empty());
}
