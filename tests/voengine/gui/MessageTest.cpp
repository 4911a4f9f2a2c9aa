// The message box: shown at once through the game program's frame command,
// centred and active, its text wrapped to the box, replaced by SetMessage,
// and closed by its "Ok" button after the input event.
#include "GuiTestKit.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/GuiMessage.h"

#include <string>

namespace {

// The game program's "invoke_update": one frame drawn.
class Frames : public NfConsoleCallback {
public:
    Frames(NfMain* main, GtScreen* screen) : m_main(main), m_screen(screen)
    {
        // Has to be registered before a GuiMessage is created, since the box asks for its first
        // frame through this command.
        main->GetConsole()->AddCommand("invoke_update", this, 1, NFCMD_HIDDEN);
    }
    // Runs inside the call that shows or changes the box, so the windows are drawn before that
    // call returns.
    bool ConsoleCommand(unsigned, int, char**, bool) override
    {
        ++count;
        m_main->RenderWindows(m_screen);
        return true;
    }
    int count = 0;

private:
    NfMain* m_main;
    GtScreen* m_screen;
};

class GuiMessageTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Built after the base SetUp, because the constructor needs main and its console.
        frames.reset(new Frames(main.get(), &screen));
    }
    std::unique_ptr<Frames> frames;
};

// Each displayed line is an entry of its own in the text box, so this returns the text as it was
// broken into lines.
std::vector<std::string> Lines(GadTextbox* box)
{
    std::vector<std::string> out;
    for (GadListboxEntry* e = box->GetFirstEntry(); e; e = e->GetNextEntry())
        out.push_back(static_cast<GadText*>(e)->GetText());
    return out;
}

} // namespace

TEST_F(GuiMessageTest, ShownAtOnceCentredAndActive)
{
    auto* box = new GuiMessage("Notice", "first line\nsecond line");
    // Creating the box was enough to draw a frame; the test never calls Draw itself.
    EXPECT_EQ(frames->count, 1);
    EXPECT_EQ(main->GetActiveWindow(), box);
    EXPECT_EQ(box->GetOuterSize().x, 324.0f);
    EXPECT_EQ(box->GetOuterSize().y, 187.0f);
    // The box lands at x 158. The height leaves 293 pixels, so y is 146.5, and the half pixel is
    // kept.
    EXPECT_EQ(box->GetPos().x, float((640 - 324) / 2));
    EXPECT_EQ(box->GetPos().y, (480 - 187) * 0.5f);
    EXPECT_EQ(std::string(box->GetCaption()), "Notice");
    EXPECT_EQ(Lines(box->GetTextbox()), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(box->GetTextbox()->GetSize().x, 280.0f);
}

TEST_F(GuiMessageTest, LongTextWrapsToTheBox)
{
    const std::string word = "word ";
    std::string text;
    // 30 words of 5 characters make 150 glyphs or 900 pixels, more than three times the 280 the
    // box offers.
    for (int i = 0; i < 30; ++i)
        text += word;
    auto* box = new GuiMessage("Notice", text.c_str());
    EXPECT_GT(box->GetTextbox()->GetEntryCount(), 1);
    for (GadListboxEntry* e = box->GetTextbox()->GetFirstEntry(); e; e = e->GetNextEntry())
        EXPECT_LE(e->GetSize().x, 280.0f);
}

TEST_F(GuiMessageTest, SetMessageReplacesTheText)
{
    auto* box = new GuiMessage("Progress", "step 1");
    box->SetMessage("step 2");
    EXPECT_EQ(Lines(box->GetTextbox()), (std::vector<std::string>{"step 2"}));
    // One frame for creating the box and one for the new text.
    EXPECT_EQ(frames->count, 2);
    // Deleting the box directly also removes it from the root, so TearDown does not meet it again.
    delete box;
    EXPECT_EQ(main->GetActiveWindow(), nullptr);
}

TEST_F(GuiMessageTest, OkClosesTheBoxAfterTheEventAndTheOlderBoxTakesOver)
{
    auto* older = new GuiMessage("One", "older");
    auto* newer = new GuiMessage("Two", "newer");
    EXPECT_EQ(main->GetFirstTopWindow(), newer);
    EXPECT_EQ(main->GetActiveWindow(), newer);
    // The handle is kept because the pointer must not be used once the box has closed. Looking the
    // handle up then gives null.
    const unsigned handle = newer->GetHandle();
    KeyDown(28);
    EXPECT_NE(main->GetWindow(handle), nullptr) << "pressed, not yet released";
    // The release triggers the button, and the box is gone by the time this call returns.
    KeyUp(28);
    EXPECT_EQ(main->GetWindow(handle), nullptr);
    EXPECT_EQ(main->GetActiveWindow(), older);
    // The box centres itself, so the click is worked out from its client area; 150, 120 falls on
    // the "Ok" button.
    const EkCoord2d ok = older->GetClientScreenPos();
    Click(ok.x + 150, ok.y + 120);
    EXPECT_EQ(main->GetFirstTopWindow(), nullptr);
}
