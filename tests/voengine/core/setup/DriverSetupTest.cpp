// The driver setup: which driver modules are listed, what "system.ini"
// holds after the dialog, what later starts read back, and the small
// owned string the setup is built on.
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/FrameTestKit.h"
#include "platform/sys/Profile.h"
#include "voengine/core/setup/VoSetup.h"
#include "voengine/core/console/VoString.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using frametest::BoxCapture;
using frametest::DialogScript;
using frametest::DriverFolder;

namespace {

// Reads one key back from the file itself rather than from a VoSetup, so a test sees what was
// really written. An absent key comes back as "(missing)", which keeps it apart from a key with an
// empty value.
std::string Ini(const char* section, const char* key)
{
    char value[256];
    pl::GetPrivateProfileString(section, key, "(missing)", value, sizeof value, "system.ini");
    return value;
}

std::string Variable(NfConsole* console, const char* name)
{
    // A std::string must not be built from a null pointer, so an unset variable is turned into the
    // same "(missing)" mark that Ini uses.
    const char* v = console->GetStringVariable(name);
    return v ? v : "(missing)";
}

// Gives each test its own scratch folder with the English texts in it, a record of the message
// boxes shown, and a TestMain whose console and text zone the setup works on. No language is
// loaded here; that is left to the code under test or to the test itself.
class VoDriverSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // The dialog's language list follows the .loc files of the folder: english.loc is what
        // shows up there as "English".
        ASSERT_TRUE(ScratchDir::Write("english.loc", ScratchDir::Read(VO_CONTENT_DIR "/text/english.loc.txt")));
        main.reset(new coretest::TestMain);
    }
    // TestMain goes first, while the scratch folder and the box record still exist. If SetUp
    // stopped early the pointer is null and the reset does nothing.
    void TearDown() override { main.reset(); }

    ScratchDir dir;
    BoxCapture boxes;
    std::unique_ptr<coretest::TestMain> main;
};

} // namespace

TEST_F(VoDriverSetup, TheFirstStartWritesTheWholeTableAndHandsTheChoiceToTheConsole)
{
    // The modules are found in this order, so gttest ends up at the head of the device list.
    DriverFolder drivers({"gtother", "gttest"});
    // The script answers the dialog in place of a user and keeps what was shown in seen. It must
    // be alive when Configure runs.
    DialogScript script("ok");
    VoSetup setup;
    ASSERT_TRUE(setup.Open("system.ini", nullptr));
    EXPECT_TRUE(setup.IsFirstTime());
    ASSERT_TRUE(setup.Configure());
    EXPECT_FALSE(setup.IsFirstTime());

    // The module found last is listed first and is the default.
    ASSERT_EQ(script.seen.size(), 1u);
    const frametest::SeenDialog& shown = script.seen[0];
    // 1000 is the driver list, 1001 the button to the driver's own dialog and 1002 the language
    // list. The entries are the drivers' display names, not their module names.
    EXPECT_EQ(shown.Items(1000), (std::vector<std::string>{"Test Driver", "Other Driver"}));
    EXPECT_EQ(shown.Find(1000)->selection, 0);
    EXPECT_EQ(shown.Items(1002), (std::vector<std::string>{"English"}));
    EXPECT_EQ(shown.caption, "Vorlane Wingbrawl set-up");
    EXPECT_EQ(shown.Find(1001)->text, "Settings...");
    EXPECT_EQ(shown.Find(1)->text, "OK");

    EXPECT_EQ(Ini("setup", "first_time"), "no");
    EXPECT_EQ(Ini("setup", "current_language"), "English");
    // The file stores the display name, while the console variable "device" checked further down
    // gets the module name "gttest".
    EXPECT_EQ(Ini("setup", "current_device"), "Test Driver");
    // Cards and modes are listed newest first: Card B, and its 640 x 480.
    EXPECT_EQ(Ini("Test Driver", "device_card"), "Card B");
    // Modes are kept in one section per driver and card, named "<driver>.<card>", so each card
    // remembers its own.
    EXPECT_EQ(Ini("Test Driver.Card B", "screen_width"), "640");
    EXPECT_EQ(Ini("Test Driver.Card B", "screen_height"), "480");
    EXPECT_EQ(Ini("Test Driver.Card B", "screen_depth"), "16");
    // Card A is not the current card, yet its mode is written as well: the save covers every card
    // of a loaded driver.
    EXPECT_EQ(Ini("Test Driver.Card A", "screen_depth"), "32") << "the first 640 x 480 of the list";
    // Cards are loaded for a driver when it becomes current, and this one never did, so there is
    // nothing to save for it.
    EXPECT_EQ(Ini("Other Driver", "device_card"), "(missing)") << "never loaded";

    NfConsole* console = main->GetConsole();
    EXPECT_EQ(Variable(console, "device"), "gttest");
    EXPECT_EQ(Variable(console, "device_card"), "Card B");
    EXPECT_EQ(console->GetValueVariable("ingame_screen_width"), 640);
    EXPECT_EQ(console->GetValueVariable("ingame_screen_height"), 480);
    EXPECT_EQ(console->GetValueVariable("ingame_screen_depth"), 16);
    EXPECT_EQ(Variable(console, "language"), "English");
    // The fixture loads no texts, so this one can be found only because the chosen language was
    // loaded into the zone on the way.
    EXPECT_STREQ(main->GetZone().GetText(286), "OK");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(VoDriverSetup, LaterStartsTakeTheStoredModeOrTheCardsFirst)
{
    DriverFolder drivers({"gttest"});
    // Card A offers 1024x768x32 first, then 640x480 at 32 and at 16 bits, and 800x600 at 16. A
    // stored mode must match in width, height and depth; a stored depth of 0 matches the first
    // mode of that size, and without a match the head of the list is taken.
    const struct {
        const char* stored[3];
        unsigned expected[3];
    } cases[] = {
        {{"640", "480", "16"}, {640, 480, 16}},
        {{"640", "480", "0"}, {640, 480, 32}},   // depth 0: the first of that size
        {{"1280", "1024", "32"}, {1024, 768, 32}}, // not offered: the first mode
        {{"800", "600", "32"}, {1024, 768, 32}},   // offered only at 16 bits
    };
    for (const auto& c : cases) {
        // Each round writes the whole state again and opens a fresh VoSetup, so no row depends on
        // the one before it.
        ASSERT_TRUE(pl::WritePrivateProfileString("setup", "current_device", "Test Driver", "system.ini"));
        ASSERT_TRUE(pl::WritePrivateProfileString("setup", "first_time", "no", "system.ini"));
        ASSERT_TRUE(pl::WritePrivateProfileString("Test Driver", "device_card", "Card A", "system.ini"));
        ASSERT_TRUE(pl::WritePrivateProfileString("Test Driver.Card A", "screen_width", c.stored[0], "system.ini"));
        ASSERT_TRUE(pl::WritePrivateProfileString("Test Driver.Card A", "screen_height", c.stored[1], "system.ini"));
        ASSERT_TRUE(pl::WritePrivateProfileString("Test Driver.Card A", "screen_depth", c.stored[2], "system.ini"));
        VoSetup setup;
        ASSERT_TRUE(setup.Open("system.ini", nullptr));
        EXPECT_FALSE(setup.IsFirstTime());
        VoDevice* device = setup.GetCurDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->GetCurCard(), nullptr);
        EXPECT_STREQ(device->GetCurCard()->GetName(), "Card A");
        VoResolution mode;
        ASSERT_TRUE(device->GetCurCard()->GetCurResolution(mode));
        EXPECT_EQ(mode.width, c.expected[0]) << c.stored[0] << "x" << c.stored[1] << "x" << c.stored[2];
        EXPECT_EQ(mode.height, c.expected[1]);
        EXPECT_EQ(mode.depth, c.expected[2]);
    }
}

TEST_F(VoDriverSetup, ModulesThatAreNoDriversForPlayersAreNeverListed)
{
    // Left out are gtold, gtnoname and the two modules whose names end in _Profile and _debug.
    // gtbroken stays in: a driver is listed even if its cards cannot be opened, and the three that
    // remain appear in the reverse of the order found.
    DriverFolder drivers({"gtbroken", "gtnoname", "gtold", "gtother", "gttest", "gttest_Profile", "gttest_debug"});
    DialogScript script("ok");
    VoSetup setup;
    ASSERT_TRUE(setup.Open("system.ini", nullptr));
    ASSERT_TRUE(setup.Configure());
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].Items(1000), (std::vector<std::string>{"Test Driver", "Other Driver", "Broken Driver"}));
}

TEST_F(VoDriverSetup, TheNullDriverIsListedButNeverTheDefault)
{
    // Found last, so listed first; a new player still gets a driver that
    // shows something.
    DriverFolder drivers({"gtbroken"});
    // The link gives the null driver a module name that the folder search accepts and that comes
    // after gtbroken.
    ASSERT_EQ(symlink(VO_NULL_DRIVER, (drivers.Path() + "/gtnull.so").c_str()), 0);
    VoSetup setup;
    ASSERT_TRUE(setup.Open("system.ini", nullptr));
    ASSERT_NE(setup.GetDevices().head, nullptr);
    EXPECT_STREQ(setup.GetDevices().head->GetFileName(), "gtnull.so");
    ASSERT_NE(setup.GetCurDevice(), nullptr);
    // The list's head is passed over for the default, even though the only other driver here has
    // no card that opens.
    EXPECT_STREQ(setup.GetCurDevice()->GetFileName(), "gtbroken.so");
    // Chosen by name, it is the one.
    ASSERT_TRUE(setup.SetCurDevice("Null"));
    EXPECT_STREQ(setup.GetCurDevice()->GetFileName(), "gtnull.so");
}

TEST_F(VoDriverSetup, WithoutADriverOpeningFailsWithTheErrorBox)
{
    // Both modules are refused, so the device list stays empty, and that is what makes Open fail.
    DriverFolder drivers({"gtold", "gtnoname"});
    VoSetup setup;
    EXPECT_FALSE(setup.Open("system.ini", nullptr));
    EXPECT_FALSE(setup.IsOpen());
    // On a setup that is not open Configure gives up before any dialog, and it adds no box of its
    // own: the list below holds just the one from Open.
    EXPECT_FALSE(setup.Configure());
    // Before a language is loaded the box says so with the missing-text mark.
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Error: ---------"}));
    // With the texts in the zone the same failure now names its reason. The second Open also shows
    // that a failed one can be tried again.
    ASSERT_TRUE(main->GetZone().Load("english.loc"));
    EXPECT_FALSE(setup.Open("system.ini", nullptr));
    EXPECT_EQ(boxes.texts.back(), "Error: No render driver was found.");
}

TEST_F(VoDriverSetup, TheDriverDialogChangesTheModeAtOnceAndCancelWritesNothing)
{
    DriverFolder drivers({"gttest"});
    {
        // This first run fills system.ini with the defaults. Its script and setup end with the
        // block, so the second run starts from the file alone.
        DialogScript first("ok");
        VoSetup setup;
        ASSERT_TRUE(setup.Open("system.ini", nullptr));
        ASSERT_TRUE(setup.Configure());
    }
    const std::string before = ScratchDir::Read("system.ini");
    ASSERT_FALSE(before.empty());

    // The click opens the driver's own dialog, "select 1002 1" takes its second mode, "ok" closes
    // it, and "cancel" then answers the main dialog behind it.
    DialogScript script("click 1001; select 1002 1; ok; cancel");
    VoSetup setup;
    ASSERT_TRUE(setup.Open("system.ini", nullptr));
    EXPECT_FALSE(setup.Configure());
    // The whole text of the file is compared, so a cancel may not even rewrite a key with another
    // value.
    EXPECT_EQ(ScratchDir::Read("system.ini"), before);

    ASSERT_EQ(script.seen.size(), 2u);
    // seen is in order of appearance: 0 is the main dialog, 1 the driver's own.
    const frametest::SeenDialog& settings = script.seen[1];
    EXPECT_EQ(settings.caption, "Test Driver settings");
    EXPECT_EQ(settings.Items(1008), (std::vector<std::string>{"Card B", "Card A"}));
    // The numbers belong to each dialog: 1002 is the mode list here but the language list in the
    // main one. Index 1 is therefore 320x240.
    EXPECT_EQ(settings.Items(1002), (std::vector<std::string>{"640x480 16bpp", "320x240 16bpp"}));
    EXPECT_EQ(settings.Find(1002)->selection, 0);
    EXPECT_EQ(settings.Find(1004)->text, "Display mode:");
    VoResolution mode;
    ASSERT_TRUE(setup.GetCurDevice()->GetCurCard()->GetCurResolution(mode));
    EXPECT_EQ(mode.width, 320u) << "the mode chosen in the driver dialog is current in memory";
}

TEST_F(VoDriverSetup, ALanguageNameLongerThanFifteenCharactersIsStoredWholeAndReadBackCut)
{
    DriverFolder drivers({"gttest"});
    // One text is enough for a language file; the file's name supplies the entry in the dialog.
    ASSERT_TRUE(ScratchDir::Write("transylvanianish.loc", "286 \"Ok\"\n"));
    {
        DialogScript script("choose 1002 Transylvanianish; ok");
        VoSetup setup;
        ASSERT_TRUE(setup.Open("system.ini", nullptr));
        ASSERT_TRUE(setup.Configure());
    }
    EXPECT_EQ(Ini("setup", "current_language"), "Transylvanianish");
    VoSetup again;
    ASSERT_TRUE(again.Open("system.ini", nullptr));
    // The name has 16 letters. The file keeps them all, but reading it back keeps the first 15 and
    // drops the final "h".
    EXPECT_STREQ(again.GetCurLanguage(), "Transylvanianis");
}

TEST_F(VoDriverSetup, ASaveThatCannotBeWrittenReportsFailure)
{
    DriverFolder drivers({"gttest"});
    // A folder in the place of the file cannot be opened for writing, whatever rights the user
    // running the tests has. Opening the setup still works, as it only needs to read.
    ASSERT_EQ(mkdir((dir.Path() + "/system.ini").c_str(), 0777), 0);
    DialogScript script("ok");
    VoSetup setup;
    ASSERT_TRUE(setup.Open("system.ini", nullptr));
    EXPECT_FALSE(setup.SaveSettings());
    // Configure returns the answer to the dialog, not the outcome of the save; a caller that must
    // know about the latter has to ask SaveSettings.
    EXPECT_TRUE(setup.Configure()) << "the dialog was answered with OK";
}

TEST_F(VoDriverSetup, ADriverWhoseCardsCannotBeOpenedHasNone)
{
    DriverFolder drivers({"gtbroken"});
    VoSetup setup;
    ASSERT_TRUE(setup.Open("system.ini", nullptr));
    ASSERT_NE(setup.GetCurDevice(), nullptr);
    // Such a driver is still the current one and raises no box, so callers must be ready for a
    // device whose GetCurCard is null.
    EXPECT_EQ(setup.GetCurDevice()->GetCards().count, 0);
    EXPECT_EQ(setup.GetCurDevice()->GetCurCard(), nullptr);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(VoDriverSetup, ChoosingAnotherDriverMakesItCurrentAndLoadsItsCards)
{
    DriverFolder drivers({"gtother", "gttest"});
    // "choose" picks an entry by its text, where "select" takes its index.
    DialogScript script("choose 1000 Other Driver; ok");
    VoSetup setup;
    ASSERT_TRUE(setup.Open("system.ini", nullptr));
    ASSERT_TRUE(setup.Configure());
    EXPECT_STREQ(setup.GetCurDeviceName(), "Other Driver");
    // The first-start test finds this key missing; it appears here because the choice made the
    // driver current and so loaded its cards.
    EXPECT_EQ(Ini("Other Driver", "device_card"), "Only Card");
    EXPECT_EQ(Variable(main->GetConsole(), "device"), "gtother");
    // SetCurDevice looks for the display name and answers false when no listed driver has it.
    EXPECT_FALSE(setup.SetCurDevice("No Such Driver"));
    EXPECT_TRUE(setup.SetCurDevice("Test Driver"));
    EXPECT_STREQ(setup.GetCurDevice()->GetName(), "Test Driver");
}

TEST(VoStringTest, OperationsOnOwnedAndPlainTexts)
{
    // The capacity counts the closing NUL, so 8 leaves room for seven characters.
    VoString s(8);
    EXPECT_EQ(s.GetCapacity(), 8u);
    EXPECT_STREQ(s.GetString(), "");
    // The full result would be "abcdef-12345"; the first seven characters fit.
    s.Format("%s-%d", "abcdef", 12345);
    EXPECT_STREQ(s.GetString(), "abcdef-") << "cut to the capacity";
    s.Empty();
    s.Append("abc");
    s.Append("defghij");
    EXPECT_STREQ(s.GetString(), "abcdefg") << "appending never runs past the buffer";
    // Unlike Format and Append, an assignment takes a new buffer of the size needed: 18 characters
    // and the NUL make 19.
    s = "a much longer text";
    EXPECT_STREQ(s.GetString(), "a much longer text");
    EXPECT_EQ(s.GetCapacity(), 19u);
    EXPECT_TRUE(s == "a much longer text");
    EXPECT_TRUE(s != "A much longer text");
    // True means equal here, the opposite of the zero that strcmp returns for equal texts.
    EXPECT_TRUE(s.CompareNoCase("A MUCH LONGER TEXT"));
    // Find returns the rest of the text from the first match on, not an index.
    EXPECT_STREQ(s.Find('l'), "longer text");
    EXPECT_STREQ(s.Find("text"), "text");
    // The text is cut at the first match and the match goes with it. Without a match the result is
    // false.
    EXPECT_TRUE(s.TruncateBy(' '));
    EXPECT_STREQ(s.GetString(), "a");
    EXPECT_FALSE(s.TruncateBy('x'));
    s = "gthal.so";
    EXPECT_TRUE(s.TruncateBy("."));
    EXPECT_STREQ(s.GetString(), "gthal");
    s = "42.5";
    EXPECT_EQ(s.ConvertToInt(), 42);
    EXPECT_FLOAT_EQ(s.ConvertToFloat(), 42.5f);
    // Assigning null gives the buffer up: the text is then a null pointer, not "", and the
    // capacity is 0.
    s = nullptr;
    EXPECT_EQ(s.GetString(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0u);

    // Null texts are accepted everywhere.
    EXPECT_EQ(VoString::Length(nullptr), 0u);
    EXPECT_EQ(VoString::Find(nullptr, 'a'), nullptr);
    EXPECT_FALSE(VoString::CompareNoCase(nullptr, "a"));
    EXPECT_FALSE(VoString::Compare("a", nullptr));
    EXPECT_TRUE(VoString::Compare("a", "a"));
    EXPECT_FALSE(VoString::Compare("a", "A"));
    EXPECT_EQ(VoString::ConvertToInt(nullptr), 0);
    // The cast picks the overload that works on a plain writable text.
    EXPECT_FALSE(VoString::TruncateBy(static_cast<char*>(nullptr), 'a'));
    VoString empty;
    // A string without a buffer compares equal both to null and to an empty text.
    EXPECT_TRUE(empty == nullptr);
    EXPECT_TRUE(empty == "");
    // Neither call makes a buffer for a string that has none: Append reports it by returning null,
    // and only an assignment gives the string room.
    empty.Format("%d", 1);
    EXPECT_EQ(empty.Append("x"), nullptr);
}
