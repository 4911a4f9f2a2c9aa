/*
 * Makes the vertex where a clip plane cuts an edge, blending the attributes of the edge's two
 * ends. The first end's flags decide which attributes are interpolated.
 */
#include "ek/render/device/GtVertex.h"

namespace {
// At t = 0.25 between 2 and 6 this gives 2 + 4 * 0.25 = 3.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

void LerpSet(GtTexCoord& out, const GtTexCoord& a, const GtTexCoord& b, float t, bool projected)
{
    out.u = Lerp(a.u, b.u, t);
    out.v = Lerp(a.v, b.v, t);
    if (projected) {
        out.uw = Lerp(a.uw, b.uw, t);
        out.vw = Lerp(a.vw, b.vw, t);
    }
}
} // namespace

void GtVertex::ClipFrom(const GtVertex& va, const GtVertex& vb, float t)
{
    r = va.r;
    g = va.g;
    b = va.b;
    a = va.a;
    // The w-weighted copies can be blended only when both ends have them.
    projected = (va.projected && vb.projected) ? 1 : 0;
    if (projected) {
        rw = va.rw;
        gw = va.gw;
        bw = va.bw;
        aw = va.aw;
    }
    hasTex1 = va.hasTex1;
    if (hasTex1)
        LerpSet(tex1, va.tex1, vb.tex1, t, projected);
    hasTex3 = va.hasTex3;
    if (hasTex3)
        LerpSet(tex3, va.tex3, vb.tex3, t, projected);
    hasColor = va.hasColor;
    // Without the flag the colour stays the first end's, copied above, so a flat triangle keeps
    // its colour through clipping.
    if (hasColor) {
        r = Lerp(va.r, vb.r, t);
        g = Lerp(va.g, vb.g, t);
        b = Lerp(va.b, vb.b, t);
        if (projected) {
            rw = Lerp(va.rw, vb.rw, t);
            gw = Lerp(va.gw, vb.gw, t);
            bw = Lerp(va.bw, vb.bw, t);
        }
    }
    hasAlpha = va.hasAlpha;
    if (hasAlpha) {
        a = Lerp(va.a, vb.a, t);
        aw = Lerp(va.aw, vb.aw, t);
    }
}
