/*
 * Tests the string class, with its cached hash, null state and formatting, and the two-part name
 * built of a name and a prefix. A string without text holds a null pointer, which is distinct from
 * "". Equality of strings is case-sensitive, while whole names and prefixes compare without regard
 * to ASCII case.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/nodes/EkName.h"
#include "ek/scene/util/EkString.h"

#include <string>

TEST(EkStringHash, WeightsFromTheEnd)
{
    // The last character weighs 3 and the one before it 5, so "ab" gives 98 * 3 + 97 * 5 = 779.
    struct {
        const char* text;
        int hash;
    } cases[] = {
        {"", 0},
        {"a", 97 * 3},
        {"ab", 98 * 3 + 97 * 5},
        {"\x80", -128 * 3}, // bytes from 0x80 count as negative
    };
    for (const auto& c : cases) {
        EkString s(c.text);
        EXPECT_EQ(s.GetHashValue(), c.hash) << c.text;
        EXPECT_EQ(int(s), c.hash);
        EXPECT_TRUE(s == c.hash);
    }
    EXPECT_EQ(EkString().GetHashValue(), 0);

    // Only the last 16 characters count.
    EkString a("ABCDxxxxxxxxxxxxxxxx"), b("wxyzxxxxxxxxxxxxxxxx");
    // The texts differ only in the first 4 of 20 characters, so the hashes agree. Equal hashes
    // therefore don't prove equal strings, and == must still compare the text.
    EXPECT_EQ(a.GetHashValue(), b.GetHashValue());
    EXPECT_FALSE(a == b);

    // The cache follows assignment; NotifyChange is for in-place edits.
    EkString s("a");
    EXPECT_EQ(s.GetHashValue(), 291);
    s = "b";
    EXPECT_EQ(s.GetHashValue(), 98 * 3);
    // Writing through the pointer bypasses the string, so the hash stays at 294, the value for
    // "b", until NotifyChange makes it be computed again.
    const_cast<char*>(s.GetString())[0] = 'a';
    EXPECT_EQ(s.GetHashValue(), 98 * 3);
    s.NotifyChange();
    EXPECT_EQ(s.GetHashValue(), 291);
}

TEST(EkStringCompare, EmptyNullAndConcatenation)
{
    EkString empty;
    EXPECT_TRUE(empty == static_cast<const char*>(nullptr));
    EXPECT_FALSE(empty == "");
    EkString x("Wing");
    EXPECT_TRUE(x == "Wing");
    EXPECT_FALSE(x == "wing");
    EXPECT_FALSE(x == static_cast<const char*>(nullptr));
    EkString y(x);
    EXPECT_TRUE(y == x);
    EkString joined = x + "01";
    EXPECT_TRUE(joined == "Wing01");
    EXPECT_TRUE(x == "Wing");
    EkString same = x + static_cast<const char*>(nullptr);
    EXPECT_TRUE(same == "Wing");
    EkString fromEmpty = empty + y;
    EXPECT_TRUE(fromEmpty == "Wing");
    // Self-assignment must keep the text, and must also cope with there being none.
    empty = empty;
    EXPECT_EQ(empty.GetString(), nullptr);
    x = x;
    EXPECT_TRUE(x == "Wing");
    x.Clear();
    EXPECT_EQ(x.GetString(), nullptr);
    EXPECT_EQ(x.GetLength(), 0);
}

// The formatted text is not cut at any fixed size.
TEST(EkStringFormat, ShortAndLongResults)
{
    EkString s;
    s.Format("%s%02d", "Null", 7);
    EXPECT_TRUE(s == "Null07");
    std::string big(5000, 'q');
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    EXPECT_EQ(std::string(s.GetString()), "<" + big + ">");
    // With the terminator, 1023 characters take exactly 1024 bytes and 1024 take one more, so the
    // two cases lie on either side of that size.
    s.Format("%s", std::string(1023, 'z').c_str());
    EXPECT_EQ(s.GetLength(), 1023);
    s.Format("%s", std::string(1024, 'z').c_str());
    EXPECT_EQ(s.GetLength(), 1024);
}

TEST(EkStringName, NamesAndPrefixes)
{
    EkName n;
    EXPECT_TRUE(n.IsVoid());
    n.SetName("Wing01");
    // With exact set, the whole name must match, ignoring case. Without it, the text need only be
    // the beginning of the name, but case counts; "" therefore matches, while null with exact set
    // does not.
    struct {
        const char* text;
        bool exact;
        bool match;
    } cases[] = {
        {"Wing", false, true}, {"wing", false, false}, {"WING01", true, true},
        {"Wing0", true, false}, {"", false, true},     {nullptr, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(n.CmpName(c.text, c.exact), c.match) << (c.text ? c.text : "null");
    EXPECT_TRUE(n.CmpName(n.GetName(), true));

    EkName other;
    other.SetName("wing01");
    EXPECT_FALSE(n.Cmp(other)); // no prefixes: never equal
    n.SetPrefix("Plane");
    other.SetPrefix("PLANE");
    EXPECT_TRUE(n == other);
    EXPECT_FALSE(n.CmpPrefix(nullptr));

    // Only ASCII letters fold.
    EkName accented;
    accented.SetName("\xC9t\xE9");
    EXPECT_TRUE(accented.CmpName("\xC9T\xE9", true));
    // 0xC9 and 0xE9 differ by 0x20, just as ASCII upper and lower case do, so folding by that bit
    // alone would wrongly match them.
    EXPECT_FALSE(accented.CmpName("\xE9t\xE9", true));

    EkName copy;
    copy = n;
    // The copy owns its own text, so changing or freeing it leaves n intact.
    EXPECT_NE(copy.GetName(), n.GetName());
    EXPECT_TRUE(copy == n);
    copy.SetName(nullptr);
    EXPECT_EQ(copy.GetName(), nullptr);
    // The prefix is still set, and a name is void only when both parts are gone.
    EXPECT_FALSE(copy.IsVoid());
    copy.Free();
    EXPECT_TRUE(copy.IsVoid());
}
