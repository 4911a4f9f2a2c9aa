/*
 * Cuts camera-space triangles at the far and near planes, projects what is left and passes it down
 * the chain. ProcessPoly calls itself through EkSplitTriangle with the next step, so pieces of the
 * far cut meet the near cut before they are projected, and the next link starts them at its own
 * step 0. DropsWhole answers ahead of time, from bare positions, whether all that work would come
 * to nothing; it follows the next pointers, so its answer holds for the chain as linked at the
 * time of the call.
 */
#include "ek/render/clip/EkDistClip.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkClippingRect.h"
#include "ek/render/clip/EkPolySplit.h"
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/scene/math/EkCoord3d.h"

bool EkDistClip::DiscardPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c)
{
    const float f = camera->farDist, n = camera->nearDist;
    return (a.z > f && b.z > f && c.z > f) || (a.z < n && b.z < n && c.z < n);
}

bool EkDistClip::DropsWhole(const EkCoord3d* p, int step, bool outlined) const
{
    const float f = camera->farDist, n = camera->nearDist;
    if (p[0].z < n && p[1].z < n && p[2].z < n)
        return true;
    // A triangle entering at step 1 skips the far cut, so depth beyond the far plane must not drop
    // it.
    const bool farCuts = step == 0;
    if (farCuts && p[0].z > f && p[1].z > f && p[2].z > f)
        return true;
    // Only a triangle handed on uncut is projected as it stands.
    if (p[0].z < n || p[1].z < n || p[2].z < n || (farCuts && (p[0].z > f || p[1].z > f || p[2].z > f)))
        return false;
    const EkClippingRect* rect = camera->clipRect;
    const EkPolyProcess* link = next;
    // If the chain does not reach the camera's rectangle, nothing is known about the window and
    // the triangle has to be kept.
    while (link && link != rect)
        link = link->next;
    if (!link || !rect->window || (outlined && rect->window != &camera->window))
        return false;
    // Where the projection (EkPolyVertex::Project) puts each corner, by the
    // same operations, so that the test agrees with the clip to the bit.
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        // With the near plane at 2, a corner at depth 8 gets w = 0.25; one exactly on the near
        // plane gets 1.
        const float w = p[i].z > n ? n / p[i].z : 1.0f;
        x[i] = w * camera->projScale * p[i].x + camera->centreX;
        y[i] = camera->centreY - camera->projScale * p[i].y * w;
    }
    const EkClipWnd& wnd = *rect->window;
    return (x[0] < wnd.x0 && x[1] < wnd.x0 && x[2] < wnd.x0) || (x[0] > wnd.x1 && x[1] > wnd.x1 && x[2] > wnd.x1) ||
           (y[0] < wnd.y0 && y[1] < wnd.y0 && y[2] < wnd.y0) || (y[0] > wnd.y1 && y[1] > wnd.y1 && y[2] > wnd.y1);
}

void EkDistClip::ClipLine(EkPolyVertex& outside, EkPolyVertex& inside, EkPolyVertex& out, int step)
{
    const float p = step == 0 ? camera->farDist : camera->nearDist;
    // With the far plane at 1000, outside at 1200 and inside at 800, t is -200 / -400 when negated
    // on both sides, or 200 / 400 = 0.5.
    const float t = (outside.z - p) / (outside.z - inside.z);
    out.x = outside.x + (inside.x - outside.x) * t;
    out.y = outside.y + (inside.y - outside.y) * t;
    out.z = p;
    out.gt.ClipFrom(outside.gt, inside.gt, t);
    // A crossing point is projected afresh from its own position.
    out.gt.flag5 = 0;
    out.gt.depthDone = 0;
    // Left set, this would make step 2 skip Project for the new point.
    out.gt.projected = 0;
    out.gt.tex2 = outside.gt.tex2;
}

void EkDistClip::ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step)
{
    if (step >= 2) {
        if (!a.gt.projected)
            a.Project(camera);
        if (!b.gt.projected)
            b.Project(camera);
        if (!c.gt.projected)
            c.Project(camera);
        if (next)
            next->ProcessPoly(a, b, c, 0);
        return;
    }
    bool outA, outB, outC;
    if (step == 0) {
        if (!next)
            return;
        const float f = camera->farDist, n = camera->nearDist;
        // Most triangles lie wholly between the planes: straight to the
        // projection, as the two cuts would hand them on uncut.
        if (!(a.z > f) && !(b.z > f) && !(c.z > f) && !(a.z < n) && !(b.z < n) && !(c.z < n)) {
            ProcessPoly(a, b, c, 2);
            return;
        }
        outA = a.z > f;
        outB = b.z > f;
        outC = c.z > f;
    } else {
        // The near cut must come before the projection, which gives anything nearer than this
        // plane w = 1 instead of near / z and so would misplace it.
        const float n = camera->nearDist;
        outA = a.z < n;
        outB = b.z < n;
        outC = c.z < n;
    }
    EkSplitTriangle(
        a, b, c, outA, outB, outC,
        [this, step](EkPolyVertex& o, EkPolyVertex& i, EkPolyVertex& out) { ClipLine(o, i, out, step); },
        [this, step](EkPolyVertex& p, EkPolyVertex& q, EkPolyVertex& r) { ProcessPoly(p, q, r, step + 1); });
}
