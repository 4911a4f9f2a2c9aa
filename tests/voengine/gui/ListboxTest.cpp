// List boxes with text entries driven by synthetic input: attach orders,
// selection and scrolling, keys, wheel and clicks, attached scroll bars and
// the events forwarded to the list's owner.
#include "GuiTestKit.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadVertiDragbar.h"

#include <string>

namespace {

class GadListboxTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        dialog = new VoWindow(0, 0, 400, 300, VOWINDOWSTYLE_PLAIN, nullptr, 0);
        // 55 pixels hold exactly five rows of 11, which the scrolling test relies on. The recorder
        // is the list's owner, so it hears the list's own events and those passed on from entries.
        list = new GadListbox(10, 10, 100, 55, &heard, dialog->GetHandle(), VOWINDOWSTYLE_PLAIN);
        main->ForceActiveWindow(dialog, false);
    }
    // Reads the texts from top to bottom. The cast is right only because the tests put nothing but
    // GadText entries into the list.
    std::vector<std::string> Order() const
    {
        std::vector<std::string> out;
        for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
            out.push_back(static_cast<GadText*>(e)->GetText());
        return out;
    }
    // No selection gives an empty string, the same as an entry without text, so tests that care
    // check GetSelected for null.
    std::string Selected() const
    {
        auto* t = static_cast<GadText*>(list->GetSelected());
        return t ? t->GetText() : "";
    }
    // Appends "0", "1" and so on from top to bottom. Each new entry takes the selection, so the
    // last one is selected afterwards. The entries attach themselves to the list in their
    // constructor.
    void Fill(int n)
    {
        list->SetPostalAttach();
        for (int i = 0; i < n; ++i)
            new GadText(std::to_string(i).c_str(), list);
    }
    VoWindow* dialog = nullptr;
    GadListbox* list = nullptr;
    guitest::Recorder heard;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(GadListboxTest, AttachModesPlaceAndSelectTheNewEntry)
{
    new GadText("b", list);
    new GadText("A", list);
    EXPECT_EQ(Order(), (Strings{"A", "b"})) << "normal: newest first";
    EXPECT_EQ(Selected(), "A");
    list->SetPostalAttach();
    new GadText("z", list);
    EXPECT_EQ(Order(), (Strings{"A", "b", "z"}));
    EXPECT_EQ(Selected(), "z");
    list->SetSortedAttach();
    // "c" goes before "z", the first entry not less than it, giving A, b, c, z. "B" then equals
    // "b" when case is ignored, so it lands in front of it.
    new GadText("c", list);
    new GadText("B", list);
    EXPECT_EQ(Order(), (Strings{"A", "B", "b", "c", "z"})) << "case-insensitive, before the first not less";
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(list->GetEntryCount(), 5);
}

TEST_F(GadListboxTest, EntryEventsReachTheOwnerAsTheListsOwn)
{
    auto* entry = new GadText("one", list);
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard.back().event, 5);
    EXPECT_EQ(heard.heard.back().handle, list->GetHandle());
    // data is a void pointer, so the address has to match exactly. The cast gives the address of
    // the GadListboxEntry part, which need not be that of the whole GadText.
    EXPECT_EQ(heard.heard.back().data, static_cast<GadListboxEntry*>(entry));
}

TEST_F(GadListboxTest, OnlyEntriesThatFitAreShownAndSelectionScrolls)
{
    Fill(6); // 11 pixels each (glyph and a line gap) in a list 55 high
    list->Select(list->GetFirstEntry(), true);
    // The entries are measured and shown or hidden by drawing, so IsVisible is asked only
    // afterwards.
    Draw();
    int shown = 0;
    for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
        shown += e->IsVisible();
    // Five rows of 11 pixels fill the 55 exactly, which still counts as fitting; the sixth would
    // need 66.
    EXPECT_EQ(shown, 5);
    GadListboxEntry* last = list->GetFirstEntry();
    while (last->GetNextEntry())
        last = last->GetNextEntry();
    EXPECT_FALSE(last->IsVisible());
    // Selecting scrolls at once, without another Draw, and only as far as needed: the top moves
    // from entry 0 to entry 1.
    list->Select(last, true);
    EXPECT_TRUE(last->IsVisible());
    EXPECT_EQ(list->GetTopEntry(), list->GetFirstEntry()->GetNextEntry()) << "scrolled by one";
}

TEST_F(GadListboxTest, KeysAndWheelMoveTheSelectionAndStopAtTheEnds)
{
    Fill(3);
    list->Select(list->GetFirstEntry(), true);
    Draw();
    Click(15, 15); // the first entry: the list and the entry take the focus
    EXPECT_EQ(Selected(), "0");
    // 208 moves down and 200 up. Two presses go from "0" by way of "1" to "2".
    KeyDown(208);
    KeyDown(208);
    EXPECT_EQ(Selected(), "2");
    KeyDown(208);
    EXPECT_EQ(Selected(), "2") << "at the end nothing happens";
    KeyDown(200);
    EXPECT_EQ(Selected(), "1");
    // A positive wheel step moves the selection up, a negative one down.
    Wheel(1);
    EXPECT_EQ(Selected(), "0");
    Wheel(-1);
    EXPECT_EQ(Selected(), "1");
}

TEST_F(GadListboxTest, ClickOnEmptySpaceDropsTheSelectionSilently)
{
    Fill(2);
    Draw();
    // The list covers y from 10 to 65 and its two rows end at 32, so 60 hits the list but no
    // entry.
    Click(15, 60); // below the two entries, inside the list
    ASSERT_EQ(dialog->GetActiveChild(), list);
    const size_t before = heard.heard.size();
    EXPECT_EQ(list->GetSelected(), nullptr);
    EXPECT_EQ(heard.heard.size(), before);
    KeyDown(200);
    EXPECT_EQ(Selected(), "0") << "with no selection the first entry is chosen";
}

TEST_F(GadListboxTest, DetachingTheSelectedEntryLeavesNoSelectionAndNoEvent)
{
    Fill(3);
    // Fill leaves the last entry, "2", selected. Deleting it takes it out of the list by itself,
    // and the selection does not pass to a neighbour.
    GadListboxEntry* selected = list->GetSelected();
    const size_t before = heard.heard.size();
    delete selected;
    EXPECT_EQ(list->GetSelected(), nullptr);
    EXPECT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(heard.heard.size(), before);
    EXPECT_EQ(Order(), (Strings{"0", "1"}));
}

TEST_F(GadListboxTest, ScrollBarSelectsTheNearestEntryHalvesDown)
{
    // The list is both the bar's parent and its callback, so moving the bar reaches the list,
    // which picks the entry.
    auto* bar = new GadVertiDragbar(0, 0, 50, list->GetHandle(), list);
    list->SetVertiScrollbar(bar);
    Fill(4);
    Draw();
    // Four entries have three gaps between them, so one step is a third of the bar.
    EXPECT_FLOAT_EQ(bar->GetStep(), 1.0f / 3.0f);
    // The value times 3 gives the index, rounded to the nearest with halves going down: 0.5 gives
    // 1.5 and so entry 1, 0.6 gives 1.8 and so entry 2.
    struct Case {
        float value;
        const char* entry;
    } cases[] = {{0.5f, "1"}, {0.6f, "2"}, {1.0f, "3"}, {0.0f, "0"}};
    for (const Case& c : cases) {
        bar->SetValue(c.value);
        EXPECT_EQ(Selected(), c.entry) << c.value;
    }
    list->Select(list->GetFirstEntry()->GetNextEntry()->GetNextEntry(), true);
    EXPECT_FLOAT_EQ(bar->GetValue(), 2.0f / 3.0f) << "the list moves its bar";
    EXPECT_EQ(Selected(), "2") << "and ignores the bar's answer";
    delete bar;
    EXPECT_EQ(list->GetVertiScrollbar(), nullptr) << "a deleted bar detaches itself";
}

TEST_F(GadListboxTest, FixedWidthCutsTextsDynamicScaleGrows)
{
    list->SetDynamicScale(false);
    auto* text = new GadText("a rather long line of text", list); // 26 glyphs, 156 pixels
    Draw();
    // 16 glyphs take 96 pixels and a 17th would need 102, so the text is cut while the entry takes
    // the full width of the list.
    EXPECT_EQ(text->GetSize().x, 100.0f);
    EXPECT_EQ(std::string(text->GetShownText()), "a rather long li") << "16 glyphs fit in 100 pixels";
    list->SetDynamicScale(true);
    Draw();
    EXPECT_EQ(list->GetSize().x, 100.0f) << "the entry was cut already";
    // The limit put on the entry earlier stays in force after dynamic scaling is turned on.
    // Lifting it with 0 and setting the text again restores the full 156 pixels.
    text->RestrictWidth(0);
    text->SetText("a rather long line of text");
    list->Select(text, false);
    Draw();
    EXPECT_EQ(list->GetSize().x, 156.0f);
}

TEST_F(GadListboxTest, SelectedEntryDrawsTheBarDimmedWhenTheListIsNotActive)
{
    Fill(2);
    Draw();
    uint32_t colour = 0;
    // The selection bar is the only texture 16 pixels wide, so a stretched draw of that width must
    // be it.
    for (const guitest::Drawn& d : screen.drawn)
        if (d.kind == guitest::Drawn::kStretch && d.texture->GetOriginalWidth() == 16)
            colour = d.colour;
    EXPECT_EQ(colour, 0xFF9F9F9Fu);
    Click(15, 15);
    Draw();
    // colour still holds the dimmed value here, so a frame without a bar fails the check below
    // instead of passing it.
    for (const guitest::Drawn& d : screen.drawn)
        if (d.kind == guitest::Drawn::kStretch && d.texture->GetOriginalWidth() == 16)
            colour = d.colour;
    EXPECT_EQ(colour, 0xFFFFFFFFu);
}
