#pragma once

// Test scenes any render driver can draw, and a driver opened through
// GtOpenDevice on a headless 640 x 480 window to draw them. Each scene draws
// into the top-left 128 x 96 pixels. Header-only: the driver test programs
// and the cross-driver test share it.
#include "drivers/DriverTestUtil.h"
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtVertex.h"
#include "platform/sys/Module.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace scenes {

using drivertest::Compare;
using drivertest::Difference;
using drivertest::MakeVertex;
using drivertest::MemTexture;
using drivertest::ReadTga;
using drivertest::SetTex;
using drivertest::WriteTga;

constexpr int kSceneWidth = 128, kSceneHeight = 96;

// Compares the frame's scene area with <folder>/golden/<name>.tga (see
// drivertest::CompareGolden).
inline std::string CompareGolden(const std::string& folder, const char* name, const uint32_t* frame, int pitch,
                                 int tolerance = 3, int maxPixels = 0)
{
    return drivertest::CompareGolden(folder, name, frame, pitch, kSceneWidth, kSceneHeight, tolerance, maxPixels);
}

// One driver opened on a headless window with a 640 x 480 screen of the
// given depth, and the textures its scenes make.
class SceneHost {
public:
    GtDevice* device = nullptr;
    GtScreen* screen = nullptr;
    GtTextureBank bank;
    std::vector<MemTexture*> textures;

    SceneHost() = default;
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;
    ~SceneHost() { Close(); }

    // Driver module base name (without the suffix) and card; empty when open.
    std::string Open(pl::Window& window, const char* driver, const char* card, int bits = 16)
    {
        const std::string file = std::string(driver) + pl::ModuleSuffix();
        device = GtOpenDevice(file.c_str(), &window, card);
        if (!device)
            return "cannot open " + file;
        if (GtOption* full = Option("Fullscreen")) {
            full->value.b = false;
            device->ApplyOptions();
        }
        screen = device->CreateScreen(device->FindResolution(640, 480, bits), &window);
        if (!screen)
            return "no 640 x 480 screen";
        screen->SetRenderState(GT_RS_NONE);
        screen->ScreenClear();
        return std::string();
    }

    void Close()
    {
        for (MemTexture* t : textures) {
            if (device)
                device->UnloadTexture(t);
            delete t;
        }
        textures.clear();
        delete screen;
        screen = nullptr;
        GtDevice::Release(device, nullptr);
        device = nullptr;
    }

    GtOption* Option(const char* name) const
    {
        for (GtOption* o = device ? device->GetOptions() : nullptr; o; o = o->GetNext())
            if (o->name && std::strcmp(o->name, name) == 0)
                return o;
        return nullptr;
    }

    void SetBilinear(bool on)
    {
        if (GtOption* o = Option("Bilinear interpolation")) {
            o->value.b = on;
            device->ApplyOptions();
        }
    }

    MemTexture* NewTexture()
    {
        textures.push_back(new MemTexture(&bank));
        return textures.back();
    }

    MemTexture* Texture(int w, int h, GT_FMT format, const std::vector<uint32_t>& px, int mips = 1)
    {
        MemTexture* t = NewTexture();
        EXPECT_TRUE(t->Make(w, h, format, px, mips)) << w << " x " << h;
        EXPECT_TRUE(device->LoadTexture(t)) << w << " x " << h;
        return t;
    }

    // Four colours in 4 x 4 cells.
    MemTexture* Checker(int side, GT_FMT format = GT_FMT_RGB565)
    {
        static const uint32_t kColours[4] = {0xffe03020, 0xff20c040, 0xff3040e0, 0xfff0e0a0};
        std::vector<uint32_t> px(size_t(side) * size_t(side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                px[size_t(y) * size_t(side) + size_t(x)] = kColours[((x * 4 / side) + 2 * (y * 4 / side)) & 3];
        return Texture(side, side, format, px);
    }

    void Material(GtTexture* t, GT_ALPHA alpha = GT_ALPHA_NONE, bool gouraud = true, GtTexture* env = nullptr)
    {
        GtMaterial m;
        m.gouraud = gouraud;
        m.alpha = alpha;
        m.texture = t;
        m.envMap = env;
        screen->SetMaterial(&m);
    }

    // A quad with texture coordinates (u0, v0)-(u1, v1) in set 1 (and the
    // environment set when env is given) and a w per corner.
    void Quad(const float (*xy)[2], float u0, float v0, float u1, float v1, const float* w, float r = 1, float g = 1,
              float b = 1, float a = 1, const float* env = nullptr)
    {
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        GtVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = MakeVertex(xy[i][0], xy[i][1], r, g, b, a, w ? w[i] : 1.0f);
            SetTex(v[i], uv[i][0], uv[i][1]);
            if (env)
                SetTex(v[i], env[0] + (uv[i][0] - u0) * env[2], env[1] + (uv[i][1] - v0) * env[3], 3);
        }
        screen->RenderTriangle(&v[0], &v[1], &v[2]);
        screen->RenderTriangle(&v[0], &v[2], &v[3]);
    }

    void Rect(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 1)
    {
        const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        Quad(xy, 0, 0, 1, 1, nullptr, r, g, b, a);
    }
};

inline void FlatAndGouraud(SceneHost& h)
{
    h.Material(nullptr, GT_ALPHA_NONE, false);
    GtVertex a = MakeVertex(4, 4, 0.9f, 0.2f, 0.1f), b = MakeVertex(60, 8, 0, 1, 0), c = MakeVertex(10, 90, 0, 0, 1);
    h.screen->RenderTriangle(&a, &b, &c);   // flat: the first vertex's colour
    h.Material(nullptr, GT_ALPHA_NONE, true);
    GtVertex d = MakeVertex(66, 4, 1, 0, 0), e = MakeVertex(124, 30, 0, 1, 0), f = MakeVertex(70, 92, 0, 0, 1);
    h.screen->RenderTriangle(&d, &e, &f);
}

inline void TexturedPointAndBilinear(SceneHost& h)
{
    h.SetBilinear(false);
    MemTexture* t = h.Checker(8);
    h.Material(t);
    const float left[4][2] = {{0, 0}, {64, 0}, {64, 96}, {0, 96}};
    h.Quad(left, 0, 0, 1, 1.5f, nullptr);
    h.SetBilinear(true);
    h.Material(t);
    const float right[4][2] = {{64, 0}, {128, 0}, {128, 96}, {64, 96}};
    h.Quad(right, 0, 0, 1, 1.5f, nullptr);
}

// A floor seen in perspective: x from -0.7 to 0.7 and depth z from 1 to 16
// projected with a focal length of 88 (w = 1 / z); the texture repeats, and
// mip levels of their own colours show where each level is used.
inline void RecedingMipmapped(SceneHost& h)
{
    MemTexture* t = h.NewTexture();
    ASSERT_TRUE(t->MakeLevels(64, 64, GT_FMT_RGB565, {0xffe0e0e0, 0xffe04040, 0xff40e040, 0xff4040e0}));
    // Level 0 gets a checker so that the perspective shows.
    auto* p = reinterpret_cast<uint16_t*>(t->GetImagePtr(0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (((x >> 3) ^ (y >> 3)) & 1)
                p[y * 64 + x] = 0x2104;
    ASSERT_TRUE(h.device->LoadTexture(t));
    h.Material(t);
    const float zs[4] = {16, 16, 1, 1}, xs[4] = {-0.7f, 0.7f, 0.7f, -0.7f};
    float xy[4][2], w[4];
    for (int i = 0; i < 4; ++i) {
        xy[i][0] = 64 + 88 * xs[i] / zs[i];
        xy[i][1] = 8 + 88 / zs[i];
        w[i] = 1 / zs[i];
    }
    h.Quad(xy, 0, 0, 2, 6, w);
}

inline void AlphaBlending(SceneHost& h)
{
    MemTexture* t = h.Checker(16);
    h.Material(t);
    h.Rect(0, 0, 128, 96, 1, 1, 1);
    h.Material(nullptr, GT_ALPHA_BLEND);
    h.Rect(8, 8, 60, 60, 1, 0, 0, 0.5f);
    h.Material(nullptr, GT_ALPHA_ADD);
    h.Rect(40, 30, 100, 80, 0.2f, 0.2f, 0.8f, 0.5f);
    h.Material(nullptr, GT_ALPHA_MULTIPLY);
    h.Rect(70, 4, 124, 50, 0.5f, 1.0f, 0.5f);
    // An alpha texture blended by its own alpha.
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px[size_t(y) * 16 + size_t(x)] = uint32_t(x * 16) << 24 | 0x00ffff00;
    MemTexture* ramp = h.Texture(16, 16, GT_FMT_ARGB4444, px);
    h.Material(ramp, GT_ALPHA_BLEND);
    const float xy[4][2] = {{8, 64}, {120, 64}, {120, 92}, {8, 92}};
    h.Quad(xy, 0, 0, 1, 1, nullptr);
}

// Two triangles that pass through each other, drawn with depth test and
// write; each shows in front where it is nearer.
inline void DepthTested(SceneHost& h)
{
    h.Material(nullptr);
    h.screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    GtVertex a = MakeVertex(4, 8, 1, 0.3f, 0.2f, 1, 1.0f / 2), b = MakeVertex(124, 20, 1, 0.3f, 0.2f, 1, 1.0f / 20),
             c = MakeVertex(20, 90, 1, 0.3f, 0.2f, 1, 1.0f / 2);
    GtVertex d = MakeVertex(10, 30, 0.2f, 0.5f, 1, 1, 1.0f / 20), e = MakeVertex(120, 4, 0.2f, 0.5f, 1, 1, 1.0f / 2),
             f = MakeVertex(110, 92, 0.2f, 0.5f, 1, 1, 1.0f / 2);
    h.screen->RenderTriangle(&a, &b, &c);
    h.screen->RenderTriangle(&d, &e, &f);
    // Render state 3 tests without writing; 4 ignores depth.
    h.screen->SetRenderState(GT_RS_ZTEST);
    h.Rect(50, 40, 80, 60, 1, 1, 1, 1);
    h.screen->SetRenderState(GT_RS_NONE);
    h.Rect(90, 70, 126, 94, 0.1f, 0.1f, 0.1f);
}

// Quads ever farther away through exponential fog (not every driver has
// fog, so it is no shared scene).
inline void Fogged(SceneHost& h)
{
    EkColorFlt fog(0.55f, 0.6f, 0.75f);
    h.screen->SetFog(&fog);
    h.screen->SetFog(0.01f);
    h.screen->SetFog(true);
    MemTexture* t = h.Checker(16);
    h.Material(t);
    h.screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    for (int i = 0; i < 8; ++i) {
        const float d = 10.0f + 30.0f * float(i);
        const float w[4] = {1 / d, 1 / d, 1 / d, 1 / d};
        const float xy[4][2] = {{float(i * 16), 0}, {float(i * 16 + 16), 0}, {float(i * 16 + 16), 96}, {float(i * 16), 96}};
        h.Quad(xy, 0, 0, 1, 6, w);
    }
}

inline void LinesAndPoints(SceneHost& h)
{
    h.Material(nullptr, GT_ALPHA_NONE, true);
    for (int i = 0; i < 8; ++i) {
        GtVertex a = MakeVertex(4.5f, 4.5f + float(i) * 6, 1, float(i) / 8, 0),
                 b = MakeVertex(60.5f, 4.5f + float(i) * 10, 0, 1 - float(i) / 8, 1);
        h.screen->RenderLine(&a, &b);
    }
    EkColorFltA yellow{1, 1, 0, 1}, halfWhite{1, 1, 1, 0.5f};
    for (int i = 0; i < 12; ++i) {
        const float angle = float(i) * 0.2617994f;
        GtVertex a = MakeVertex(96, 48, 0, 0, 0),
                 b = MakeVertex(96 + 40 * std::cos(angle), 48 + 40 * std::sin(angle), 0, 0, 0);
        h.screen->DrawLine(&a, &b, i & 1 ? &yellow : &halfWhite);
    }
    GtVertex c = MakeVertex(70, 80, 0, 1, 1), d = MakeVertex(126, 94, 1, 0, 1);
    h.screen->DrawLine(&c, &d, nullptr);   // each end's own colour
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            GtVertex p = MakeVertex(8.5f + float(x) * 6, 70.5f + float(y) * 6, 0, 0, 0);
            EkColorFltA col{float(x) / 7, float(y) / 3, 1, 1};
            h.screen->DrawPoint(&p, &col);
        }
    GtVertex outside = MakeVertex(-1, 5, 1, 1, 1);
    h.screen->DrawPoint(&outside, &yellow);
}

// The base screen's 2D drawing through the driver's triangles.
inline void BlitsAndFills(SceneHost& h)
{
    h.screen->Fill(EkColorInt(0xff304050u), 0, 0, 128, 96);
    MemTexture* t = h.Checker(32);
    h.screen->Blit(t, 4, 4);
    h.screen->Blit(t, 40, 4, 0, 0, 16, 16, EkColorInt(0xffff8080u));
    h.screen->BlitStretch(t, 64, 4, 60, 30);
    h.screen->BlitStretchRotated(t, 30, 50, 0.8f, 0.6f, 30, 20, 0, 0, 32, 32, EkColorInt(0xffffffffu));
    h.screen->Fill(EkColorInt(0x8000ff00u), 70, 40, 50, 20, GT_ALPHA_BLEND);
    EkCoord2d corners[4] = {{80, 66}, {124, 70}, {118, 92}, {76, 88}};
    h.screen->Fill(EkColorInt(0xffffd000u), corners);
    std::vector<uint32_t> px(16 * 16);
    for (int i = 0; i < 256; ++i)
        px[size_t(i)] = ((i % 16) < 8 ? 0xff000000u : 0x40000000u) | 0xff00ff;
    MemTexture* alpha = h.Texture(16, 16, GT_FMT_ARGB4444, px);
    h.screen->Blit(alpha, 8, 70);
}

// A texture with an environment map laid over it in a second pass:
// t + e - t e per colour channel. The right half is nearer and depth tested.
// The vertices are white: drivers differ in whether the vertex colour also
// scales the environment pass.
inline void EnvironmentMapped(SceneHost& h)
{
    MemTexture* t = h.Checker(16);
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t k = uint32_t(std::max(0, 255 - std::abs(x - 16) * 12 - std::abs(y - 16) * 4));
            px[size_t(y) * 32 + size_t(x)] = 0xff000000u | (k / 3) << 16 | (k / 2) << 8 | k;
        }
    MemTexture* env = h.Texture(32, 32, GT_FMT_RGB565, px);
    h.screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
    h.Material(t, GT_ALPHA_NONE, true, env);
    const float envSpan[4] = {0, 0, 1, 1};
    const float left[4][2] = {{0, 0}, {72, 0}, {72, 96}, {0, 96}};
    const float farW[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    h.Quad(left, 0, 0, 2, 2, farW, 1, 1, 1, 1, envSpan);
    const float right[4][2] = {{56, 16}, {128, 16}, {128, 80}, {56, 80}};
    const float nearW[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    h.Quad(right, 0, 0, 1, 1, nearW, 1, 1, 1, 1, envSpan);
    h.screen->SetRenderState(GT_RS_NONE);
}

// Outlines, highlights and normals are lines and points drawn between the
// polygons of one material, with a material of their own: the polygons
// after them keep the material that was set. The right-hand rectangles are
// drawn after a line or a point without setting the material again: an
// opaque red one (its vertex alpha of 0.3 must not blend it) and a
// textured one.
inline void OutlinedPolygons(SceneHost& h)
{
    EkColorFltA yellow{1, 1, 0, 1};
    h.Material(nullptr, GT_ALPHA_NONE, false);
    h.Rect(4, 4, 60, 44, 1, 0, 0, 0.3f);
    GtVertex a = MakeVertex(4.5f, 4.5f, 0, 0, 0), b = MakeVertex(59.5f, 43.5f, 0, 0, 0);
    h.screen->DrawLine(&a, &b, &yellow);
    h.Rect(68, 4, 124, 44, 1, 0, 0, 0.3f);
    MemTexture* t = h.Checker(16);
    h.Material(t);
    h.Rect(4, 52, 60, 92, 1, 1, 1, 0.3f);
    GtVertex p = MakeVertex(30.5f, 72.5f, 0, 0, 0);
    h.screen->DrawPoint(&p, &yellow);
    h.Rect(68, 52, 124, 92, 1, 1, 1, 0.3f);
}

struct Scene {
    const char* name;
    void (*draw)(SceneHost& h);
};

// The scenes every driver draws (no fog: not every driver has it).
inline const std::vector<Scene>& AllScenes()
{
    static const std::vector<Scene> scenes = {
        {"flat_gouraud", &FlatAndGouraud},
        {"textured_point_bilinear", &TexturedPointAndBilinear},
        {"receding_mipmapped", &RecedingMipmapped},
        {"alpha_blending", &AlphaBlending},
        {"depth_tested", &DepthTested},
        {"lines_points", &LinesAndPoints},
        {"outlined_polygons", &OutlinedPolygons},
        {"blits_fills", &BlitsAndFills},
        {"environment_mapped", &EnvironmentMapped},
    };
    return scenes;
}

} // namespace scenes
