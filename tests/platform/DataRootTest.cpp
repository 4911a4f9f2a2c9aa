/*
 * Checks that path, file, listing, profile, module, temporary file and link calls all resolve
 * relative names below one process-wide data root, with either slash and in any letter case. Each
 * fixture test works in its own scratch folder, which becomes the root as soon as it is
 * constructed. Files are made through one route and looked up through another, often in different
 * spelling, so that a call that skips the resolution shows up. The last test covers how nested
 * scratch folders hand the root back.
 */
#include "platform/ScratchDir.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Module.h"
#include "platform/sys/Path.h"
#include "platform/sys/Profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Relative names of every call built on path resolution land below the data
// root; the process's working directory plays no part.
class PlatformDataRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Ok());
        // The mixed case is deliberate: tests ask for this file in other spellings and expect the
        // name on disk back.
        ASSERT_TRUE(ScratchDir::Write("Game/Data/Text.txt", "text"));
    }
    ScratchDir m_dir;
};

TEST_F(PlatformDataRoot, IsTakenAsGivenWithoutTrailingSeparators)
{
    const std::string root = m_dir.Path();
    pl::SetDataRoot(root + "//");
    EXPECT_EQ(pl::DataRoot(), root);
    pl::SetDataRoot(root + "\\");
    EXPECT_EQ(pl::DataRoot(), root);
    EXPECT_EQ(pl::ResolvePath("game\\data\\text.TXT"), root + "/Game/Data/Text.txt");
    // The lone slash must survive the trimming, since an empty root has a meaning of its own,
    // tested below.
    pl::SetDataRoot("/");
    EXPECT_EQ(pl::DataRoot(), "/");
    EXPECT_EQ(pl::ResolvePath("x"), "/x");
    // The empty root is the current directory: relative names stay relative
    // and become absolute below it.
    pl::SetDataRoot("");
    EXPECT_EQ(pl::ResolvePath("no_such_folder_here\\x.txt"), "no_such_folder_here/x.txt");
    const std::string absolute = pl::AbsolutePath("no_such_folder_here\\x.txt");
    ASSERT_FALSE(absolute.empty());
    EXPECT_EQ(absolute[0], '/');
    // The tail is 26 characters long, with its leading slash. Names that do not exist keep the
    // spelling given, only with the slashes turned.
    EXPECT_EQ(absolute.substr(absolute.size() - 26), "/no_such_folder_here/x.txt");
    pl::SetDataRoot(root);
    EXPECT_EQ(pl::AbsolutePath("GAME\\data"), root + "/Game/Data");
    // A name that is already absolute is not put below the root.
    EXPECT_EQ(pl::AbsolutePath("/etc"), "/etc");
}

TEST_F(PlatformDataRoot, FilesFoldersAndListingsUseIt)
{
    FILE* f = pl::FOpen("GAME\\data\\text.txt", "rb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(pl::FileExists("game/data"));
    EXPECT_TRUE(pl::MakeDirs("game\\New\\Deeper"));
    struct stat st;
    // Plain stat does not go through the resolution, so it proves the exact names: the existing
    // Game was reused, and the new parts kept their case.
    EXPECT_EQ(stat((m_dir.Path() + "/Game/New/Deeper").c_str(), &st), 0);

    std::vector<std::string> names;
    pl::FindFile find;
    for (bool ok = find.FindFirst("*"); ok; ok = find.FindNext())
        names.push_back(find.Name());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Game"}));
    // The same object starts a second search without being closed first.
    ASSERT_TRUE(find.FindFirst("game\\data\\*.txt"));
    EXPECT_STREQ(find.Name(), "Text.txt");

    EXPECT_TRUE(pl::WritePrivateProfileString("setup", "key", "value", "game\\user.ini"));
    EXPECT_EQ(ScratchDir::Read("Game/user.ini"), "[setup]\nkey=value\n");
    char value[16] = {};
    // The default is empty, so the value can only have come from the file.
    pl::GetPrivateProfileString("setup", "key", "", value, sizeof value, "GAME\\USER.INI");
    EXPECT_STREQ(value, "value");

    EXPECT_TRUE(pl::RenameFile("game\\user.ini", "game\\data\\moved.ini"));
    EXPECT_TRUE(pl::RemoveFile("game\\data\\MOVED.ini"));
    EXPECT_FALSE(pl::FileExists("game\\data\\moved.ini"));
}

TEST_F(PlatformDataRoot, ModulesLoadByRelativeName)
{
    // Plain fopen, because the module's path comes from the build and does not lie below the
    // scratch root.
    FILE* in = fopen(VO_TEST_MODULE, "rb");
    ASSERT_NE(in, nullptr);
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, n);
    fclose(in);
    ASSERT_TRUE(ScratchDir::Write("Game/Types/Test.type", bytes));
    pl::Module module("game\\types\\test.type");
    ASSERT_TRUE(module.IsOpen()) << pl::ModuleError();
    EXPECT_NE(module.Symbol("testAdd"), nullptr);
}

TEST_F(PlatformDataRoot, TemporaryFilesAndFoldersAreNewAndNamedInTheCallersTerms)
{
    std::string temp;
    FILE* f = pl::CreateTempBeside("game\\data\\out.kp", &temp);
    ASSERT_NE(f, nullptr);
    fputs("x", f);
    ASSERT_EQ(fclose(f), 0);
    // The suffix is a dot and six characters: the 16 of the name become 23. The comparison of 17
    // below covers the name and the dot, with the caller's backslashes kept.
    ASSERT_EQ(temp.size(), std::string("game\\data\\out.kp").size() + 7);
    EXPECT_EQ(temp.compare(0, 17, "game\\data\\out.kp."), 0);
    EXPECT_TRUE(pl::FileExists(temp.c_str()));
    EXPECT_TRUE(pl::RenameFile(temp.c_str(), "game\\data\\out.kp"));
    EXPECT_EQ(ScratchDir::Read("Game/Data/out.kp"), "x");

    // Two at once never share a name; a missing folder says why.
    std::string a, b;
    // Both files exist before either is closed, so the second call has to avoid the first one's
    // name.
    FILE* fa = pl::CreateTempBeside("game\\x", &a);
    FILE* fb = pl::CreateTempBeside("game\\x", &b);
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    fclose(fa);
    fclose(fb);
    EXPECT_NE(a, b);
    // Cleared first, so that the code read afterwards is this call's own.
    errno = 0;
    EXPECT_EQ(pl::CreateTempBeside("nowhere\\x", nullptr), nullptr);
    EXPECT_EQ(errno, ENOENT);

    std::string folder;
    ASSERT_TRUE(pl::MakeTempFolder("game", ".stage", &folder));
    EXPECT_EQ(folder.compare(0, 11, "game/.stage"), 0);
    EXPECT_TRUE(pl::IsDirectory(folder.c_str()));
    // Dropping the 5 characters of "game/" leaves the new folder's own name, which is joined to
    // the folder as spelled on disk. The nested file makes the removal below work on a tree that
    // is not empty.
    ASSERT_TRUE(ScratchDir::Write("Game/" + folder.substr(5) + "/sub/file", "1"));
    EXPECT_TRUE(pl::RemoveTree(folder.c_str()));
    EXPECT_FALSE(pl::FileExists(folder.c_str()));
    // A tree that is not there counts as removed.
    EXPECT_TRUE(pl::RemoveTree("game\\no_such_thing"));
}

TEST_F(PlatformDataRoot, CanonicalPathsAndLinks)
{
    const std::string canonical = pl::CanonicalPath("game\\DATA\\text.txt");
    ASSERT_FALSE(canonical.empty());
    EXPECT_EQ(canonical[0], '/');
    EXPECT_EQ(canonical, pl::CanonicalPath((m_dir.Path() + "/Game/./Data/../Data/Text.txt").c_str()));
    // A missing file gives an empty string, unlike AbsolutePath, which also answers for names that
    // do not exist.
    EXPECT_EQ(pl::CanonicalPath("game\\missing"), "");

    // A relative link target counts from the folder of the link, so this one leads to Game/Data.
    ASSERT_EQ(symlink("Data", ScratchDir::Full("Game/Link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", ScratchDir::Full("Game/Dangling").c_str()), 0);
    EXPECT_TRUE(pl::IsSymbolicLink("game\\link"));
    EXPECT_FALSE(pl::IsSymbolicLink("game\\data"));
    // The link itself is examined, so it need not lead anywhere.
    EXPECT_TRUE(pl::IsSymbolicLink("game\\dangling"));
    EXPECT_EQ(pl::CanonicalPath("game\\link\\text.txt"), canonical);
    EXPECT_EQ(pl::CanonicalPath("game\\dangling"), "");
    // A link that points nowhere is still removed.
    EXPECT_TRUE(pl::RemoveFile("game\\dangling"));
    EXPECT_FALSE(pl::IsSymbolicLink("game\\dangling"));
    // Removing a tree takes links away, not what they point at.
    EXPECT_TRUE(pl::RemoveTree("game\\link"));
    EXPECT_TRUE(pl::FileExists("game\\data\\text.txt"));
}

// Without the fixture, whose own scratch folder would already have replaced the root this test
// starts from.
TEST(PlatformDataRootScope, ScratchFolderGivesThePreviousRootBack)
{
    const std::string before = pl::DataRoot();
    {
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        EXPECT_EQ(pl::DataRoot(), dir.Path());
        {
            ScratchDir inner;
            EXPECT_EQ(pl::DataRoot(), inner.Path());
        }
        EXPECT_EQ(pl::DataRoot(), dir.Path());
    }
    EXPECT_EQ(pl::DataRoot(), before);
}

} // namespace
