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
