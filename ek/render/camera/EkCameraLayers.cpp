// The layer pass: decals, light-map patches and projector fragments drawn
// over the geometry they lie on.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkDistClip.h"
#include "ek/render/draw/EkLayerPolygon.h"
#include "ek/render/clip/EkPolySplit.h"
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/render/camera/EkRenderList.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

namespace {
constexpr float kPullIn = EkLayerPolygon::kPullIn;

// The value a layer stage tests, and whether outside lies above the
// boundary: 0 D > 1, 1 D < 0, 2 u > 1, 3 u < 0, 4 v > 1, 5 v < 0.
float StageValue(const EkPolyVertexClipD& v, int stage)
{
    return stage < 2 ? v.D : stage < 4 ? v.gt.tex1.u : v.gt.tex1.v;
}

void ClipLayer(EkDistClip* head, EkPolyVertexClipD& a, EkPolyVertexClipD& b, EkPolyVertexClipD& c, int stage)
{
    if (stage >= 6) {
        head->ProcessPoly(a, b, c, 0);
        return;
    }
    const float boundary = (stage & 1) ? 0.0f : 1.0f;
    auto out = [stage, boundary](const EkPolyVertexClipD& v) {
        const float x = StageValue(v, stage);
        return (stage & 1) ? x < boundary : x > boundary;
    };
    EkSplitTriangle(
        a, b, c, out(a), out(b), out(c),
        [stage, boundary](EkPolyVertexClipD& p, EkPolyVertexClipD& q, EkPolyVertexClipD& res) {
            const float vp = StageValue(p, stage), vq = StageValue(q, stage);
            const float t = (vp - boundary) / (vp - vq);
            res.x = p.x + (q.x - p.x) * t;
            res.y = p.y + (q.y - p.y) * t;
            res.z = p.z + (q.z - p.z) * t;
            res.gt.ClipFrom(p.gt, q.gt, t);
            res.gt.tex2 = p.gt.tex2;
            res.gt.flag5 = 0;
            res.gt.depthDone = 0;
            res.gt.projected = 0;
            res.D = stage < 2 ? boundary : p.D + (q.D - p.D) * t;
        },
        [head, stage](EkPolyVertexClipD& p, EkPolyVertexClipD& q, EkPolyVertexClipD& r) {
            ClipLayer(head, p, q, r, stage + 1);
        });
}

// The layer stages a corner lies outside of, a bit for each.
unsigned OutsideStages(const EkPolyVertexClipD& v)
{
    unsigned bits = 0;
    for (int stage = 0; stage < 6; ++stage) {
        const float x = StageValue(v, stage);
        if ((stage & 1) ? x < 0.0f : x > 1.0f)
            bits |= 1u << stage;
    }
    return bits;
}

// Draws the part of a layer triangle inside its bounds. The stages that no
// corner lies outside of would hand the triangle on untouched: most patches
// lie wholly within most of their bounds, so the clip starts at the first
// stage that cuts.
void DrawLayer(EkDistClip* head, EkPolyVertexClipD& a, EkPolyVertexClipD& b, EkPolyVertexClipD& c)
{
    const unsigned cuts = OutsideStages(a) | OutsideStages(b) | OutsideStages(c);
    if (cuts == 0) {
        head->ProcessPoly(a, b, c, 0);
        return;
    }
    ClipLayer(head, a, b, c, __builtin_ctz(cuts));
}

void SetLayerCorner(EkPolyVertexClipD& v, const EkCoord3d& p, float u, float tv, float D, const EkColorFlt& rgb,
                    float alpha)
{
    v.x = p.x * kPullIn;
    v.y = p.y * kPullIn;
    v.z = p.z * kPullIn;
    v.gt.hasColor = v.gt.hasAlpha = v.gt.hasTex1 = 1;
    v.gt.tex1.u = u;
    v.gt.tex1.v = tv;
    v.gt.tex1.uw = v.gt.tex1.vw = 0.0f;
    v.gt.tex2 = v.gt.tex3 = v.gt.tex1;
    v.gt.r = rgb.r;
    v.gt.g = rgb.g;
    v.gt.b = rgb.b;
    v.gt.a = alpha;
    v.D = D;
}

void DrawFragments(GtScreen* screen, EkDistClip* head, EkRoom* r)
{
    for (EkProjector* p = r->projectors; p; p = p->next) {
        if (!p->fragments)
            continue;
        if (p->material) {
            screen->SetMaterial(p->material);
            const EkColorFlt& rgb = p->material->baseColor;
            for (EkProjectorFragment* f = p->fragments; f; f = f->next) {
                EkPolyVertexClipD v[3];
                for (int i = 0; i < 3; ++i) {
                    const float D = (1.0f - f->uvt[i].t) * f->intensity;
                    SetLayerCorner(v[i], f->pos[i], (f->uvt[i].u + 1.0f) * 0.5f, (f->uvt[i].v + 1.0f) * 0.5f, D,
                                   rgb, D);
                }
                DrawLayer(head, v[0], v[1], v[2]);
            }
        }
        p->DeleteFragments();
    }
}
} // namespace

void EkCamera::RenderLayerPolys(EkRenderList& list)
{
    if (!screen)
        return;
    // Each polygon goes back to its pool once drawn: a frame's thousands of
    // light-map patches are walked once, while still in the cache.
    EkProjectorFragment* f = list.layers;
    list.layers = nullptr;
    while (f) {
        EkLayerPolygon* lp = static_cast<EkLayerPolygon*>(f);
        f = f->next;
        if (lp->material) {
            screen->SetMaterial(lp->material);
            const EkColorFlt rgb(lp->color.r, lp->color.g, lp->color.b);
            EkPolyVertexClipD v[3];
            for (int i = 0; i < 3; ++i) {
                const float D = 1.0f - lp->uvt[i].t;
                SetLayerCorner(v[i], lp->pos[i], lp->uvt[i].u, lp->uvt[i].v, D, rgb, D * lp->color.a);
            }
            DrawLayer(distClip, v[0], v[1], v[2]);
        }
        delete lp;
    }

    if (!room)
        return;
    DrawFragments(screen, distClip, room);
    EkRoom* w = room->world;
    if (w && w != room)
        DrawFragments(screen, distClip, w);
}
