// The history page and the weapon window: pictures and texts found by file
// name, underscores shown as blanks, texts of bounded size, and the console
// lines the screens build from names.
#include "ScreenFixture.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/screens/GuiChooseModel.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiPlaneHistory.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiWeaponInfo.h"

namespace {

using screentest::ScreenTest;
using Strings = std::vector<std::string>;

// The first line of a text box.
std::string FirstLine(GadTextbox* box)
{
    // The cast gives null for an entry that is not text, and also for the null of an empty box, so
    // both come out as an empty string.
    auto* text = dynamic_cast<GadText*>(box->GetFirstEntry());
    return text && text->GetText() ? text->GetText() : "";
}

class GuiInfoTextsTest : public ScreenTest {
protected:
    // Counts the console lines that contain the given text. The console keeps earlier lines, so a
    // caller that wants only new ones must compare two counts.
    int Lines(const std::string& holding)
    {
        int count = 0;
        for (const std::string& line : coretest::ConsoleLines(main->GetConsole()))
            count += line.find(holding) != std::string::npos;
        return count;
    }
};

TEST_F(GuiInfoTextsTest, TheHistoryPageShowsThePictureAndTextOfTheSelectedAircraft)
{
    auto* screen = new GuiChooseModel;
    screen->AddAircraft("AcFw190");
    screen->AddAircraft("AcBf109");
    GuiPlaneHistory* history = screen->GetHistoryPage();
    // Adding aircraft does not fill the page; this text stands there until one is selected.
    EXPECT_EQ(FirstLine(history->GetTextbox()), "Nada");
    screen->SelectAircraft();
    EXPECT_EQ(FirstLine(history->GetTextbox()), "Focke-Wulf Fw 190");
    ASSERT_NE(history->GetPicture()->GetImage(), nullptr);
    // The picture is known by the bare type name, without folder or extension.
    EXPECT_EQ(std::string(history->GetPicture()->GetImage()), "AcFw190");
    EXPECT_NE(history->GetPicture()->GetTexture(), nullptr);
    // An aircraft without picture or text keeps the text shown before.
    history->ShowAircraft("Graphics\\Models\\Nothing\\Nothing.ekf");
    EXPECT_EQ(FirstLine(history->GetTextbox()), "Focke-Wulf Fw 190");
    // Unlike the text, the picture does not stay: its texture is gone once the new aircraft has
    // none.
    EXPECT_EQ(history->GetPicture()->GetTexture(), nullptr);
    history->ShowAircraft(nullptr);
    EXPECT_EQ(FirstLine(history->GetTextbox()), "Focke-Wulf Fw 190");
}

TEST_F(GuiInfoTextsTest, WeaponsAreListedWithBlanksAndTheirTextsFoundByFileName)
{
    auto* window = new GuiWeaponInfo;
    // The rows show blanks where the file names have underscores: machine_gun is listed as
    // "machine gun".
    EXPECT_EQ(Texts(window->GetList()), (Strings{"bombs", "cannon 20mm", "machine gun", "rockets"}));
    EXPECT_EQ(SelectedFile(window->GetList()), "bombs.gti") << "the first is shown at once";
    EXPECT_EQ(FirstLine(window->GetTextbox()), "Bombs");
    // The row is found by its shown text, with the blank, while the picture below must still get
    // the name with the underscore. Mixing up the two forms would find no file.
    ASSERT_TRUE(window->GetList()->SelectFileByText("machine gun"));
    EXPECT_EQ(FirstLine(window->GetTextbox()), "Machine gun");
    EXPECT_EQ(std::string(window->GetPicture()->GetImage()), "machine_gun");
    EXPECT_NE(window->GetPicture()->GetTexture(), nullptr);
    Release(window, window->GetCloseButton());
    EXPECT_FALSE(window->IsAlive());
}

TEST_F(GuiInfoTextsTest, TextsAreReadWholeUpToTheCapAndCutBeyondWithOneLine)
{
    // The sizes lie on both sides of this limit: exactly cap bytes are shown whole without a
    // report, and cap + 1 loses one byte and is reported.
    const long cap = GuiScreenText::kMaxTextBytes;
    struct Case {
        long size;
        long shown;
        bool reported;
    } cases[] = {{0, 0, false}, {10, 10, false}, {cap, cap, false}, {cap + 1, cap, true}, {cap * 4, cap, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ScratchDir::Write("texts/t.txt", std::string(size_t(c.size), 'x')));
        // Two of the cases report the same words, so the count before the read is taken off to
        // leave this read's own line.
        const int before = Lines("the rest is not shown");
        // The old content must be replaced, not added to: an empty file has to give length 0, not
        // 3.
        std::string text = "old";
        ASSERT_TRUE(GuiScreenText::ReadText("texts\\t.txt", &text));
        EXPECT_EQ(long(text.size()), c.shown) << c.size;
        EXPECT_EQ(Lines("the rest is not shown") - before, c.reported ? 1 : 0) << c.size;
    }
    std::string text = "kept";
    // A file that cannot be read returns false and leaves the caller's string as it was.
    EXPECT_FALSE(GuiScreenText::ReadText("texts\\none.txt", &text));
    EXPECT_EQ(text, "kept");
}

// Quoting makes blanks, semicolons and backslashes harmless, so those names pass unchanged. A
// quote mark would end the quoting and a control character such as a line end could split the
// line, so names with them are refused and run nothing.
TEST_F(GuiInfoTextsTest, NamesReachTheConsoleQuotedAsOneArgumentOrNotAtAll)
{
    struct Case {
        const char* value;
        const char* line; // null: refused
    } cases[] = {
        {"AcHurricane", "sets playertype AcHurricane"},
        {"Racing Blue", "sets playertype Racing Blue"},
        {"a;quit", "sets playertype a;quit"},
        {"x quit", "sets playertype x quit"},
        {"back\\slash", "sets playertype back\\slash"},
        {"say \"hi\"", nullptr},
        {"it's", nullptr},
        {"line\nquit", nullptr},
        {"tab\t", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuiScreenText::RunSets("playertype", c.value), c.line != nullptr) << c.value;
        // Copied before Take, so the check does not depend on what Take does to the recorder.
        const std::vector<int> arguments = recorder->arguments;
        const Strings lines = recorder->Take();
        if (c.line) {
            EXPECT_EQ(lines, (Strings{c.line}));
            // The two arguments are the variable and its value. Without quotes "Racing Blue" would
            // count as two values and make three.
            EXPECT_EQ(arguments, (std::vector<int>{2})) << "one value, whole: " << c.value;
        } else {
            EXPECT_TRUE(lines.empty()) << c.value;
        }
    }
}

} // namespace

namespace {

// Each top-level screen: its layout name (a layout file of that name can
// move it), caption entry and client size.
TEST_F(GuiInfoTextsTest, TopLevelScreensCarryTheirLayoutNamesCaptionsAndSizes)
{
    // The table makes all three windows before the first check, in the order written, so they
    // stand on the desk together and GuiMultiplayer is the newest.
    struct Case {
        VoWindow* window;
        const char* layout;
        const char* caption;
        float w, h;
    } cases[] = {
        {new GuiChooseModel, "GuiChooseModel", "Choose your aircraft", 562, 320},
        {new GuiWeaponInfo, "GuiWeaponInfo", "Weapon information", 482, 310},
        {new GuiMultiplayer, "GuiMultiplayer", "Aircraft set-up", 450, 295},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.window->GetLayoutName(), c.layout);
        ASSERT_NE(c.window->GetCaption(), nullptr);
        EXPECT_STREQ(c.window->GetCaption(), c.caption);
        EXPECT_EQ(c.window->GetSize().x, c.w) << c.layout;
        EXPECT_EQ(c.window->GetSize().y, c.h) << c.layout;
        EXPECT_EQ(c.window->GetParentWin(), nullptr) << "top-level";
    }
    EXPECT_TRUE(cases[2].window->IsActive()) << "the newest is the active window";
}

} // namespace
