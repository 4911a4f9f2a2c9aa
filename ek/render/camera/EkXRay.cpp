/*
 * Draws the three sides of a projected triangle as lines cut to the camera's window, then hands
 * the whole triangle to the next link. The cuts work on copies of the corners, first in x and then
 * in y, so the next link still gets the original vertices. Without a screen the drawing is skipped
 * but the triangle still goes on.
 */
#include "ek/render/camera/EkXRay.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/render/device/GtScreen.h"

#include <utility>

namespace {
// Moves p's coordinate `moved` and its w by t towards q.
void MoveTowards(GtVertex& p, const GtVertex& q, float t, float GtVertex::*moved)
{
    p.*moved += (q.*moved - p.*moved) * t;
    p.w += (q.w - p.w) * t;
}
} // namespace

bool EkXRay::ClipLine(GtVertex& outP, GtVertex& outQ, const GtVertex& a, const GtVertex& b)
{
    const EkClipWnd& wnd = camera->window;
    // Ordering the ends by x means p alone can need the left cut and q alone the right.
    GtVertex p = a.x >= b.x ? b : a;
    GtVertex q = a.x >= b.x ? a : b;
    if (p.x < wnd.x0) {
        if (q.x <= wnd.x0)
            return false;
        // The return above leaves q.x > x0, so the divisor is not zero. With x0 = 0, p.x = -10 and
        // q.x = 30, t is -10 / -40 = 0.25.
        const float t = (p.x - wnd.x0) / (p.x - q.x);
        p.x = wnd.x0;
        MoveTowards(p, q, t, &GtVertex::y);
    }
    if (q.x > wnd.x1) {
        if (p.x >= wnd.x1)
            return false;
        const float t = (q.x - wnd.x1) / (q.x - p.x);
        q.x = wnd.x1;
        MoveTowards(q, p, t, &GtVertex::y);
    }
    // Ordered afresh, since the x cuts may have changed both y values.
    if (p.y > q.y)
        std::swap(p, q);
    if (p.y < wnd.y0) {
        if (q.y <= wnd.y0)
            return false;
        const float t = (p.y - wnd.y0) / (p.y - q.y);
        p.y = wnd.y0;
        MoveTowards(p, q, t, &GtVertex::x);
    }
    if (q.y > wnd.y1) {
        if (p.y >= wnd.y1)
            return false;
        const float t = (q.y - wnd.y1) / (q.y - p.y);
        q.y = wnd.y1;
        MoveTowards(q, p, t, &GtVertex::x);
    }
    outP = p;
    outQ = q;
    return true;
}

void EkXRay::ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int)
{
    if (GtScreen* screen = camera->screen) {
        const GtVertex* corners[4] = {&a.gt, &b.gt, &c.gt, &a.gt};
        for (int i = 0; i < 3; ++i) {
            GtVertex p, q;
            if (ClipLine(p, q, *corners[i], *corners[i + 1]))
                screen->DrawLine(&p, &q, &color);
        }
    }
    if (next)
        next->ProcessPoly(a, b, c, 0);
}
