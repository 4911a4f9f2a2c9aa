/*
 * Runs the path functions on names written the Windows way, with backslashes and in any case,
 * against real folders on a case-sensitive file system. The fixture makes a fresh ScratchDir the
 * data root for each test and puts one font file in it, and relative names resolve below that
 * root. What a call did on disk is then checked through ScratchDir or stat, which take names
 * exactly as spelled, or through the path functions themselves. The split tests work on text alone
 * and need no fixture.
 */
#include "platform/ScratchDir.h"
#include "platform/sys/Path.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// m_dir is built before SetUp runs and destroyed after the test, which puts the previous data root
// back.
class PlatformPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the write: without a folder ScratchDir leaves the data root unchanged,
        // and the file would land below the previous one.
        ASSERT_TRUE(m_dir.Ok());
        ASSERT_TRUE(ScratchDir::Write("Graphics/Fonts/System8.fnt", "font"));
    }
    ScratchDir m_dir;
};

TEST_F(PlatformPath, ResolvesEachComponentIgnoringCase)
{
    // Relative names come back below the data root.
    const std::string root = m_dir.Path() + "/";
    EXPECT_EQ(pl::ResolvePath("graphics\\FONTS\\system8.FNT"), root + "Graphics/Fonts/System8.fnt");
    EXPECT_EQ(pl::ResolvePath("graphics/fonts\\System8.fnt"), root + "Graphics/Fonts/System8.fnt");
    EXPECT_EQ(pl::ResolvePath("graphics\\fonts\\"), root + "Graphics/Fonts/");
    // "." and ".." are kept as components, not folded away; just the separators and the case of
    // the names change.
    EXPECT_EQ(pl::ResolvePath(".\\graphics\\..\\GRAPHICS"), root + "./Graphics/../Graphics");
    // Missing components stay as given, below the resolved existing ones.
    EXPECT_EQ(pl::ResolvePath("graphics\\New\\Sub\\x.TXT"), root + "Graphics/New/Sub/x.TXT");
    // No name gives no path, not the data root itself.
    EXPECT_EQ(pl::ResolvePath(""), "");
    EXPECT_EQ(pl::ResolvePath(nullptr), "");
    // Absolute paths resolve from the file system's root, not the data root.
    std::string absolute = m_dir.Path() + "\\GRAPHICS\\fonts";
    EXPECT_EQ(pl::ResolvePath(absolute.c_str()), m_dir.Path() + "/Graphics/Fonts");
}

TEST_F(PlatformPath, ExactMatchWinsOverOtherCase)
{
    // The two names differ in case alone, so this test needs a file system that keeps them as two
    // files.
    ASSERT_TRUE(ScratchDir::Write("same.txt", "lower"));
    ASSERT_TRUE(ScratchDir::Write("SAME.txt", "upper"));
    const std::string root = m_dir.Path() + "/";
    EXPECT_EQ(pl::ResolvePath("same.txt"), root + "same.txt");
    EXPECT_EQ(pl::ResolvePath("SAME.txt"), root + "SAME.txt");
    // Neither spelled exactly: the choice is stable (byte order).
    EXPECT_EQ(pl::ResolvePath("Same.TXT"), root + "SAME.txt");
}

TEST_F(PlatformPath, OpensAndCreatesThroughResolution)
{
    FILE* f = pl::FOpen("GRAPHICS\\fonts\\SYSTEM8.FNT", "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed and larger than the four bytes in the file, so the text ends in a NUL for the
    // comparison below.
    char text[8] = {};
    EXPECT_EQ(fread(text, 1, sizeof text, f), 4u);
    fclose(f);
    EXPECT_STREQ(text, "font");

    // A new file goes into the existing folder, not a new one of other case.
    f = pl::FOpen("graphics\\fonts\\New.fnt", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The exact spelling is read here. Read also gives "" for a file that is missing, so the next
    // check shows that the file exists.
    EXPECT_EQ(ScratchDir::Read("Graphics/Fonts/New.fnt"), "");
    EXPECT_TRUE(pl::FileExists("graphics/fonts/new.fnt"));

    // Folders never open as files; missing folders are not created.
    EXPECT_EQ(pl::FOpen("graphics\\fonts", "rb"), nullptr);
    EXPECT_EQ(pl::FOpen("nowhere\\x.txt", "wb"), nullptr);
}

TEST_F(PlatformPath, MakeDirsReusesFoldersOfAnyCase)
{
    EXPECT_TRUE(pl::MakeDirs("graphics\\FONTS\\extra\\deeper"));
    EXPECT_TRUE(pl::IsDirectory("Graphics/Fonts/extra/deeper"));
    struct stat st;
    // stat sees names exactly as spelled, whereas the path functions would find the existing
    // folder under any case and hide a second one.
    EXPECT_NE(stat(ScratchDir::Full("graphics").c_str(), &st), 0); // no second folder of another case
    EXPECT_NE(stat(ScratchDir::Full("Graphics/FONTS").c_str(), &st), 0);
    EXPECT_TRUE(pl::MakeDirs("graphics\\fonts\\extra\\deeper\\")); // already there
    // A file in the way fails.
    EXPECT_FALSE(pl::MakeDirs("graphics\\fonts\\system8.fnt\\sub"));
}

TEST_F(PlatformPath, ExistsRemoveRename)
{
    EXPECT_TRUE(pl::FileExists("graphics\\fonts\\system8.fnt"));
    // FileExists holds for folders too; IsDirectory tells the two apart.
    EXPECT_TRUE(pl::FileExists("graphics\\fonts"));
    EXPECT_TRUE(pl::IsDirectory("graphics\\fonts"));
    EXPECT_FALSE(pl::IsDirectory("graphics\\fonts\\system8.fnt"));
    EXPECT_FALSE(pl::FileExists("graphics\\fonts\\missing.fnt"));

    ASSERT_TRUE(ScratchDir::Write("Graphics/old.txt", "old"));
    ASSERT_TRUE(ScratchDir::Write("Graphics/Target.txt", "target"));
    // Replaces the target, found whatever its case.
    EXPECT_TRUE(pl::RenameFile("graphics\\OLD.txt", "graphics\\target.TXT"));
    // The existing file's spelling, Target.txt, stays; the target.TXT that was asked for does not
    // appear on disk.
    EXPECT_EQ(ScratchDir::Read("Graphics/Target.txt"), "old");
    EXPECT_FALSE(pl::FileExists("graphics\\old.txt"));

    EXPECT_FALSE(pl::RemoveFile("graphics\\fonts")); // not a file
    EXPECT_TRUE(pl::RemoveFile("GRAPHICS\\target.txt"));
    EXPECT_FALSE(pl::FileExists("graphics\\target.txt"));
    EXPECT_FALSE(pl::RemoveFile("graphics\\target.txt"));
}

// The drive keeps its colon, the folder its last separator and the extension its dot, so the four
// parts joined give the path back. An extension starts at the last dot after the last separator:
// x.tar.gz splits into x.tar and .gz, while a.b\c has none.
TEST(PlatformSplitPath, SplitsLikeTheCRuntime)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    } cases[] = {
        {"C:\\game\\types\\x.type", "C:", "\\game\\types\\", "x", ".type"},
        {"game\\types\\x.type", "", "game\\types\\", "x", ".type"},
        {"game/types\\x", "", "game/types\\", "x", ""},
        {"x.tar.gz", "", "", "x.tar", ".gz"},
        {"a.b\\c", "", "a.b\\", "c", ""},
        {"dir\\", "", "dir\\", "", ""},
        {".hidden", "", "", "", ".hidden"},
        {"", "", "", "", ""},
        {"*.*", "", "", "*", ".*"},
    };
    for (const Case& c : cases) {
        // Filled with "?" so that a part left unwritten shows up: an absent part must be stored as
        // an empty string.
        std::string drive = "?", dir = "?", fname = "?", ext = "?";
        pl::SplitPath(c.path, &drive, &dir, &fname, &ext);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(fname, c.fname) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
    std::string fname;
    // Parts that are not wanted may be passed as null.
    pl::SplitPath("a\\b.c", nullptr, nullptr, &fname, nullptr);
    EXPECT_EQ(fname, "b");
}

} // namespace
