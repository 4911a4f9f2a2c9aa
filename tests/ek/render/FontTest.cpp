/*
 * Writes small font definitions to a scratch folder, loads them as GtFont or GtTiltedFont and
 * checks the parsed glyphs, the measured text and the triangles that reach a RecordingScreen. The
 * fixture saves the page image and attaches the texture bank to a test device before any font
 * loads, since glyphs whose page is missing are dropped. Each test then writes test.fnt, builds a
 * font on the shared bank and loads it. Drawing also needs SetScreen first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>

#include "RecordingScreen.h"
#include "RenderTestUtil.h"
#include "TestDevice.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtTiltedFont.h"
#include "platform/ScratchDir.h"

namespace {
// A font folder with one 64 x 32 page and a font file of the given text.
class FontFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        mkdir(ScratchDir::Full("Fonts").c_str(), 0777);
        GtImage page;
        // The page size enters the texture coordinates checked later, which divide by 64 and 32.
        MakeArgb(page, 64, 32, [](int, int) { return 0xFFFFFFFFu; });
        ASSERT_TRUE(page.Save("Fonts/page.gti"));
        bank.AttachTo(&device);
    }
    // Runs before the members are destroyed, so the bank lets go of the device while both still
    // exist.
    void TearDown() override { bank.Detach(); }

    // Overwrites the same file each time, so one test can load several texts in turn.
    void WriteFont(const std::string& text) { ASSERT_TRUE(ScratchDir::Write("Fonts/test.fnt", text)); }

    ScratchDir dir;
    TestDevice device;
    GtTextureBank bank;
};

// Each line tries one parser rule. A glyph line holds x, y, width, height and page name. Line ends
// are mixed, blanks around the separator are optional, the section name is in lower case, and the
// quoted '=' must not be taken for the separator.
const char kFont[] =
    "; a comment before the section\n"
    "'Z' = 0 0 9 9 page\n"
    "[font]\r\n"
    "HSpace=1\r\n"
    "'A' = 0 0 8 10 page\r\n"
    "'A' = 8 0 8 10 page\n"
    "'B'=8 0 8 12 page\n"
    "'=' = 16 0 6 6 page\n"
    "' ' = 24 0 3 1 page\n"
    "'M' = 0 16 8 11 page\n"
    "'j' = 8 16 4 13 page\n"
    "'X' = 0 0 8 8 nopage\n"
    "'Y' = 0 0 -8 8 page\n"
    "'W' = 0 0 8 page\n"
    "AB\n"
    "'C' = 32 0 8 10 page";
} // namespace

using EkFont = FontFixture;

TEST_F(EkFont, ParsesTheFontSection)
{
    WriteFont(kFont);
    GtFont font(&bank, "Fonts");
    // The path uses a backslash although the file was written with a forward slash; the loader has
    // to accept it.
    ASSERT_EQ(font.Load("Fonts\\test.fnt"), 1);
    EXPECT_EQ(font.GetHSpace(), 1);
    ASSERT_NE(font.GetChar('A'), nullptr);
    EXPECT_EQ(font.GetChar('A')->x, 0);  // the first definition counts
    EXPECT_EQ(font.GetChar('B')->height, 12);
    ASSERT_NE(font.GetChar('='), nullptr);
    EXPECT_EQ(font.GetChar('=')->width, 6);
    ASSERT_NE(font.GetChar(' '), nullptr);
    EXPECT_EQ(font.GetChar('Z'), nullptr);  // before the section
    EXPECT_EQ(font.GetChar('X'), nullptr);  // its page is missing
    EXPECT_EQ(font.GetChar('Y'), nullptr);  // a negative size
    EXPECT_EQ(font.GetChar('W'), nullptr);  // four values
    ASSERT_NE(font.GetChar('C'), nullptr);  // the last line needs no line end
    EXPECT_EQ(font.GetChar('C')->x, 32);
    // One page texture for all glyphs.
    EXPECT_EQ(GtTextureReference::GetTexture(font.GetChar('A')->page),
              GtTextureReference::GetTexture(font.GetChar('C')->page));
}

TEST_F(EkFont, SpacingLinesAndSectionEnd)
{
    using namespace std::string_literals;
    struct Case {
        // A std::string and not a char pointer, because one case contains zero bytes that would
        // otherwise cut the text short.
        std::string text;
        int spacing;
        bool hasA;
    };
    // Spacing stays 0 unless a valid HSpace line is read, so "2 3" is rejected whole and not read
    // as 2. A bracketed line ends the section only if it has a separator: after "[End] = 1" the
    // glyph is skipped, after "[Other]" it is still read. A zero byte ends a line just as a line
    // feed does.
    const Case cases[] = {
        {"[Font]\nHSpace 2\n", 0, false},
        {"[Font]\nHSpace = 2\n", 2, false},
        {"[Font]\nHSpace=2 3\n", 0, false},
        {"[Font]\n[End] = 1\n'A' = 0 0 8 8 page\n", 0, false},
        {"[Font]\n[Other]\n'A' = 0 0 8 8 page\n", 0, true},  // no separator: ignored
        {"[Font]\0'A' = 0 0 8 8 page\0"s, 0, true},
        {"[Font]\n\n\r\n'A' = 0 0 8 8 page\r\n", 0, true},
        {"'A' = 0 0 8 8 page\n", 0, false},
    };
    for (const Case& c : cases) {
        WriteFont(c.text);
        GtFont font(&bank, "Fonts");
        // A readable file counts as loaded even if it yields no glyph or has no font section.
        ASSERT_EQ(font.Load("Fonts\\test.fnt"), 1) << c.text;
        EXPECT_EQ(font.GetHSpace(), c.spacing) << c.text;
        EXPECT_EQ(font.GetChar('A') != nullptr, c.hasA) << c.text;
    }
}

TEST_F(EkFont, MissingFileKeepsTheFont)
{
    WriteFont(kFont);
    GtFont font(&bank, "Fonts");
    ASSERT_EQ(font.Load("Fonts\\test.fnt"), 1);
    // A failed load must leave the glyphs and spacing of the earlier one in place; only Unload
    // empties the font.
    EXPECT_EQ(font.Load("Fonts\\missing.fnt"), 0);
    EXPECT_NE(font.GetChar('A'), nullptr);
    EXPECT_EQ(font.GetHSpace(), 1);
    font.Unload();
    EXPECT_EQ(font.GetChar('A'), nullptr);
}

TEST_F(EkFont, MeasuresText)
{
    WriteFont("[Font]\nHSpace=1\n'A' = 0 0 8 10 page\n'B' = 8 0 8 12 page\n");
    GtFont font(&bank, "Fonts");
    ASSERT_EQ(font.Load("Fonts\\test.fnt"), 1);
    // The literal is split because A and B are hex digits and would join the escape. The control
    // byte has no width, and each glyph adds its spacing: (8 + 1) + (8 + 1) = 18.
    EXPECT_EQ(font.GetStringWidth("\x01" "AB"), 18);
    // A character without a glyph counts as a box 4 wide plus the spacing of 1.
    EXPECT_EQ(font.GetStringWidth("A?"), 9 + 5);
    // 0xA4 takes the digit after it along, so neither is measured, and a lone 0xA4 at the end adds
    // nothing.
    EXPECT_EQ(font.GetStringWidth("\xA4" "1AB\xA4"), 18);
    EXPECT_EQ(font.GetStringWidth("%d", 7), 5);
    // Expands to 300 characters, for which the result is INT_MAX and not a sum of widths.
    EXPECT_EQ(font.GetStringWidth("%300s", "A"), INT_MAX);
    // The tallest glyph plus one: 12 + 1 = 13. A missing glyph adds no height, which leaves 1.
    EXPECT_EQ(font.GetStringHeight("AB"), 13);
    EXPECT_EQ(font.GetStringHeight("?"), 1);
}

TEST_F(EkFont, PrintsWithColourControlBytes)
{
    WriteFont("[Font]\nHSpace=1\n'A' = 0 0 8 10 page\n'B' = 8 0 8 10 page\n'C' = 16 0 8 10 page\n");
    GtFont font(&bank, "Fonts");
    ASSERT_EQ(font.Load("Fonts\\test.fnt"), 1);
    font.Print(0, 0, "A");  // no screen: nothing happens
    RecordingScreen screen(320, 200);
    font.SetScreen(&screen);
    font.Print(10, 20, "\x01" "AB\x07" "C");
    auto tris = screen.Triangles();
    // Two triangles per glyph and none for the control bytes: 0 to 3 are A and B in red, 4 and 5
    // are C after the second colour change.
    ASSERT_EQ(tris.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tris[size_t(i)].v[0].r, 1.0f);
        EXPECT_EQ(tris[size_t(i)].v[0].g, i < 4 ? 0.0f : 1.0f) << i;
        EXPECT_EQ(tris[size_t(i)].material.alpha, GT_ALPHA_BLEND);
        EXPECT_NE(tris[size_t(i)].material.texture, nullptr);
    }
    // Glyph B: 9 pixels after A, its page rectangle in texture coordinates.
    EXPECT_EQ(tris[2].v[0].x, 19.0f);
    EXPECT_EQ(tris[2].v[0].y, 20.0f);
    EXPECT_EQ(tris[2].v[0].tex1.u, 8.0f / 64.0f);
    EXPECT_EQ(tris[2].v[1].tex1.u, 16.0f / 64.0f);
    EXPECT_EQ(tris[2].v[2].tex1.v, 10.0f / 32.0f);
    // Control bytes colour only the text being printed; the font's own colour stays opaque white.
    EXPECT_EQ(font.GetColor().GetValue(), 0xFFFFFFFFu);

    // The screen keeps adding to its events, so the earlier triangles must go before the next
    // count.
    screen.events.clear();
    font.Printf(0, 0, "\xA4" "2%c?", 'A');
    tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 4u);  // A and the box of the missing glyph
    EXPECT_FLOAT_EQ(tris[0].v[0].r, 0x4F / 255.0f);
    EXPECT_EQ(tris[2].material.texture, nullptr);
    // The box starts where A ends with its spacing, 8 + 1 = 9, and is 4 pixels wide and high.
    EXPECT_EQ(tris[2].v[1].x, 9.0f + 4.0f);
    EXPECT_EQ(tris[2].v[2].y, 4.0f);
}

TEST_F(EkFont, TiltedFontFollowsItsDirection)
{
    // The glyph j is 11 high, and the line step of 12 expected below is one more than that.
    WriteFont("[Font]\nHSpace=2\n'M' = 0 0 8 9 page\n'j' = 8 0 4 11 page\n");
    GtTiltedFont font(&bank, "Fonts");
    ASSERT_EQ(font.Load("Fonts\\test.fnt"), 1);
    RecordingScreen screen(320, 200);
    font.SetScreen(&screen);
    // The direction (0, 1) runs down the screen. The returned point is where the next glyph would
    // start: 50 + 2 * (8 + 2) = 70.
    EkCoord2d end = font.Printf(100, 50, 0, 1, "M%c", 'M');
    EXPECT_EQ(end.x, 100.0f);
    EXPECT_EQ(end.y, 50.0f + 20.0f);
    auto tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 4u);
    // Drawn downwards: the glyph's width runs along +y, its height along -x.
    EXPECT_EQ(tris[0].v[1].x, 100.0f);
    EXPECT_EQ(tris[0].v[1].y, 58.0f);
    EXPECT_EQ(tris[0].v[2].x, 91.0f);

    // A line feed starts the next line H = 12 to the left of the line start.
    end = font.Print(EkCoord2d(100, 50), 0, 1, "M\nM");
    // The line step moves x to 100 - 12 = 88, while y starts again at 50 and advances by one M to
    // 60.
    EXPECT_EQ(end.x, 88.0f);
    EXPECT_EQ(end.y, 60.0f);
    // 0x08 and 0xA4 are glyphs here: without one they draw boxes.
    screen.events.clear();
    end = font.Print(EkCoord2d(0, 0), 1, 0, "\x08\xA4");
    // Two boxes, each 4 wide plus the spacing of 2.
    EXPECT_EQ(end.x, 12.0f);
    EXPECT_EQ(screen.Triangles().size(), 4u);
}

TEST_F(EkFont, TiltedFontUnderlaysMarkedText)
{
    WriteFont("[Font]\n'M' = 0 0 8 9 page\n'j' = 8 0 4 11 page\n");
    GtTiltedFont font(&bank, "Fonts");
    ASSERT_EQ(font.Load("Fonts\\test.fnt"), 1);
    RecordingScreen screen(320, 200);
    font.SetScreen(&screen);
    // The bytes 0x1E and 0x1F enclose the marked text and draw no glyphs. Without an HSpace line
    // the spacing is 0, so the two Ms end at 10 + 8 + 8 = 26.
    font.Print(EkCoord2d(10, 10), 1, 0, "\x1EMM\x1F");
    auto tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 6u);
    // The first four triangles are the glyphs. The last two form the bar, one reaching above the
    // line at y = 22 and the other below it.
    const auto& bar = tris[4];
    // Shading between vertices is needed because alpha falls from 143 on the line to 0 at the
    // outer edge.
    EXPECT_EQ(bar.material.gouraud, 1);
    EXPECT_EQ(bar.material.alpha, GT_ALPHA_BLEND);
    EXPECT_EQ(bar.material.texture, nullptr);
    // From M = (10, 22) to B = (26, 22), 2.75 pixels thick on each side.
    EXPECT_EQ(bar.v[0].x, 10.0f);
    EXPECT_EQ(bar.v[0].y, 22.0f);
    EXPECT_EQ(bar.v[1].x, 26.0f);
    EXPECT_FLOAT_EQ(bar.v[2].y, 22.0f - 2.75f);
    EXPECT_FLOAT_EQ(bar.v[0].r, 31 / 255.0f);
    EXPECT_FLOAT_EQ(bar.v[0].g, 47 / 255.0f);
    EXPECT_FLOAT_EQ(bar.v[1].b, 239 / 255.0f);
    EXPECT_FLOAT_EQ(bar.v[0].a, 143 / 255.0f);
    EXPECT_EQ(bar.v[2].a, 0.0f);
    EXPECT_FLOAT_EQ(tris[5].v[1].y, 22.0f + 2.75f);

    // A bar at the screen's edge is clipped like everything else.
    screen.events.clear();
    // Both limits are crossed: four Ms would reach x = 300 + 32 = 332, and the bar lies around y =
    // 190 + 12 = 202.
    font.Print(EkCoord2d(300, 190), 1, 0, "\x1EMMMM\x1F");
    for (const auto& t : screen.Triangles())
        for (const GtVertex& v : t.v) {
            EXPECT_LE(v.x, 320.0f);
            EXPECT_LE(v.y, 200.0f);
        }
}
