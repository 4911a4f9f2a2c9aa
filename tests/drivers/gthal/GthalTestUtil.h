#pragma once

// Shared helpers of the Direct3D driver tests: the stand-in's set-up,
// a recording of the device calls, and a device with an open screen.
#include "drivers/DriverScenes.h"
#include "drivers/gthal/GtD3DCard.h"
#include "drivers/gthal/GtD3DDevice.h"
#include "drivers/gthal/GtD3DScreen.h"
#include "drivers/gthal/GtD3DTexture.h"
#include "platform/d3d/D3d.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Headless windows and the stand-in's default adapter, no faults and no
// trace; the same again afterwards.
struct D3dScope {
    D3dScope() { Reset(); }
    ~D3dScope()
    {
        Reset();
        pl::Window::SetHeadless(false);
    }
    static void Reset()
    {
        pl::Window::SetHeadless(true);
        pl::d3d::ResetAdapters();
        pl::d3d::ClearFaults();
        pl::d3d::SetTraceSink(nullptr, nullptr);
    }
};

// The device calls made while it lives, with copies of drawn vertices.
class Trace {
public:
    struct Call {
        pl::d3d::TraceCall call;
        std::vector<GtD3DScreen::Vertex> vertices;   // Draw of the driver's format
        std::vector<uint16_t> ramp;                  // Gamma: the red ramp
    };
    std::vector<Call> calls;

    Trace() { pl::d3d::SetTraceSink(&Sink, this); }
    ~Trace() { pl::d3d::SetTraceSink(nullptr, nullptr); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void Clear() { calls.clear(); }
    std::vector<Call> Of(pl::d3d::TraceCall::Kind kind) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.call.kind == kind)
                out.push_back(c);
        return out;
    }
    // Render-state sets of one state, in order: their values.
    std::vector<uint32_t> RenderStates(uint32_t state) const
    {
        std::vector<uint32_t> out;
        for (const Call& c : calls)
            if (c.call.kind == pl::d3d::TraceCall::RenderState && c.call.a == state)
                out.push_back(c.call.b);
        return out;
    }
    std::vector<uint32_t> StageStates(uint32_t state) const
    {
        std::vector<uint32_t> out;
        for (const Call& c : calls)
            if (c.call.kind == pl::d3d::TraceCall::StageState && c.call.b == state)
                out.push_back(c.call.c);
        return out;
    }
    // The vertex counts of the draws, in order.
    std::vector<uint32_t> Draws() const
    {
        std::vector<uint32_t> out;
        for (const Call& c : calls)
            if (c.call.kind == pl::d3d::TraceCall::Draw)
                out.push_back(c.call.b);
        return out;
    }

private:
    static void Sink(const pl::d3d::TraceCall& call, void* user)
    {
        Call c{call, {}, {}};
        c.call.vertices = nullptr;
        if (call.kind == pl::d3d::TraceCall::Draw && call.vertices && call.c == GtD3DScreen::kVertexFormat) {
            c.vertices.resize(call.b);
            std::memcpy(c.vertices.data(), call.vertices, sizeof(GtD3DScreen::Vertex) * call.b);
        }
        if (call.kind == pl::d3d::TraceCall::Gamma && call.vertices) {
            const auto* ramp = static_cast<const pl::d3d::GammaRamp*>(call.vertices);
            c.ramp.assign(ramp->red, ramp->red + 256);
        }
        static_cast<Trace*>(user)->calls.push_back(std::move(c));
    }
};

// The device made in this process (not through the loader), with its
// first adapter chosen and a 640 x 480 screen of the given depth.
class HalTest : public ::testing::Test {
protected:
    D3dScope scope;
    pl::Window window;
    GtD3DDevice* device = nullptr;
    GtD3DScreen* screen = nullptr;
    GtTextureBank bank;
    std::vector<scenes::MemTexture*> textures;

    void SetUp() override { ASSERT_TRUE(window.Create("gthal", 640, 480, false)); }
    void TearDown() override
    {
        for (scenes::MemTexture* t : textures) {
            if (device)
                device->UnloadTexture(t);
            delete t;
        }
        textures.clear();
        GtDevice::Release(device, nullptr);   // deletes the screen too
        device = nullptr;
        window.Destroy();
        EXPECT_EQ(pl::d3d::LiveObjects(), 0);
    }

    // Returns false (with a failure) when the device or screen cannot be had.
    bool OpenScreen(int bits = 16)
    {
        device = GtD3DDevice::Create(nullptr, &window);
        if (!device || !device->Open(device->GetCards()->name)) {
            ADD_FAILURE() << "no device";
            return false;
        }
        screen = static_cast<GtD3DScreen*>(device->CreateScreen(device->FindResolution(640, 480, bits), &window));
        if (!screen) {
            ADD_FAILURE() << "no screen";
            return false;
        }
        return true;
    }

    scenes::MemTexture* Texture(int w, int h, GT_FMT format, uint32_t colour, int mips = 1)
    {
        auto* t = new scenes::MemTexture(&bank);
        textures.push_back(t);
        EXPECT_TRUE(t->Make(w, h, format, std::vector<uint32_t>(size_t(w) * size_t(h), colour), mips));
        EXPECT_TRUE(device->LoadTexture(t));
        return t;
    }

    void Material(GtTexture* t, GT_ALPHA alpha = GT_ALPHA_NONE, bool gouraud = true, GtTexture* env = nullptr,
                  GtTexture* second = nullptr)
    {
        GtMaterial m;
        m.gouraud = gouraud;
        m.alpha = alpha;
        m.texture = t;
        m.texture2 = second;
        m.envMap = env;
        screen->SetMaterial(&m);
    }

    void Triangle(float x = 10, float y = 10, float w = 1.0f)
    {
        GtVertex a = scenes::MakeVertex(x, y, 1, 1, 1, 1, w), b = scenes::MakeVertex(x + 20, y, 1, 1, 1, 1, w),
                 c = scenes::MakeVertex(x, y + 20, 1, 1, 1, 1, w);
        screen->RenderTriangle(&a, &b, &c);
    }

    // The back buffer's pixel (read through the window after a flip).
    uint32_t FramePixel(int x, int y)
    {
        int w = 0, h = 0;
        const uint32_t* f = window.GetFrame(&w, &h);
        if (!f || x < 0 || y < 0 || x >= w || y >= h)
            return 0xdeadbeef;
        return f[size_t(y) * size_t(w) + size_t(x)];
    }
};

// An adapter with the given description, as a secondary display device.
inline pl::d3d::AdapterConfig Secondary(const char* description, uint8_t id)
{
    pl::d3d::AdapterConfig a = pl::d3d::DefaultAdapter();
    a.primary = false;
    a.description = description;
    a.guid.bytes[0] = id;
    return a;
}
