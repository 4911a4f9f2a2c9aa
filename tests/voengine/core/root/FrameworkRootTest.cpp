// The framework root: the package list, Write's limit, the cheat words and
// what its destructor leaves behind.
#include "voengine/core/CoreTestKit.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpWriter.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/VoCheat.h"
#include "voengine/core/files/VoChunk.h"

#include <gtest/gtest.h>

#include <memory>

using coretest::ConsoleLines;
using coretest::ConsoleShows;
using coretest::TestMain;

namespace {

// A package holding one file "which.txt" that names the package.
void MakePackage(const std::string& name)
{
    // The content equals the package's own name, so reading the file tells which package answered.
    // A failed ASSERT leaves just this helper, not the calling test.
    KpWriter writer;
    ASSERT_TRUE(writer.AddFile("which.txt", name.data(), name.size(), KpEncoding::Store));
    ASSERT_TRUE(writer.Write(name.c_str()));
}

// Asks for the one file name that the test packages share, so the answer names the package
// searched first. An empty string means that no package offered it.
std::string Which(TestMain& main)
{
    KpFile file("which.txt", main.GetPackageList(), KPFILE_PACKAGES);
    if (!file.IsValid())
        return "";
    // Filled with zeros and read one short of its size, so the text is always terminated.
    char text[64] = {};
    file.Read(text, 1, sizeof text - 1);
    return text;
}

class VoFrameworkRoot : public ::testing::Test {
protected:
    // Packages and lists must be written here before a TestMain is made, because its constructor
    // already reads them.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    ScratchDir dir;
};

} // namespace

TEST_F(VoFrameworkRoot, ThereIsOneRootWhileItLives)
{
    // The checks before and after the inner block show that the constructor sets the global
    // pointer and the destructor clears it, which lets the tests make one root after another.
    EXPECT_EQ(NfMain::Get(), nullptr);
    {
        TestMain main;
        EXPECT_EQ(NfMain::Get(), &main);
        EXPECT_NE(main.GetConsole(), nullptr);
        EXPECT_NE(main.GetCheat(), nullptr);
        EXPECT_NE(main.GetRenderHeap(), nullptr);
        EXPECT_NE(main.GetTimer(), nullptr);
        EXPECT_EQ(main.GetServer(), nullptr) << "made when the framework opens";
        EXPECT_EQ(main.GetScreen(), nullptr);
    }
    EXPECT_EQ(NfMain::Get(), nullptr);
}

TEST_F(VoFrameworkRoot, WriteTakes1023CharactersAndRefusesMore)
{
    TestMain main;
    // The newline counts: 1022 letters and the line end make 1023, the longest text accepted. The
    // 1024 letters further down are one too many, and the error line appears in their place.
    main.Write("%s\n", std::string(1022, 'a').c_str());
    EXPECT_EQ(ConsoleLines(main.GetConsole()).back(), std::string(1022, 'a'));
    main.Write("%s", std::string(1024, 'b').c_str());
    EXPECT_EQ(ConsoleLines(main.GetConsole()).back(), "NfMain::Write - Error, too long string.");
    // Percent signs inside an argument are printed as they stand. The finished text must not be
    // used as a format a second time.
    main.Write("%s", "%s%n%x from a user\n");
    EXPECT_EQ(ConsoleLines(main.GetConsole()).back(), "%s%n%x from a user");
}

TEST_F(VoFrameworkRoot, ThePackageListIsReadWithoutBlanksAndTheLastPackageIsSearchedFirst)
{
    MakePackage("first.kp");
    MakePackage("second.kp");
    MakePackage("third.kp");
    MakePackage("named.kp");
    ASSERT_TRUE(ScratchDir::Write("Packlist.ini", " fi rst . kp \r\n"
                                                  "; a comment\n"
                                                  "\n"
                                                  "@pack\n"
                                                  "second.kp\n"));
    // The constructor reads the list. Blanks are dropped even inside a name, so the first line
    // becomes first.kp, while @pack adds nothing yet. second.kp comes last and is therefore
    // searched first.
    TestMain main;
    EXPECT_EQ(Which(main), "second.kp");
    // While it is constructed there is no console to print to, and no
    // console variable to name a package.
    EXPECT_FALSE(ConsoleShows(main.GetConsole(), "Load package"));

    // Read again once the variable exists: it names the package.
    const struct {
        const char* value;
        const char* loaded;
    } cases[] = {{"named", "named.kp"}, {"named.KP", "named.KP"}, {".kp", ".kp.kp"}};
    // The extension is added when it is missing and recognised in either case. A value that is
    // nothing but the extension counts as a name without one and becomes .kp.kp.
    for (const auto& c : cases) {
        main.GetConsole()->Execute("set pack \"%s\"", c.value);
        main.LoadPackages("Packlist.ini");
        EXPECT_TRUE(ConsoleShows(main.GetConsole(), std::string("Load package '") + c.loaded + "'")) << c.value;
        EXPECT_TRUE(ConsoleShows(main.GetConsole(), "Load package 'first.kp'"));
        EXPECT_EQ(Which(main), "second.kp");
    }
    // With @pack on the last line the package named by the variable is searched before second.kp.
    ASSERT_TRUE(ScratchDir::Write("Packlist.ini", "second.kp\n@pack\n"));
    main.GetConsole()->Execute("set pack named");
    main.LoadPackages("Packlist.ini");
    EXPECT_EQ(Which(main), "named.kp");
    // A value too long for a package name is refused.
    main.GetConsole()->Execute("set pack %s", std::string(255, 'p').c_str());
    // The refused line is skipped and the rest of the list still counts, so second.kp is the last
    // package loaded.
    main.LoadPackages("Packlist.ini");
    EXPECT_TRUE(ConsoleShows(main.GetConsole(), "package name of @pack is too long"));
    EXPECT_EQ(Which(main), "second.kp");
}

TEST_F(VoFrameworkRoot, WithoutAListEveryPackageOfTheDataRootIsOpened)
{
    MakePackage("only.kp");
    // No Packlist.ini was written, so the constructor falls back to the packages it finds.
    TestMain main;
    EXPECT_EQ(Which(main), "only.kp");
}

TEST_F(VoFrameworkRoot, AFileStillOpenAtTheShutDownKeepsItsPackage)
{
    MakePackage("only.kp");
    // Declared outside the block so that the open file outlives the root and its package list.
    std::unique_ptr<KpFile> file;
    {
        TestMain main;
        file.reset(new KpFile("which.txt", main.GetPackageList(), KPFILE_PACKAGES));
        ASSERT_TRUE(file->IsValid());
    }
    // The package went out of the chain, not from under its reader.
    char text[64] = {};
    // The 7 is the length of "only.kp", read in units of one byte.
    EXPECT_EQ(file->Read(text, 1, sizeof text - 1), 7u);
    EXPECT_STREQ(text, "only.kp");
    file.reset();
}

TEST_F(VoFrameworkRoot, TheCheatWordsToggleTheConsoleAndQuit)
{
    TestMain main;
    NfConsole* console = main.GetConsole();
    // The word is fed one character at a time, as typing would, and takes effect with its last
    // letter. The same word switches the console on and then off again.
    for (char c : std::string("mosaic"))
        main.GetCheat()->Input(c);
    EXPECT_TRUE(console->IsActive());
    for (char c : std::string("mosaic"))
        main.GetCheat()->Input(c);
    EXPECT_FALSE(console->IsActive());
    for (char c : std::string("bramble"))
        main.GetCheat()->Input(c);
    EXPECT_EQ(ConsoleLines(console).back(), "Error, no such command (quit).") << "quit is the game program's";
}

TEST_F(VoFrameworkRoot, TheDestructorSavesTheUserFileAndThePilot)
{
    ASSERT_TRUE(ScratchDir::Write("user.ini", "bind 1 \"a\"\n"));
    {
        TestMain main;
        // The sets command marks the variable as saved, so Ace appears below among the defaults.
        main.GetConsole()->Execute("sets playername Ace");
        // The roster does not exist yet. It is named here before the chunk is added, and the
        // destructor writes the chunk to that file.
        main.GetPilotChunks()->Read("pilot.roster");
        main.GetPilotChunks()->AddChunk("x", 1, VoChunk::MakeID("NAME"));
    }
    // The file's own lines stay; every saved variable follows, by name.
    EXPECT_EQ(ScratchDir::Read("user.ini"),
              "bind 1 \"a\"\nsets detail_effects \"80\"\nsets detail_objects \"80\"\n"
              "sets detail_volumetriclight \"0\"\nsets fraglimit \"0\"\nsets gamename \"Varuvodo_Direze\"\n"
              "sets maxplayers \"4\"\nsets option_actorshadows \"true\"\nsets option_joystick \"false\"\n"
              "sets option_lightmaps \"true\"\nsets option_lightstars \"true\"\nsets option_vaportrail \"false\"\n"
              "sets playername \"Ace\"\nsets playerskin \"default\"\nsets playertype \"ZeDareziz\"\n"
              "sets screen_gamma \"50\"\nsets screen_sync \"true\"\nsets timelimit \"0\"\n"
              "sets view_distance \"0\"\nsets view_portals \"4\"\n");
    EXPECT_EQ(ScratchDir::Read("pilot.roster").size(), 8u + 9u);
}
