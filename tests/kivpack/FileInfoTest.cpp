#include "KivpackFixture.h"

#include "kivpack/KpFileInfo.h"

#include <algorithm>
#include <cstring>

namespace {

using Names = std::vector<std::string>;

// Every match of a listing, directories marked with a trailing '/'.
Names List(KpPackage* chain, const char* path)
{
    Names names;
    KpFileInfo info(chain);
    for (info.FindFirst(path); info.IsValid(); info.FindNext())
        names.push_back(std::string(info.GetFilename()) + (info.IsSubDir() ? "/" : ""));
    return names;
}

Names Sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class KivpackFileInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Ok());
        ASSERT_TRUE(Pack("a.kp",
                         {{"root.txt", "r"},
                          {"Data\\x.txt", "x"},
                          {"Data\\y.txt", "y"},
                          {"Data\\noext", "n"},
                          {"Data\\two.dots.kp", "t"},
                          {"Data\\Sub\\z.txt", "z"},
                          {"Data\\Disk\\w.txt", "w"},
                          {"Data\\Sub\\Deeper\\q.txt", "q"}},
                         KpEncoding::Store));
        ASSERT_TRUE(Pack("b.kp",
                         {{"data\\Y.TXT", "other y"}, {"data\\v.txt", "v"},
                          {"data\\sub\\s.txt", "s"}},
                         KpEncoding::RunLength));
        ASSERT_TRUE(ScratchDir::Write("data/X.TXT", "disk x"));
        ASSERT_TRUE(ScratchDir::Write("data/disk/inner.txt", "on disk"));
        m_chain = new KpPackage("b.kp", new KpPackage("a.kp", nullptr));
    }
    void TearDown() override { DeleteChain(m_chain); }
    ScratchDir m_dir;
    KpPackage* m_chain = nullptr;
};

TEST_F(KivpackFileInfo, DiskFirstThenPackagesEachNameOnce)
{
    Names names = List(m_chain, "DATA\\*.*");
    // The disk phase, in the platform's order, "." and ".." included.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(Names(names.begin(), names.begin() + 4), (Names{"./", "../", "disk/", "X.TXT"}));
    // Then the files of b, then those of a not seen before (x.txt is on
    // disk, y.txt in b), then the sub-directories: Sub from each package,
    // Disk not at all since it exists on disk.
    Names fromB(names.begin() + 4, names.begin() + 6);
    EXPECT_EQ(Sorted(fromB), (Names{"Y.TXT", "v.txt"}));
    Names fromA(names.begin() + 6, names.begin() + 8);
    EXPECT_EQ(Sorted(fromA), (Names{"noext", "two.dots.kp"}));
    EXPECT_EQ(Names(names.begin() + 8, names.end()), (Names{"sub/", "Sub/"}));
}

TEST_F(KivpackFileInfo, StarMatchesOnlyNamesWithoutExtension)
{
    // The disk phase follows the platform's rules, the packages their own.
    EXPECT_EQ(List(m_chain, "data\\*"),
              (Names{"./", "../", "disk/", "X.TXT", "noext", "sub/", "Sub/"}));
    // No backtracking: the star stops at the first dot.
    EXPECT_EQ(List(m_chain, "data\\*.kp"), Names{});
    EXPECT_EQ(List(m_chain, "data\\*.dots.kp"), (Names{"two.dots.kp"}));
    EXPECT_EQ(Sorted(List(m_chain, "data\\?.txt")), (Names{"X.TXT", "Y.TXT", "v.txt"}));
    EXPECT_EQ(List(m_chain, "data\\sub\\*.*"), (Names{"s.txt", "z.txt", "Deeper/"}));
    EXPECT_EQ(List(m_chain, "data\\nothing\\*.*"), Names{});
}

TEST_F(KivpackFileInfo, RootFilesAreCheckedAgainstTheDataRoot)
{
    // Root files of a package show when the data root lacks them...
    Names names = List(m_chain, "*.txt");
    EXPECT_EQ(names, (Names{"root.txt"}));
    // ...and once when it has them.
    ASSERT_TRUE(ScratchDir::Write("ROOT.TXT", "disk"));
    EXPECT_EQ(List(m_chain, "*.txt"), (Names{"ROOT.TXT"}));
}

TEST_F(KivpackFileInfo, RefusesPathsItCannotHold)
{
    std::string longPath(KpFileInfo::kMaxPath + 1, 'a');
    EXPECT_EQ(List(m_chain, longPath.c_str()), Names{});
    std::string longPattern = "data\\" + std::string(300, '*');
    Names names = List(m_chain, longPattern.c_str());
    EXPECT_FALSE(names.empty()); // fits: 305 characters
    EXPECT_EQ(List(m_chain, nullptr), Names{});

    KpFileInfo info(m_chain);
    info.FindFirst(longPath.c_str());
    EXPECT_FALSE(info.IsValid());
    info.FindNext();
    EXPECT_FALSE(info.IsValid());
    // Reusable after a refused path.
    info.FindFirst("data\\v.*");
    ASSERT_TRUE(info.IsValid());
    EXPECT_STREQ(info.GetFilename(), "v.txt");
    info.FindNext();
    EXPECT_FALSE(info.IsValid());
}

TEST_F(KivpackFileInfo, EmptyChainListsTheDiskOnly)
{
    EXPECT_EQ(List(nullptr, "data\\*.txt"), (Names{"X.TXT"}));
    EXPECT_EQ(List(nullptr, "data\\*.none"), Names{});
}

// The matching rules are protected; reach them through a subclass.
class Matcher : public KpFileInfo {
public:
    Matcher() : KpFileInfo(nullptr) {}
    using KpFileInfo::IsSubDir;
    using KpFileInfo::WildCompare;
};

TEST(KivpackWildCompare, Rules)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abc", "*", true},         {"abc.txt", "*", false},    {"abc.txt", "*.*", true},
        {"abc", "*.*", true},       {"ABC.TXT", "a?c.txt", true}, {"a.b.kp", "*.kp", false},
        {"a.kp", "*.kp", true},     {"abc.txt", "*.t*", true},  {"abc.txt", "abc.t?t", true},
        {"abc.txt", "abc.tx", false}, {"abc", "abc", true},     {"abc", "ab", false},
        {"", "*", true},            {"abcabc.txt", "*c.txt", false}, {"abc.txt", "*c.txt", true},
    };
    Matcher m;
    for (const Case& c : cases)
        EXPECT_EQ(m.WildCompare(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
    EXPECT_FALSE(m.WildCompare(nullptr, "*"));
    EXPECT_FALSE(m.WildCompare("a", nullptr));
}

TEST(KivpackWildCompare, SubDirectories)
{
    struct Case {
        const char* directory;
        const char* path;
        const char* pattern;
        bool match;
    } cases[] = {
        {"game", "game\\types", "*", true},
        {"GAME", "game\\types", "t*", true},
        {"game", "game\\types", "x*", false},
        {"game", "game\\types\\deeper", "*", false},
        {"game", "gamer\\types", "*", false},
        {"game", "game", "*", false},
        {"", "game", "*", false}, // the root's sub-directories are not listed
    };
    Matcher m;
    for (const Case& c : cases)
        EXPECT_EQ(m.IsSubDir(c.directory, c.path, c.pattern), c.match) << c.path;
    EXPECT_FALSE(m.IsSubDir(nullptr, "a", "*"));
}

} // namespace
