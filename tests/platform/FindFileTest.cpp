/*
 * Checks the file search and its wildcard rules, first on a real folder tree through FindFirst and
 * FindNext, then on bare names through Match. The expected lists are compared whole, so they fix
 * the order of the entries as well as the choice.
 */
#include "platform/ScratchDir.h"
#include "platform/sys/FindFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the names in the order found, folders marked with a trailing slash. A search that finds
// nothing gives an empty list.
std::vector<std::string> List(const char* pattern)
{
    std::vector<std::string> names;
    pl::FindFile find;
    for (bool ok = find.FindFirst(pattern); ok; ok = find.FindNext())
        names.push_back(std::string(find.Name()) + (find.IsDirectory() ? "/" : ""));
    return names;
}

using Names = std::vector<std::string>;

TEST(PlatformFindFile, ListsWithWindowsWildcards)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(ScratchDir::Write("Data/a.txt", "1"));
    ASSERT_TRUE(ScratchDir::Write("Data/B.TXT", "2"));
    ASSERT_TRUE(ScratchDir::Write("Data/noext", "3"));
    ASSERT_TRUE(ScratchDir::Write("Data/two.dots.kp", "4"));
    ASSERT_TRUE(ScratchDir::Write("Data/Sub/inner.txt", "5"));

    // "*.*" also takes names without a dot, and the order ignores case: B.TXT comes between a.txt
    // and noext.
    EXPECT_EQ(List("data\\*.*"),
              (Names{"./", "../", "a.txt", "B.TXT", "noext", "Sub/", "two.dots.kp"}));
    EXPECT_EQ(List("DATA\\*"),
              (Names{"./", "../", "a.txt", "B.TXT", "noext", "Sub/", "two.dots.kp"}));
    EXPECT_EQ(List("data/*.txt"), (Names{"a.txt", "B.TXT"}));
    EXPECT_EQ(List("data\\?.TXT"), (Names{"a.txt", "B.TXT"}));
    EXPECT_EQ(List("data\\*.kp"), (Names{"two.dots.kp"}));
    // A pattern ending in a dot takes only names without an extension, folders included.
    EXPECT_EQ(List("data\\*."), (Names{"./", "../", "noext", "Sub/"}));
    EXPECT_EQ(List("data\\SUB"), (Names{"Sub/"}));
    EXPECT_EQ(List("data\\sub\\INNER.txt"), (Names{"inner.txt"}));
    EXPECT_EQ(List("data\\missing.txt"), Names{});
    EXPECT_EQ(List("nowhere\\*.*"), Names{});
    // Nothing follows the separator, so there is no pattern and no entry matches.
    EXPECT_EQ(List("data\\"), Names{});

    // No folder part: the current directory.
    EXPECT_EQ(List("*"), (Names{"./", "../", "Data/"}));
}

TEST(PlatformFindFile, CloseEndsTheSearch)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(ScratchDir::Write("x.txt", ""));
    pl::FindFile find;
    ASSERT_TRUE(find.FindFirst("*.txt"));
    EXPECT_TRUE(find.IsOpen());
    EXPECT_STREQ(find.Name(), "x.txt");
    // Running out of entries closes the search by itself; another call just fails again.
    EXPECT_FALSE(find.FindNext());
    EXPECT_FALSE(find.IsOpen());
    EXPECT_FALSE(find.FindNext());
    ASSERT_TRUE(find.FindFirst("*.TXT"));
    find.Close();
    EXPECT_FALSE(find.IsOpen());
}

TEST(PlatformFindFile, MatchRules)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abc", "*.*", true},       {"a.b.c", "*.*", true},    {"abc", "*", true},
        {"abc.txt", "*.TXT", true}, {"abc.txt", "a?c.*", true}, {"ac.txt", "a?c.*", false},
        {"abc", "abc.*", true},     {"abc", "*.", true},       {"abc.d", "*.", false},
        {"a.b.kp", "*.kp", true},   {"abc", "abcd", false},    {"", "*", true},
        {"readme", "r*e", true},    {"readme", "r*x", false},  {"xyz", "?", false},
    };
    // A "?" needs exactly one character, so "a?c.*" takes abc.txt but not ac.txt.
    for (const Case& c : cases)
        EXPECT_EQ(pl::FindFile::Match(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

} // namespace
