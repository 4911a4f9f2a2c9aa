// Breaking a line into rows for a box that shows every character: at
// blanks first, inside a word too wide for any row at a character or
// after a mark near the row's end, colour codes kept whole and carried
// onto the rows that continue them.
#include "voengine/gui/GuiTextRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fixed-width font as the generated one: each character 12 pixels, the
// colour codes none.
constexpr int64_t kRowsGlyph = 12;

int64_t RowsWidth(const std::string& text)
{
    int64_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xA4 && i + 1 < text.size()) {
            ++i;
            continue;
        }
        width += kRowsGlyph;
    }
    return width;
}

const std::string kC3 = "\xA4" "3", kC4 = "\xA4" "4";

struct RowsCase {
    const char* what;
    std::string line;
    int64_t columns;
    std::vector<std::string> rows;
};

TEST(GuiTextRows, EachRowFitsAndNothingIsLost)
{
    const RowsCase cases[] = {
        {"a line that fits stays one row", "Game: Den", 9, {"Game: Den"}},
        {"an empty line is one empty row", "", 5, {""}},
        {"blanks break first", "Level: kitchen", 9, {"Level:", "kitchen"}},
        {"a word as wide as the row is kept whole", "abcde", 5, {"abcde"}},
        {"one character more is broken", "abcdef", 5, {"abcde", "f"}},
        {"a long word goes to its own rows", "Game: ABCDEFGHIJKLM", 6, {"Game:", "ABCDEF", "GHIJKL", "M"}},
        {"after a mark in the row's second half", "Game: The_big_den", 9, {"Game:", "The_big_", "den"}},
        {"not after a mark in its first half", "a_bcdefghij", 8, {"a_bcdefg", "hij"}},
        {"after a hyphen or a period", "x-ray.long.name", 7, {"x-ray.", "long.", "name"}},
        {"a width below one glyph still ends", "abc", 0, {"a", "b", "c"}},
        {"the colour carries to the rows it continues", kC3 + "Game: " + kC4 + "ABCDEFGH " + kC3 + "(v1)", 7,
         {kC3 + "Game:", kC3 + kC4 + "ABCDEFG", kC4 + "H " + kC3 + "(v1)"}},
        {"a colour code is never cut", "abcd" + kC4 + "ef", 4, {"abcd" + kC4, kC4 + "ef"}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> rows = GuiTextRows::Break(c.line, c.columns * kRowsGlyph, RowsWidth);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(GuiTextRows, WithoutAFontTheLineStaysWhole)
{
    EXPECT_EQ(GuiTextRows::Break("a line far wider than its box", 10, nullptr),
              std::vector<std::string>{"a line far wider than its box"});
}

} // namespace
