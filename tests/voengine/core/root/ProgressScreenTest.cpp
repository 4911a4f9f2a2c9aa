// Loading and progress screens: the bar's figures, the tiles and their
// fallback, nesting, the splash and the download display, each drawn by a
// frame that the update asks for.
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/FrameTestKit.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/TestDevice.h"
#include "platform/sys/Random.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/render/NfRenderHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using coretest::ConsoleShows;
using frametest::Drawn;

namespace {

// The game program's "invoke_update": one pass of its loop, here a drawn
// frame.
class Loop : public NfConsoleCallback {
public:
    // Registers this object with the console under the name that a progress update executes. The
    // console calls it by address, so it must outlive every update made while it is registered.
    explicit Loop(NfMain* main) : m_main(main) { main->GetConsole()->AddCommand("invoke_update", this, 1, NFCMD_HIDDEN); }
    bool ConsoleCommand(unsigned, int, char**, bool) override
    {
        // Counted before drawing, so passes tells how often a frame was asked for even when the
        // frame shows nothing.
        ++passes;
        // Draws synchronously: when the command returns, the frame is already on the root's
        // current screen and can be examined.
        NfEvent render(0xFF000000u, EVENT_RENDER);
        render.Process(m_main);
        return true;
    }
    int passes = 0;

private:
    NfMain* m_main;
};

// A screen of a mode of its own that keeps the bounds of the triangles
// drawn on it: where a picture laid out for another size landed.
class BoundsScreen : public frametest::RecordingScreen {
public:
    using frametest::RecordingScreen::RecordingScreen;
    void RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c) override
    {
        // Widens the bounds by the three corners and does not hand the triangle on to the base
        // class. The result is the box around everything drawn since the last Forget.
        for (const GtVertex* v : {a, b, c}) {
            x0 = std::min(x0, v->x);
            y0 = std::min(y0, v->y);
            x1 = std::max(x1, v->x);
            y1 = std::max(y1, v->y);
        }
        ++triangles;
    }
    void Forget()
    {
        // Drops the recorded calls along with the bounds, so that a count of unscaled tiles covers
        // the same stretch of drawing as the box.
        drawn.clear();
        // The box starts inside out, lowest values high and highest values low, so the first
        // vertex sets all four sides.
        x0 = y0 = 1e9f;
        x1 = y1 = -1e9f;
        triangles = 0;
    }
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    int triangles = 0;
};

// Connects a root, a test device, a recording screen and the frame callback, so that a progress
// update ends in a list of drawing calls. Each test starts with progress screens switched on and
// leaves them suppressed again.
class VoProgressScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        frametest::LinkGeneratedData(dir);
        main.reset(new coretest::TestMain);
        device = new TestDevice({GT_FMT_ARGB8888});
        // The bank needs a device before any picture is loaded as textures.
        main->GetTextureBank()->AttachTo(device);
        main->SetScreen(&screen);
        // Made after the root, because its constructor registers with the root's console.
        loop.reset(new Loop(main.get()));
        SuppressProgress(false);
    }
    void TearDown() override
    {
        SuppressProgress(true);
        // One test destroys the root itself, so it may be gone already. Otherwise the screen is
        // detached first, as the root must not keep a fixture member's address while it closes.
        if (main)
            main->SetScreen(nullptr);
        loop.reset();
        main.reset();
        // Released after the root, whose texture bank was attached to it.
        GtDevice::Release(device, nullptr);
    }

    // The loading screen's part of the last frame: its fills and tiles.
    std::vector<Drawn> Shown() const
    {
        // Keeps the drawing order, which the tests index by: the two bar fills are at 0 and 1 and
        // the twelve tiles from 2 to 13.
        std::vector<Drawn> out;
        for (const Drawn& d : screen.drawn)
            if (d.kind == Drawn::kFill || d.kind == Drawn::kBlit)
                out.push_back(d);
        return out;
    }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    TestDevice* device = nullptr;
    frametest::RecordingScreen screen{640, 480};
    std::unique_ptr<Loop> loop;
};

} // namespace

TEST(VoProgressFigures, TheBarIsTheMappedPercentageOf394Pixels)
{
    // The percentage is first mapped into the range and then taken of 394 pixels. For 30 to 100 at
    // 50 that is 30 + 35 = 65 percent, 256.1 pixels; for 0 to 50 at 50 it is 25 percent, 98.5
    // pixels.
    const struct {
        int start, end, percent;
        float width;
    } cases[] = {{0, 100, 0, 0.0f}, {0, 100, 100, 394.0f}, {30, 100, 50, 256.1f}, {0, 50, 50, 98.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(nfprogress::BarWidth(c.start, c.end, c.percent), c.width, 0.01f)
            << c.start << "-" << c.end << " at " << c.percent;
    // Three columns and four rows, numbered row by row. The columns start at 0, 256 and 512 and
    // the rows at 0, 256, 384 and 448, which divides 640 into 256, 256 and 128 and 480 into 256,
    // 128, 64 and 32.
    const int expected[12][2] = {{0, 0},   {256, 0},   {512, 0},   {0, 256},   {256, 256},   {512, 256},
                                 {0, 384}, {256, 384}, {512, 384}, {0, 448}, {256, 448}, {512, 448}};
    // Tiles are numbered from 1, so the table index is one less.
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(nfprogress::TileX(k), expected[k - 1][0]) << k;
        EXPECT_EQ(nfprogress::TileY(k), expected[k - 1][1]) << k;
    }
}

TEST_F(VoProgressScreen, AnUpdateDrawsTheBarAndThenTheTilesOverIt)
{
    ProgressInit(main.get(), nullptr);
    ProgressRange(30, 100);
    // Forgets whatever initialising may have drawn, so the counts below belong to the one update.
    screen.drawn.clear();
    ProgressUpdate(50, "Loading the house");
    EXPECT_EQ(loop->passes, 1);
    const std::vector<Drawn> shown = Shown();
    // Two fills, the bar's empty track and its filled part, and then the twelve tiles. The tiles
    // come last and so lie over the bar.
    ASSERT_EQ(shown.size(), 14u);
    EXPECT_EQ(shown[0].kind, Drawn::kFill);
    EXPECT_EQ(shown[0].x, 52.0f);
    EXPECT_EQ(shown[0].y, 427.0f);
    EXPECT_EQ(shown[0].w, 394.0f);
    EXPECT_EQ(shown[0].h, 9.0f);
    EXPECT_EQ(shown[0].colour, 0u);
    EXPECT_EQ(shown[0].alpha, int(GT_ALPHA_NONE));
    // 50 percent of the range 30 to 100 is 65 percent overall: 0.65 times 394 is 256.1.
    EXPECT_NEAR(shown[1].w, 256.1f, 0.01f);
    EXPECT_EQ(shown[1].colour, 0x0041B428u);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(shown[size_t(k + 1)].kind, Drawn::kBlit) << k;
        EXPECT_EQ(shown[size_t(k + 1)].x, float(nfprogress::TileX(k))) << k;
        EXPECT_EQ(shown[size_t(k + 1)].y, float(nfprogress::TileY(k))) << k;
    }
    // The object that draws the screen is on the render heap only for the frame itself, so
    // ordinary frames afterwards do not show it.
    EXPECT_EQ(main->GetRenderHeap()->GetFirst(), nullptr) << "the temporary object is gone";
    EXPECT_STREQ(nfprogress::GetStatus(), "Loading the house");
    ProgressExit();
}

TEST_F(VoProgressScreen, RangesOutsideTheRulesAreIgnoredAndRepeatsDrawNothing)
{
    ProgressInit(main.get(), nullptr);
    // An empty range, a start below 0, an end above 100 and a reversed range. Each is dropped
    // whole, so neither figure moves from 0 and 100.
    for (auto range : {std::pair<int, int>{50, 50}, {-1, 10}, {10, 101}, {60, 20}}) {
        ProgressRange(range.first, range.second);
        EXPECT_EQ(nfprogress::GetStart(), 0) << range.first << "-" << range.second;
        EXPECT_EQ(nfprogress::GetEnd(), 100);
    }
    ProgressUpdate(10, "a");
    ProgressUpdate(10, "a");
    // A frame is drawn only when the percentage or the text differs from the last update. The
    // second call changes neither.
    EXPECT_EQ(loop->passes, 1);
    ProgressUpdate(11, "a");
    ProgressUpdatef(11, "%s", "b");
    // The percentage changes first and then the text alone; either is enough, giving three passes
    // in all.
    EXPECT_EQ(loop->passes, 3);
    ProgressUpdatef(12, "%s", std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(nfprogress::GetStatus()).size(), 255u) << "a long text is cut";
    // A second init resets the figures but keeps the picture.
    ProgressInit(main.get(), nullptr);
    EXPECT_EQ(nfprogress::GetPercent(), 0);
    EXPECT_STREQ(nfprogress::GetStatus(), "");
    // There were two inits, so it takes two exits to release the picture.
    ProgressExit();
    ProgressExit();
}

TEST_F(VoProgressScreen, SuppressedScreensStillRunTheFrame)
{
    SuppressProgress(true);
    ProgressInit(main.get(), nullptr);
    screen.drawn.clear();
    // Suppressing removes the bar and tiles but not the call of the game's loop, so a frame is
    // still flipped during long loads.
    ProgressUpdate(40, "x");
    EXPECT_EQ(loop->passes, 1);
    EXPECT_EQ(screen.Count(Drawn::kFlip), 1u);
    EXPECT_TRUE(Shown().empty());
    ProgressExit();
}

TEST_F(VoProgressScreen, AMissingPictureFallsBackToSetOne)
{
    // A random set other than 1 (the set only matters when the name is
    // missing: it decides whether there is a fallback).
    pl::SRand(7);
    // The name is looked up with its tile number added, so the first tile asked for is
    // nosuchpicture_1.
    ProgressInit(main.get(), "nosuchpicture");
    EXPECT_TRUE(ConsoleShows(main->GetConsole(),
                             "Progress error: Couldn't load 'nosuchpicture_1' -- falling back to screen 1."));
    EXPECT_EQ(nfprogress::GetSet(), 1);
    for (int k = 1; k <= 12; ++k)
        EXPECT_TRUE(nfprogress::HasTile(k)) << k;
    // With a null name the set's number makes the name, here load26_1. Failure leads to the same
    // fallback as a missing name.
    ProgressLoadBackground(26, nullptr);
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "Couldn't load 'load26_1' -- falling back to screen 1."));
    EXPECT_EQ(nfprogress::GetSet(), 1);
    // A set that exists is kept, which shows that the earlier results of 1 came from the fallback
    // and not from the call ignoring its number.
    ProgressLoadBackground(17, nullptr);
    EXPECT_EQ(nfprogress::GetSet(), 17);
    EXPECT_TRUE(nfprogress::HasTile(12));
    ProgressExit();
    EXPECT_FALSE(nfprogress::HasTile(1));
}

TEST_F(VoProgressScreen, AnInnerExitLeavesThePictureToTheOuterUser)
{
    ProgressInit(main.get(), nullptr);
    ProgressInit(main.get(), nullptr); // a level loading inside a mission start
    EXPECT_EQ(nfprogress::GetNesting(), 2);
    ProgressUpdate(50, "level");
    // Takes the nesting from 2 to 1. The tiles are freed only when it reaches 0.
    ProgressExit();
    EXPECT_TRUE(nfprogress::HasTile(1)) << "the outer user still draws with it";
    screen.drawn.clear();
    ProgressUpdate(80, "mission");
    EXPECT_EQ(Shown().size(), 14u);
    ProgressExit();
    EXPECT_EQ(nfprogress::GetNesting(), 0);
    EXPECT_FALSE(nfprogress::HasTile(1));
    // The count stops at 0 instead of going negative.
    ProgressExit(); // one too many does nothing
    EXPECT_EQ(nfprogress::GetNesting(), 0);
}

TEST_F(VoProgressScreen, TheLoadingScreenTheSplashAndTheDownloadFillAScreenOfAnyModeScaledAndCentred)
{
    // The screen's mode, and where the 640 x 480 picture lands on it.
    const struct {
        // The picture grows by the smaller of w/640 and h/480 and is centred. On 1280 x 720 the
        // scale is 1.5, so it is 960 wide and spans 160 to 1120; on 640 x 600 it is 1 with 60 rows
        // free above and below.
        int w, h;
        float x0, y0, x1, y1;
    } cases[] = {
        {800, 600, 0, 0, 800, 600},     {1024, 768, 0, 0, 1024, 768}, {1280, 720, 160, 0, 1120, 720},
        {800, 480, 80, 0, 720, 480},    {640, 600, 0, 60, 640, 540},  {641, 480, 0, 0, 640, 480},
    };
    // At 641 x 480 the spare pixel makes a margin of half a pixel on each side, so the tolerance
    // has to reach that far.
    constexpr float kNear = 0.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        BoundsScreen mode(c.w, c.h);
        main->SetScreen(&mode);
        // Checks what was drawn since the last Forget. No blit may be among it, since these
        // screens are expected to arrive as scaled triangles.
        auto expectFilled = [&](const char* what) {
            EXPECT_GT(mode.triangles, 0) << what;
            EXPECT_EQ(mode.Count(Drawn::kBlit), 0u) << what << ": a tile drawn unscaled";
            EXPECT_NEAR(mode.x0, c.x0, kNear) << what;
            EXPECT_NEAR(mode.y0, c.y0, kNear) << what;
            EXPECT_NEAR(mode.x1, c.x1, kNear) << what;
            EXPECT_NEAR(mode.y1, c.y1, kNear) << what;
        };
        ProgressInit(main.get(), nullptr);
        // Called after each init and right before the drawing, so the box holds that one display
        // only.
        mode.Forget();
        ProgressUpdate(50, "Loading the house");
        expectFilled("the loading screen");
        DownloadProgress::ProgressInit(main.get());
        mode.Forget();
        DownloadProgress::ProgressUpdate(5, "file.kp");
        expectFilled("the download display");
        DownloadProgress::ProgressExit();
        ProgressExit();
        SplashInit(main.get(), "features1");
        mode.Forget();
        // The splash has no update of its own; it appears in whatever frame is rendered next.
        main->GetConsole()->Execute("render");
        expectFilled("the splash");
        SplashExit();
        // The mode's screen ends with this round of the loop, so the root gets the fixture's
        // screen back first.
        main->SetScreen(&screen);
    }
}

TEST_F(VoProgressScreen, TheSplashStaysUntilItIsTakenAway)
{
    SplashInit(main.get(), "features1");
    EXPECT_TRUE(IsSplashShown());
    SplashInit(main.get(), "somethingelse"); // the first one stays
    screen.drawn.clear();
    main->GetConsole()->Execute("render");
    std::vector<Drawn> blits;
    for (const Drawn& d : screen.drawn)
        if (d.kind == Drawn::kBlit)
            blits.push_back(d);
    ASSERT_EQ(blits.size(), 12u);
    // Index 4 is tile 5, the middle of the second row, at 256, 256.
    EXPECT_EQ(blits[4].x, 256.0f);
    EXPECT_EQ(blits[4].y, 256.0f);
    main->GetConsole()->Execute("render");
    // The list was not cleared after the first frame, so two frames of twelve tiles add up to 24.
    EXPECT_EQ(screen.Count(Drawn::kBlit), 24u) << "every frame";
    SplashExit();
    EXPECT_FALSE(IsSplashShown());
    EXPECT_EQ(main->GetRenderHeap()->GetFirst(), nullptr);
    // A second exit with no splash shown must do nothing.
    SplashExit();
    SplashInit(main.get(), nullptr);
    EXPECT_TRUE(IsSplashShown()) << "without a name there are no tiles, but a splash";
    SplashExit();
}

TEST_F(VoProgressScreen, TheDownloadDisplayDrawsAFrameOfTheLoadingScreen)
{
    ProgressInit(main.get(), nullptr);
    ProgressUpdate(25, "loading");
    DownloadProgress::ProgressInit(main.get());
    EXPECT_NE(DownloadProgress::pFont, nullptr);
    // A reversed range is refused here as on the loading screen, and the start stays 0.
    DownloadProgress::ProgressRange(20, 10);
    EXPECT_EQ(DownloadProgress::lStart, 0);
    screen.drawn.clear();
    DownloadProgress::ProgressUpdate(5, "file.kp");
    // The one pass is from the loading update above. The download display never calls the game's
    // loop, so it cannot run the game again in the middle of a transfer.
    EXPECT_EQ(loop->passes, 1) << "the download display renders by itself";
    EXPECT_EQ(screen.Count(Drawn::kFlip), 1u);
    const std::vector<Drawn> shown = Shown();
    // The fourteen pieces of the loading screen, then at least the download's panel and its bar.
    ASSERT_GE(shown.size(), 16u);
    EXPECT_NEAR(shown[1].w, nfprogress::BarWidth(0, 100, 25), 0.01f) << "the loading screen's bar as it stands";
    // Over the picture, the download's own panel with its bar and line.
    EXPECT_EQ(shown[14].kind, Drawn::kFill);
    // The loading bar starts at 427 and is 9 high, so it ends at 436.
    EXPECT_GT(shown[14].y, 436.0f) << "under the loading screen's bar";
    EXPECT_EQ(shown[14].alpha, int(GT_ALPHA_BLEND));
    EXPECT_EQ(shown[15].colour, 0x0041B428u);
    // 5 percent of 394 pixels, 19.7.
    EXPECT_NEAR(shown[15].w, nfprogress::BarWidth(0, 100, 5), 0.01f);
    // The same percentage and the same text once formatted, so no second frame is flipped.
    DownloadProgress::ProgressUpdatef(5, "%s", "file.kp");
    EXPECT_EQ(screen.Count(Drawn::kFlip), 1u);
    DownloadProgress::ProgressExit();
    EXPECT_EQ(DownloadProgress::pMain, nullptr);
    ProgressExit();
}

TEST_F(VoProgressScreen, LoadingFramesFlipWithoutWaitingForTheBlankAndLeaveTheSettingAsItWas)
{
    ProgressInit(main.get(), nullptr);
    DownloadProgress::ProgressInit(main.get());
    // Both displays run with the setting on and off; code that restored a fixed value would fail
    // one row of each pair.
    const struct {
        bool download;
        bool synch;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    int percent = 0;
    for (const auto& c : cases) {
        screen.synch = c.synch;
        screen.flipsSynched.clear();
        // An update that repeats the last figures draws nothing, so every row needs a new
        // percentage to get its one flip.
        ++percent;
        if (c.download)
            DownloadProgress::ProgressUpdate(percent, "file.kp");
        else
            ProgressUpdate(percent, "loading");
        ASSERT_EQ(screen.flipsSynched.size(), 1u) << c.download << c.synch;
        // The recorded value is the setting at the moment of the flip; the next check reads it
        // after the update has returned.
        EXPECT_FALSE(screen.flipsSynched[0]) << c.download << c.synch;
        EXPECT_EQ(screen.synch, c.synch) << c.download << c.synch;
    }
    DownloadProgress::ProgressExit();
    ProgressExit();
}

TEST_F(VoProgressScreen, ScreensLeftOpenGoWithTheFrameworkRoot)
{
    ProgressInit(main.get(), nullptr);
    SplashInit(main.get(), "features1");
    DownloadProgress::ProgressInit(main.get());
    // Takes the screen away as TearDown would, and then destroys the root with all three displays
    // still open and no exit called. What they hold in shared state must be cleared by the root's
    // end, or the next root would find stale pointers.
    main->SetScreen(nullptr);
    loop.reset();
    main.reset();
    EXPECT_FALSE(IsSplashShown());
    EXPECT_EQ(DownloadProgress::pFont, nullptr);
    EXPECT_FALSE(nfprogress::HasTile(1));
}
