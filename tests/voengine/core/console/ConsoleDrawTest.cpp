// The console drawn over the frame: on a screen that records what reaches
// it (positions, colours, alpha), and once through a render driver against
// a golden image.
#include "voengine/core/CoreTestKit.h"
#include "drivers/DriverScenes.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/TestDevice.h"
#include "platform/ScratchDir.h"
#include "platform/video/Window.h"
#include "voengine/core/time/VoTimer.h"
#include "voengine/core/time/VoTimerThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kGlyphW = 6;
constexpr int kGlyphH = 10;
constexpr int kLine = kGlyphH + 1; // the tallest glyph plus one

// A font of the printable ASCII characters, each a 6 x 10 glyph of its own
// pattern, in "Graphics/Fonts" of the current folder.
void WriteFont()
{
    // The page holds all 95 characters: 42 to a row take 252 of the 256 columns, and three rows of
    // 10 take 30 of the 32 lines.
    GtImage page;
    // A failed ASSERT leaves only this function, not the test that called it; the caller then goes
    // on without a font.
    ASSERT_TRUE(page.Create(256, 32, GT_FMT_ARGB8888));
    auto* px = reinterpret_cast<uint32_t*>(page.GetImagePtr(0));
    std::string fnt = "[Font]\nHSpace=0\n";
    for (int c = 32; c < 127; ++c) {
        // For example 'A' is number 33 and sits at x 198 in the first row, while 'J' is number 42
        // and starts the second row at x 0, y 10.
        const int i = c - 32, gx = (i % 42) * kGlyphW, gy = (i / 42) * kGlyphH;
        for (int y = 0; y < kGlyphH; ++y)
            for (int x = 0; x < kGlyphW; ++x) {
                // A blank stays empty; other glyphs get a pattern of their own.
                const bool on = c != ' ' && x < 5 && y > 0 && y < 9 && ((x * 3 + y * 5 + c) % 4) < 2;
                // The 256 is the page width in pixels, so it has to change together with the size
                // given to Create. A set pixel is opaque white and the others are fully
                // transparent.
                px[(gy + y) * 256 + gx + x] = on ? 0xFFFFFFFFu : 0x00000000u;
            }
        char line[64];
        // Each entry gives the character, its place and size on the page, and the page's name
        // without its extension. That name has to match the image saved below.
        std::snprintf(line, sizeof line, "'%c' = %d %d %d %d page\n", c, gx, gy, kGlyphW, kGlyphH);
        fnt += line;
    }
    ASSERT_TRUE(ScratchDir::Write("Graphics/Fonts/test.fnt", fnt));
    ASSERT_TRUE(page.Save("Graphics/Fonts/page.gti"));
}

// What reached the screen.
struct Drawn {
    // One record per call in drawing order, so the first entry is the band's background and the
    // last is the cursor.
    enum Kind { kGlyph, kFill, kPicture } kind;
    // For a glyph, w and h are the size of the source rectangle; for fills and pictures they are
    // the size on the screen.
    float x, y, w, h;
    uint32_t color;
    // The blend mode that was passed, or -1 when the call had none.
    int alpha;
};

class RecordingScreen : public GtScreen {
public:
    // The size is kept in the base class both as whole numbers and as floats, and no device stands
    // behind it. All four are set so that either form gives the same answer.
    RecordingScreen(int w, int h)
    {
        width = w;
        height = h;
        fwidth = float(w);
        fheight = float(h);
    }
    void Blit(GtTexture*, float x, float y, float sx0, float sy0, float sx1, float sy1, EkColorInt c) override
    {
        drawn.push_back({Drawn::kGlyph, x, y, sx1 - sx0, sy1 - sy0, c.GetValue(), -1});
    }
    void Fill(EkColorInt c, float x, float y, float w, float h, GT_ALPHA a) override
    {
        drawn.push_back({Drawn::kFill, x, y, w, h, c.GetValue(), int(a)});
    }
    void Fill(EkColorInt c, float x, float y, float w, float h) override
    {
        drawn.push_back({Drawn::kFill, x, y, w, h, c.GetValue(), -1});
    }
    void BlitStretch(GtTexture*, float x, float y, float w, float h) override
    {
        // A picture comes without a colour, so 0 is stored in its place.
        drawn.push_back({Drawn::kPicture, x, y, w, h, 0, -1});
    }
    // Glyphs drawn at one height.
    std::vector<Drawn> Row(float y) const
    {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.kind == Drawn::kGlyph && d.y == y)
                out.push_back(d);
        return out;
    }
    std::vector<Drawn> drawn;
};

class VoConsoleDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scratch folder comes first since the font is written into the current folder, and
        // the bank needs its device before a console can load that font through it.
        ASSERT_TRUE(dir.Ok());
        WriteFont();
        bank.AttachTo(&device);
    }
    void TearDown() override
    {
        // The console lets go of its font and picture while the bank still has its device.
        // Detaching first would turn that order round.
        console.Close();
        bank.Detach();
    }
    // Frames until the band has settled fully down.
    void Settle(GtScreen* screen)
    {
        // A band of 240 pixels is at rest in the tenth frame, so twelve are enough for the screens
        // used here.
        for (int i = 0; i < 12; ++i) {
            // The cursor's colour depends on how many frames were drawn, so each Render in the
            // cursor test has to be counted.
            ++frames;
            console.Render(screen);
        }
    }

    // Members are destroyed from the last to the first, so the console goes before the bank, the
    // bank before the device, and the folder with the files goes at the end.
    ScratchDir dir;
    TestDevice device;
    GtTextureBank bank;
    NfConsole console;
    int frames = 0;
};

} // namespace

TEST_F(VoConsoleDraw, NothingIsDrawnWithoutAFontOrWhileFullyUp)
{
    RecordingScreen screen(640, 480);
    // Active but without a font: this shows that the missing font alone is enough to keep the
    // screen empty.
    console.Activate(0.5f);
    console.Render(&screen);
    EXPECT_TRUE(screen.drawn.empty()) << "no font yet";
    // The font is named with backslashes although it was written with forward slashes; both lead
    // to the same file.
    ASSERT_TRUE(console.Open(&bank, "Graphics\\Fonts\\test.fnt", nullptr));
    EXPECT_EQ(console.GetLineHeight(), kLine);
    EXPECT_FALSE(console.IsActive()) << "opening hides it";
    console.Render(&screen);
    EXPECT_TRUE(screen.drawn.empty()) << "hidden and up";
}

TEST_F(VoConsoleDraw, TheBandSlidesDownByHalvesAndBackUp)
{
    ASSERT_TRUE(console.Open(&bank, "Graphics\\Fonts\\test.fnt", nullptr));
    RecordingScreen screen(640, 480);
    console.Activate(0.5f); // 240 pixels
    // Each frame draws first and then halves the offset, so the first frame is still a full 240
    // pixels up and draws the band just outside the screen.
    const float expected[] = {240, 120, 60, 30, 15, 7.5f, 3.75f, 1.875f, 0.9375f, 0, 0};
    for (float offset : expected) {
        screen.drawn.clear();
        console.Render(&screen);
        // This has to stop the test, since the next line takes the first record.
        ASSERT_FALSE(screen.drawn.empty());
        const Drawn& band = screen.drawn[0];
        EXPECT_EQ(band.kind, Drawn::kFill);
        // Drawn at the snapped offset; below 1 it counts as 0.
        const float drawnAt = offset < 1.0f ? 0.0f : offset;
        EXPECT_EQ(band.y, -drawnAt) << offset;
        EXPECT_EQ(band.w, 640.0f);
        EXPECT_EQ(band.h, 240.0f);
        // The band darkens as it comes down: at offset 240 the alpha would be negative and becomes
        // 0, at 60 it is 67, and at rest it is 127.
        const int alpha = 127 - int(drawnAt) > 0 ? 127 - int(drawnAt) : 0;
        EXPECT_EQ(band.color, uint32_t(alpha) << 24) << offset;
        EXPECT_EQ(band.alpha, int(GT_ALPHA_BLEND));
    }
    console.Deactivate();
    // Going up, each frame covers half of what is left to 240: 0, 120, 180 and so on. The last
    // value, 239.0625, is past 239 and counts as fully up, so nothing is drawn.
    const float up[] = {0, 120, 180, 210, 225, 232.5f, 236.25f, 238.125f, 239.0625f};
    for (float offset : up) {
        screen.drawn.clear();
        console.Render(&screen);
        if (offset > 239.0f) {
            EXPECT_TRUE(screen.drawn.empty()) << "snapped up: " << offset;
        } else {
            ASSERT_FALSE(screen.drawn.empty()) << offset;
            EXPECT_EQ(screen.drawn[0].y, -(offset < 1.0f ? 0.0f : offset));
        }
    }
}

TEST_F(VoConsoleDraw, LinesInputSuggestionAndCursorAtTheirPlaces)
{
    ASSERT_TRUE(console.Open(&bank, "Graphics\\Fonts\\test.fnt", nullptr));
    console.AddCommand("zoom_in", nullptr, 1, NFCMD_PLAIN);
    console.AddCommand("zoom_out", nullptr, 2, NFCMD_PLAIN);
    // The control characters set colours and draw no glyph, so "err" gives three glyphs. The last
    // text has no line end and stays the open line.
    console.Output("first\n\001err\007\nopen");
    console.Activate(0.5f);
    // Two commands begin with "zoom_", so Tab leaves the typed text alone and only suggests the
    // rest of the first one.
    console.Input("zoom_\t");
    RecordingScreen screen(640, 480);
    Settle(&screen);
    screen.drawn.clear();
    // Drawn outside Settle, so this frame has to be counted by hand.
    ++frames;
    console.Render(&screen);

    // 240 / 11 - 1 = 20 lines; the open line last at y = 19 x 11.
    const int lines = 240 / kLine - 1;
    const auto open = screen.Row(float((lines - 1) * kLine));
    ASSERT_EQ(open.size(), 4u);
    EXPECT_EQ(open[0].x, 0.0f);
    EXPECT_EQ(open[3].x, float(3 * kGlyphW));
    const auto error = screen.Row(float((lines - 2) * kLine));
    ASSERT_EQ(error.size(), 3u);
    EXPECT_EQ(error[0].color, 0xFFFF0000u) << "the line's own colour code";
    // This line was finished before the red one, so it would come out red if the colour carried
    // over from one frame to the next.
    const auto first = screen.Row(float((lines - 3) * kLine));
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].color, 0xFFFFFFFFu) << "white again after the frame before";

    // The input row follows the last history line directly, at y = 20 x 11 = 220.
    const float inputY = float(lines * kLine);
    const auto input = screen.Row(inputY);
    // "> zoom_" then the suggestion "in ".
    ASSERT_EQ(input.size(), 7u + 3u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(input[i].color, 0xFFCCFF00u) << i;
    for (size_t i = 7; i < 10; ++i) {
        EXPECT_EQ(input[i].color, 0xFFFF0000u) << i;
        EXPECT_EQ(input[i].x, float(i * kGlyphW)) << "right after the typed text";
    }

    const Drawn& cursor = screen.drawn.back();
    EXPECT_EQ(cursor.kind, Drawn::kFill);
    // Seven glyphs of prompt and typed text and three of the suggestion put the cursor at x = 60.
    // It stands behind the suggestion, whose blank counts as a glyph.
    EXPECT_EQ(cursor.x, float(10 * kGlyphW));
    EXPECT_EQ(cursor.y, inputY);
    EXPECT_EQ(cursor.w, float(kGlyphW));
    EXPECT_EQ(cursor.h, float(kGlyphH));
    // The phase is summed step by step, as a product could round differently and the colour is
    // compared exactly. After 13 frames it is about 1.3, whose sine times 255 gives an alpha of
    // 245.
    float phase = 0.0f;
    for (int i = 0; i < frames; ++i)
        phase += 0.1f;
    EXPECT_EQ(cursor.color, (uint32_t(std::abs(int(std::sin(phase) * 255.0f))) << 24) | 0xFFFFFFu);
    EXPECT_EQ(cursor.alpha, int(GT_ALPHA_BLEND));
}

TEST_F(VoConsoleDraw, ABackgroundPictureIsStretchedOverTheBand)
{
    GtImage picture;
    ASSERT_TRUE(picture.Create(8, 8, GT_FMT_ARGB8888));
    std::memset(picture.GetImagePtr(0), 0x40, size_t(picture.GetImageSize(0)));
    ASSERT_TRUE(picture.Save("Graphics/back.gti"));
    // The picture is named without its extension, and the bank still finds the file
    // "Graphics/back.gti".
    ASSERT_TRUE(console.Open(&bank, "Graphics\\Fonts\\test.fnt", "Graphics\\back"));
    RecordingScreen screen(320, 200);
    console.Activate(0.5f);
    Settle(&screen);
    screen.drawn.clear();
    console.Render(&screen);
    ASSERT_FALSE(screen.drawn.empty());
    // The picture takes the place of the dark fill as the first thing drawn. At rest it covers
    // half of the 200 lines.
    EXPECT_EQ(screen.drawn[0].kind, Drawn::kPicture);
    EXPECT_EQ(screen.drawn[0].w, 320.0f);
    EXPECT_EQ(screen.drawn[0].h, 100.0f);
}

TEST_F(VoConsoleDraw, ProfilingCountersAboveTheThresholdAreListed)
{
    coretest::TestMain main;
    GtFont font(&bank, "Graphics\\Fonts");
    ASSERT_EQ(font.Load("Graphics\\Fonts\\test.fnt"), 1);
    // The timer is handed no font in this test; it draws with the debug font of the framework's
    // main object.
    main.SetDebugFont(&font);
    VoTimer timer;
    timer.Create("slow");
    timer.Create("idle");
    timer.Reset();
    RecordingScreen screen(640, 480);
    timer.Render(&screen);
    EXPECT_FALSE(screen.Row(0.0f).empty()) << "the total";
    // The rows here are 10 apart, the bare glyph height, and not the console's 11.
    EXPECT_FALSE(screen.Row(10.0f).empty()) << "without a threshold every counter shows";
    EXPECT_FALSE(screen.Row(20.0f).empty());
    // The variable is set on the main object's console, not on the fixture's. The threshold
    // filters the counters only, so the total in the top row stays.
    main.GetConsole()->Execute("set timer_threshold 0.5");
    screen.drawn.clear();
    timer.Render(&screen);
    EXPECT_FALSE(screen.Row(0.0f).empty());
    EXPECT_TRUE(screen.Row(10.0f).empty()) << "neither counter took half a millisecond";
    // The font is destroyed before main, so main must not keep a pointer to it.
    main.SetDebugFont(nullptr);
}

TEST(VoConsoleGolden, TheConsoleThroughARenderDriver)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteFont();
    // Has to be set before the window is created. It is a setting of the whole class, so it is put
    // back at the end for the tests that follow.
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("console", 640, 480, false));
    {
        scenes::SceneHost host;
        // Open gives back an error text; an empty one means it worked.
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        host.bank.AttachTo(host.device);
        {
            // The console has a scope of its own so that it is gone before the bank is detached
            // and the host closes.
            NfConsole console;
            ASSERT_TRUE(console.Open(&host.bank, "Graphics\\Fonts\\test.fnt", nullptr));
            console.AddCommand("console_colours", nullptr, 1, NFCMD_PLAIN);
            console.Output("Vorlane Wingbrawl\n\001Error, no such command (fly).\007\n\002TCP/IP\007 Server "
                           "started.\nopen line");
            // A quarter of 480 is a band of 120 pixels, which holds 120 / 11 - 1 = 9 history lines
            // and the input row.
            console.Activate(0.25f);
            console.Input("console_c");
            // The band blends with what is under it, so the background is painted anew for each
            // frame; otherwise the frames would add up and darken. Only the settled last frame is
            // shown by the flip.
            for (int i = 0; i < 12; ++i) {
                // A grey frame below, so the band's blending shows.
                host.screen->Fill(EkColorInt(0xFF608060u), 0.0f, 0.0f, 640.0f, 480.0f);
                console.Render(host.screen);
            }
            host.screen->ScreenFlip();
            console.Close();
        }
        host.bank.Detach();
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "console", frame, w, 256, 128, 3, 0), "");
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

TEST_F(VoConsoleDraw, HidingTakesTheBandUpAtOnceWhenThereIsAScreen)
{
    coretest::TestMain main;
    // The local name hides the fixture's console. Hide looks for the screen in the main object, so
    // this test uses the console that belongs to it.
    NfConsole* console = main.GetConsole();
    ASSERT_TRUE(console->Open(&bank, "Graphics\\Fonts\\test.fnt", nullptr));
    RecordingScreen screen(640, 480);
    console->Activate(0.5f);
    // After these frames the band is at rest, so a change of the offset below can come only from
    // Hide.
    for (int i = 0; i < 12; ++i)
        console->Render(&screen);
    ASSERT_EQ(console->GetSlideOffset(), 0.0f);
    console->Hide();
    EXPECT_EQ(console->GetSlideOffset(), 0.0f) << "no screen of the framework's: it slides up";
    console->Activate(0.5f);
    main.SetScreen(&screen);
    console->Hide();
    EXPECT_FALSE(console->IsActive());
    // With a screen known, the band's height is 480 x 0.5 = 240 and the offset jumps there without
    // any frames in between.
    EXPECT_EQ(console->GetSlideOffset(), 240.0f);
    screen.drawn.clear();
    console->Render(&screen);
    EXPECT_TRUE(screen.drawn.empty());
    // The screen is destroyed before main, so the pointer is taken back first.
    main.SetScreen(nullptr);
    // TearDown closes only the fixture's console; this one has to release its font here, before
    // the bank is detached.
    console->Close();
}
