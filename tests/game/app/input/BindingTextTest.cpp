// Binding texts: the parts they run, the normal form kept, the limits, and
// the quoted form saved in "user.ini".
#include "app/input/BindingText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins n copies of part with one bar between neighbours and none at either end, so Parts(3, "a")
// is "a|a|a" and n is the number of parts that Normalize has to count.
std::string Parts(int n, const std::string& part)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "|" : "") + part;
    return text;
}

TEST(BindingText, SplitsPartsAtBars)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(binding::Parts("+primattack"), V({"+primattack"}));
    EXPECT_EQ(binding::Parts("+bankleft|use next"), V({"+bankleft", "use next"}));
    // Blanks before a part go and blanks after it stay, so " a" gives "a" but "b " keeps its
    // blank. Pieces with nothing left in them make no part.
    EXPECT_EQ(binding::Parts(" | a||b |"), V({"a", "b "}));
    EXPECT_EQ(binding::Parts(""), V());
    EXPECT_EQ(binding::Parts(nullptr), V());
}

TEST(BindingText, KeepsWhatUserIniGivesBackAndRefusesTheRest)
{
    // The longest part that is kept. One more character is refused, and so are 254 characters plus
    // "|z", where both parts are short but the whole text has 256.
    const std::string part255(255, 'x');
    const struct {
        std::string text;
        bool kept;
        std::string normal; // or a word of the reason
    } cases[] = {
        {"pause_toggle", true, "pause_toggle"},
        {"  +bankleft  |  use next ", true, "+bankleft|use next"},
        {"a||b", true, "a|b"},
        {"\ta\t", true, "a"},
        {"caf\xE9", true, "caf\xE9"},
        {part255, true, part255},
        {part255 + "x", false, "256"},
        {std::string(254, 'y') + "|z", false, "is 256"}, // the whole text too
        {Parts(15, "a"), true, Parts(15, "a")},
        {Parts(16, "a"), false, "15 parts"},
        {"say \"hi\"", false, "double quote"},
        {"a\nb", false, "control"},
        {"a\x7f", false, "control"},
        {"", false, "empty"},
        {" | ", false, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out, reason;
        // A wrong verdict ends the test here, because the check below reads either out or reason
        // according to c.kept.
        ASSERT_EQ(binding::Normalize(c.text.c_str(), &out, &reason), c.kept) << reason;
        if (c.kept)
            EXPECT_EQ(out, c.normal);
        else
            EXPECT_NE(reason.find(c.normal), std::string::npos) << reason;
    }
}

TEST(BindingText, QuotesEachPart)
{
    EXPECT_EQ(binding::Quoted("pause_toggle"), "\"pause_toggle\"");
    EXPECT_EQ(binding::Quoted("+bankleft|use next"), "\"+bankleft\" \"use next\"");
}

} // namespace
