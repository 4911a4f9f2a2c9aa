// The Direct3D stand-in on its own: what the driver relies on from it.
#include "GthalTestUtil.h"
#include "platform/d3d/D3dChainKit.h"

using namespace pl::d3d;

namespace {

using d3dkit::TlVertex;
constexpr uint32_t kFvf = d3dkit::kTlFvf;

// The shared flip chain on a 16-bit display.
class GthalStandIn : public ::testing::Test, protected d3dkit::FlipChain {
protected:
    // Declared before the window and so destroyed after it: headless mode is switched off only
    // once the window is gone.
    D3dScope scope;
    pl::Window window;

    void SetUp() override
    {
        ASSERT_TRUE(window.Create("stand-in", 640, 480, false));
        ASSERT_NO_FATAL_FAILURE(CreateChain(window, 16));
    }
    // The null checks matter when SetUp stopped halfway, since TearDown still runs and some of the
    // chain may not have been made.
    void TearDown() override
    {
        // Released in an order the driver never uses: references keep
        // everything alive until the last goes.
        for (Object* o : {static_cast<Object*>(dd), static_cast<Object*>(primary), static_cast<Object*>(d3d),
                          static_cast<Object*>(device), static_cast<Object*>(z), static_cast<Object*>(back)})
            if (o)
                o->Release();
        EXPECT_EQ(LiveObjects(), 0);
        EXPECT_FALSE(window.IsFullscreen());
    }

    // Returns the raw 16-bit value, so the tests compare RGB565 numbers: 0xf800 is full red,
    // 0x07e0 full green and 0x001f full blue.
    uint16_t BackPixel(int x, int y) { return Read<uint16_t>(back, x, y); }
};

} // namespace

TEST_F(GthalStandIn, DrawsLocksAndFlips)
{
    EXPECT_EQ(Quad(0, 0, 8, 8, 0xffff0000u), kOk);
    EXPECT_EQ(BackPixel(3, 3), 0xf800);
    // A write through a lock reaches what is shown.
    SurfaceDesc d;
    ASSERT_EQ(back->Lock(nullptr, &d, kLockWriteOnly), kOk);
    // A locked surface refuses a second lock, and the refusal leaves the first one in place, so
    // the single Unlock below succeeds and the next finds nothing locked.
    EXPECT_EQ(back->Lock(nullptr, &d, 0), kErrSurfaceBusy);
    const uint16_t green = 0x07e0;
    // Two rows down and four bytes in is pixel (2, 2) at two bytes per pixel. It lies inside the
    // red quad, so green there can only come from this write.
    std::memcpy(static_cast<uint8_t*>(d.surface) + 2 * d.pitch + 4, &green, 2);
    ASSERT_EQ(back->Unlock(nullptr), kOk);
    EXPECT_EQ(back->Unlock(nullptr), kErrNotLocked);
    ASSERT_EQ(primary->Flip(nullptr, kFlipWait), kOk);
    int w = 0, h = 0;
    const uint32_t* frame = window.GetFrame(&w, &h);
    ASSERT_NE(frame, nullptr);
    // The window's frame has 32 bits per pixel, so 0xf800 arrives widened to 0xffff0000.
    EXPECT_EQ(frame[3 * w + 3], 0xffff0000u);
    EXPECT_EQ(frame[2 * w + 2], 0xff00ff00u);
    EXPECT_EQ(BackPixel(3, 3), 0);   // the old front page
    // Only the primary can start a flip; the back buffer is merely a page of its chain.
    EXPECT_EQ(back->Flip(nullptr, 0), kErrNotFlippable);
}

TEST_F(GthalStandIn, SceneCullingAndDepth)
{
    // The chain comes with a scene already begun. It is ended here to show that draws and a second
    // EndScene are refused outside a scene.
    device->EndScene();
    EXPECT_EQ(Quad(0, 0, 8, 8, 0xffffffffu), kErrSceneNotInScene);
    EXPECT_EQ(device->EndScene(), kErrSceneNotInScene);
    device->BeginScene();
    EXPECT_EQ(device->BeginScene(), kErrSceneInScene);
    // Counter-clockwise triangles are culled by default.
    device->SetRenderState(RsCullMode, kCullCcw);
    // With y pointing down, going from the origin to (0, 8) and then to (8, 0) is
    // counter-clockwise on the screen. The same vertices are used for both cull modes: the first
    // drops them, the second draws them.
    const TlVertex ccw[3] = {{0, 0, 0, 1, 0xffffffffu, 0, 0}, {0, 8, 0, 1, 0xffffffffu, 0, 0},
                             {8, 0, 0, 1, 0xffffffffu, 0, 0}};
    device->DrawPrimitive(PtTriangleList, kFvf, ccw, 3, 0);
    EXPECT_EQ(BackPixel(1, 1), 0);
    device->SetRenderState(RsCullMode, kCullCw);
    device->DrawPrimitive(PtTriangleList, kFvf, ccw, 3, 0);
    EXPECT_EQ(BackPixel(1, 1), 0xffff);
    // Greater-equal depth with a bias: the biased copy wins over its equal.
    device->SetRenderState(RsCullMode, kCullNone);
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 0.0f, 0);
    device->SetRenderState(RsZEnable, kZbTrue);
    // The compare is strict. The red quad passes with 0.5 against the cleared 0, and the green one
    // fails with 0.5 against 0.5, so red stays. The bias then lifts the blue quad above its equal,
    // and it wins.
    device->SetRenderState(RsZFunc, CmpGreater);
    Quad(0, 0, 8, 8, 0xffff0000u, 0.5f);
    Quad(0, 0, 8, 8, 0xff00ff00u, 0.5f);
    EXPECT_EQ(BackPixel(2, 2), 0xf800);
    device->SetRenderState(RsZBias, 2);
    Quad(0, 0, 8, 8, 0xff0000ffu, 0.5f);
    EXPECT_EQ(BackPixel(2, 2), 0x001f);
    // Invalid draws.
    EXPECT_EQ(device->DrawPrimitive(PtTriangleStrip, kFvf, ccw, 3, 0), kErrInvalidParams);
    EXPECT_EQ(device->DrawPrimitive(PtTriangleList, 0x2, ccw, 3, 0), kErrInvalidParams);
    EXPECT_EQ(device->DrawPrimitive(PtTriangleList, kFvf, nullptr, 3, 0), kErrInvalidParams);
    // 0x10000 is one more than a 16-bit count can hold. The call must be refused before any vertex
    // is read, because the array has only three.
    EXPECT_EQ(device->DrawPrimitive(PtTriangleList, kFvf, ccw, 0x10000, 0), kErrInvalidParams);
}

// Textures decode by their masks with the bits widened, and each mip level
// is its own surface.
TEST_F(GthalStandIn, TextureFormatsAndLevels)
{
    // Each case gives the four channel masks, a texel to fill the texture with and the pixel
    // expected from it. In the first, green 8 widens to 0x88, whose top six bits are 0x22; shifted
    // into place that is 0x440, and with full red it makes 0xfc40.
    struct Case {
        uint32_t r, g, b, a;
        uint16_t texel;
        uint16_t shown;   // RGB565 on the screen
    } cases[] = {
        {0x0f00, 0x00f0, 0x000f, 0xf000, 0xff80, 0xfc40},   // ARGB4444: red 15, green 8 (0x88), blue 0
        {0x7c00, 0x03e0, 0x001f, 0x8000, 0x801f, 0x001f},   // ARGB1555: blue
        {0xf800, 0x07e0, 0x001f, 0, 0x07e0, 0x07e0},
    };
    for (const Case& c : cases) {
        SurfaceDesc desc;
        desc.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat | kDescMipMapCount;
        desc.caps.caps = kCapsTexture | kCapsMipMap | kCapsComplex;
        desc.width = desc.height = 4;
        // A full chain for a side of 4: levels of 4, 2 and 1.
        desc.mipMapCount = 3;
        // The alpha flag goes with a mask only, so the third case describes a format without
        // alpha.
        desc.pixelFormat.flags = kPfRgb | (c.a ? kPfAlphaPixels : 0u);
        desc.pixelFormat.bitCount = 16;
        desc.pixelFormat.redMask = c.r;
        desc.pixelFormat.greenMask = c.g;
        desc.pixelFormat.blueMask = c.b;
        desc.pixelFormat.alphaMask = c.a;
        Surface* tex = nullptr;
        ASSERT_EQ(dd->CreateSurface(&desc, &tex), kOk);
        SurfaceDesc d;
        ASSERT_EQ(tex->Lock(nullptr, &d, kLockWriteOnly), kOk);
        EXPECT_EQ(d.pitch, 8);
        // Rows are reached through the pitch the lock returned, not through the width.
        for (int i = 0; i < 16; ++i)
            std::memcpy(static_cast<uint8_t*>(d.surface) + (i / 4) * d.pitch + 2 * (i % 4), &c.texel, 2);
        tex->Unlock(nullptr);
        SurfaceCaps caps;
        caps.caps = kCapsMipMap;
        Surface* level = nullptr;
        ASSERT_EQ(tex->GetAttachedSurface(&caps, &level), kOk);
        ASSERT_EQ(level->GetSurfaceDesc(&d), kOk);
        EXPECT_EQ(d.width, 2u);
        EXPECT_EQ(d.pitch, 4);   // rows are kept four-byte aligned
        Surface* last = nullptr;
        ASSERT_EQ(level->GetAttachedSurface(&caps, &last), kOk);
        Surface* none = nullptr;
        // The 1 x 1 level ends the chain. Each surface obtained on the way down carries a
        // reference of its own, so both are released below; otherwise TearDown would still count
        // live objects.
        EXPECT_EQ(last->GetAttachedSurface(&caps, &none), kErrNotFound);
        last->Release();
        level->Release();

        device->SetTexture(0, tex);
        // Takes the texture's colour alone, so the quad's white diffuse has no part in the result.
        device->SetTextureStageState(0, TssColorOp, kTopSelectArg1);
        Quad(0, 0, 8, 8, 0xffffffffu);
        EXPECT_EQ(BackPixel(4, 4), c.shown);
        device->SetTexture(0, nullptr);
        tex->Release();
    }
    // Sides that are not powers of two, and formats the card lacks.
    SurfaceDesc desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
    desc.caps.caps = kCapsTexture;
    desc.width = 6;
    desc.height = 4;
    desc.pixelFormat.flags = kPfRgb;
    desc.pixelFormat.bitCount = 16;
    desc.pixelFormat.redMask = 0xf800;
    desc.pixelFormat.greenMask = 0x07e0;
    desc.pixelFormat.blueMask = 0x001f;
    Surface* tex = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &tex), kErrInvalidParams);
    // The width is valid now, so the swapped red and blue masks are the only reason left to
    // refuse, and the error code differs accordingly.
    desc.width = 8;
    desc.pixelFormat.redMask = 0x001f;
    desc.pixelFormat.blueMask = 0xf800;
    EXPECT_EQ(dd->CreateSurface(&desc, &tex), kErrInvalidPixelFormat);
    // Neither failure stored a surface, so there is nothing to release.
    EXPECT_EQ(tex, nullptr);
}

TEST_F(GthalStandIn, ModesAndLoss)
{
    // Both modes are refused with the same code, one for its 8-bit depth and the other for its
    // width of 700.
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 8, 0, 0), kErrInvalidMode);
    EXPECT_EQ(dd->SetDisplayMode(700, 480, 16, 0, 0), kErrInvalidMode);
    LoseSurfaces();
    // From here until the restore, every use of the chain reports the loss: draws, clears, flips
    // and locks, on the back buffer as well as the primary.
    EXPECT_EQ(primary->IsLost(), kErrSurfaceLost);
    EXPECT_EQ(Quad(0, 0, 8, 8, 0xffffffffu), kErrSurfaceLost);
    EXPECT_EQ(device->Clear(0, nullptr, kClearTarget, 0, 0, 0), kErrSurfaceLost);
    EXPECT_EQ(primary->Flip(nullptr, 0), kErrSurfaceLost);
    SurfaceDesc d;
    EXPECT_EQ(back->Lock(nullptr, &d, 0), kErrSurfaceLost);
    // One call brings back the whole chain, after which drawing and flipping work again without
    // anything being created anew.
    EXPECT_EQ(dd->RestoreAllSurfaces(), kOk);
    EXPECT_EQ(Quad(0, 0, 8, 8, 0xffffffffu), kOk);
    EXPECT_EQ(primary->Flip(nullptr, 0), kOk);
    // Leaving exclusive mode gives the window its size back.
    EXPECT_EQ(dd->SetCooperativeLevel(&window, kCoopNormal), kOk);
    EXPECT_FALSE(window.IsFullscreen());
    // The mode itself is a valid one; it is refused because exclusive mode has been given up.
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), kErrNoExclusiveMode);
}
