// The options' pages as models: the controls rows filled from the binding
// tables, keys moving between rows, capture, apply, and the game page's
// values and "sets" lines.
#include "game/app/AppTestKit.h"

#include "app/options/ControlsPageModel.h"
#include "app/options/GameOptionsPageModel.h"

#include "platform/input/KeyCodes.h"

using namespace apptest;

namespace {

// These tests drive the controls page and the game page as plain models, without opening the
// options window. Fill takes the current bindings into rows of up to two keys, BindKey and
// CaptureKey change those rows in memory, and Apply carries them back to the bindings and the
// console. Rows are looked up by command name, so the tests do not depend on their order. The game
// page goes the same way: Load, change slider positions, Apply.
class OptionsModel : public AppFixture {
protected:
    int RowOf(const char* command) const
    {
        for (int i = 0; i < ControlsPageModel::kRows; ++i)
            if (std::string(controls.RowAt(i).command) == command)
                return i;
        // A wrong command name fails the test but still yields row 0, so that the calling
        // expression has a valid index to go on with.
        ADD_FAILURE() << command;
        return 0;
    }
    std::pair<int, int> Keys(const char* command) const
    {
        const ControlsPageModel::Row& r = controls.RowAt(RowOf(command));
        return {r.first, r.second};
    }

    ControlsPageModel controls;
};

TEST_F(OptionsModel, RowsShowTheKeysOfTheirCommands)
{
    console->Execute("controls_default");
    app->Bind("x", "+THRUSTINC"); // compared without case
    app->Bind("q", "+thrustinc");
    // Fill has to come after the binds, since the rows are a copy. Each further key goes in front:
    // q, then d before q, then x before d, which pushes q out.
    controls.Fill(*main);
    // q, d and x (in key-table order) hold +thrustinc: the last two stay.
    EXPECT_EQ(Keys("+thrustinc"), std::make_pair(int(pl::key::X), int(pl::key::D)));
    // Keyboard first, then joystick buttons.
    EXPECT_EQ(Keys("use next"), std::make_pair(~2, int(pl::key::Pad0)));
    // Joystick button n is stored as ~n, so button 0 is -1 and cannot be mistaken for 0, which
    // marks an empty place.
    EXPECT_EQ(Keys("+primattack"), std::make_pair(~0, int(pl::key::Space)));
    EXPECT_EQ(Keys("msgwin"), std::make_pair(int(pl::key::F1 + 1), 0));
    // Without a language table the word for the button becomes dashes, and the button's number is
    // still appended.
    EXPECT_EQ(ControlsPageModel::KeyText(~2, nullptr), "---------2");
    EXPECT_EQ(ControlsPageModel::KeyText(int(pl::key::Pad0), nullptr), "KP0");
}

TEST_F(OptionsModel, KeysMoveBetweenRowsAndRowsKeepTheTwoNewest)
{
    const int up = RowOf("+pitchup"), down = RowOf("+pitchdown");
    // Nothing was filled in, so the row starts empty: A gives (A, 0), S gives (S, A) and D gives
    // (D, S), dropping A.
    controls.BindKey(up, pl::key::A);
    controls.BindKey(up, pl::key::S);
    controls.BindKey(up, pl::key::D);
    EXPECT_EQ(Keys("+pitchup"), std::make_pair(int(pl::key::D), int(pl::key::S)));
    // S goes to the other row: the first row keeps D alone.
    controls.BindKey(down, pl::key::S);
    EXPECT_EQ(Keys("+pitchup"), std::make_pair(int(pl::key::D), 0));
    // D as a first key leaves; the second moves up.
    controls.BindKey(up, pl::key::W);
    // One key serves one row. The first row was (W, D) and closes up to (D, 0), while the second
    // goes from (S, 0) to (W, S).
    controls.BindKey(down, pl::key::W);
    EXPECT_EQ(Keys("+pitchup"), std::make_pair(int(pl::key::D), 0));
    EXPECT_EQ(Keys("+pitchdown"), std::make_pair(int(pl::key::W), int(pl::key::S)));
}

TEST_F(OptionsModel, CaptureTakesNamedKeysAndJoystickButtons)
{
    const int row = RowOf("status");
    const struct {
        int code;
        bool button, taken;
    } cases[] = {{84, false, false}, {197, false, false}, {0, false, false}, {pl::key::T, false, true},
                 {-1, true, false},  {32, true, false},   {31, true, true}, {0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Set anew for each case, because a taken key ends the capture. A refused one leaves it
        // running, so the player can press another.
        controls.RowAt(row).capturing = true;
        EXPECT_EQ(controls.CaptureKey(row, c.code, c.button), c.taken);
        EXPECT_EQ(controls.RowAt(row).capturing, !c.taken);
    }
    // Three cases were taken in turn: T gives (T, 0), button 31 gives (~31, T) and button 0 gives
    // (~0, ~31).
    EXPECT_EQ(Keys("status"), std::make_pair(~0, ~31));
    controls.CancelCapture(row);
    EXPECT_FALSE(controls.CaptureKey(row, pl::key::T, false)) << "not capturing";
}

TEST_F(OptionsModel, ApplyKeepsTheBindingsOfOtherCommands)
{
    console->Execute("controls_default");
    app->Bind("x", "jump");
    app->Bind("mbutton1", "+secattack");
    app->Bind("jbutton9", "+thrustinc");
    controls.Fill(*main);
    // Fill left jbutton9 in front of d in this row. W now goes before jbutton9 and d falls out, so
    // Apply has to unbind d as well as bind w.
    controls.BindKey(RowOf("+thrustinc"), pl::key::W);
    controls.sensitivity = 0.0f;
    controls.joystick = true;
    controls.Apply(*main);
    EXPECT_STREQ(app->GetBinding("w"), "+thrustinc");
    EXPECT_STREQ(app->GetBinding("jbutton9"), "+thrustinc");
    EXPECT_EQ(app->GetBinding("d"), nullptr) << "pushed out by the two newest";
    EXPECT_STREQ(app->GetBinding("F12"), "screenshot");
    EXPECT_STREQ(app->GetBinding("x"), "jump");
    EXPECT_STREQ(app->GetBinding("mbutton1"), "+secattack");
    EXPECT_STREQ(app->GetBinding("p"), "pause_toggle");
    EXPECT_EQ(console->GetValueVariable("mouse_sensitivity"), 20);
    EXPECT_TRUE(console->GetBooleanVariable("option_joystick"));
    controls.sensitivity = 1.0f;
    controls.Apply(*main);
    // The slider's ends 0 and 1 stand for a mouse_sensitivity of 20 and 320, so the lowest setting
    // still moves.
    EXPECT_EQ(console->GetValueVariable("mouse_sensitivity"), 320);
    controls.LoadSettings(*console);
    EXPECT_FLOAT_EQ(controls.sensitivity, 1.0f);
}

TEST_F(OptionsModel, TheGamePageWritesItsSetsLines)
{
    const struct {
        int control;
        float position;
        int value;
    } drags[] = {{3, 0.0f, 1}, {3, 1.0f, 100}, {3, 0.5f, 50}, {4, 0.0f, 0}, {4, 1.0f, 250}, {5, 1.0f, 100}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.position);
        // Control 3 gives 1, not 0, at its left end, and 50 in the middle; control 4 runs from 0
        // to 250.
        EXPECT_EQ(GameOptionsPageModel::VariableValue(GameOptionsPageModel::ControlAt(d.control), d.position),
                  d.value);
    }
    GameOptionsPageModel page;
    page.Load(*console);
    // Switches are held as floats too: 0 turns option_lightmaps off, and 1 in value[6] turns
    // screen_sync on.
    page.value[0] = 0.0f;
    page.value[3] = 0.0f;
    page.value[4] = 1.0f;
    page.value[6] = 1.0f;
    page.Apply(*console);
    EXPECT_FALSE(console->GetBooleanVariable("option_lightmaps"));
    EXPECT_EQ(console->GetValueVariable("detail_effects"), 1);
    EXPECT_EQ(console->GetValueVariable("view_distance"), 250);
    EXPECT_TRUE(console->GetBooleanVariable("screen_sync"));
    GameOptionsPageModel again;
    // Loading is the inverse of applying: detail_effects 1 comes back as position 0 and
    // view_distance 250 as position 1.
    again.Load(*console);
    EXPECT_FLOAT_EQ(again.value[3], 0.0f);
    EXPECT_FLOAT_EQ(again.value[4], 1.0f);
}

} // namespace
