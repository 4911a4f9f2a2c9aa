// The text menu driven by keys and clicks: moves that skip headings and
// items hidden by the connection, Escape up and out, type-5 double
// clicking, option texts, the column's place, the loading screen before a
// pending action, and removal (twice, or with the menu) and activation
// without anything selectable.
#include "GuiTestKit.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/gui/NfMenu.h"

#include <string>
#include <vector>

namespace {

// Writes each event it gets as "text:event" into a log shared by the items of a test, so the log
// also shows the order between items.
class Item : public NfMenuItem {
public:
    Item(const char* text, NfMenu* menu, NfMenuItem* parent, NFMENUITEMTYPE type, std::vector<std::string>* log)
        : NfMenuItem(text, menu, parent, nullptr, type, true), m_log(log)
    {
    }
    bool OnEvent(NFMENUEVENT event) override
    {
        // An item without text is logged with an empty name. The log pointer may be null, in which
        // case nothing is recorded.
        if (m_log)
            m_log->push_back(std::string(GetText() ? GetText() : "") + ":" + std::to_string(event));
        return true;
    }

private:
    std::vector<std::string>* m_log;
};

class NfMenuTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Written before Open, so the font is on disk when the menu starts.
        guitest::WriteFont("glow");
        ASSERT_TRUE(menu.Open(main.get()));
    }
    // The item links itself into the menu, or below parent when one is given. The default type 3
    // is a plain selectable item; the tests use 0 for headings and 4 for items shown only while
    // connected.
    Item* Add(const char* text, NfMenuItem* parent = nullptr, NFMENUITEMTYPE type = 3)
    {
        return new Item(text, &menu, parent, type, &log);
    }
    // Goes straight to the menu's Input, unlike the kit's KeyDown, which goes through the
    // framework root.
    void Key(int code)
    {
        InputEvent e;
        e.kind = INPUT_KEY_DOWN;
        e.code = code;
        menu.Input(&e);
    }
    void ClickAt(float x, float y, int button = 0)
    {
        menu.SetMousePos(EkCoord2d(x, y));
        // The menu finds the item under the pointer while rendering, so a frame has to come
        // between moving the pointer and pressing the button.
        menu.Render(&screen);
        InputEvent e;
        e.kind = INPUT_MOUSE_DOWN;
        e.code = button;
        menu.Input(&e);
        e.kind = INPUT_MOUSE_UP;
        menu.Input(&e);
    }
    NfMenu menu;
    std::vector<std::string> log;
};

// Gives "(none)" for a missing item as well as for one without text, so a failed comparison prints
// something readable.
std::string Text(NfMenuItem* item) { return item && item->GetText() ? item->GetText() : "(none)"; }

} // namespace

TEST_F(NfMenuTest, CursorKeysWrapAndSkipHeadingsAndHiddenItems)
{
    Add("Title", nullptr, 0);
    Add("Single");
    Add("Network", nullptr, 4);
    Add("Options");
    // No item is current yet, so this key first settles on "Single" and then moves on. "Network"
    // is hidden without a connection, which leaves "Options".
    Key(208);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Options") << "first selectable, then the next shown one";
    Key(208);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Single") << "wraps past the heading";
    Key(200);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Options");
    EXPECT_EQ(log.back(), "Options:1");
    // Hosting makes the connection that shows "Network". From "Options" the first key wraps to
    // "Single" and the second now stops at "Network".
    main->HostLocalGame();
    Key(208);
    Key(208);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Network") << "shown while connected";
}

TEST_F(NfMenuTest, SingleSelectableItemStaysWithoutEvents)
{
    Add("Title", nullptr, 0);
    Add("Only");
    // The search for another item comes back to the same one, which counts as no change: nothing
    // is logged.
    Key(208);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Only");
    EXPECT_TRUE(log.empty());
}

TEST_F(NfMenuTest, EnterGoesDownEscapeUpAndOut)
{
    Item* game = Add("Game");
    Add("Start", game);
    Add("Load", game);
    // Enter on "Game" reports event 0 and then moves to its first child.
    Key(28);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Start");
    EXPECT_EQ(log[0], "Game:0");
    Key(1);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Game");
    Key(1);
    EXPECT_FALSE(menu.IsActive()) << "Escape at the top level";
    Key(208);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Game") << "an inactive menu takes only Escape";
    Key(1);
    // Escape also brings an inactive menu back, with the same item still current.
    EXPECT_TRUE(menu.IsActive());
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Game");
}

TEST_F(NfMenuTest, ColumnIsCentredWithRowsTwoPixelsApart)
{
    Add("One");
    Add("Three");
    menu.Render(&screen);
    const int h = menu.GetLineHeight();
    ASSERT_GT(h, 0);
    // The bar of the current (first) row.
    const int y0 = (480 - 2 * h) / 2, x = (640 - 5 * guitest::kGlyphW) / 2;
    // The expected bar starts 2 pixels left of the text and 1 above it. Its width is 5 * 6 + 4 =
    // 34, set by "Three", the widest row, although the current row is the shorter "One".
    bool bar = false;
    for (const guitest::Drawn& d : screen.drawn)
        bar |= d.kind == guitest::Drawn::kFill && d.x == x - 2 && d.y == y0 - 1 && d.w == 5 * guitest::kGlyphW + 4;
    EXPECT_TRUE(bar);
    // Hovering the second row makes it current.
    menu.SetMousePos(EkCoord2d(float(x + 1), float(y0 + h + 2 + 1)));
    // Setting the pointer alone changes nothing yet; this frame finds the hovered row and makes it
    // current.
    menu.Render(&screen);
    EXPECT_EQ(Text(menu.GetHoverItem()), "Three");
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Three");
}

TEST_F(NfMenuTest, TypeFiveItemsAreChosenBySecondClick)
{
    Add("Easy", nullptr, 5);
    Add("Hard", nullptr, 5);
    menu.Render(&screen);
    const int h = menu.GetLineHeight();
    // Rows lie h + 2 apart, and the extra 1 puts the pointer just inside a row instead of on its
    // edge.
    const float x = 320, easyY = float((480 - 2 * h) / 2 + 1), hardY = easyY + float(h + 2);
    ClickAt(x, hardY);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Hard");
    EXPECT_TRUE(log.empty() || log.back() != "Hard:0");
    ClickAt(x, easyY);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Easy") << "another type-5 item within the timer only becomes current";
    // The second click in a row on the same item chooses it and reports event 0.
    ClickAt(x, easyY);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Easy:0");
}

TEST_F(NfMenuTest, OptionTextsFollowTheirKind)
{
    Item* item = Add("x");
    NfMenuOption option;
    option.name = "Detail";
    item->SetOption(&option);
    const char* const names[] = {"low", "high"};
    // Each case sets kind and checks the text made from it: kind 5 adds the range, 1 prints a yes,
    // 7 looks the value up in names and 2 prints the bare number.
    struct Case {
        int kind;
        const char* text;
    } cases[] = {{5, "Detail = 3 (1-9)"}, {1, "Detail = yes"}, {7, "Detail = high"}, {2, "Detail = 3"}};
    option.value.i = 3;
    option.minimum.i = 1;
    option.maximum.i = 9;
    for (const Case& c : cases) {
        option.kind = c.kind;
        if (c.kind == 1)
            option.value.b = true;
        if (c.kind == 7) {
            option.value.i = 1;
            option.valueNames = names;
            option.valueCount = 2;
        }
        item->MakeOptionName();
        EXPECT_EQ(Text(item), c.text) << c.kind;
        // Kinds 1 and 7 store values of their own, so 3 is put back for the next case.
        option.value.i = 3;
    }
    option.kind = 7;
    // 12 lies outside the two names, so the number itself is printed and the array is not read
    // past its end.
    option.value.i = 12;
    item->MakeOptionName();
    EXPECT_EQ(Text(item), "Detail = 12") << "a value without a name";
}

TEST_F(NfMenuTest, PendingActionRunsAfterTwoLoadingFrames)
{
    Item* level = Add("Level", nullptr, 2);
    Add("Briefing", level);
    // Entering a type-2 item does not act at once but sets the splash state to 1. The first frame
    // after it leaves the log empty; the second runs the action, resets the state and moves to the
    // child.
    Key(28);
    EXPECT_EQ(menu.GetSplashState(), 1);
    menu.Render(&screen);
    EXPECT_TRUE(log.empty());
    menu.Render(&screen);
    EXPECT_EQ(menu.GetSplashState(), 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Level:0");
    EXPECT_EQ(Text(menu.GetCurrentItem()), "Briefing");
}

TEST_F(NfMenuTest, RemovedItemsNeverUnlinkTwiceAndNothingLeaks)
{
    Item* a = Add("A");
    Item* b = Add("B");
    Item* c = Add("C");
    Add("C1", c);
    menu.SetCurrentItem(b);
    menu.DeleteItem(b);
    // The log is compared from the start of the test. It has no "B:1", so making an item current
    // directly reports nothing, while the takeover by "C" does.
    EXPECT_EQ(log, (std::vector<std::string>{"B:5", "B:2", "C:1"})) << "told first, then the next one takes over";
    EXPECT_EQ(Text(menu.GetCurrentItem()), "C");
    // DeleteItem unlinks the item but leaves the object alive, so it can still be asked here and
    // deleted by hand further down.
    EXPECT_FALSE(b->IsLinked());
    menu.DeleteItem(b); // again: nothing
    EXPECT_EQ(a->GetNextItem(), c);
    EXPECT_EQ(c->GetPrevItem(), a);
    delete b; // and deleted by the owner: still nothing unlinked twice
    EXPECT_EQ(a->GetNextItem(), c);
    // Nothing follows "C", so the selection falls back to the item before it.
    menu.DeleteItem(c); // left for the menu to free
    EXPECT_EQ(a->GetNextItem(), nullptr);
    EXPECT_EQ(Text(menu.GetCurrentItem()), "A");
}

TEST_F(NfMenuTest, ActivatingWithoutSelectableItemsEnds)
{
    Add("Heading", nullptr, 0);
    Add("Network only", nullptr, 4);
    // With a heading and a hidden item there is nothing to select. The test passes when the
    // searches started by activating, by the keys and by drawing come to an end.
    menu.Deactivate();
    menu.Activate();
    EXPECT_TRUE(menu.IsActive());
    Key(208);
    Key(28);
    menu.Render(&screen);
}
