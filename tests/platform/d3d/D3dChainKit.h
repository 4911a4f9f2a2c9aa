#pragma once

// Shared by the tests that draw through the Direct3D stand-in: a
// transformed-and-lit vertex, a 640 x 480 flip chain with a 16-bit Z
// buffer and a device on the back buffer, and a fixture that opens one on
// a headless window with the rasterizer on four threads.
#include "platform/d3d/D3d.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace d3dkit {

struct TlVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t kTlFvf = pl::d3d::kFvfXyzRhw | pl::d3d::kFvfDiffuse | (1u << pl::d3d::kFvfTexCountShift);

struct FlipChain {
    pl::d3d::DirectDraw* dd = nullptr;
    pl::d3d::Direct3D* d3d = nullptr;
    pl::d3d::Surface* primary = nullptr;
    pl::d3d::Surface* back = nullptr;
    pl::d3d::Surface* z = nullptr;
    pl::d3d::Device* device = nullptr;

    // Exclusive on the window at the given display depth, no culling, no
    // texturing, a scene begun. Check with ASSERT_NO_FATAL_FAILURE.
    void CreateChain(pl::Window& window, uint32_t bits)
    {
        using namespace pl::d3d;
        ASSERT_EQ(CreateDirectDraw(nullptr, &dd), kOk);
        ASSERT_EQ(dd->QueryDirect3D(&d3d), kOk);
        ASSERT_EQ(dd->SetCooperativeLevel(&window, kCoopFullscreen | kCoopExclusive), kOk);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, bits, 0, 0), kOk);
        SurfaceDesc desc;
        desc.flags = kDescCaps | kDescBackBufferCount;
        desc.caps.caps = kCaps3DDevice | kCapsPrimarySurface | kCapsFlip | kCapsComplex;
        desc.backBufferCount = 1;
        ASSERT_EQ(dd->CreateSurface(&desc, &primary), kOk);
        SurfaceCaps caps;
        caps.caps = kCapsBackBuffer;
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), kOk);
        SurfaceDesc zdesc;
        zdesc.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
        zdesc.caps.caps = kCapsZBuffer;
        zdesc.width = 640;
        zdesc.height = 480;
        zdesc.pixelFormat.flags = kPfZBuffer;
        zdesc.pixelFormat.bitCount = 16;
        ASSERT_EQ(dd->CreateSurface(&zdesc, &z), kOk);
        ASSERT_EQ(back->AddAttachedSurface(z), kOk);
        ASSERT_EQ(d3d->CreateDevice(kHalDevice, back, &device), kOk);
        device->SetRenderState(RsCullMode, kCullNone);
        device->SetTextureStageState(0, TssColorOp, kTopDisable);
        device->BeginScene();
    }

    // A flat-coloured rectangle of two triangles at one depth.
    pl::d3d::Result Quad(float x0, float y0, float x1, float y1, uint32_t colour, float depth = 0.5f)
    {
        const TlVertex v[6] = {{x0, y0, depth, 1, colour, 0, 0}, {x1, y0, depth, 1, colour, 1, 0},
                               {x1, y1, depth, 1, colour, 1, 1}, {x0, y0, depth, 1, colour, 0, 0},
                               {x1, y1, depth, 1, colour, 1, 1}, {x0, y1, depth, 1, colour, 0, 1}};
        return device->DrawPrimitive(pl::d3d::PtTriangleList, kTlFvf, v, 6, 0);
    }

    // One pixel of a surface, read through a lock.
    template <class T> T Read(pl::d3d::Surface* s, int x, int y)
    {
        pl::d3d::SurfaceDesc d;
        EXPECT_EQ(s->Lock(nullptr, &d, pl::d3d::kLockReadOnly), pl::d3d::kOk);
        T v = 0;
        std::memcpy(&v, static_cast<uint8_t*>(d.surface) + y * d.pitch + int(sizeof(T)) * x, sizeof(T));
        s->Unlock(nullptr);
        return v;
    }
};

// A headless window and a 32-bit flip chain on it, the rasterizer on four
// threads and the depth test off; every object is released again and none
// may be left.
class ChainTest : public ::testing::Test, protected FlipChain {
protected:
    pl::Window window;

    void SetUp() override
    {
        pl::Window::SetHeadless(true);
        pl::d3d::ResetAdapters();
        pl::d3d::ClearFaults();
        pl::d3d::SetRasterThreads(4);
        ASSERT_TRUE(window.Create("chain", 640, 480, false));
        ASSERT_NO_FATAL_FAILURE(CreateChain(window, 32));
        device->SetRenderState(pl::d3d::RsZEnable, pl::d3d::kZbFalse);
    }
    void TearDown() override
    {
        using pl::d3d::Object;
        for (Object* o : {static_cast<Object*>(device), static_cast<Object*>(z), static_cast<Object*>(back),
                          static_cast<Object*>(primary), static_cast<Object*>(d3d), static_cast<Object*>(dd)})
            if (o)
                o->Release();
        EXPECT_EQ(pl::d3d::LiveObjects(), 0);
        pl::d3d::SetRasterThreads(0);
        pl::d3d::ResetAdapters();
        pl::Window::SetHeadless(false);
    }
};

} // namespace d3dkit
