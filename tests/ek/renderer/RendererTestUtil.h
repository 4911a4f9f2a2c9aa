#pragma once
// Shared pieces of the renderer tests: a screen that records what reaches
// the driver level, a camera set up on it, and pipeline vertices.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkClippingRect.h"
#include "ek/render/clip/EkDistClip.h"
#include "ek/render/clip/EkPolyProcess.h"
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/render/RecordingScreen.h"

#include <array>
#include <cmath>
#include <vector>

namespace ekrtest {

// RecordingScreen plus the line, point and depth-range calls.
class RecScreen : public RecordingScreen {
public:
    struct Line {
        GtVertex a, b;
        bool withColour;
        EkColorFltA colour;
        bool render; // RenderLine rather than DrawLine
    };
    std::vector<Line> lines;
    std::vector<GtVertex> points;
    std::vector<std::pair<float, float>> zRanges;

    RecScreen(int w, int h) : RecordingScreen(w, h) {}

    void DrawLine(const GtVertex* a, const GtVertex* b, const EkColorFltA* c) override
    {
        lines.push_back(Line{*a, *b, c != nullptr, c ? *c : EkColorFltA(), false});
    }
    void RenderLine(const GtVertex* a, const GtVertex* b) override
    {
        lines.push_back(Line{*a, *b, false, EkColorFltA(), true});
    }
    void DrawPoint(const GtVertex* v, const EkColorFltA*) override { points.push_back(*v); }
    void SetMaterial(const GtMaterial* m) override
    {
        RecordingScreen::SetMaterial(m);
        materialOf.resize(events.size(), nullptr);
        materialOf.back() = m;
    }
    // The material object each material event set (NULL for other events).
    std::vector<const GtMaterial*> materialOf;
    void SetZRange(float n, float f) override { zRanges.push_back({n, f}); }

    void Clear()
    {
        events.clear();
        materialOf.clear();
        lines.clear();
        points.clear();
        zRanges.clear();
    }
    int TriangleCount() const { return int(Triangles().size()); }
};

// A link that records the triangles reaching it.
class Sink : public EkPolyProcess {
public:
    std::vector<std::array<EkPolyVertex, 3>> tris;
    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int) override { tris.push_back({a, b, c}); }
};

// A camera-space pipeline vertex with a colour.
inline EkPolyVertex V(float x, float y, float z, float r = 1.0f)
{
    EkPolyVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.gt.hasColor = v.gt.hasAlpha = 1;
    v.gt.r = r;
    v.gt.g = v.gt.b = 0.0f;
    v.gt.a = 1.0f;
    v.gt.tex1 = v.gt.tex2 = v.gt.tex3 = GtTexCoord{0, 0, 0, 0};
    return v;
}

// A projected vertex at screen x, y.
inline EkPolyVertex S(float x, float y, float w = 1.0f)
{
    EkPolyVertex v = V(0, 0, 1);
    v.gt.x = x;
    v.gt.y = y;
    v.gt.w = w;
    v.gt.depthDone = v.gt.projected = 1;
    return v;
}

// Signed screen area of a triangle (positive: clockwise on a y-down screen).
inline float ScreenArea(const GtVertex& a, const GtVertex& b, const GtVertex& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// A camera looking along +z from the origin onto a w x h screen, window
// the whole screen, centre in its middle, fov 90 (focal = w / 2).
inline void SetUpCamera(EkCamera& cam, GtScreen* screen, int w, int h, float nearD = 1.0f, float farD = 100.0f)
{
    cam.SetScreen(screen);
    cam.SetClippingDist(nearD, farD);
    cam.SetFov(90.0f);
    cam.SetWindow(0.0f, 0.0f, float(w), float(h));
    cam.SetCentre(float(w) * 0.5f, float(h) * 0.5f);
}

// The derived values Render computes, without rendering (for clip tests).
inline void Prepare(EkCamera& cam)
{
    cam.windowWidth = cam.window.x1 - cam.window.x0;
    cam.focal = cam.windowWidth * 0.5f / std::tan(cam.fov * 3.14159265f / 360.0f);
    cam.invNear = 1.0f / cam.nearDist;
    cam.invFar = 1.0f / cam.farDist;
    cam.projScale = cam.focal * cam.invNear;
    cam.clipRect->SetRect(&cam.window);
    cam.distClip->next = cam.clipRect;
    cam.clipRect->next = cam.screen ? &cam.screen->polyRender : nullptr;
}

} // namespace ekrtest
