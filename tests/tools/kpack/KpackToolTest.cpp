/*
 * Exercises the kpack archiver's create, list and extract commands on a small source tree, and
 * checks both what it reports and what it leaves on disk. The fixture rebuilds the tree for each
 * test, which may then add links or large files to it. File size limits make writes fail part way,
 * and the last test builds an archive byte by byte, because its folder name is one that no
 * ordinary source folder could supply.
 */
#include "TempFolder.h"
#include "kivpack/KpHash.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

namespace {

// Gives each test a folder with src/a.txt and src/Sub/b.txt, one file at the top and one below, so
// that paths as well as contents are tested. Archives go beside src unless a test wants them
// inside it.
class KpackTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_EQ(mkdir(In("src").c_str(), 0777), 0);
        ASSERT_EQ(mkdir(In("src/Sub").c_str(), 0777), 0);
        ASSERT_TRUE(toolrun::WriteFile(In("src/a.txt"), "alpha"));
        ASSERT_TRUE(toolrun::WriteFile(In("src/Sub/b.txt"), std::string(3000, 'b')));
    }
    std::string In(const std::string& name) const { return dir.File(name); }
    toolrun::Result Kpack(const std::vector<std::string>& args, const toolrun::Options& o = {})
    {
        return toolrun::Run(VO_KPACK, args, o);
    }
    TempFolder dir;
};

TEST_F(KpackTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_KPACK, "kpack", {});
    ExpectOneLineError(Kpack({}), 2, {"no command"});
    ExpectOneLineError(Kpack({"pack", "x.kp", "src"}), 2, {"unknown command", "pack"});
    ExpectOneLineError(Kpack({"create", "x.kp"}), 2, {"create takes"});
    ExpectOneLineError(Kpack({"list", In("x.kp"), "--rle"}), 2, {"--rle", "only applies to create"});
    ExpectOneLineError(Kpack({"create", In("x.kp"), In("src"), "--rle", "--store"}), 2, {"cannot both"});
    // --help anywhere wins and does nothing else.
    EXPECT_EQ(Kpack({"create", In("x.kp"), In("src"), "--help"}).status, 0);
    // Without --help this command line is complete and valid, so a missing x.kp shows that help
    // stopped the work.
    EXPECT_FALSE(toolrun::Exists(In("x.kp")));
}

TEST_F(KpackTool, PacksListsAndExtractsEveryFile)
{
    const auto created = Kpack({"create", In("out.kp"), In("src")});
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.err, "");
    const auto listed = Kpack({"list", In("out.kp")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("a.txt"), std::string::npos);
    // The archive lists its paths with backslashes, while the extraction below must turn them back
    // into real folders.
    EXPECT_NE(listed.out.find("Sub\\b.txt"), std::string::npos);
    const auto extracted = Kpack({"extract", In("out.kp"), In("dest/deeper")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(toolrun::ReadAll(In("dest/deeper/a.txt")), "alpha");
    EXPECT_EQ(toolrun::ReadAll(In("dest/deeper/Sub/b.txt")), std::string(3000, 'b'));
    EXPECT_EQ(Listing(In("dest/deeper")), (std::set<std::string>{"a.txt", "Sub", "Sub/b.txt"}));
}

TEST_F(KpackTool, NeverPacksTheArchiveIntoItself)
{
    // The second round is the telling one: self.kp then already lies in the source folder when
    // create collects its files.
    for (int round = 0; round < 2; ++round) {
        const auto r = Kpack({"create", In("src/self.kp"), In("src")});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const auto listed = Kpack({"list", In("src/self.kp")});
    EXPECT_EQ(listed.out.find("self.kp"), std::string::npos) << listed.out;
    EXPECT_EQ(Listing(In("src")), (std::set<std::string>{"a.txt", "self.kp", "Sub", "Sub/b.txt"}));
}

TEST_F(KpackTool, FollowsLinksAndRefusesLoopsAndDanglingOnes)
{
    // A relative link is resolved from the folder that holds it, so this one leads from src/Sub to
    // src/a.txt.
    ASSERT_EQ(symlink("../a.txt", In("src/Sub/linked.txt").c_str()), 0);
    const auto packed = Kpack({"create", In("linked.kp"), In("src")});
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_NE(Kpack({"list", In("linked.kp")}).out.find("Sub\\linked.txt"), std::string::npos);

    // From src/Sub this leads to src itself, so following it would walk the same tree without end.
    ASSERT_EQ(symlink("..", In("src/Sub/loop").c_str()), 0);
    ExpectOneLineError(Kpack({"create", In("loop.kp"), In("src")}), 1, {"loop", "leads back"});
    EXPECT_FALSE(toolrun::Exists(In("loop.kp")));
    // The loop has to go before the next case, or create could stop at it and never report the
    // dangling link.
    ASSERT_EQ(unlink(In("src/Sub/loop").c_str()), 0);

    ASSERT_EQ(symlink("nowhere", In("src/dangling").c_str()), 0);
    ExpectOneLineError(Kpack({"create", In("dangling.kp"), In("src")}), 1, {"dangling", "points nowhere"});
    EXPECT_FALSE(toolrun::Exists(In("dangling.kp")));
}

TEST_F(KpackTool, SaysWhyAnArchiveCannotBeRead)
{
    ExpectOneLineError(Kpack({"list", In("missing.kp")}), 1, {"missing.kp: no such file"});
    ExpectOneLineError(Kpack({"extract", In("missing.kp"), In("dest")}), 1, {"no such file"});
    // The archive must be opened before the destination is made, or a mistyped name would leave an
    // empty folder.
    EXPECT_FALSE(toolrun::Exists(In("dest")));
    ASSERT_TRUE(toolrun::WriteFile(In("text.kp"), "just some text, not a package"));
    ExpectOneLineError(Kpack({"list", In("text.kp")}), 1, {"text.kp", "not a readable package"});
    ExpectOneLineError(Kpack({"list", In("src")}), 1, {"is a folder"});
    ExpectOneLineError(Kpack({"create", In("x.kp"), In("nothing")}), 1, {"nothing: no such folder"});
    ExpectOneLineError(Kpack({"create", In("no/such/x.kp"), In("src")}), 1,
                       {"no/such/x.kp", "No such file or directory"});
}

// A write that fails half way (the file size limit stands in for a full
// disk) leaves the old archive as it was and no temporary behind.
TEST_F(KpackTool, FailedCreateLeavesNothingPartial)
{
    ASSERT_TRUE(toolrun::WriteFile(In("src/big.bin"), std::string(200000, 'x') + std::string(200000, 'y')));
    ASSERT_TRUE(toolrun::WriteFile(In("old.kp"), "the archive from before"));
    toolrun::Options limited;
    // --store keeps the 400000 bytes of big.bin at full size. Packed, its two long runs could
    // shrink below this limit and the write would succeed.
    limited.fileLimit = 50000;
    const auto before = Listing(dir.Path());
    ExpectOneLineError(Kpack({"create", In("old.kp"), In("src"), "--store"}, limited), 1,
                       {"old.kp", "File too large"});
    EXPECT_EQ(Listing(dir.Path()), before);
    EXPECT_EQ(toolrun::ReadAll(In("old.kp")), "the archive from before");
}

TEST_F(KpackTool, FailedExtractRemovesTheFileItCouldNotFinish)
{
    ASSERT_TRUE(toolrun::WriteFile(In("src/big.bin"), std::string(100000, 'z')));
    // Made without the limit, so that only the extraction can fail: big.bin needs 100000 bytes
    // where 50000 are allowed.
    ASSERT_EQ(Kpack({"create", In("big.kp"), In("src"), "--store"}).status, 0);
    toolrun::Options limited;
    limited.fileLimit = 50000;
    ExpectOneLineError(Kpack({"extract", In("big.kp"), In("dest")}, limited), 1, {"big.bin", "File too large"});
    // The small files are out, the big one is not there at all.
    EXPECT_EQ(Listing(In("dest")), (std::set<std::string>{"a.txt", "Sub", "Sub/b.txt"}));
}

} // namespace

namespace {

// Appends v as four bytes, lowest first, whatever the byte order of the machine: 24 becomes 18 00
// 00 00.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char(v >> (8 * i));
}

// A package whose only folder is "..": what a hostile archive would hold.
std::string EscapingPackage()
{
    const std::string data = "evil";
    const std::string pool = std::string("..") + '\0' + "evil.txt" + '\0';
    // The parts follow one another: a 32-byte header, 4 bytes of data, 12 of names, then a folder
    // record and a file record of six words each. So the names start at 36, the folder record at
    // 48 and the file record at 72, and the package ends at 96.
    const uint32_t poolAt = 32 + uint32_t(data.size()), dirAt = poolAt + uint32_t(pool.size()), fileAt = dirAt + 24;
    std::string p = "KIVP";
    // These seven words and the four letters before them make up the 32 bytes counted above. One
    // word more would shift every offset.
    for (uint32_t v : {0x101u, 24u, dirAt, uint32_t(pool.size()), poolAt, 24u, fileAt})
        Put32(p, v);
    p += data + pool;
    for (uint32_t v : {KpHash(".."), 0u, 0u, 0u, 1u, 0u})
        Put32(p, v);
    // The name sits at 3 in the pool, after ".." and its zero byte. The data is 4 bytes long and
    // starts at 32, right behind the header.
    for (uint32_t v : {KpHash("evil.txt"), 3u, 0u, 4u, 4u, 32u})
        Put32(p, v);
    return p;
}

TEST_F(KpackTool, RefusesNamesThatLeadOutOfTheFolder)
{
    ASSERT_TRUE(toolrun::WriteFile(In("escape.kp"), EscapingPackage()));
    const auto listed = Kpack({"list", In("escape.kp")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Listing has to work first. It proves that the package is well formed, so the extraction is
    // refused for the name and not for a broken file.
    ASSERT_NE(listed.out.find("..\\evil.txt"), std::string::npos) << listed.out;
    // The destination lies one level down, so a file that escaped through ".." would land in
    // inner, where the last check would see it.
    ASSERT_TRUE(toolrun::MakeFolders(In("inner/dest")));
    ExpectOneLineError(Kpack({"extract", In("escape.kp"), In("inner/dest")}), 1, {"..", "refused"});
    EXPECT_EQ(Listing(In("inner")), std::set<std::string>{"dest"});
}

} // namespace
