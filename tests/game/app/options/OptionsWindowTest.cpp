// The options window: its pages built from the bindings and the console,
// capture on a row, and the three buttons told apart by handle.
#include "game/app/AppTestKit.h"

#include "app/options/ControlBindingEntry.h"
#include "app/options/ControlsPage.h"
#include "app/options/GameOptionsPage.h"
#include "app/options/MmOptions.h"

#include "platform/input/KeyCodes.h"
#include "voengine/gui/GadListbox.h"

using namespace apptest;

namespace {

// These tests work the real options window through the events it would get from a player: a row is
// selected and captures a key, then a button's handle is sent to the window. Captured keys stay in
// the page's model until Apply or Ok writes them to the bindings; Cancel drops them. Apply leaves
// the window alive, while Ok and Cancel end it.
class OptionsWindow : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        console->Execute("controls_default");
        // Bindings are made before the window, because its rows are built from them.
        app->Bind("x", "jump");
        window = new MmOptions(main, 0);
        main->ForceActiveWindow(window, true);
    }
    void Press(unsigned handle)
    {
        // The event carries the button's handle and no text, so buttons with equal captions can
        // still be told apart.
        VoWindowEvent e(handle, VOWINDOWEVENT_OFF, nullptr);
        window->WindowEvent(&e);
    }
    ControlBindingEntry* Row(const char* command)
    {
        // The list entry knows only its row number; the command comes from the model's row of that
        // number.
        for (ControlBindingEntry* r : window->GetControlsPage()->GetRows())
            if (std::string(window->GetControlsPage()->GetModel().RowAt(r->GetRow()).command) == command)
                return r;
        return nullptr;
    }
    void Capture(ControlBindingEntry* row, uint32_t kind, int code)
    {
        // The row is selected first, then one key event starts the capture and a second one is the
        // input to be bound.
        row->GetListbox()->Select(row, true);
        InputEvent enter;
        enter.kind = INPUT_KEY_DOWN;
        enter.code = 28;
        row->Input(&enter);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(row->IsCapturing());
        InputEvent e;
        e.kind = kind;
        e.code = code;
        row->Input(&e);
    }

    MmOptions* window = nullptr;
};

TEST_F(OptionsWindow, ApplyWritesTheRowsAndKeepsTheWindow)
{
    ASSERT_EQ(std::string(window->GetLayoutName()), "MmOptions");
    ControlBindingEntry* thrust = Row("+thrustinc");
    ASSERT_NE(thrust, nullptr);
    Capture(thrust, INPUT_KEY_DOWN, pl::key::W);
    EXPECT_FALSE(thrust->IsCapturing());
    // A joystick button for the pause row.
    Capture(Row("pause_toggle"), INPUT_JOY_DOWN, 7);
    window->GetGamePage()->GetModel().value[3] = 0.0f;
    Press(window->GetButton(0, MmOptions::kApply));
    EXPECT_TRUE(window->IsAlive());
    EXPECT_STREQ(app->GetBinding("w"), "+thrustinc");
    // The row held d alone, so w joins it as (W, D) and both keys stay bound.
    EXPECT_STREQ(app->GetBinding("d"), "+thrustinc");
    EXPECT_STREQ(app->GetBinding("jbutton7"), "pause_toggle");
    EXPECT_STREQ(app->GetBinding("x"), "jump") << "bound by hand, kept";
    EXPECT_STREQ(app->GetBinding("F12"), "screenshot");
    EXPECT_EQ(console->GetValueVariable("detail_effects"), 1);
}

TEST_F(OptionsWindow, CancelAppliesNothingWhateverTheButtonsSay)
{
    Capture(Row("+thrustinc"), INPUT_KEY_DOWN, pl::key::W);
    // No language table here: all three buttons read "---------".
    Press(window->GetButton(1, MmOptions::kCancel));
    // The capture did change the row, but only in the model, so w has no binding after Cancel.
    EXPECT_EQ(app->GetBinding("w"), nullptr);
    EXPECT_FALSE(window->IsAlive());
}

TEST_F(OptionsWindow, OkAppliesAndCloses)
{
    Capture(Row("status"), INPUT_KEY_DOWN, pl::key::Q);
    Press(window->GetButton(1, MmOptions::kOk));
    EXPECT_STREQ(app->GetBinding("q"), "status");
    // Tab was the row's key by default and moves to second place when Q is captured.
    EXPECT_STREQ(app->GetBinding("Tab"), "status");
    EXPECT_FALSE(window->IsAlive());
}

TEST_F(OptionsWindow, AMouseClickCancelsTheCapture)
{
    ControlBindingEntry* row = Row("status");
    row->GetListbox()->Select(row, true);
    InputEvent enter;
    enter.kind = INPUT_KEY_DOWN;
    enter.code = 28;
    row->Input(&enter);
    ASSERT_TRUE(row->IsCapturing());
    // A row refuses to give up its activation while it waits for a key.
    EXPECT_FALSE(row->ReqDeactivate());
    InputEvent click;
    click.kind = INPUT_MOUSE_DOWN;
    row->Input(&click);
    EXPECT_FALSE(row->IsCapturing());
    const ControlsPageModel::Row& r = window->GetControlsPage()->GetModel().RowAt(row->GetRow());
    // The click ends the capture without being bound itself, so the default key is still in first
    // place.
    EXPECT_EQ(r.first, int(pl::key::Tab));
}

} // namespace
