// A label that marks its cuts: a text as wide as its room shows whole, one
// glyph more shows its front and the mark, a room narrower than the mark
// cuts plainly.
#include "GuiTestKit.h"
#include "voengine/gui/GadText.h"

#include <string>

namespace {

class CutMarkTest : public guitest::DialogTest {};

constexpr int kCutGlyph = guitest::kGlyphW;

TEST_F(CutMarkTest, ACutRowEndsInTheMark)
{
    const struct {
        const char* what;
        int glyphs;  // of the text
        float width;
        std::string shown;
    } cases[] = {
        {"as wide as its room", 10, 10 * kCutGlyph, "0123456789"},
        {"one glyph too wide", 11, 10 * kCutGlyph, "01234567.."},
        {"a room as wide as the mark", 5, 2 * kCutGlyph, ".."},
        {"a room narrower than the mark", 5, kCutGlyph, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int i = 0; i < c.glyphs; ++i)
            text += char('0' + i % 10);
        auto* label = new GadText(text.c_str(), 0, 0, nullptr, dialog->GetHandle());
        label->SetMarksCut(true);
        label->RestrictWidth(c.width);
        EXPECT_EQ(std::string(label->GetShownText()), c.shown);
        EXPECT_EQ(std::string(label->GetText()), text) << "the text itself is kept";
    }
}

} // namespace

namespace {

// A label that narrows to fit before it cuts: as wide as its room it stays
// as it is, wider it narrows just enough while that stays at or above the
// floor, and past the floor it narrows to the floor and cuts what is left
// (marked); a wider room again shows it whole and unnarrowed.
TEST_F(CutMarkTest, ARowNarrowsToItsFloorBeforeItIsCut)
{
    const struct {
        const char* what;
        int glyphs;
        float width;
        float floor;
        std::string shown;
        float narrowing;
    } cases[] = {
        {"as wide as its room", 10, 10 * kCutGlyph, 0.5f, "0123456789", 1.0f},
        {"one glyph too wide", 11, 10 * kCutGlyph, 0.5f, "01234567890", 10.0f / 11.0f},
        {"twice as wide: at the floor", 20, 10 * kCutGlyph, 0.5f, "01234567890123456789", 0.5f},
        {"past the floor", 21, 10 * kCutGlyph, 0.5f, "012345678901234567..", 0.5f},
        {"no floor: only cut", 11, 10 * kCutGlyph, 1.0f, "01234567..", 1.0f},
        {"a floor of 0 is none", 11, 10 * kCutGlyph, 0.0f, "01234567..", 1.0f},
        {"no restriction", 30, 0.0f, 0.5f, "012345678901234567890123456789", 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int i = 0; i < c.glyphs; ++i)
            text += char('0' + i % 10);
        auto* label = new GadText(text.c_str(), 0, 0, nullptr, dialog->GetHandle());
        label->SetMarksCut(true);
        label->SetNarrowsToFit(c.floor);
        label->RestrictWidth(c.width);
        EXPECT_EQ(std::string(label->GetShownText()), c.shown);
        EXPECT_NEAR(label->GetNarrowing(), c.narrowing, 1e-6f);
        EXPECT_EQ(label->GetSize().x, c.width) << "the label keeps its room";
        label->RestrictWidth(float(c.glyphs * kCutGlyph));
        EXPECT_EQ(std::string(label->GetShownText()), text) << "room enough again";
        EXPECT_EQ(label->GetNarrowing(), 1.0f);
    }
}

} // namespace
