// Buttons and check boxes driven by synthetic input: push, toggle and radio
// behaviour with their events, the focus a held button keeps, group grids
// and chains, the pressed caption and the check box's clickable width.
#include "GuiTestKit.h"
#include "voengine/gui/GadButtonGroup.h"
#include "voengine/gui/GadCheckbox.h"
#include "voengine/gui/GadGfxButton.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GuiMessage.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Sends mouse and key input to buttons in a dialog and checks their state, their position and the
// events they report. Most tests create gadgets on the dialog's handle with a recorder as
// listener, draw a frame, send input, then compare the recorded event numbers: 1 for switched on,
// 2 for switched off. Group tests check the grid, the chain of buttons and what happens when a
// member or the group itself is deleted. Caption tests also read positions after a frame, because
// the pressed look only shows there.
class GadButtonTest : public guitest::DialogTest {};

// Follows the next links from the group's first button and collects x positions. Tests that give
// button i the x position i can so read back the order; an empty group gives an empty list.
std::vector<int> Chain(GadButtonGroup& group)
{
    std::vector<int> out;
    for (GadButton* b = group.GetFirstButton(); b; b = b->GetNextButton())
        out.push_back(int(b->GetPos().x));
    return out;
}

using Ints = std::vector<int>;

} // namespace

TEST_F(GadButtonTest, PushButtonSendsOnAtThePressAndOffAtTheReleaseAnywhere)
{
    auto* button = new GadGfxButton(10, 10, nullptr, dialog->GetHandle(), &heard);
    Draw();
    MouseDown(15, 15);
    EXPECT_TRUE(button->GetState());
    // The pointer leaves the button before the release. The off event must still arrive, or the
    // button would stay on once the pointer had moved away.
    MoveTo(300, 200);
    MouseUp();
    EXPECT_FALSE(button->GetState());
    EXPECT_EQ(heard.Events(), (Ints{1, 2}));
    EXPECT_EQ(heard.heard[0].handle, button->GetHandle());
}

TEST_F(GadButtonTest, HeldEnterSendsOneEventUntilReleased)
{
    auto* button = new GadGfxButton(10, 10, nullptr, dialog->GetHandle(), &heard);
    // The focus is set by hand because no click comes before the key.
    dialog->SetActiveChild(button);
    KeyDown(28);
    Send(INPUT_KEY_REPEAT, 28);
    Send(INPUT_KEY_REPEAT, 28);
    // The two repeats add nothing. If each one counted as a press, the list would be 1, 1, 1.
    EXPECT_EQ(heard.Events(), (Ints{1}));
    KeyUp(28);
    EXPECT_EQ(heard.Events(), (Ints{1, 2}));
}

TEST_F(GadButtonTest, HeldPushButtonKeepsTheFocus)
{
    auto* held = new GadGfxButton(10, 10, nullptr, dialog->GetHandle(), &heard);
    auto* other = new GadGfxButton(10, 50, nullptr, dialog->GetHandle(), &heard);
    Draw();
    MouseDown(15, 15);
    ASSERT_EQ(dialog->GetActiveChild(), held);
    // A held button answers false to refuse losing the focus, which is why the Tab below changes
    // nothing. After the release it answers true and a click can move the focus on.
    EXPECT_FALSE(held->ReqDeactivate());
    KeyDown(15); // Tab
    EXPECT_EQ(dialog->GetActiveChild(), held);
    MouseUp();
    EXPECT_TRUE(held->ReqDeactivate());
    Click(15, 55);
    EXPECT_EQ(dialog->GetActiveChild(), other);
}

TEST_F(GadButtonTest, ToggleButtonFlipsOncePerPressByMouseOrEnter)
{
    auto* box = new GadCheckbox(10, 10, nullptr, nullptr, dialog->GetHandle(), &heard);
    Draw(); // the box measures itself as it draws: the next frame knows it
    Draw();
    Click(12, 12);
    EXPECT_TRUE(box->GetState());
    Click(12, 12);
    EXPECT_FALSE(box->GetState());
    KeyDown(28);
    KeyUp(28);
    EXPECT_TRUE(box->GetState());
    // Only presses flip the box: on by the first click, off by the second, on by Enter. The
    // releases in between send nothing.
    EXPECT_EQ(heard.Events(), (Ints{1, 2, 1}));
    Click(200, 200); // outside: ignored
    EXPECT_TRUE(box->GetState());
}

TEST_F(GadButtonTest, RadioGroupTurnsThePartnerOffAndIgnoresTheChosenOne)
{
    // Column step 0 and row step 30 put the buttons at y 0, 30 and 60, so a click at y 35 is 5
    // pixels into b. The group is a local and goes before the fixture's dialog does, the order
    // that GroupGoingFirstReleasesItsButtons checks.
    GadButtonGroup group(0, 0, 0, 30);
    auto* a = new GadGfxButton(0, 0, &group, dialog->GetHandle(), &heard);
    auto* b = new GadGfxButton(0, 1, &group, dialog->GetHandle(), &heard);
    auto* c = new GadGfxButton(0, 2, &group, dialog->GetHandle(), &heard);
    group.SetState(a, true);
    // Choosing a may itself be reported, so the list is emptied to count only what the clicks
    // cause.
    heard.heard.clear();
    Draw();
    Click(5, 35); // b
    EXPECT_TRUE(b->GetState());
    EXPECT_FALSE(a->GetState());
    EXPECT_FALSE(c->GetState());
    ASSERT_EQ(heard.heard.size(), 2u);
    // The sum 1 + 2 accepts the on and the off event in either order.
    EXPECT_EQ(heard.heard[0].event + heard.heard[1].event, 3) << "b on, a off";
    heard.heard.clear();
    Click(5, 35);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_TRUE(b->ReqDeactivate()) << "a group member never holds the focus";
}

TEST_F(GadButtonTest, GroupPlacesButtonsOnItsGrid)
{
    GadButtonGroup group(10, 20, 100, 30);
    auto* button = new GadButton(2, 1, &group, dialog->GetHandle(), nullptr);
    // Origin plus cell times step: 10 + 2 * 100 = 210 across and 20 + 1 * 30 = 50 down.
    EXPECT_EQ(button->GetPos().x, 210.0f);
    EXPECT_EQ(button->GetPos().y, 50.0f);
    GadButtonGroup plain;
    // A group made without arguments leaves the x it is given unchanged.
    EXPECT_EQ(plain.GetPos(3, 4).x, 3.0f);
}

TEST_F(GadButtonTest, RemovingAnyButtonKeepsTheOthersChainedInOrder)
{
    // Each round deletes a different place in the chain: its end, its middle, then its head. Each
    // needs other links mended.
    for (int removed = 0; removed < 3; ++removed) {
        GadButtonGroup group;
        GadButton* b[3];
        for (int i = 0; i < 3; ++i)
            b[i] = new GadButton(float(i), 0, &group, dialog->GetHandle(), nullptr);
        delete b[removed];
        // A new button goes to the head of the chain, so the order runs from the newest down. With
        // button 1 removed, 2 and 0 remain.
        Ints expected;
        for (int i = 2; i >= 0; --i)
            if (i != removed)
                expected.push_back(i);
        EXPECT_EQ(Chain(group), expected) << removed;
    }
}

TEST_F(GadButtonTest, GroupGoingFirstReleasesItsButtons)
{
    GadButton* button;
    {
        GadButtonGroup group;
        button = new GadButton(0, 0, &group, dialog->GetHandle(), nullptr);
        EXPECT_EQ(button->GetGroup(), &group);
    }
    // The group's destructor has to clear both links in the button. Otherwise the button's own
    // destructor below would reach into a group that no longer exists.
    EXPECT_EQ(button->GetGroup(), nullptr);
    EXPECT_EQ(button->GetNextButton(), nullptr);
    delete button; // must not touch the group
}

TEST_F(GadButtonTest, TextButtonCaptionMovesWhilePressedAndEventsCarryTheText)
{
    auto* button = new GadTextButton(10, 10, "OK", nullptr, dialog->GetHandle(), &heard);
    // Caption 12 wide, pushed left 4 and right 6 pieces, middle 24 high.
    EXPECT_EQ(button->GetSize().x, 22.0f);
    EXPECT_EQ(button->GetSize().y, 24.0f);
    Draw();
    // Centred in the width: (22 - 12) / 2 = 5. While pressed, the caption sits one pixel further
    // right and down, read after another frame.
    EXPECT_EQ(button->GetLabel()->GetPos().x, 5.0f);
    EXPECT_EQ(button->GetLabel()->GetPos().y, 11.0f);
    MouseDown(15, 15);
    Draw();
    EXPECT_EQ(button->GetLabel()->GetPos().x, 6.0f);
    EXPECT_EQ(button->GetLabel()->GetPos().y, 12.0f);
    MouseUp();
    ASSERT_EQ(heard.heard.size(), 2u);
    // The data pointer is untyped; the cast holds because a text button passes its caption as a C
    // string. Entry 1 is the release.
    EXPECT_EQ(std::string(static_cast<const char*>(heard.heard[1].data)), "OK");
}

TEST_F(GadButtonTest, TextButtonWidthComesFromTheLayoutAndIsWrittenBack)
{
    auto* button = new GadTextButton(10, 10, "OK", nullptr, dialog->GetHandle(), &heard);
    // The value arrives with its line ending still attached, and the reader has to cope with that.
    button->LoadSetting("rw", "80\r\n");
    EXPECT_TRUE(button->IsWidthRestricted());
    EXPECT_EQ(button->GetSize().x, 80.0f);
    // Neither a word nor a number far out of range may replace the 80 set before.
    button->LoadSetting("rw", "huge\r\n");
    button->LoadSetting("rw", "99999999999999\r\n");
    EXPECT_EQ(button->GetSize().x, 80.0f) << "bad widths are refused";
    Draw();
    // The caption is centred in the restricted width: (80 - 12) / 2 = 34.
    EXPECT_EQ(button->GetLabel()->GetPos().x, 34.0f);
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    button->SaveUserdata(f, 2);
    std::rewind(f);
    char line[64] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, f));
    std::fclose(f);
    // The two leading blanks match the 2 passed to SaveUserdata. The temporary file is binary, so
    // the carriage return survives and can be compared.
    EXPECT_EQ(std::string(line), "  rw 80\r\n");
}

// A restricted button's caption room is what its end pieces (4 and 6 wide)
// leave: a caption that fits is drawn as it is and centred, a wider one is
// squeezed into the room instead of running over the button's neighbours.
TEST_F(GadButtonTest, TextButtonCaptionWiderThanItsRoomIsSqueezedIn)
{
    struct Case {
        float width;
        bool squeezed;
    };
    // "Delete": 6 glyphs, 36 wide.
    const Case cases[] = {{46.0f, false}, {45.0f, true}, {20.0f, true}};
    std::vector<GadTextButton*> buttons;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Buttons stand 40 apart and are 24 high, so a glyph's y tells which button it belongs to.
        buttons.push_back(new GadTextButton(10, 10 + 40 * float(i), "Delete", nullptr, dialog->GetHandle(), &heard));
        buttons.back()->RestrictWidth(cases[i].width);
    }
    Draw();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].width);
        const EkCoord2d at = buttons[i]->GetClientScreenPos();
        int glyphs = 0, stretched = 0;
        // Starting values beyond any position on the screen, so the first glyph replaces both.
        float left = 1e9f, right = -1e9f;
        for (const guitest::Drawn& d : screen.drawn) {
            // Keeps only what has the height of a glyph and starts within this button's 24 rows.
            if (d.h != float(guitest::kGlyphH) || d.y < at.y || d.y >= at.y + 24.0f)
                continue;
            ++glyphs;
            stretched += d.kind == guitest::Drawn::kStretch;
            left = std::min(left, d.x);
            right = std::max(right, d.x + d.w);
        }
        EXPECT_EQ(glyphs, 6);
        EXPECT_EQ(stretched, cases[i].squeezed ? 6 : 0);
        EXPECT_EQ(buttons[i]->GetShownCaptionWidth(), cases[i].squeezed ? cases[i].width - 10.0f : 36.0f);
        if (cases[i].squeezed) {
            EXPECT_EQ(left, at.x + 4.0f);
            // Six narrowed glyph widths add up with rounding, hence the tolerance. At width 45 the
            // caption runs from 4 to 39, which is 35 pixels.
            EXPECT_NEAR(right, at.x + cases[i].width - 6.0f, 0.01f);
        } else {
            // Centred on the whole button, not between its end pieces: at width 46 it starts at 5,
            // while the room starts at 4.
            EXPECT_EQ(left, at.x + (cases[i].width - 36.0f) * 0.5f) << "a caption that fits is centred";
        }
    }
}

TEST_F(GadButtonTest, CheckBoxIsAsWideAsItsBoxAndLabel)
{
    auto* bare = new GadCheckbox(10, 10, nullptr, nullptr, dialog->GetHandle(), &heard);
    auto* labelled = new GadCheckbox(10, 40, "Sound", nullptr, dialog->GetHandle(), &heard);
    Draw();
    Draw();
    EXPECT_EQ(bare->GetSize().x, 14.0f);
    EXPECT_EQ(labelled->GetSize().x, 14.0f + 5 * guitest::kGlyphW);
    EXPECT_EQ(labelled->GetSize().y, 16.0f);
    // The box ends at x 24, so this click only counts if the label belongs to the clickable width.
    Click(40, 45); // on the label
    EXPECT_TRUE(labelled->GetState());
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(std::string(static_cast<const char*>(heard.heard.back().data)), "Sound");
}

TEST_F(GadButtonTest, ButtonOfADialogCentredThisFrameTakesAClickWhereItIsNowShown)
{
    // Centred on the 640 x 480 screen, a 400 x 300 client area puts the
    // button (at 10, 10 in it) at the same place for every frame style.
    struct Case {
        VOWINDOWSTYLE style;
        float buttonX, buttonY;
    };
    // The outer window is what gets centred. With a caption, 32 pixels lie above the client area
    // and 15 below it, so the button lands 8 lower than in the other two styles.
    const Case cases[] = {
        {VOWINDOWSTYLE_PLAIN, 130, 100},   // no frame: 400 x 300 at 120, 90
        {VOWINDOWSTYLE_CAPTION, 130, 108}, // frame and caption: 424 x 347 at 108, 66
        {VOWINDOWSTYLE_PANEL, 130, 100},   // inner frame: 410 x 310 at 115, 85
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        guitest::Recorder pressed;
        auto* centred = new VoWindow(0, 0, 400, 300, c.style, nullptr, 0);
        auto* button = new GadGfxButton(10, 10, nullptr, centred->GetHandle(), &pressed);
        // The window was made at 0, 0. Passing true centres it, and its button must know the new
        // place at once, because the click below comes before any frame.
        main->ForceActiveWindow(centred, true);
        // Same frame, nothing drawn since.
        EXPECT_EQ(button->GetWinScreenPos().x, c.buttonX);
        EXPECT_EQ(button->GetWinScreenPos().y, c.buttonY);
        MouseDown(c.buttonX + 5, c.buttonY + 5);
        EXPECT_EQ(main->GetActiveWindow(), centred);
        EXPECT_EQ(centred->GetActiveChild(), button);
        EXPECT_TRUE(button->GetState());
        MouseUp();
        EXPECT_EQ(pressed.Events(), (Ints{1, 2}));
        Draw();
        EXPECT_EQ(button->GetWinScreenPos().x, c.buttonX) << "drawn where it was clicked";
        EXPECT_EQ(button->GetWinScreenPos().y, c.buttonY);
        // Closed in each round, so that the next case starts without this window and the call
        // comes while the recorder is still alive.
        main->CloseWindow(centred->GetHandle());
    }
}

// Uses no fixture. With handle 0 the gadgets have no parent to free them, so the test deletes them
// itself.
TEST(GadWithoutFramework, GadgetsThatMakeTheirOwnChildrenStillFreeThem)
{
    // No framework root: no window can be another's child, yet a text
    // button's caption and a message box's gadgets go with their owner
    // (the sanitizer's leak check at exit sees any left).
    auto* button = new GadTextButton(0, 0, "Ok", nullptr, 0, nullptr);
    EXPECT_EQ(button->GetLabel()->GetParentWin(), nullptr);
    delete button;
    auto* box = new GuiMessage("Caption", "text");
    EXPECT_NE(box->GetTextbox(), nullptr);
    delete box;
}
