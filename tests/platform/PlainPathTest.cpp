/*
 * Checks by table which names count as plain relative paths: non-empty components joined by single
 * separators of either kind, with none at the ends, no "." or ".." component, no colon and no
 * control character.
 */
#include "platform/sys/PlainPath.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* path;
    bool plain;
};

const Case kCases[] = {
    {"a", true},
    {"Game\\Worlds\\df_1.ekf", true},
    {"game/modes\\versus.mode", true},
    {"a..b", true},  // dots inside a name are a name
    {".hidden", true},
    {"a b\\c d.txt", true},
    {nullptr, false},
    {"", false},
    {"\\a", false},
    {"/a", false},
    {"a\\", false},
    {"a/", false},
    {"a\\\\b", false},
    {"a//b", false},
    {".", false},
    {"..", false},
    {"a\\..\\b", false},
    {"..\\a", false},
    {"a/..", false},
    {"a\\.\\b", false},
    {"c:a", false},
    {"c:\\a", false},
    {"a:b", false},
    {"a\nb", false},
    {"a\x1f", false},
    {"a\x7f", false},
};

TEST(PlatformPlainPath, TellsPlainRelativePaths)
{
    // A null path cannot be streamed as text, so the message prints a word instead.
    for (const Case& c : kCases)
        EXPECT_EQ(pl::IsPlainRelativePath(c.path), c.plain) << (c.path ? c.path : "(null)");
}

} // namespace
