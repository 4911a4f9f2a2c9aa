/*
 * Checks the canvas on which stickers are painted: the choice of a pixel format, drawing and
 * filling, undo, the zoomed view, and loading and saving TGA files. Most tests build a CanvasRig,
 * paint through screen positions or texels, and then compare the texels read back. The canvas is
 * 64 x 64 texels shown in a view of 256 x 256 screen pixels, so a texel covers 4 x 4 pixels until
 * the view is zoomed. A canvas without a usable format or without its pixels has to turn each
 * tested operation into a harmless refusal.
 */
#include "PaintTestKit.h"

#include "LogCapture.h"
#include "ek/render/image/GtTga.h"
#include "platform/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace painttest;

namespace {

// Colours are given as 0xAARRGGBB, whatever format the canvas itself stores.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// The Glide stand-in's list ends in two palette formats that colours
// cannot be packed into.
const std::vector<int> kGlideFormats = {GT_FMT_ARGB4444, GT_FMT_RGB565, GT_FMT_AP88, GT_FMT_P8};

struct FormatCase {
    const char* what;
    std::vector<int> formats;
    GT_FMT chosen;
};

// The last format that can be packed and has alpha wins, even if one without alpha follows it:
// ARGB1555 beats the later RGB565. Failing that, the last packable format is taken, and if there
// is none the canvas gets no format.
TEST(PaintCanvasFormat, TakesTheLastPackedFormatWithAlpha)
{
    const FormatCase cases[] = {
        {"glide: palette formats last", kGlideFormats, GT_FMT_ARGB4444},
        {"hal: true colour last", {GT_FMT_RGB565, GT_FMT_ARGB4444, GT_FMT_ARGB8888, GT_FMT_RGB888}, GT_FMT_ARGB8888},
        {"one-bit alpha counts", {GT_FMT_ARGB1555, GT_FMT_RGB565}, GT_FMT_ARGB1555},
        {"no alpha: the last packed", {GT_FMT_RGB565, GT_FMT_RGB888, GT_FMT_P8}, GT_FMT_RGB888},
        {"palettes only", {GT_FMT_P8, GT_FMT_AP88}, GT_FMT_NONE},
        {"formats packing does not know", {GT_FMT_RGBA4444, GT_FMT_DXT1}, GT_FMT_NONE},
        {"the last packed id of the second run", {GT_FMT_ABGR8233, GT_FMT_RGBA8888}, GT_FMT_ABGR8233},
        {"nothing", {}, GT_FMT_NONE},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(PaintCanvas::ChooseFormat(c.formats.data(), int(c.formats.size())), c.chosen) << c.what;
        CanvasRig rig(c.formats);
        EXPECT_EQ(rig.canvas->GetFormat(), c.chosen == GT_FMT_NONE ? GT_FMT_NONE : c.chosen) << c.what;
        // A canvas without a format reports width 0, so callers cannot take it for a paintable
        // one.
        EXPECT_EQ(rig.canvas->GetWidth(), c.chosen == GT_FMT_NONE ? 0 : 64) << c.what;
    }
}

TEST(PaintCanvasFormat, GlideCanvasPaints)
{
    CanvasRig rig(kGlideFormats);
    rig.canvas->PutPixelAt(kRed, ScreenX(5), ScreenY(6));
    // Each channel keeps its upper four bits and is read back with zeros below them, so 0xFF
    // returns as 0xF0.
    EXPECT_EQ(rig.At(5, 6), 0xF0F00000u);  // four bits a channel
    EXPECT_FALSE(rig.canvas->IsEmpty());
}

TEST(PaintCanvasFormat, WithoutFormatsNothingPaints)
{
    CanvasRig rig({GT_FMT_P8});
    PaintCanvas& c = *rig.canvas;
    // None of these calls may touch pixels, because there are none; the null image pointer below
    // confirms it.
    c.PutPixelAt(kRed, ScreenX(1), ScreenY(1));
    c.DrawLine(kRed, ScreenX(0), ScreenY(0), ScreenX(9), ScreenY(9), nullptr);
    c.FloodFill(kRed, ScreenX(3), ScreenY(3));
    c.SwapUndo();
    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.GetImagePtr(), nullptr);
    EXPECT_FALSE(c.LoadTga("nothing.tga"));
    EXPECT_FALSE(c.Save("nothing.tga"));
}

TEST(PaintCanvasPack, ColoursInEachFormat)
{
    struct Case {
        GT_FMT format;
        uint32_t colour, packed;
    };
    // The colour has alpha FF, red 80, green 40 and blue C0. RGB565 keeps 5, 6 and 5 bits: 16, 16
    // and 24 give 0x8000 + 0x200 + 0x18 = 0x8218. BGR565 swaps the outer two, giving 0xC210.
    // Formats that packing does not handle give 0.
    const Case cases[] = {
        {GT_FMT_ARGB4444, 0xFF8040C0u, 0xF84Cu}, {GT_FMT_RGB565, 0xFF8040C0u, 0x8218u},
        {GT_FMT_ARGB8888, 0xFF8040C0u, 0xFF8040C0u}, {GT_FMT_ARGB1555, 0xFF8040C0u, 0xC118u},
        {GT_FMT_BGR565, 0xFF8040C0u, 0xC210u},   {GT_FMT_P8, 0xFF8040C0u, 0u},
        {GT_FMT_AP88, 0xFF8040C0u, 0u},          {GT_FMT_RGBA8888, 0xFF8040C0u, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaintCanvas::PackColor(c.format, c.colour), c.packed) << GtGetFormatInfo(c.format).name;
}

TEST(PaintCanvasPixel, TexelsOutsideTheImageDoNothing)
{
    struct Case {
        float x, y;
        bool painted;
    };
    // Positions are cut down to whole texels, so 63.99 is texel 63. The range has to be tested
    // before the cut: -0.01 would otherwise become 0 and paint the edge, and converting NAN or
    // INFINITY to an integer is undefined.
    const Case cases[] = {
        {0, 0, true},        {63, 63, true},     {63.99f, 0, true},   {64, 0, false}, {0, 64, false},
        {-0.5f, 0, false},   {0, -0.01f, false}, {NAN, 3, false},     {3, INFINITY, false},
    };
    for (const Case& c : cases) {
        CanvasRig rig;
        rig.canvas->SetPixel(kRed, c.x, c.y);
        EXPECT_EQ(rig.PaintedCount(), c.painted ? 1 : 0) << c.x << "," << c.y;
        // The modified flag is expected even where the position was refused.
        EXPECT_TRUE(rig.canvas->IsModified());
    }
}

TEST(PaintCanvasPixel, TheViewsFarEdgeIsOutside)
{
    CanvasRig rig;
    rig.canvas->PutPixelAt(kRed, kViewX + 256, kViewY + 10);  // maps to texel 64
    // 255.9 / 4 is 63.975, hence column 63, and 10 / 4 is 2.5, hence row 2.
    rig.canvas->PutPixelAt(kRed, kViewX + 255.9f, kViewY + 10);
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{"63,2"});
}

struct LineCase {
    const char* what;
    float x1, y1, x2, y2;
    int brush;  // PAINT_BRUSH
    std::vector<std::string> texels;  // empty: count only
    int count;
};

TEST(PaintCanvasLine, CasesOfTheViewAndTheSteps)
{
    // Most counts follow from 4 screen pixels a texel: a line from pixel 0 to 10 reaches 2.5 and
    // covers texels 0 to 2. The small brush is 3 x 3, so its line from 10 to 20 covers columns 9
    // to 21 in three rows, 3 * 13 = 39. Stamps at a corner are clipped to the canvas, which leaves
    // 4 of the small brush's 9 texels and 15 of the large one's 45.
    const LineCase cases[] = {
        {"both ends left of the canvas", 100, 50, 150, 80, PAINT_BRUSH_PIXEL, {}, 0},
        {"both ends below it", 200, 300, 300, 400, PAINT_BRUSH_PIXEL, {}, 0},
        {"one texel", ScreenX(0), ScreenY(0), ScreenX(0) + 1, ScreenY(0) + 1, PAINT_BRUSH_PIXEL, {"0,0"}, 1},
        {"10 pixels are 3 texels", kViewX, kViewY + 1, kViewX + 10, kViewY + 1, PAINT_BRUSH_PIXEL,
         {"0,0", "1,0", "2,0"}, 3},
        {"from the left, clipped", 100, kViewY + 1, kViewX + 9, kViewY + 1, PAINT_BRUSH_PIXEL,
         {"0,0", "1,0", "2,0"}, 3},
        {"the whole height", ScreenX(5), 0, ScreenX(5), 479, PAINT_BRUSH_PIXEL, {}, 64},
        {"the diagonal", kViewX, kViewY, kViewX + 255, kViewY + 255, PAINT_BRUSH_PIXEL, {}, 64},
        {"steep: one texel a row", ScreenX(0), ScreenY(0), ScreenX(2), ScreenY(9), PAINT_BRUSH_PIXEL, {}, 10},
        {"the far edge alone", kViewX + 256, ScreenY(3), kViewX + 300, ScreenY(3), PAINT_BRUSH_PIXEL, {}, 0},
        {"small brush stamp", ScreenX(10), ScreenY(10), ScreenX(10), ScreenY(10), PAINT_BRUSH_SMALL, {}, 9},
        {"large brush stamp", ScreenX(10), ScreenY(10), ScreenX(10), ScreenY(10), PAINT_BRUSH_LARGE, {}, 45},
        {"small brush in the corner", ScreenX(0), ScreenY(0), ScreenX(0), ScreenY(0), PAINT_BRUSH_SMALL,
         {"0,0", "1,0", "0,1", "1,1"}, 4},
        {"large brush in the far corner", ScreenX(63), ScreenY(63), ScreenX(63), ScreenY(63), PAINT_BRUSH_LARGE, {},
         15},  // a quarter of the disc with its centre row and column
        {"small brush line", ScreenX(10), ScreenY(10), ScreenX(20), ScreenY(10), PAINT_BRUSH_SMALL, {}, 3 * 13},
    };
    const PaintCanvas::BrushMask small = PaintPalette::MakeBrush(PaintPalette::kSmallBrushRadius);
    const PaintCanvas::BrushMask large = PaintPalette::MakeBrush(PaintPalette::kLargeBrushRadius);
    for (const LineCase& c : cases) {
        CanvasRig rig;
        // A null mask draws single texels.
        const PaintCanvas::BrushMask* mask =
            c.brush == PAINT_BRUSH_SMALL ? &small : c.brush == PAINT_BRUSH_LARGE ? &large : nullptr;
        rig.canvas->DrawLine(kRed, c.x1, c.y1, c.x2, c.y2, mask);
        // The list is compared in the order Painted gives, row by row from the top, so expected
        // texels must be written in that order.
        if (!c.texels.empty()) {
            EXPECT_EQ(rig.Painted(), c.texels) << c.what;
        }
        EXPECT_EQ(rig.PaintedCount(), c.count) << c.what;
    }
}

TEST(PaintCanvasLine, EitherDirectionPaintsTheSameTexels)
{
    CanvasRig forward, backward;
    forward.canvas->DrawLine(kRed, ScreenX(3), ScreenY(40), ScreenX(50), ScreenY(7), nullptr);
    backward.canvas->DrawLine(kRed, ScreenX(50), ScreenY(7), ScreenX(3), ScreenY(40), nullptr);
    // The line is longer across than down, so it paints one texel a column: 50 - 3 + 1 = 48. The
    // first texel listed is the right end because row 7 lies above row 40.
    EXPECT_EQ(forward.PaintedCount(), 48);
    EXPECT_EQ(forward.Painted().front(), "50,7");
    EXPECT_EQ(forward.Painted().back(), "3,40");
    EXPECT_EQ(backward.PaintedCount(), 48);
}

TEST(PaintCanvasBrush, MasksOfNineAndFortyFive)
{
    // The sum equals the number of texels only because a mask holds 0 or 1 for each.
    int small = 0, large = 0;
    for (uint8_t b : PaintPalette::MakeBrush(PaintPalette::kSmallBrushRadius))
        small += b;
    for (uint8_t b : PaintPalette::MakeBrush(PaintPalette::kLargeBrushRadius))
        large += b;
    EXPECT_EQ(small, 9);
    EXPECT_EQ(large, 45);
}

// A ring of texels: the outline of the square (10, 10)-(20, 20).
void DrawRing(PaintCanvas& c, uint32_t colour)
{
    // Each side starts where the last one ended, so the corners are shared and the outline has no
    // gap for a fill to leak through.
    c.DrawLine(colour, ScreenX(10), ScreenY(10), ScreenX(20), ScreenY(10), nullptr);
    c.DrawLine(colour, ScreenX(20), ScreenY(10), ScreenX(20), ScreenY(20), nullptr);
    c.DrawLine(colour, ScreenX(20), ScreenY(20), ScreenX(10), ScreenY(20), nullptr);
    c.DrawLine(colour, ScreenX(10), ScreenY(20), ScreenX(10), ScreenY(10), nullptr);
}

TEST(PaintCanvasFill, FillsTheRegionItIsIn)
{
    struct Case {
        const char* what;
        bool ring;
        float x, y;
        uint32_t colour;
        int red, blue;
    };
    // The ring has four sides of 11 texels that share 4 corners, 44 - 4 = 40, and encloses 9 x 9 =
    // 81. Outside it remain 4096 - 40 - 81 = 3975. Filling with the colour already there has to
    // end at once: a fill that looks only for the old colour would keep finding the texels it has
    // just painted.
    const Case cases[] = {
        {"empty canvas", false, 30, 30, kRed, 4096, 0},
        {"inside the ring", true, 15, 15, kRed, 81, 40},
        {"outside the ring", true, 2, 60, kRed, 4096 - 40 - 81, 40},
        {"on the ring itself", true, 10, 10, kRed, 40, 0},
        {"the colour already there", true, 10, 10, kBlue, 0, 40},
        {"outside the view", false, 70, 3, kRed, 0, 0},
        {"left of the view", false, -1, 3, kRed, 0, 0},
    };
    for (const Case& c : cases) {
        CanvasRig rig;
        if (c.ring)
            DrawRing(*rig.canvas, kBlue);
        rig.canvas->FloodFill(c.colour, ScreenX(c.x), ScreenY(c.y));
        int red = 0, blue = 0;
        for (uint32_t v : rig.Argb()) {
            red += v == kRed;
            blue += v == kBlue;
        }
        EXPECT_EQ(red, c.red) << c.what;
        EXPECT_EQ(blue, c.blue) << c.what;
    }
}

TEST(PaintCanvasFill, ComparesWholePixelsOnly)
{
    // Two-byte texels: every odd column painted. A fill that compared more
    // bytes than a texel has would see no equal neighbours at all, one that
    // compared fewer would run into the painted columns.
    CanvasRig rig(kGlideFormats);
    // In ARGB4444 this colour packs to 0x000F: the alpha 0x0F loses its low four bits and becomes
    // 0. The columns therefore differ from empty texels by their blue bits alone.
    for (int x = 1; x < 64; x += 2)
        rig.canvas->DrawLine(0x0F0000FFu, ScreenX(float(x)), ScreenY(0), ScreenX(float(x)), ScreenY(63), nullptr);
    rig.canvas->FloodFill(kRed, ScreenX(0), ScreenY(5));
    int filled = 0;
    for (int y = 0; y < 64; ++y) {
        filled += rig.At(0, y) == 0xF0F00000u;
        // Column 2 holds the same empty value as column 0 did, but column 1 separates them, so the
        // fill must not reach it.
        EXPECT_EQ(rig.canvas->GetRawPixel(2, y), 0u);
    }
    // One whole column of 64 texels is filled, up and down from the start in row 5.
    EXPECT_EQ(filled, 64);
}

TEST(PaintCanvasUndo, SwapTwiceRestores)
{
    CanvasRig rig;
    PaintCanvas& c = *rig.canvas;
    c.PutPixelAt(kRed, ScreenX(1), ScreenY(1));
    c.SaveUndo();
    c.PutPixelAt(kBlue, ScreenX(2), ScreenY(2));
    const auto painted = rig.Argb();
    // Swapping exchanges the canvas with the saved copy, so the blue texel is kept in the undo
    // copy and the second swap brings it back.
    c.SwapUndo();
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{"1,1"});
    c.SwapUndo();
    EXPECT_EQ(rig.Argb(), painted);
    // After two swaps the undo copy is again the state with only the red texel, which RestoreUndo
    // puts on the canvas.
    c.RestoreUndo();
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{"1,1"});
}

TEST(PaintCanvasEmpty, AlphaDecides)
{
    struct Case {
        const char* what;
        std::vector<int> formats;
        uint32_t colour;
        bool empty;
    };
    // With an alpha channel only alpha counts, after packing: 0x10 becomes 1 in four bits and
    // shows, while 0x0F becomes 0 and leaves the canvas empty although the colour bits are full.
    // Without alpha a texel counts once its packed value is not 0, so black cannot be told from
    // unpainted.
    const Case cases[] = {
        {"nothing painted", {GT_FMT_ARGB8888}, 0, true},
        {"an opaque texel", {GT_FMT_ARGB8888}, kRed, false},
        {"a colour without alpha", {GT_FMT_ARGB8888}, 0x00FF0000u, true},
        {"four-bit alpha", kGlideFormats, 0x10FFFFFFu, false},
        {"four-bit alpha cut to 0", kGlideFormats, 0x0FFFFFFFu, true},
        {"no alpha: any colour shows", {GT_FMT_RGB565}, 0x00FF0000u, false},
        {"no alpha: black", {GT_FMT_RGB565}, 0xFF000000u, true},
    };
    for (const Case& c : cases) {
        CanvasRig rig(c.formats);
        rig.canvas->SetPixel(c.colour, 7, 7);
        EXPECT_EQ(rig.canvas->IsEmpty(), c.empty) << c.what;
    }
}

TEST(PaintCanvasView, ZoomAndReset)
{
    CanvasRig rig;
    PaintCanvas& c = *rig.canvas;
    EXPECT_FALSE(c.IsZoomed());
    c.Zoom(kViewX + 128, kViewY + 128, 128, 128);  // the lower right quarter
    EXPECT_TRUE(c.IsZoomed());
    // The left edge of the view now shows column 32, the start of the right half.
    EXPECT_FLOAT_EQ(c.ToTexelX(kViewX), 32.0f);
    c.PutPixelAt(kRed, kViewX + 1, kViewY + 1);
    // The zoom doubles the scale to 8 pixels a texel, so one pixel in is still texel 32.
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{"32,32"});
    c.ResetView();
    EXPECT_FALSE(c.IsZoomed());
    // At the full view, 128 pixels are 32 texels again, the middle of the canvas.
    EXPECT_FLOAT_EQ(c.ToTexelX(kViewX + 128), 32.0f);
}

TEST(PaintCanvasCopy, CopiesTheSmallerLevel)
{
    CanvasRig rig;
    PaintCanvas* other = new PaintCanvas(rig.device.get(), &rig.bank);
    other->SetPixel(kRed, 4, 5);
    rig.canvas->CopyFrom(*other);
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{"4,5"});
    GtImage small;
    ASSERT_TRUE(small.Create(2, 1, GT_FMT_ARGB8888));
    reinterpret_cast<uint32_t*>(small.GetImagePtr())[0] = kBlue;
    reinterpret_cast<uint32_t*>(small.GetImagePtr())[1] = kBlue;
    // The source is only 2 x 1, so the copy must stop at its size: reading a full canvas from it
    // would run past its pixels. Texel (2, 0) keeps its old value.
    rig.canvas->CopyFrom(small);
    EXPECT_EQ(rig.At(0, 0), kBlue);
    EXPECT_EQ(rig.At(1, 0), kBlue);
    EXPECT_EQ(rig.At(2, 0), 0u);
}

// A TGA file of w x h pixels, 24 or 32 bits, every pixel the colour.
std::string TgaBytes(int w, int h, int bits, uint32_t argb, bool topFirst = true)
{
    // The header is 18 bytes, with width and height stored low byte first; fields not set below
    // stay 0.
    std::string b(18, '\0');
    b[2] = 2;
    b[12] = char(w & 0xFF);
    b[13] = char(w >> 8);
    b[14] = char(h & 0xFF);
    b[15] = char(h >> 8);
    b[16] = char(bits);
    // Bit 0x20 says that the first row in the file is the top one; without it the rows run from
    // the bottom up.
    b[17] = topFirst ? char(0x20) : 0;
    for (int i = 0; i < w * h; ++i) {
        // TGA stores a pixel as blue, green, red and, at 32 bits, alpha.
        b += char(argb & 0xFF);
        b += char((argb >> 8) & 0xFF);
        b += char((argb >> 16) & 0xFF);
        if (bits == 32)
            b += char(argb >> 24);
    }
    return b;
}

TEST(PaintCanvasFile, SavesTheStickerFormat)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    CanvasRig rig;
    rig.canvas->SetPixel(0xFF8040C0u, 0, 0);
    rig.canvas->SetPixel(0x80112233u, 63, 0);
    rig.canvas->SetPixel(kBlue, 0, 1);
    ASSERT_TRUE(rig.canvas->Save("sticker.tga"));
    EXPECT_STREQ(rig.canvas->GetFilename(), "sticker.tga");
    const std::string bytes = ScratchDir::Read("sticker.tga");
    // 18 header bytes and 64 * 64 * 4 = 16384 bytes of pixels.
    ASSERT_EQ(bytes.size(), 16402u);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 0x20};
    EXPECT_EQ(bytes.substr(0, 18), std::string(reinterpret_cast<const char*>(header), 18));
    // The lengths are passed because some of these texts contain zero bytes, at which a plain
    // literal would end.
    EXPECT_EQ(bytes.substr(18, 4), std::string("\xC0\x40\x80\xFF", 4));            // blue, green, red, alpha
    EXPECT_EQ(bytes.substr(18 + 63 * 4, 4), std::string("\x33\x22\x11\x80", 4));    // the top row's end
    EXPECT_EQ(bytes.substr(18 + 64 * 4, 4), std::string("\xFF\x00\x00\xFF", 4));    // the second row
    EXPECT_EQ(bytes.substr(18 + 4, 4), std::string(4, '\0'));                       // transparent black
}

TEST(PaintCanvasFile, RoundTrip)
{
    ScratchDir dir;
    CanvasRig rig;
    DrawRing(*rig.canvas, kBlue);
    rig.canvas->SetPixel(0x80FF8000u, 40, 50);
    ASSERT_TRUE(rig.canvas->Save("ring.tga"));
    CanvasRig back;
    ASSERT_TRUE(back.canvas->LoadTga("ring.tga"));
    // The whole picture is compared, including the half-transparent texel and the empty ones.
    EXPECT_EQ(back.Argb(), rig.Argb());
    EXPECT_STREQ(back.canvas->GetFilename(), "ring.tga");
}

TEST(PaintCanvasFile, LoadsOtherSizesAndDepths)
{
    struct Case {
        const char* what;
        int w, h, bits;
        uint32_t colour;
        uint32_t channels;  // the channels every texel has (the engine's filter may weaken them)
        bool exact;         // a 64 x 64 picture is taken as it is
    };
    // The sizes differ in shape and go up to 1024, the largest side taken; all end as 64 x 64. A
    // 24-bit file has no alpha, so its pixels must come out opaque.
    const Case cases[] = {
        {"128 x 32, 32 bits", 128, 32, 32, 0x80FF0000u, 0xFFFF0000u, false},
        {"24 bits are opaque", 16, 100, 24, 0x0000FF00u, 0xFF00FF00u, false},
        {"the largest side taken", 1024, 1, 24, 0x000000FFu, 0xFF0000FFu, false},
        {"64 x 64, 24 bits", 64, 64, 24, 0x00123456u, 0xFF123456u, true},
        {"64 x 64, 32 bits", 64, 64, 32, 0x40123456u, 0x40123456u, true},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(ScratchDir::Write("in.tga", TgaBytes(c.w, c.h, c.bits, c.colour)));
        CanvasRig rig;
        // Saved while the canvas is still empty, so the swap at the end shows whether loading
        // changed the undo copy.
        rig.canvas->SaveUndo();
        rig.canvas->SetPixel(kRed, 0, 0);
        ASSERT_TRUE(rig.canvas->LoadTga("in.tga")) << c.what;
        EXPECT_EQ(rig.canvas->GetWidth(), 64);
        EXPECT_EQ(rig.canvas->GetHeight(), 64);
        for (uint32_t v : rig.Argb()) {
            if (c.exact) {
                ASSERT_EQ(v, c.channels) << c.what;
                continue;
            }
            // After resizing only the presence of each channel is compared: one that was 0 must
            // stay 0, and the others must not vanish.
            for (int shift = 0; shift < 32; shift += 8)
                ASSERT_EQ((v >> shift & 0xFFu) != 0, (c.channels >> shift & 0xFFu) != 0) << c.what << " " << v;
        }
        rig.canvas->SwapUndo();  // the undo copy was not touched
        EXPECT_EQ(rig.PaintedCount(), 0) << c.what;
    }
}

TEST(PaintCanvasFile, RefusalsLeaveTheCanvas)
{
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        const char* logged;
    };
    std::string truncated = TgaBytes(8, 8, 32, kRed);
    // A full file would be 18 + 8 * 8 * 4 = 274 bytes; 100 leaves a whole header but only 82 of
    // 256 pixel bytes.
    truncated.resize(100);
    std::string tooWide = TgaBytes(1, 1, 24, kRed);
    // 1025 is 0x0401, stored as the bytes 1 and 4. The file still has the data of one pixel, so
    // the size has to be refused before the missing pixels are noticed.
    tooWide[12] = char(1025 & 0xFF);
    tooWide[13] = char(1025 >> 8);
    std::string unknownType = TgaBytes(1, 1, 24, kRed);
    unknownType[2] = 7;
    const Case cases[] = {
        {"no file", "", "cannot be read"},
        {"a header cut short", std::string("\0\0\2\0\0", 5), "shorter than a picture header"},
        {"wider than 1024", tooWide, "1025 x 1 pixels"},
        {"higher than 1024", TgaBytes(1, 1025, 24, kRed), "1 x 1025 pixels"},
        {"pixels cut short", truncated, "not a picture that can be loaded"},
        {"an unknown type", unknownType, "not a picture that can be loaded"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        if (!c.bytes.empty()) {
            ASSERT_TRUE(ScratchDir::Write("bad.tga", c.bytes));
        }
        CanvasRig rig;
        rig.canvas->SetPixel(kBlue, 9, 9);
        rig.canvas->SetFileName("before.tga");
        const auto before = rig.Argb();
        LogCapture log;
        EXPECT_FALSE(rig.canvas->LoadTga("bad.tga")) << c.what;
        // A failed load must not leave half a picture or the new name: pixels and file name are as
        // they were before.
        EXPECT_EQ(rig.Argb(), before) << c.what;
        EXPECT_STREQ(rig.canvas->GetFilename(), "before.tga") << c.what;
        bool found = false;
        for (const std::string& line : log.Lines())
            found = found || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
        // Removed so that a case never reads the file of the one before it.
        std::remove(ScratchDir::Full("bad.tga").c_str());
    }
}

TEST(PaintCanvasFile, SaveIntoAMissingFolderFails)
{
    ScratchDir dir;
    CanvasRig rig;
    rig.canvas->SetPixel(kRed, 1, 1);
    LogCapture log;
    EXPECT_FALSE(rig.canvas->Save("No\\Such\\Folder\\x.tga"));
    // The name is taken over only when a save succeeds, so it is still unset here.
    EXPECT_EQ(rig.canvas->GetFilename(), nullptr);
}

TEST(PaintCanvasDevice, ADeviceChangeNeverWritesPastThePixels)
{
    // A bank detached frees the pixels; attached again it loads each
    // texture's file, here a larger picture than the canvas.
    ScratchDir dir;
    ASSERT_TRUE(ScratchDir::Write("big.tga", TgaBytes(128, 128, 32, kRed)));
    CanvasRig rig;
    PaintCanvas& c = *rig.canvas;
    // This name decides which file is loaded when the bank is attached again.
    c.SetFileName("big.tga");
    // The first pass has no pixels at all; the second has a 128 x 128 picture in place of the 64 x
    // 64 one.
    for (bool attached : {false, true}) {
        rig.bank.Detach();
        if (attached)
            rig.bank.AttachTo(rig.device.get());
        // The calls below must do nothing in either state, since sizes meant for the old pixels no
        // longer fit; the canvas reports empty and refuses to save or load.
        c.SetPixel(kBlue, 3, 3);
        c.DrawLine(kBlue, ScreenX(0), ScreenY(0), ScreenX(63), ScreenY(63), nullptr);
        c.FloodFill(kBlue, ScreenX(9), ScreenY(2));
        c.SaveUndo();
        c.SwapUndo();
        c.RestoreUndo();
        c.Clear();
        EXPECT_TRUE(c.IsEmpty());
        EXPECT_FALSE(c.Save("out.tga"));
        EXPECT_FALSE(c.LoadTga("big.tga"));
    }
}

TEST(PaintCanvasFile, WithoutAlphaPaintedTexelsAreOpaque)
{
    ScratchDir dir;
    CanvasRig rig({GT_FMT_RGB565});
    rig.canvas->SetPixel(kRed, 2, 0);
    ASSERT_TRUE(rig.canvas->Save("plain.tga"));
    const std::string bytes = ScratchDir::Read("plain.tga");
    ASSERT_EQ(bytes.size(), 16402u);
    // Texel 2 starts at 2 * 4 = 8 bytes into the pixels. Red keeps its upper five bits, so 0xFF
    // becomes 0xF8, and the painted texel gets full alpha.
    EXPECT_EQ(bytes.substr(18 + 8, 4), std::string("\x00\x00\xF8\xFF", 4));
    // An unpainted texel is saved as transparent, which keeps the sticker's background clear.
    EXPECT_EQ(bytes.substr(18, 4), std::string(4, '\0'));
}

} // namespace
