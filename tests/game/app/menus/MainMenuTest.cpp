// The main menu on a bare framework: which mask value chooses which item
// and what each item does, the two key shortcuts, the console lines its
// showing runs (the screen mode first when it is not 640 x 480) and a
// missing mask.
#include "app/menus/MainMenu.h"
#include "app/multiplayer/MmMultiplayer.h"
#include "app/options/MmOptions.h"
#include "app/pilots/MmLogin.h"
#include "app/pilots/MmPilotRoster.h"

#include "platform/ScratchDir.h"
#include "platform/input/KeyCodes.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The console commands the menu runs, recorded as lines instead of run.
class MenuCommandLog : public NfConsoleCallback {
public:
    // A name's place in this list is the id its command is registered with, and ConsoleCommand
    // uses that id to find the name again.
    static constexpr const char* kNames[] = {"screen",    "shutdown", "cd_play", "time_scale",
                                             "briefing",  "paintroom", "edithouse", "creds"};

    // Removes each command before adding its own under the same name, so the line reaches this
    // recorder and neither a screen change nor a shutdown really happens.
    explicit MenuCommandLog(NfConsole* console) : m_console(console)
    {
        for (unsigned i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
            console->DelCommand(kNames[i]);
            console->AddCommand(kNames[i], this, i, NFCMD_PLAIN);
        }
    }
    // Takes the commands out again, so that the console keeps no pointer to a recorder that is
    // gone.
    ~MenuCommandLog() override
    {
        for (const char* name : kNames)
            m_console->DelCommand(name);
    }
    // Rebuilds the line from the name and the arguments. argv holds the arguments alone, so
    // "cd_play 2" comes in with an argc of 1 and is recorded as it was written.
    bool ConsoleCommand(unsigned id, int argc, char** argv, bool) override
    {
        std::string line = kNames[id];
        for (int i = 0; i < argc; ++i)
            line += std::string(" ") + argv[i];
        lines.push_back(line);
        return true;
    }

    std::vector<std::string> lines;

private:
    NfConsole* m_console;
};

// The window an item opens; kNone when it runs a console line instead.
enum class Opens { kNone, kLogin, kMultiplayer, kRoster, kOptions, kOther };

// Sorts a window by its real class. No window at all counts as kNone, which is what an item that
// runs a console line should leave behind.
Opens KindOf(VoWindow* w)
{
    if (!w)
        return Opens::kNone;
    if (dynamic_cast<MmLogin*>(w))
        return Opens::kLogin;
    if (dynamic_cast<MmMultiplayer*>(w))
        return Opens::kMultiplayer;
    if (dynamic_cast<MmPilotRoster*>(w))
        return Opens::kRoster;
    if (dynamic_cast<MmOptions*>(w))
        return Opens::kOptions;
    return Opens::kOther;
}

// Eight vertical bands of 80 pixels, band v of mask value v.
std::string BandedMask()
{
    // Starts with zeros and then writes x / 80 into each row, so x from 0 to 79 stays 0, 80 to 159
    // becomes 1, and 560 to 639 becomes 7.
    std::string mask(HotArea::kMaskBytes, '\0');
    for (int y = 0; y < HotArea::kMaskHeight; ++y)
        for (int x = 0; x < HotArea::kMaskWidth; ++x)
            mask[size_t(y * HotArea::kMaskWidth + x)] = char(x / 80);
    return mask;
}

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.Ok());
        // The game program's own variable, which the menu clears.
        console()->AddVariable("ingame", NFVAR_BOOLEAN, nullptr, 0);
        // Starts at the size for which a menu being shown runs no "screen" line. The test of the
        // modes sets its own sizes.
        console()->Execute("set screen_width 640");
        console()->Execute("set screen_height 480");
    }
    NfConsole* console() { return main.GetConsole(); }
    void Send(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        menu->Input(&e);
    }
    // Sends a movement first so that the areas see the pointer come in, then the press and the
    // release, as a real click would arrive.
    void ClickAt(float x, float y)
    {
        main.SetMousePos(x, y);
        Send(INPUT_MOUSE_X, 0);
        Send(INPUT_MOUSE_DOWN, 0);
        Send(INPUT_MOUSE_UP, 0);
    }
    // What the window the menu left active is, which then goes.
    Opens TakeActive()
    {
        // The window is classified before all windows are closed, and w is not used after that.
        VoWindow* w = main.GetActiveWindow();
        const Opens kind = KindOf(w);
        main.CloseAllWindows();
        return kind;
    }
    void Make()
    {
        // Making a menu shows it, which runs console lines and opens the login. The lines are
        // cleared here, but the login stays active until the test calls TakeActive. The new menu
        // is made before reset deletes the old one.
        menu.reset(new MainMenu(&main));
        commands.lines.clear();
    }

    // The order matters: the recorder needs the console of main, and the menu needs both. They are
    // destroyed in reverse, so the menu goes first and the folder last.
    ScratchDir root;
    NfMain main{VoAssembly::MakeLayers()};
    MenuCommandLog commands{main.GetConsole()};
    std::unique_ptr<MainMenu> menu;
};

} // namespace

TEST_F(MainMenuTest, EachMaskValueChoosesItsItem)
{
    // The mask has to be in place before Make, since the menu reads it while it is being made.
    ASSERT_TRUE(ScratchDir::Write("Graphics/Frontend/MainMenu/mainmenu_mask.raw", BandedMask()));
    const struct {
        int maskValue;
        Opens opens;
        const char* command;  // the line it runs, for the items that run one
        bool hides;
    } cases[] = {
        {0, Opens::kRoster, nullptr, false},     {1, Opens::kNone, "edithouse", false},
        {2, Opens::kNone, "briefing", true},  {3, Opens::kMultiplayer, nullptr, false},
        {4, Opens::kOptions, nullptr, false},    {5, Opens::kNone, "paintroom", false},
        {6, Opens::kLogin, nullptr, false},      {7, Opens::kNone, "creds", false},
    };
    for (const auto& c : cases) {
        Make();
        ASSERT_TRUE(menu->HasMask());
        TakeActive();  // the login the menu opens as it is made
        // Clicks the middle of the band: value 3 gives x = 3 * 80 + 40 = 280, halfway down the
        // picture.
        ClickAt(float(c.maskValue * 80 + 40), 240.0f);
        EXPECT_EQ(TakeActive(), c.opens) << "mask value " << c.maskValue;
        // A null command stands for an empty list, so an item that opens a window must run no line
        // at all.
        EXPECT_EQ(commands.lines, c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{})
            << "mask value " << c.maskValue;
        EXPECT_EQ(menu->IsShown(), !c.hides) << "mask value " << c.maskValue;
    }
    // Outside the eight values nothing is chosen.
    std::string wide = BandedMask();
    // Turns the last band into value 8, one past the values that have an item. The click at x =
    // 600 lies in that band, as 600 / 80 is 7.
    for (size_t i = 0; i < wide.size(); ++i)
        if (wide[i] == 7)
            wide[i] = 8;
    ASSERT_TRUE(ScratchDir::Write("Graphics/Frontend/MainMenu/mainmenu_mask.raw", wide));
    Make();
    TakeActive();
    ClickAt(600.0f, 240.0f);
    EXPECT_EQ(TakeActive(), Opens::kNone);
    EXPECT_TRUE(commands.lines.empty());
}

TEST_F(MainMenuTest, EscapeLogsOutAndMOpensTheCampaignWithoutAMask)
{
    Make();
    EXPECT_FALSE(menu->HasMask());
    std::string said;
    // Joins the whole history, so the message is found wherever it stands among the other lines,
    // and a failure prints all that was said.
    for (int i = 0; i < NfConsole::kHistoryLines; ++i)
        said += std::string(console()->GetHistoryLine(i)) + "\n";
    EXPECT_NE(said.find("MainMenu: Graphics\\Frontend\\MainMenu\\mainmenu_mask.raw is missing"), std::string::npos)
        << said;
    // Closes the login opened by the making of the menu, which would otherwise look like the
    // result of the click.
    TakeActive();
    // A click hits nothing without the mask.
    ClickAt(40.0f, 240.0f);
    EXPECT_EQ(TakeActive(), Opens::kNone);
    EXPECT_TRUE(commands.lines.empty());

    Send(INPUT_KEY_DOWN, pl::key::Escape);
    Send(INPUT_KEY_UP, pl::key::Escape);
    EXPECT_EQ(TakeActive(), Opens::kLogin);
    EXPECT_TRUE(commands.lines.empty());
    // Logging out opens the login over the menu, which stays shown. The M key below hides it, as
    // the campaign item of the mask does.
    EXPECT_TRUE(menu->IsShown());

    Send(INPUT_KEY_DOWN, pl::key::M);
    Send(INPUT_KEY_UP, pl::key::M);
    EXPECT_EQ(TakeActive(), Opens::kNone);
    EXPECT_EQ(commands.lines, std::vector<std::string>{"briefing"});
    EXPECT_FALSE(menu->IsShown());

    // Other keys choose nothing.
    commands.lines.clear();
    // M has hidden the menu, so it is shown again before the other keys are tried. Showing runs
    // its own console lines, and these are cleared before the keys are sent.
    menu->Show(true);
    commands.lines.clear();
    for (int key : {pl::key::Space, pl::key::Enter, pl::key::C, pl::key::P})
        Send(INPUT_KEY_DOWN, key);
    EXPECT_EQ(TakeActive(), Opens::kNone);
    EXPECT_TRUE(commands.lines.empty());
}

TEST_F(MainMenuTest, ShowingSwitchesToSixFortyByFourEightyFirstOnlyWhenTheModeDiffers)
{
    const struct {
        int width, height;
        bool switches;
    } cases[] = {{640, 480, false}, {800, 600, true}, {640, 600, true}, {800, 480, true}, {1920, 1080, true}};
    // The cases with 640 x 600 and 800 x 480 have one side right and the other wrong, so a check
    // of width or height alone would fail.
    for (const auto& c : cases) {
        console()->Execute("set screen_width %d", c.width);
        console()->Execute("set screen_height %d", c.height);
        // Set to true before each menu, so that the 0 read below must come from the showing.
        console()->Execute("set ingame true");
        commands.lines.clear();
        // Made directly and not through Make, which would clear the lines that this test wants to
        // see.
        MainMenu shown(&main);
        std::vector<std::string> expected = {"shutdown", "cd_play 2", "time_scale 1"};
        // The screen line goes to the front, because the mode has to change before the other three
        // lines run.
        if (c.switches)
            expected.insert(expected.begin(), "screen 640 480 0");
        EXPECT_EQ(commands.lines, expected) << c.width << " x " << c.height;
        EXPECT_EQ(console()->GetValueVariable("ingame"), 0) << c.width << " x " << c.height;
        EXPECT_TRUE(shown.IsShown());
        // Closes the login that this menu opened, so the next case starts without a window.
        TakeActive();
    }
}
