/*
 * Builds 2D blits and fills from two triangles each, on top of primitives that do nothing until a
 * driver overrides them. The Blit and BlitStretch overloads supply a missing size, texel rectangle
 * or colour and end in BlitQuad, while the Fill overloads and ClearZ end in FillQuad. Both set
 * render state and material before sending their triangles through ClipPoly, which handles one
 * screen edge per recursion level and then calls RenderTriangle. Clipping reads fwidth and
 * fheight, which start at zero, so they must be set before drawing.
 */
#include "ek/render/device/GtScreen.h"

#include <cmath>

#include "ek/render/device/GtTexture.h"

namespace {
// About 1/255: byte 255 becomes 1.0 within rounding, and 128 about 0.502.
constexpr float kByteToFloat = 0.003921569f;

// The weighted copies may equal the plain coordinates only because blit vertices keep w = 1.
void SetUV(GtVertex& v, float u, float vv)
{
    v.hasTex1 = 1;
    v.projected = 1;
    v.tex1.u = v.tex1.uw = u;
    v.tex1.v = v.tex1.vw = vv;
}

inline bool Finite(const GtVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
} // namespace

GtScreen::GtScreen() { polyRender.target = this; }
GtScreen::~GtScreen() = default;

GtVertex GtScreen::Vertex2d(float x, float y, EkColorInt color)
{
    GtVertex v;
    v.x = x;
    v.y = y;
    v.z = 1.0f;
    v.r = v.rw = color.r * kByteToFloat;
    v.g = v.gw = color.g * kByteToFloat;
    v.b = v.bw = color.b * kByteToFloat;
    v.a = v.aw = color.a * kByteToFloat;
    v.tex1 = v.tex2 = v.tex3 = GtTexCoord{0.0f, 0.0f, 0.0f, 0.0f};
    v.w = 1.0f;
    return v;
}

void GtScreen::ScreenClear() {}
void GtScreen::ScreenFlip() {}
float GtScreen::ScreenPeekZ(int, int) { return 1.0f; }
void GtScreen::SetZRange(float, float) {}
void GtScreen::SetMaterial(const GtMaterial*) {}
void GtScreen::SetRenderState(GT_RS) {}
void GtScreen::SetFog(float) {}
void GtScreen::SetFog(const EkColorFlt*) {}
void GtScreen::SetFog(bool) {}
void GtScreen::SetGamma(float) {}
void GtScreen::SetSynch(bool) {}
float GtScreen::GetGamma() { return 1.0f; }
bool GtScreen::GetSynch() { return true; }
void GtScreen::DrawPoint(const GtVertex*, const EkColorFltA*) {}
void GtScreen::DrawLine(const GtVertex*, const GtVertex*, const EkColorFltA*) {}
void GtScreen::RenderLine(const GtVertex*, const GtVertex*) {}
void GtScreen::RenderTriangle(const GtVertex*, const GtVertex*, const GtVertex*) {}
GtImage* GtScreen::Capture(GtImage*) { return nullptr; }

void GtScreen::Blit(GtTexture* t, float x, float y, float sx0, float sy0, float sx1, float sy1, EkColorInt color)
{
    // The texel rectangle's size is also the size on screen, so (16, 0)-(48, 32) covers 32 by 32
    // pixels.
    BlitStretch(t, x, y, sx1 - sx0, sy1 - sy0, sx0, sy0, sx1, sy1, color);
}

void GtScreen::Blit(GtTexture* t, float x, float y, float sx0, float sy0, float sx1, float sy1)
{
    BlitStretch(t, x, y, sx1 - sx0, sy1 - sy0, sx0, sy0, sx1, sy1);
}

void GtScreen::Blit(GtTexture* t, float x, float y, EkColorInt color)
{
    if (t)
        Blit(t, x, y, 0.0f, 0.0f, float(t->GetOriginalWidth()), float(t->GetOriginalHeight()), color);
}

void GtScreen::Blit(GtTexture* t, float x, float y)
{
    // The size is read here, before BlitQuad's own null check could help.
    if (t)
        Blit(t, x, y, 0.0f, 0.0f, float(t->GetOriginalWidth()), float(t->GetOriginalHeight()));
}

void GtScreen::BlitStretch(GtTexture* t, float x, float y, float w, float h, float sx0, float sy0, float sx1,
                           float sy1, EkColorInt color)
{
    // Direction (1, 0) has the perpendicular (0, 1), which gives an upright rectangle.
    BlitQuad(t, x, y, 1.0f, 0.0f, w, h, sx0, sy0, sx1, sy1, color);
}

void GtScreen::BlitStretch(GtTexture* t, float x, float y, float w, float h, float sx0, float sy0, float sx1,
                           float sy1)
{
    BlitStretch(t, x, y, w, h, sx0, sy0, sx1, sy1, EkColorInt(0xFFFFFFFFu));
}

void GtScreen::BlitStretch(GtTexture* t, float x, float y, float w, float h, EkColorInt color)
{
    if (t)
        BlitStretch(t, x, y, w, h, 0.0f, 0.0f, float(t->GetOriginalWidth()), float(t->GetOriginalHeight()), color);
}

void GtScreen::BlitStretch(GtTexture* t, float x, float y, float w, float h)
{
    if (t)
        BlitStretch(t, x, y, w, h, 0.0f, 0.0f, float(t->GetOriginalWidth()), float(t->GetOriginalHeight()));
}

void GtScreen::BlitStretchRotated(GtTexture* t, float x, float y, float dx, float dy, float w, float h, float sx0,
                                  float sy0, float sx1, float sy1, EkColorInt color)
{
    BlitQuad(t, x, y, dx, dy, w, h, sx0, sy0, sx1, sy1, color);
}

void GtScreen::BlitQuad(GtTexture* t, float x, float y, float dx, float dy, float w, float h, float sx0, float sy0,
                        float sx1, float sy1, EkColorInt color)
{
    // The size is a divisor below, so zero must not get through.
    if (!t || t->GetOriginalWidth() <= 0 || t->GetOriginalHeight() <= 0)
        return;
    float tw = float(t->GetOriginalWidth()), th = float(t->GetOriginalHeight());
    // Corners run around the quad from (x, y), which is also the pivot. With x = 100, y = 50,
    // direction (0, 1), w = 10 and h = 4 they are (100, 50), (100, 60), (96, 60) and (96, 50).
    GtVertex a = Vertex2d(x, y, color);
    GtVertex b = Vertex2d(x + dx * w, y + dy * w, color);
    GtVertex c = Vertex2d(x + dx * w - dy * h, y + dy * w + dx * h, color);
    GtVertex d = Vertex2d(x - dy * h, y + dx * h, color);
    SetUV(a, sx0 / tw, sy0 / th);
    SetUV(b, sx1 / tw, sy0 / th);
    SetUV(c, sx1 / tw, sy1 / th);
    SetUV(d, sx0 / tw, sy1 / th);

    // This local ends with the call, so an override of SetMaterial cannot rely on the pointer
    // afterwards. The caller's previous material and render state are not restored.
    GtMaterial material;
    material.gouraud = 0;
    material.fog = 1;
    // The texture alone decides on blending; the alpha in color does not switch it on.
    material.alpha = t->IsAlpha() ? GT_ALPHA_BLEND : GT_ALPHA_NONE;
    material.SetTexture(t);
    SetRenderState(GT_RS_ZWRITE);
    SetMaterial(&material);
    ClipPoly(a, b, c, 0);
    ClipPoly(a, c, d, 0);
}

void GtScreen::FillQuad(GtVertex (&v)[4], GT_ALPHA alpha)
{
    GtMaterial material;
    material.fog = 1;
    material.alpha = alpha;
    SetRenderState(GT_RS_ZWRITE);
    SetMaterial(&material);
    ClipPoly(v[0], v[1], v[2], 0);
    ClipPoly(v[0], v[2], v[3], 0);
}

// Reads four corners, which must run around the outline because FillQuad splits along the diagonal
// from corner 0 to corner 2.
void GtScreen::Fill(EkColorInt color, EkCoord2d* const corners, GT_ALPHA alpha)
{
    if (!corners)
        return;
    GtVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = Vertex2d(corners[i].x, corners[i].y, color);
    FillQuad(v, alpha);
}

void GtScreen::Fill(EkColorInt color, EkCoord2d* const corners) { Fill(color, corners, GT_ALPHA_NONE); }

void GtScreen::Fill(EkColorInt color, float x, float y, float w, float h, GT_ALPHA alpha)
{
    GtVertex v[4] = {Vertex2d(x, y, color), Vertex2d(x + w, y, color), Vertex2d(x + w, y + h, color),
                     Vertex2d(x, y + h, color)};
    FillQuad(v, alpha);
}

void GtScreen::Fill(EkColorInt color, float x, float y, float w, float h)
{
    Fill(color, x, y, w, h, GT_ALPHA_NONE);
}

// Drawn as an ordinary quad, so it is clipped like a fill and also replaces the current material
// and render state.
void GtScreen::ClearZ(float x, float y, float w, float h)
{
    EkColorInt black(0);
    GtVertex v[4] = {Vertex2d(x, y, black), Vertex2d(x + w, y, black), Vertex2d(x + w, y + h, black),
                     Vertex2d(x, y + h, black)};
    for (GtVertex& p : v) {
        p.w = 0.0f;  // the far limit
        p.depthDone = 1;
    }
    FillQuad(v, GT_ALPHA_NONE);
}

// Here t is the fraction of the way from a to b: for edge 0 with a.x = -10 and b.x = 30 it is
// 0.25. The ends must lie on different sides of the edge, as ClipPoly ensures, or the divisor
// could be zero.
void GtScreen::ClipLine(GtVertex& a, GtVertex& b, GtVertex& out, int edge)
{
    out = a;
    float t;
    switch (edge) {
    case 0:
        t = a.x / (a.x - b.x);
        out.x = 0.0f;
        out.y = a.y + (b.y - a.y) * t;
        break;
    case 1:
        t = (a.x - (fwidth - 1.0f)) / (a.x - b.x);
        out.x = fwidth - 1.0f;
        out.y = a.y + (b.y - a.y) * t;
        break;
    case 2:
        t = a.y / (a.y - b.y);
        out.y = 0.0f;
        out.x = a.x + (b.x - a.x) * t;
        break;
    default:
        t = (a.y - (fheight - 1.0f)) / (a.y - b.y);
        out.y = fheight - 1.0f;
        out.x = a.x + (b.x - a.x) * t;
        break;
    }
    // Equal ends keep their value, so w stays 1 for blits and fills and 0 for ClearZ.
    out.w = a.w + (b.w - a.w) * t;
    out.ClipFrom(a, b, t);
}

// Edges 0 to 3 are left, right, top and bottom, and 4 means finished. Each edge can split a
// triangle in two, so at most 16 pieces come out.
void GtScreen::ClipPoly(GtVertex& a, GtVertex& b, GtVertex& c, int edge)
{
    if (edge >= 4) {
        RenderTriangle(&a, &b, &c);
        return;
    }
    // NaN compares false with every limit and would pass as inside. Testing at edge 0 is enough
    // for callers that start there.
    if (edge == 0 && (!Finite(a) || !Finite(b) || !Finite(c)))
        return;
    auto outside = [this, edge](const GtVertex& v) {
        switch (edge) {
        case 0: return v.x < 0.0f;
        case 1: return v.x > fwidth;
        case 2: return v.y < 0.0f;
        default: return v.y > fheight;
        }
    };
    bool oa = outside(a), ob = outside(b), oc = outside(c);
    if (oa && ob && oc)
        return;
    if (!oa && !ob && !oc) {
        ClipPoly(a, b, c, edge + 1);
        return;
    }
    GtVertex ab, bc, ca;
    // A mixed triangle has exactly two crossed sides; the third point stays unfilled, and the
    // branches below do not use it.
    if (oa != ob)
        ClipLine(a, b, ab, edge);
    if (ob != oc)
        ClipLine(b, c, bc, edge);
    if (oc != oa)
        ClipLine(c, a, ca, edge);
    int next = edge + 1;
    // One corner outside leaves a quadrilateral, drawn as two triangles; two outside leave one
    // triangle. Each branch keeps the winding order, but a piece may start at another corner,
    // which does not matter for the single-coloured quads built here.
    if (oa && !ob && !oc) {
        ClipPoly(ab, b, c, next);
        ClipPoly(ab, c, ca, next);
    } else if (ob && !oa && !oc) {
        ClipPoly(a, ab, bc, next);
        ClipPoly(c, a, bc, next);
    } else if (oc && !oa && !ob) {
        ClipPoly(b, bc, ca, next);
        ClipPoly(a, b, ca, next);
    } else if (!oa) {
        // Single outside corners are handled above, so from here on the tested corner is the only
        // one inside.
        ClipPoly(a, ab, ca, next);
    } else if (!ob) {
        ClipPoly(ab, b, bc, next);
    } else {
        ClipPoly(c, ca, bc, next);
    }
}
