/*
 * Cuts projected triangles to a window one edge at a time, and tests camera-space points and
 * spheres against four planes through the eye. A triangle that needs cutting goes through
 * EkSplitTriangle, whose pieces come back to ProcessPoly with the next step; step 4 hands them to
 * the next link. The window is read through its pointer at each cut, but the planes are worked out
 * in SetRect, so SetRect has to run again when the window's edges, the focal length or the centre
 * change.
 */
#include "ek/render/clip/EkClippingRect.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkClippingShape.h"
#include "ek/render/clip/EkPolySplit.h"
#include "ek/render/clip/EkPolyVertex.h"

#include <cmath>

namespace {
void SetPlane(float* plane, float a, float b)
{
    // A normal of no length stays zero, so its dot product is never above 0 and it puts no point
    // outside.
    const float len = std::sqrt(a * a + b * b);
    const float inv = len > 0.0f ? 1.0f / len : 0.0f;
    plane[0] = a * inv;
    plane[1] = b * inv;
}

using Coord = float GtVertex::*;

// The screen coordinate tested at a step: x for the left and right edges,
// y for the top and bottom.
inline Coord StepCoord(int step) { return step < 2 ? &GtVertex::x : &GtVertex::y; }

// The window edge tested at a step: 0 left, 1 right, 2 top, 3 bottom.
inline float StepLimit(const EkClipWnd& w, int step)
{
    return step == 0 ? w.x0 : step == 1 ? w.x1 : step == 2 ? w.y0 : w.y1;
}
} // namespace

void EkClippingRect::SetRect(EkClipWnd* wnd)
{
    window = wnd;
    const float f = camera->focal, cx = camera->centreX, cy = camera->centreY;
    // With focal 100, centreX 50 and x0 = 0 the left normal is (-100, -50) before scaling. The
    // point x = -1, z = 1 gives 100 - 50 = 50, so it is outside. The top and bottom signs are the
    // other way round because screen y runs down while camera y runs up.
    SetPlane(left, -f, wnd->x0 - cx);
    SetPlane(top, f, wnd->y0 - cy);
    SetPlane(right, f, -(wnd->x1 - cx));
    SetPlane(bottom, -f, -(wnd->y1 - cy));
}

int EkClippingRect::IsPointVisible(const EkCoord3d& p)
{
    if (left[0] * p.x + left[1] * p.z > 0.0f || right[0] * p.x + right[1] * p.z > 0.0f ||
        top[0] * p.y + top[1] * p.z > 0.0f || bottom[0] * p.y + bottom[1] * p.z > 0.0f)
        return 0;
    return 1;
}

int EkClippingRect::IsObjectVisible(const EkCoord3d& c, float r)
{
    // The normals have unit length, so each sum is a distance that can be compared with r. A
    // sphere near a corner of the view can pass all four tests and still be out of sight.
    if (left[0] * c.x + left[1] * c.z > r || right[0] * c.x + right[1] * c.z > r || top[0] * c.y + top[1] * c.z > r ||
        bottom[0] * c.y + bottom[1] * c.z > r)
        return 0;
    return 1;
}

void EkClippingRect::CopyPlaneClippingTo(EkClippingShape* shape)
{
    // A rectangle has no portal plane to give, so the shape's plane tests are switched off and its
    // stored planes are left as they are.
    shape->planeTest = false;
}

bool EkClippingRect::DiscardPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c)
{
    if (!window)
        return false;
    const EkClipWnd& w = *window;
    return (a.gt.x < w.x0 && b.gt.x < w.x0 && c.gt.x < w.x0) || (a.gt.x > w.x1 && b.gt.x > w.x1 && c.gt.x > w.x1) ||
           (a.gt.y < w.y0 && b.gt.y < w.y0 && c.gt.y < w.y0) || (a.gt.y > w.y1 && b.gt.y > w.y1 && c.gt.y > w.y1);
}

void EkClippingRect::ClipLine(EkPolyVertex& outside, EkPolyVertex& inside, EkPolyVertex& out, int step)
{
    const float limit = StepLimit(*window, step);
    Coord coord = StepCoord(step);
    // With the right edge at 640, outside at 700 and inside at 600, t is 60 / 100 = 0.6.
    const float t = (outside.gt.*coord - limit) / (outside.gt.*coord - inside.gt.*coord);
    EkScreenCrossing(outside, inside, out, t);
    out.gt.*coord = limit; // exactly on the edge
}

void EkClippingRect::ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step)
{
    if (step >= 4 || !window) {
        if (next)
            next->ProcessPoly(a, b, c, 0);
        return;
    }
    if (step == 0) {
        // A triangle wholly inside the window goes on uncut, as the four
        // edge cuts would hand it on.
        const EkClipWnd& w = *window;
        // Written as negated comparisons so that a NaN coordinate counts as inside, just as it
        // does in the edge cuts below.
        auto inside = [&w](const EkPolyVertex& v) {
            return !(v.gt.x < w.x0) && !(v.gt.x > w.x1) && !(v.gt.y < w.y0) && !(v.gt.y > w.y1);
        };
        if (inside(a) && inside(b) && inside(c)) {
            if (next)
                next->ProcessPoly(a, b, c, 0);
            return;
        }
    }
    Coord coord = StepCoord(step);
    const float limit = StepLimit(*window, step);
    // Odd steps are the right and bottom edges, where outside means above the limit.
    const bool above = (step & 1) != 0;
    auto out = [&](const EkPolyVertex& v) { return above ? v.gt.*coord > limit : v.gt.*coord < limit; };
    EkSplitTriangle(
        a, b, c, out(a), out(b), out(c),
        [this, step](EkPolyVertex& o, EkPolyVertex& i, EkPolyVertex& res) { ClipLine(o, i, res, step); },
        [this, step](EkPolyVertex& p, EkPolyVertex& q, EkPolyVertex& r) { ProcessPoly(p, q, r, step + 1); });
}
