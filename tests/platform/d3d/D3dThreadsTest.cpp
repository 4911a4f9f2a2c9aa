// The Direct3D stand-in drawing on several threads: whatever reads, shows,
// changes or frees a surface outside drawing sees every primitive drawn
// before it, and nothing drawn after.
#include "platform/d3d/D3dChainKit.h"

#include <cstring>

using namespace pl::d3d;

namespace {

// A 640 x 480, 32-bit flip chain with a 16-bit Z buffer and a device on the
// back buffer, its rasterizer on four threads.
using PlatformD3dThreads = d3dkit::ChainTest;

} // namespace

TEST(PlatformD3dSettings, RasterThreadCount)
{
    EXPECT_EQ(GetRasterThreads(), 0) << "the machine's threads unless told otherwise";
    SetRasterThreads(3);
    EXPECT_EQ(GetRasterThreads(), 3);
    SetRasterThreads(-2);
    EXPECT_EQ(GetRasterThreads(), 0);
}

// Locks and flips show what was drawn across the whole screen's tiles.
TEST_F(PlatformD3dThreads, LocksAndFlipsSeeEveryPrimitive)
{
    ASSERT_EQ(Quad(0, 0, 640, 480, 0xff102030u), kOk);
    ASSERT_EQ(Quad(300, 200, 500, 400, 0xffff0000u), kOk);
    EXPECT_EQ(Read<uint32_t>(back, 10, 10) & 0xffffff, 0x102030u);
    EXPECT_EQ(Read<uint32_t>(back, 450, 350) & 0xffffff, 0xff0000u);
    ASSERT_EQ(Quad(0, 0, 64, 64, 0xff00ff00u), kOk);
    ASSERT_EQ(device->EndScene(), kOk);
    ASSERT_EQ(primary->Flip(nullptr, kFlipWait), kOk);
    int w = 0, h = 0;
    const uint32_t* frame = window.GetFrame(&w, &h);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[20 * w + 20], 0xff00ff00u);
    EXPECT_EQ(frame[350 * w + 450], 0xffff0000u);
    EXPECT_EQ(frame[470 * w + 630], 0xff102030u);
}

// A depth buffer written through a lock: the depth test afterwards follows
// what was written, not what the rasterizer had learnt of the buffer before.
TEST_F(PlatformD3dThreads, DepthWrittenThroughALockCounts)
{
    device->SetRenderState(RsZEnable, kZbTrue);
    device->SetRenderState(RsZFunc, CmpLess);
    ASSERT_EQ(device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0), kOk);
    ASSERT_EQ(Quad(0, 0, 640, 480, 0xff0000ffu, 0.1f), kOk);   // near everywhere
    EXPECT_EQ(Read<uint16_t>(z, 100, 100), uint16_t(0.1f * 65535.0f + 0.5f));
    // Everything far again, behind the rasterizer's back.
    SurfaceDesc d;
    ASSERT_EQ(z->Lock(nullptr, &d, 0), kOk);
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x)
            static_cast<uint16_t*>(d.surface)[size_t(y) * size_t(d.pitch) / 2 + x] = 0xffff;
    ASSERT_EQ(z->Unlock(nullptr), kOk);
    ASSERT_EQ(Quad(0, 0, 640, 480, 0xffffff00u, 0.5f), kOk);
    EXPECT_EQ(Read<uint32_t>(back, 320, 240) & 0xffffff, 0xffff00u);
}

// A texture rewritten (or freed) after drawing with it: what was drawn
// keeps the texels it was drawn with.
TEST_F(PlatformD3dThreads, TexturesChangedAfterDrawingKeepEarlierPixels)
{
    SurfaceDesc td;
    td.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
    td.caps.caps = kCapsTexture;
    td.caps.caps2 = kCaps2TextureManage;
    td.width = td.height = 4;
    td.pixelFormat.flags = kPfRgb | kPfAlphaPixels;
    td.pixelFormat.bitCount = 32;
    td.pixelFormat.redMask = 0xff0000;
    td.pixelFormat.greenMask = 0xff00;
    td.pixelFormat.blueMask = 0xff;
    td.pixelFormat.alphaMask = 0xff000000u;
    Surface* tex = nullptr;
    ASSERT_EQ(dd->CreateSurface(&td, &tex), kOk);
    const auto fill = [&](uint32_t argb) {
        SurfaceDesc d;
        ASSERT_EQ(tex->Lock(nullptr, &d, kLockWriteOnly), kOk);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                std::memcpy(static_cast<uint8_t*>(d.surface) + y * uint32_t(d.pitch) + 4 * x, &argb, 4);
        ASSERT_EQ(tex->Unlock(nullptr), kOk);
    };
    fill(0xffff0000u);
    device->SetTextureStageState(0, TssColorOp, kTopSelectArg1);
    device->SetTextureStageState(0, TssColorArg1, kTaTexture);
    ASSERT_EQ(device->SetTexture(0, tex), kOk);
    ASSERT_EQ(Quad(0, 0, 320, 480, 0xffffffffu), kOk);
    fill(0xff00ff00u);
    ASSERT_EQ(Quad(320, 0, 640, 480, 0xffffffffu), kOk);
    // Unbound and released: the texture goes while the second quad may
    // still be recorded.
    ASSERT_EQ(device->SetTexture(0, nullptr), kOk);
    tex->Release();
    EXPECT_EQ(Read<uint32_t>(back, 100, 100) & 0xffffff, 0xff0000u);
    EXPECT_EQ(Read<uint32_t>(back, 500, 100) & 0xffffff, 0x00ff00u);
}

// A texture unbound and released is never read again, also not when the
// next primitive goes to another buffer of the chain (the device prepares
// its state for the new target then).
TEST_F(PlatformD3dThreads, ATextureReleasedBeforeAFlipIsNotReadAfterIt)
{
    SurfaceDesc td;
    td.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
    td.caps.caps = kCapsTexture;
    td.caps.caps2 = kCaps2TextureManage;
    td.width = td.height = 4;
    td.pixelFormat.flags = kPfRgb | kPfAlphaPixels;
    td.pixelFormat.bitCount = 32;
    td.pixelFormat.redMask = 0xff0000;
    td.pixelFormat.greenMask = 0xff00;
    td.pixelFormat.blueMask = 0xff;
    td.pixelFormat.alphaMask = 0xff000000u;
    Surface* tex = nullptr;
    ASSERT_EQ(dd->CreateSurface(&td, &tex), kOk);
    device->SetTextureStageState(0, TssColorOp, kTopSelectArg1);
    device->SetTextureStageState(0, TssColorArg1, kTaTexture);
    ASSERT_EQ(device->SetTexture(0, tex), kOk);
    ASSERT_EQ(Quad(0, 0, 64, 64, 0xffffffffu), kOk);
    ASSERT_EQ(device->SetTexture(0, nullptr), kOk);
    device->SetTextureStageState(0, TssColorOp, kTopSelectArg1);
    device->SetTextureStageState(0, TssColorArg1, kTaDiffuse);
    tex->Release();
    device->EndScene();
    ASSERT_EQ(primary->Flip(nullptr, kFlipWait), kOk);
    device->BeginScene();
    ASSERT_EQ(Quad(0, 0, 64, 64, 0xff0000ffu), kOk);
    EXPECT_EQ(Read<uint32_t>(back, 10, 10) & 0xffffff, 0x0000ffu);
}
