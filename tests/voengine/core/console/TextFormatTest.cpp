// Texts from files used as formats: filled from typed arguments only.
#include "voengine/core/console/NfTextFormat.h"

#include <gtest/gtest.h>

// Formats are treated as data and filled from a braced list of typed values. The first test
// compares a table of results with the expected texts; the second asks for more than was passed,
// or for more than fits.
TEST(VoTextFormat, ConversionsTakeTheirArgumentsInOrder)
{
    // The value's own type decides: 7 given to %s prints as "7", and 3.9 given to %d is cut to 3.
    const struct {
        const char* format;
        std::string expected;
        std::string got;
    } cases[] = {
        {"%s (%d%%)", "AcSpitfire (40%)", NfTextFormat::Format("%s (%d%%)", {"AcSpitfire", 40})},
        {"%5.1f|%-4d|%03u", "  2.5|7   |009", NfTextFormat::Format("%5.1f|%-4d|%03u", {2.5, 7, 9u})},
        {"%x %X %o %c", "ff FF 10 A", NfTextFormat::Format("%x %X %o %c", {255, 255, 8, 65})},
        {"%s and %s", "7 and 1.5", NfTextFormat::Format("%s and %s", {7, 1.5})},
        {"%d", "3", NfTextFormat::Format("%d", {3.9})},
        {"%ld %lld %hd", "1 2 3", NfTextFormat::Format("%ld %lld %hd", {1, 2, 3})},
        {"%.3s", "abc", NfTextFormat::Format("%.3s", {"abcdef"})},
        {"plain", "plain", NfTextFormat::Format("plain", {})},
        {"trailing %", "trailing %", NfTextFormat::Format("trailing %", {})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.format;
}

TEST(VoTextFormat, ATranslatedPercentNeverReadsWhatWasNotPassed)
{
    // Only the first conversion has a value; the other six print nothing, leaving the six blanks
    // between them.
    EXPECT_EQ(NfTextFormat::Format("%s %s %s %d %n %p %*d", {"only"}), "only      ");
    EXPECT_EQ(NfTextFormat::Format("%s", {static_cast<const char*>(nullptr)}), "");
    EXPECT_EQ(NfTextFormat::Format(nullptr, {1}), "");
    // Widths are bounded.
    EXPECT_EQ(NfTextFormat::Format("%99999d", {1}).size(), size_t(NfTextFormat::kMaxWidth));
    char out[8];
    // The result is the full length, 11, although the buffer holds seven characters and the
    // terminator.
    EXPECT_EQ(NfTextFormat::Format(out, sizeof out, "%s", {"a long text"}), 11);
    EXPECT_STREQ(out, "a long ");
    EXPECT_EQ(NfTextFormat::Format("%s", {std::string(3000, 'q').c_str()}).size(), 3000u);
}
