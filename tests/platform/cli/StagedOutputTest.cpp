/*
 * Checks the two helpers that let a tool write its output aside and put it in place only when it
 * is complete. Begin names the target and prepares a place for the work, the test writes to what
 * Path returns, and Commit moves the result to the target. An object destroyed without Commit
 * removes what it made and leaves the target as it was. The tests read the folder listing before
 * and after to show that nothing is left behind.
 */
#include "platform/cli/StagedFile.h"
#include "platform/cli/StagedFolder.h"
#include "TempFolder.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Path.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

using toolrun::Listing;

namespace {

bool Put(const std::string& path, const std::string& bytes) { return toolrun::WriteFile(path, bytes); }

TEST(CliStagedFile, ReplacesTheTargetOnlyOnCommit)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string target = dir.File("out.bin");
    ASSERT_TRUE(Put(target, "old"));
    std::string error;
    {
        // The inner block ends the object's life, and it is its destructor that clears up.
        cli::StagedFile f;
        ASSERT_TRUE(f.Begin(target, &error)) << error;
        // Writing goes to another path, so the target stays whole until Commit.
        EXPECT_NE(f.Path(), target);
        EXPECT_TRUE(Put(f.Path(), "half"));
        // Dropped without Commit: the old file stays, the temporary goes.
    }
    EXPECT_EQ(toolrun::ReadAll(target), "old");
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"out.bin"});
    {
        cli::StagedFile f;
        ASSERT_TRUE(f.Begin(target, &error)) << error;
        ASSERT_TRUE(Put(f.Path(), "new"));
        ASSERT_TRUE(f.Commit(&error)) << error;
    }
    EXPECT_EQ(toolrun::ReadAll(target), "new");
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"out.bin"});
    // The committed file has the permissions of any new file, not the
    // private ones of a temporary.
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // umask can be read only by setting it, so the old value is put back at once. With a mask of
    // 022 the file must have 0644.
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(CliStagedFile, SaysWhyItCannotBegin)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    std::string error;
    cli::StagedFile f;
    EXPECT_FALSE(f.Begin(dir.File("missing/out.bin"), &error));
    EXPECT_EQ(error, dir.File("missing/out.bin") + ": cannot be created (No such file or directory)");
    // The same object is used again after a failed Begin.
    EXPECT_FALSE(f.Begin(dir.Path(), &error));
    EXPECT_EQ(error, dir.Path() + ": is a folder");
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}

TEST(CliStagedFolder, MovesEverythingInOnCommitAndKeepsOtherFiles)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string target = dir.File("out");
    // The target already has a Sub folder, as the staged tree will, so Commit has to merge the two
    // and cannot just swap one folder for the other.
    ASSERT_TRUE(toolrun::MakeFolders(target + "/Sub"));
    ASSERT_TRUE(Put(target + "/keep.txt", "mine"));
    ASSERT_TRUE(Put(target + "/Sub/replace.txt", "old"));
    std::string error;
    cli::StagedFolder f;
    ASSERT_TRUE(f.Begin(target, &error)) << error;
    ASSERT_TRUE(toolrun::MakeFolders(f.Path() + "/Sub/Deeper"));
    ASSERT_TRUE(toolrun::MakeFolders(f.Path() + "/New"));
    ASSERT_TRUE(Put(f.Path() + "/Sub/replace.txt", "new"));
    ASSERT_TRUE(Put(f.Path() + "/Sub/Deeper/d.txt", "d"));
    ASSERT_TRUE(Put(f.Path() + "/New/n.txt", "n"));
    ASSERT_TRUE(Put(f.Path() + "/top.txt", "t"));
    ASSERT_TRUE(f.Commit(&error)) << error;
    // The listing names folders as well as files, so one left out or left over would show too.
    EXPECT_EQ(Listing(target), (std::set<std::string>{"keep.txt", "Sub", "Sub/replace.txt", "Sub/Deeper",
                                                      "Sub/Deeper/d.txt", "New", "New/n.txt", "top.txt"}));
    EXPECT_EQ(toolrun::ReadAll(target + "/Sub/replace.txt"), "new");
    EXPECT_EQ(toolrun::ReadAll(target + "/keep.txt"), "mine");
}

TEST(CliStagedFolder, DroppedItTakesAwayWhatItMade)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    std::string error;
    {
        cli::StagedFolder f;
        // Begin itself makes all three levels, before any Commit, so dropping the object has to
        // remove a and b as well as c.
        ASSERT_TRUE(f.Begin(dir.File("a/b/c"), &error)) << error;
        EXPECT_TRUE(toolrun::Exists(dir.File("a/b/c")));
        ASSERT_TRUE(Put(f.Path() + "/half.txt", "x"));
    }
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
    // A folder that was there before stays, empty or not.
    ASSERT_TRUE(toolrun::MakeFolders(dir.File("there")));
    {
        cli::StagedFolder f;
        ASSERT_TRUE(f.Begin(dir.File("there"), &error)) << error;
    }
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"there"});
    // A folder that cannot be made below ones that could leaves none of them.
    {
        cli::StagedFolder f;
        // A name of 300 characters is longer than the 255 bytes Linux file systems commonly allow.
        // "made" can be created but the folder below it cannot, so "made" has to go again.
        EXPECT_FALSE(f.Begin(dir.File("made/" + std::string(300, 'n')), &error));
    }
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"there"});
    // A file where the folder should be is refused.
    ASSERT_TRUE(Put(dir.File("file"), "x"));
    cli::StagedFolder f;
    EXPECT_FALSE(f.Begin(dir.File("file"), &error));
    EXPECT_EQ(error, dir.File("file") + ": is a file, not a folder");
}

} // namespace
