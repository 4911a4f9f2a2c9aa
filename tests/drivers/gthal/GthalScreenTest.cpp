// The screen: opening and its failures, clears, flips, lost surfaces,
// gamma, capture.
#include "GthalTestUtil.h"

#include "ek/render/image/GtImage.h"
#include "platform/sys/Clock.h"

using namespace pl::d3d;

using GthalScreen = HalTest;

// Besides the values, the test shows that each state is set just once: RenderStates and
// StageStates return every value given to a state in order, so a vector of one element rules out a
// second set. StageStates does not look at the stage number, so the match also rules out the same
// state on another stage.
TEST_F(GthalScreen, OpenSetsTheDeviceUp)
{
    // Made before the open, because the calls checked are those of the open itself.
    Trace trace;
    ASSERT_TRUE(OpenScreen());
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_TRUE(screen->HasZBuffer());
    EXPECT_TRUE(screen->HasMipmaps());
    EXPECT_TRUE(screen->HasGammaRamp());
    EXPECT_FALSE(screen->HasDepthBias());
    EXPECT_EQ(trace.RenderStates(RsZEnable), std::vector<uint32_t>{kZbTrue});
    EXPECT_EQ(trace.RenderStates(RsCullMode), std::vector<uint32_t>{kCullNone});
    EXPECT_EQ(trace.RenderStates(RsLighting), std::vector<uint32_t>{0});
    EXPECT_EQ(trace.RenderStates(RsDitherEnable), std::vector<uint32_t>{1});   // a 16-bit mode
    EXPECT_EQ(trace.StageStates(TssAlphaOp), std::vector<uint32_t>{kTopModulate});
    EXPECT_EQ(trace.StageStates(TssMipFilter), std::vector<uint32_t>{kTfpPoint});
    // Bilinear is on by default: both filters become linear.
    EXPECT_EQ(trace.StageStates(TssMinFilter), std::vector<uint32_t>{kTfnLinear});
    EXPECT_EQ(trace.StageStates(TssMagFilter), std::vector<uint32_t>{kTfgLinear});
    ASSERT_EQ(trace.Of(TraceCall::Viewport).size(), 1u);
    EXPECT_EQ(trace.Of(TraceCall::Viewport)[0].call.a, 640u);
    ASSERT_FALSE(trace.calls.empty());
    // The open ends inside a scene, so drawing can follow without a further call.
    EXPECT_EQ(trace.calls.back().call.kind, TraceCall::BeginScene);
    EXPECT_FALSE(window.IsFullscreen()) << "a windowed program stays in its window";

    // 32 bits: no dithering.
    trace.Clear();
    // The first screen is not deleted here. Only the second one is deleted below, and the count of
    // zero live objects then shows that creating it did away with the first.
    screen = static_cast<GtD3DScreen*>(device->CreateScreen(device->FindResolution(640, 480, 32), &window));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(trace.RenderStates(RsDitherEnable), std::vector<uint32_t>{0});
    delete screen;
    screen = nullptr;
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_EQ(LiveObjects(), 0);
}

// The screen's mode sizes the window; the display is filled only by a
// window made full screen, which stays so and gets its size back after.
TEST_F(GthalScreen, TheModeKeepsTheWindowsOwnFullScreenChoice)
{
    // The window starts at 320 x 200, unlike the mode, so that both the change to 640 x 480 and
    // the way back are visible.
    for (const bool full : {false, true}) {
        window.Destroy();
        ASSERT_TRUE(window.Create("gthal", 320, 200, full));
        ASSERT_TRUE(OpenScreen());
        EXPECT_EQ(window.IsFullscreen(), full);
        EXPECT_EQ(window.GetWidth(), 640);
        EXPECT_EQ(window.GetHeight(), 480);
        delete screen;
        screen = nullptr;
        EXPECT_EQ(window.IsFullscreen(), full);
        EXPECT_EQ(window.GetWidth(), 320);
        EXPECT_EQ(window.GetHeight(), 200);
        // OpenScreen makes a new device each time and overwrites the pointer, so the old one has
        // to go first or its objects would still be alive at TearDown.
        GtDevice::Release(device, nullptr);
        device = nullptr;
    }
}

// Every failing step but the Z buffer fails the open and leaves nothing.
TEST_F(GthalScreen, OpenFailures)
{
    // This open only supplies the device. Its screen is deleted so that each fault below strikes a
    // creation that starts from nothing.
    ASSERT_TRUE(OpenScreen());
    delete screen;
    screen = nullptr;
    const int mode = device->FindResolution(640, 480, 16);
    for (Fault f : {Fault::CooperativeLevel, Fault::DisplayMode, Fault::CreatePrimary, Fault::GammaControl,
                    Fault::CreateDevice, Fault::Viewport, Fault::BeginScene}) {
        FailNext(f);
        EXPECT_EQ(device->CreateScreen(mode, &window), nullptr) << int(f);
        // A step that fails late, such as BeginScene, must release all that the steps before it
        // made.
        EXPECT_EQ(LiveObjects(), 0) << int(f);
        EXPECT_EQ(window.GetWidth(), 640);
        EXPECT_FALSE(window.IsFullscreen());
        // Disarms the fault in case the open did not reach it, so that it cannot strike in the
        // next round.
        ClearFaults();
    }
    // Without a Z buffer the screen goes on; clears leave out the Z buffer.
    FailNext(Fault::CreateZBuffer);
    screen = static_cast<GtD3DScreen*>(device->CreateScreen(mode, &window));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->HasZBuffer());
    // Recording starts after the open, so the single clear found is the one from ScreenClear.
    Trace trace;
    screen->ScreenClear();
    ASSERT_EQ(trace.Of(TraceCall::Clear).size(), 1u);
    EXPECT_EQ(trace.Of(TraceCall::Clear)[0].call.a, kClearTarget);
}

// A deeper Z format is taken when the shallowest cannot be made.
TEST_F(GthalScreen, ZBufferFallsBackToTheNextFormat)
{
    // With depths 24 and 16 the driver tries 16 first. The one armed failure uses that up, and 24
    // still gives a Z buffer. The adapters must be set before OpenScreen, which creates the device
    // from them.
    AdapterConfig a = DefaultAdapter();
    a.zDepths = {24, 16};
    SetAdapters({a});
    FailNext(Fault::CreateZBuffer);
    ASSERT_TRUE(OpenScreen());
    EXPECT_TRUE(screen->HasZBuffer());
}

TEST_F(GthalScreen, ClearZRectangles)
{
    ASSERT_TRUE(OpenScreen());
    Trace trace;
    struct Case {
        float x, y, w, h;
        bool cleared;
        int32_t left, top, right, bottom;
    } cases[] = {
        {0, 0, 640, 480, true, 0, 0, 640, 480},
        {-10, 5, 30, 10, true, 0, 5, 20, 15},
        {600, 470, 100, 100, true, 600, 470, 640, 480},
        {10.7f, 20.2f, 5.9f, 3.5f, true, 10, 20, 15, 23},
        {640, 0, 10, 10, false, 0, 0, 0, 0},
        {0, 480, 10, 10, false, 0, 0, 0, 0},
        {-20, 0, 20, 10, false, 0, 0, 0, 0},
        {0, -5, 10, 5, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        trace.Clear();
        screen->ClearZ(c.x, c.y, c.w, c.h);
        const auto clears = trace.Of(TraceCall::Clear);
        // A rectangle with nothing left on the screen makes no device call at all. For example, x
        // = -20 with width 20 ends at column 0, and x = 640 is the first column past the right
        // edge.
        ASSERT_EQ(clears.size(), c.cleared ? 1u : 0u) << c.x << " " << c.y;
        if (!c.cleared)
            continue;
        // ClearZ wipes colour as well as depth: the target is cleared to opaque black in the same
        // call.
        EXPECT_EQ(clears[0].call.a, kClearTarget | kClearZBuffer);
        EXPECT_EQ(clears[0].call.b, 0xFF000000u);
    }
    // What the clear covers: draw white everywhere, clear a strip, look.
    Material(nullptr);
    screen->Fill(EkColorInt(0xffffffffu), 0, 0, 640, 480);
    // The fill is only buffered at this point. ClearZ draws buffered triangles before it clears;
    // otherwise the white would be drawn later, over the strip. The strip runs from -10 to -10 +
    // 30 = 20, so column 19 is black and column 20 stays white.
    screen->ClearZ(-10, 0, 30, 480);
    screen->ScreenFlip();
    EXPECT_EQ(FramePixel(0, 0), 0xff000000u);
    EXPECT_EQ(FramePixel(19, 479), 0xff000000u);
    EXPECT_EQ(FramePixel(20, 0), 0xffffffffu);
}

// Depth is cleared to 0 and nearer (larger w) passes.
TEST_F(GthalScreen, DepthClearAndTest)
{
    ASSERT_TRUE(OpenScreen());
    screen->ScreenClear();
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    Material(nullptr);
    screen->Fill(EkColorInt(0xffff0000u), 0, 0, 64, 64);   // Fill draws with write only, at w = 1
    // Set again because Fill left its own state behind; without the depth test the triangle below
    // would cover the fill.
    screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    GtVertex a = scenes::MakeVertex(0, 0, 0, 0, 1, 1, 0.5f), b = scenes::MakeVertex(64, 0, 0, 0, 1, 1, 0.5f),
             c = scenes::MakeVertex(0, 64, 0, 0, 1, 1, 0.5f);
    screen->RenderTriangle(&a, &b, &c);   // farther than the fill: hidden
    // Clears columns 32 to 63 back to depth 0. The triangle at 0.5 fails against the fill's 1 at
    // (4, 4), but passes against 0 at (36, 4), which lies inside it since 36 + 4 is less than 64.
    screen->ClearZ(32, 0, 32, 64);
    screen->RenderTriangle(&a, &b, &c);   // the cleared half takes it
    screen->ScreenFlip();
    EXPECT_EQ(FramePixel(4, 4), 0xffff0000u);
    EXPECT_EQ(FramePixel(36, 4), 0xff0000ffu);
}

TEST_F(GthalScreen, GammaRamp)
{
    ASSERT_TRUE(OpenScreen());
    Trace trace;
    EXPECT_EQ(screen->GetGamma(), 1.0f);
    screen->SetGamma(1.0f);   // the first value always takes effect
    ASSERT_EQ(trace.Of(TraceCall::Gamma).size(), 1u);
    screen->SetGamma(2.0f);
    const auto loads = trace.Of(TraceCall::Gamma);
    ASSERT_EQ(loads.size(), 2u);
    // Each entry is index x 256 x gamma, held to 16 bits. At gamma 2, entry 1 is 512 and entry 127
    // is 65024, while entry 128 would be 65536 and is cut to 65535.
    const std::vector<uint16_t>& ramp = loads[1].ramp;
    ASSERT_EQ(ramp.size(), 256u);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[1], 512);
    EXPECT_EQ(ramp[2], 1024);
    EXPECT_EQ(ramp[127], 65024);
    EXPECT_EQ(ramp[128], 65535);
    EXPECT_EQ(ramp[255], 65535);
    EXPECT_EQ(screen->GetGamma(), 2.0f);
    // Setting the value already in force loads no ramp, so the count stays at two.
    screen->SetGamma(2.0f);
    EXPECT_EQ(trace.Of(TraceCall::Gamma).size(), 2u);
    // The ramp reaches the display.
    Material(nullptr);
    screen->Fill(EkColorInt(0xff402010u), 0, 0, 8, 8);
    screen->ScreenFlip();
    EXPECT_EQ(FramePixel(1, 1), 0xff804020u);
    // Without a gamma ramp nothing is loaded.
    AdapterConfig a = DefaultAdapter();
    a.gamma = false;
    SetAdapters({a});
    // The running device was made with the old adapter, so a new one is needed to see the missing
    // gamma support.
    GtDevice::Release(device, nullptr);
    device = nullptr;
    ASSERT_TRUE(OpenScreen());
    trace.Clear();
    screen->SetGamma(1.5f);
    EXPECT_TRUE(trace.Of(TraceCall::Gamma).empty());
    // The refused value is not remembered either: the screen goes on reporting 1.
    EXPECT_EQ(screen->GetGamma(), 1.0f);
}

TEST_F(GthalScreen, StatesWithoutEffect)
{
    ASSERT_TRUE(OpenScreen());
    Trace trace;
    screen->SetZRange(1, 1000);
    EkColorFlt fog(1, 0, 0);
    screen->SetFog(&fog);
    screen->SetFog(0.5f);
    screen->SetFog(true);
    screen->SetRenderState(GT_RS(0));
    screen->SetRenderState(GT_RS(9));
    // One check covers all the calls above, including the two render state numbers that the driver
    // does not handle.
    EXPECT_TRUE(trace.calls.empty());
    EXPECT_EQ(screen->ScreenPeekZ(3, 3), 1.0f);
    EXPECT_FALSE(screen->GetSynch());
    screen->SetSynch(true);
    EXPECT_TRUE(screen->GetSynch());
    // The flag is written through to the device as well as being reported by the screen.
    EXPECT_TRUE(device->synchronise);
    trace.Clear();
    screen->ScreenFlip();
    EXPECT_EQ(trace.Of(pl::d3d::TraceCall::VerticalBlank).size(), 1u) << "waits for the blank once";
    // A window that does not wait for its refresh (a headless run on a
    // fixed step): still asked, flips at once.
    window.SetRefreshWait(false);
    trace.Clear();
    // The first flip may come at once, so only nine full periods are certain between ten waiting
    // flips. A shorter total shows that they did not wait.
    const int64_t before = pl::PerfCounter();
    for (int flip = 0; flip < 10; ++flip)
        screen->ScreenFlip();
    EXPECT_EQ(trace.Of(pl::d3d::TraceCall::VerticalBlank).size(), 10u);
    EXPECT_LT(pl::PerfCounter() - before, 9 * pl::kRefreshMicros) << "ten flips that waited span nine periods";
    // Waiting is allowed again, so that the missing call below is due to SetSynch(false) alone.
    window.SetRefreshWait(true);
    screen->SetSynch(false);
    trace.Clear();
    screen->ScreenFlip();
    EXPECT_TRUE(trace.Of(pl::d3d::TraceCall::VerticalBlank).empty());
}

// Closed screens ignore everything.
TEST_F(GthalScreen, ClosedScreenDoesNothing)
{
    ASSERT_TRUE(OpenScreen());
    // Close releases the Direct3D objects but leaves the screen object itself, which TearDown
    // deletes with the device. The calls below are therefore made on a valid pointer.
    screen->Close();
    EXPECT_EQ(LiveObjects(), 0);
    // Recording starts after Close, so that its own device calls do not count against the empty
    // trace expected at the end.
    Trace trace;
    Material(nullptr);
    Triangle();
    screen->SetRenderState(GT_RS_ZTEST);
    screen->ScreenClear();
    screen->ClearZ(0, 0, 10, 10);
    screen->ScreenFlip();
    screen->SetGamma(3.0f);
    screen->SetSynch(true);
    EXPECT_FALSE(device->synchronise);
    GtImage image;
    EXPECT_EQ(screen->Capture(&image), nullptr);
    EXPECT_TRUE(trace.calls.empty());
    // The triangle was dropped, not kept in the buffer for later.
    EXPECT_EQ(screen->GetVertexCount(), 0);
}

// Lost surfaces are restored by the next clear or flip.
TEST_F(GthalScreen, LostSurfacesAreRestored)
{
    ASSERT_TRUE(OpenScreen());
    Material(nullptr);
    LoseSurfaces();
    screen->ScreenClear();   // fails, restores
    // Comes after the restoring clear, so it lands on usable surfaces. The second half of the test
    // uses blue instead of green, so that an old frame cannot pass for a new one.
    screen->Fill(EkColorInt(0xff00ff00u), 0, 0, 8, 8);
    screen->ScreenFlip();
    EXPECT_EQ(FramePixel(2, 2), 0xff00ff00u);

    LoseSurfaces();
    const uint64_t presents = window.GetPresentCount();
    screen->ScreenFlip();   // fails, restores
    // A failed flip shows nothing: it restores the surfaces, and only the flip after it presents a
    // frame.
    EXPECT_EQ(window.GetPresentCount(), presents);
    screen->ScreenClear();
    screen->Fill(EkColorInt(0xff0000ffu), 0, 0, 8, 8);
    screen->ScreenFlip();
    EXPECT_EQ(FramePixel(2, 2), 0xff0000ffu);
}

TEST_F(GthalScreen, CaptureReadsTheBackBuffer)
{
    for (int bits : {16, 32}) {
        ASSERT_TRUE(OpenScreen(bits));
        screen->ScreenClear();
        Material(nullptr);
        // Covers columns 2 to 4 and rows 1 and 2, so (2, 1) is inside while (1, 1) and (5, 1) are
        // its neighbours on either side.
        screen->Fill(EkColorInt(0xff10f080u), 2, 1, 3, 2);
        GtImage image;
        ASSERT_EQ(screen->Capture(&image), &image) << bits;
        ASSERT_EQ(image.GetWidth(), 640);
        ASSERT_EQ(image.GetHeight(), 480);
        // Buffered triangles are not drawn yet: only what reached the buffer.
        if (bits == 16) {
            ASSERT_EQ(image.GetFormat(), GT_FMT_RGB565);
        } else {
            // A 32-bit buffer keeps its colour bytes as RGB888.
            ASSERT_EQ(image.GetFormat(), GT_FMT_RGB888);
        }
        screen->FlushPrimitives(false);
        ASSERT_EQ(screen->Capture(&image), &image);
        const uint8_t* p = image.GetImagePtr(0);
        const int bpp = bits == 16 ? 2 : 3;
        // Rows are packed without padding, so pixel (2, 1) is number 642 and starts at byte 1284
        // with two bytes per pixel, or 1926 with three.
        auto at = [&](int x, int y) { return GtReadPixelValue(p + (y * 640 + x) * bpp, bpp); };
        if (bits == 16) {
            // The channels lose their low bits: 0x10 becomes 2, 0xf0 becomes 0x3c and 0x80 becomes
            // 0x10, which together make 0x1790.
            EXPECT_EQ(at(2, 1), (0x10u >> 3) << 11 | (0xf0u >> 2) << 5 | (0x80u >> 3));
        } else {
            EXPECT_EQ(at(2, 1), 0x10f080u);
        }
        EXPECT_EQ(at(1, 1), 0u);
        EXPECT_EQ(at(5, 1), 0u);
        FailNext(Fault::LockBackBuffer);
        EXPECT_EQ(screen->Capture(&image), nullptr);
        EXPECT_EQ(screen->Capture(nullptr), nullptr);
        GtDevice::Release(device, nullptr);
        device = nullptr;
        screen = nullptr;
    }
}
