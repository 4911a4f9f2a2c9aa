// Text labels, edit fields and text boxes: restriction and colours, typed
// characters through the filters and ranges, Enter and Escape, the view of
// a long text, and word wrapping (also on widths too narrow for any word).
#include "GuiTestKit.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/GadVertiDragbar.h"
#include "voengine/gui/GuiTextWidth.h"

#include <string>

namespace {

class GadTextTest : public guitest::DialogTest {
protected:
    // Gives a field 60 pixels wide that already has the focus, so that typed keys reach it, with
    // its events recorded in heard.
    GadTextEdit* Field(int maxLength)
    {
        auto* field = new GadTextEdit(maxLength, 10, 10, 60, false, &heard, dialog->GetHandle());
        dialog->SetActiveChild(field);
        return field;
    }
    // Collects the row texts from the first entry on. The cast is unchecked and relies on the
    // textbox holding nothing but GadText entries.
    std::vector<std::string> Lines(GadTextbox* box) const
    {
        std::vector<std::string> out;
        for (GadListboxEntry* e = box->GetFirstEntry(); e; e = e->GetNextEntry())
            out.push_back(static_cast<GadText*>(e)->GetText());
        return out;
    }
};

using Strings = std::vector<std::string>;
// 6 pixels, as the ten characters below taking 60 show; the pixel sums in these tests rest on it.
constexpr int W = guitest::kGlyphW;

} // namespace

TEST_F(GadTextTest, RestrictedLabelShowsWhatFits)
{
    auto* label = new GadText("0123456789", 0, 0, nullptr, dialog->GetHandle()); // 60 pixels
    label->RestrictWidth(100);
    EXPECT_EQ(std::string(label->GetShownText()), "0123456789");
    EXPECT_EQ(label->GetSize().x, 100.0f);
    label->SetText(std::string(25, 'x').c_str()); // 150 pixels
    // 100 / 6 leaves room for 16 whole glyphs (96 pixels); a seventeenth would end at 102.
    EXPECT_EQ(std::string(label->GetShownText()), std::string(16, 'x'));
    label->RestrictWidth(-1);
    EXPECT_EQ(label->GetSize().x, 100.0f) << "a negative width changes nothing";
}

TEST_F(GadTextTest, LabelColourFollowsItsWindowsFocus)
{
    auto* owner = new GadTextEdit(5, 100, 100, 50, false, nullptr, dialog->GetHandle());
    auto* label = new GadText("caption", 0, 0, owner, nullptr, dialog->GetHandle());
    EXPECT_EQ(label->CurrentColor().GetValue(), 0xFFAFAFAFu);
    dialog->SetActiveChild(owner);
    EXPECT_EQ(label->CurrentColor().GetValue(), 0xFFFFFFFFu);
    // The label still refers to this window when it goes, and must fall back to its unfocused
    // colour.
    delete owner;
    EXPECT_EQ(label->CurrentColor().GetValue(), 0xFFAFAFAFu) << "a deleted colour window is never read";
}

TEST_F(GadTextTest, FieldTakesTypedCharactersUpToItsLength)
{
    auto* field = Field(8);
    Type("abcdefghij");
    EXPECT_EQ(std::string(field->GetText()), "abcdefgh");
    KeyDown(14);
    // A held key repeats the deletion: the press takes the h, the repeat the g.
    Send(INPUT_KEY_REPEAT, 14);
    EXPECT_EQ(std::string(field->GetText()), "abcdef");
    field->SetText("a much longer text than fits");
    EXPECT_EQ(std::string(field->GetText()), "a much l") << "a bounded copy";
}

TEST_F(GadTextTest, DefaultFilterRefusesOtherCharacters)
{
    auto* field = Field(20);
    Type("a!5\"'");
    // A code too wide for one byte adds nothing either.
    Char(0x1FF);
    EXPECT_EQ(std::string(field->GetText()), "a5");
    Type("_.,/\\ +-");
    EXPECT_EQ(std::string(field->GetText()), "a5_.,/\\ +-");
}

TEST_F(GadTextTest, NumericFieldKeepsItsValueInRange)
{
    auto* field = Field(5);
    // Each digit is judged by the number the text would become. After the 3 is taken, a 0 would
    // make 30 and a 1 would make 31, both above 8, so the text stays. The cases are one running
    // sequence: each starts from the text the last one left.
    field->SetInputValidator(1, 8);
    struct Case {
        char typed;
        const char* after;
    } cases[] = {{'9', ""}, {'0', ""}, {'x', ""}, {'3', "3"}, {'0', "3"}, {'1', "3"}};
    for (const Case& c : cases) {
        Char(c.typed);
        EXPECT_EQ(std::string(field->GetText()), c.after) << c.typed;
    }
    field->SetText("");
    // Since the check comes at each key, 12 cannot be typed by way of 1, which is itself below the
    // minimum.
    field->SetInputValidator(12, 3);
    Type("1");
    EXPECT_EQ(std::string(field->GetText()), "") << "a minimum above 9 refuses every first digit";
}

TEST_F(GadTextTest, EnterOnPressEscapeOnRelease)
{
    Field(8);
    KeyDown(28);
    EXPECT_EQ(heard.Events(), (std::vector<int>{10}));
    // Events() gives the whole history, so an unchanged list shows that pressing Escape sent
    // nothing; the 9 comes with the release.
    KeyDown(1);
    EXPECT_EQ(heard.Events(), (std::vector<int>{10}));
    KeyUp(1);
    EXPECT_EQ(heard.Events(), (std::vector<int>{10, 9}));
}

TEST_F(GadTextTest, FocusedFieldShowsTheEndUnfocusedTheBeginning)
{
    auto* field = Field(40);
    field->SetText("abcdefghijklmno"); // 90 pixels in a field 60 wide
    Draw();
    // The cursor is recognised as a fill one pixel wide; -1 remains if none was drawn.
    float cursorX = -1;
    for (const guitest::Drawn& d : screen.drawn)
        if (d.kind == guitest::Drawn::kFill && d.w == 1.0f)
            cursorX = d.x;
    // The text is 15 glyphs long. Nine take 54 of the 56 pixels, which puts the cursor at 10 + 54
    // + 2 = 66.
    EXPECT_EQ(cursorX, 10 + 9 * W + 2) << "nine glyphs fit in 56 pixels, the cursor after them";
    dialog->SetActiveChild(nullptr);
    Draw();
    // Without the focus the full 60 pixels serve the text, hence ten glyphs and not nine.
    EXPECT_EQ(std::string(field->GetShownText()), "abcdefghij");
}

TEST_F(GadTextTest, TextboxSplitsLinesKeepsEmptyOnesAndWraps)
{
    auto* box = new GadTextbox("one two three four\r\n\nend", 0, 0, 8 * W, 100, dialog->GetHandle(), nullptr);
    // A row holds 8 glyphs: "one two" takes 7, while "three four" would need 10 and is split. The
    // \r\n counts as one line end, and the empty line after it is kept as a row holding a single
    // blank.
    EXPECT_EQ(Lines(box), (Strings{"one two", "three", "four", " ", "end"}));
    EXPECT_EQ(box->GetSelected(), box->GetFirstEntry());
    box->AppendText("first");
    EXPECT_EQ(Lines(box).front(), "first") << "a later text comes before";
    for (GadListboxEntry* e = box->GetFirstEntry(); e; e = e->GetNextEntry())
        EXPECT_LE(e->GetSize().x, 8 * W);
}

TEST_F(GadTextTest, WordsWiderThanTheBoxStandAloneAndNarrowBoxesEnd)
{
    auto* box = new GadTextbox("a verylongword b", 0, 0, 5 * W, 100, dialog->GetHandle(), nullptr);
    // The long word has 12 glyphs against room for 5, yet it is neither cut nor joined with its
    // neighbours.
    EXPECT_EQ(Lines(box), (Strings{"a", "verylongword", "b"}));
    // None of these widths holds even one glyph, so wrapping must still move on through the text.
    // The text has 10 characters, which bounds the rows at one for each.
    for (float width : {0.0f, 1.0f, -5.0f}) {
        auto* narrow = new GadTextbox("x  y   z  ", 0, 0, width, 100, dialog->GetHandle(), nullptr);
        EXPECT_GT(narrow->GetEntryCount(), 0) << width;
        EXPECT_LE(narrow->GetEntryCount(), 10) << width;
    }
}

TEST_F(GadTextTest, TextboxTakesTheFocusOnlyWithAScrollBar)
{
    auto* box = new GadTextbox("line", 0, 0, 100, 50, dialog->GetHandle(), nullptr);
    EXPECT_FALSE(box->ReqActivate());
    EXPECT_FALSE(box->GetFirstEntry()->ShowsSelectionBar());
    auto* bar = new GadVertiDragbar(0, 0, 50, box->GetHandle(), box);
    box->SetVertiScrollbar(bar);
    // The text is set again with the bar in place, so the first entry checked below belongs to a
    // box that already has its bar.
    box->SetText("line");
    EXPECT_TRUE(box->ReqActivate());
    EXPECT_TRUE(box->GetFirstEntry()->ShowsSelectionBar());
}
