// The per-polygon draw of the room pass, also reached through PostSort for
// blended polygons in depth order.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkDistClip.h"
#include "ek/render/draw/EkFaceNormal.h"
#include "ek/render/draw/EkLayerPolygon.h"
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/render/draw/EkProjectorFragment.h"
#include "ek/render/camera/EkXRay.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/math/EkCoord2d.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/math/EkMappingCoords.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaint.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/mesh/EkTexLayer.h"

namespace {
constexpr GT_ALPHA kAlphaFromPaint = GT_ALPHA(4);

EkCoord3d Pos(const EkPolyVertex& v) { return EkCoord3d(v.x, v.y, v.z); }

inline float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// The screen rule for a colour c lit by L through the diffuse colour k,
// under the camera's ambient light a.
inline float Lit(float c, float L, float k, float a)
{
    // Works on what is missing from full brightness. With c = 0.5, k = 1 and L = 0.5, x is 0.5 *
    // 0.5 = 0.25 and the result 0.75 * a. With L = 0 the result is c * a, so light only ever adds
    // to the surface colour, up to the ambient level.
    const float x = Clamp01((1.0f - k * L) * (1.0f - c));
    return (1.0f - x) * a;
}

// Called for every lit corner: kept inline (the result is the same either
// way, the build never contracts floating-point operations).
[[gnu::always_inline]] inline void Light(GtVertex& v, const EkColorFlt& L, const EkColorFlt& k, const EkColorFlt& a)
{
    v.r = Lit(v.r, L.r, k.r, a.r);
    v.g = Lit(v.g, L.g, k.g, a.g);
    v.b = Lit(v.b, L.b, k.b, a.b);
}

bool AllAbove(const float* x, float l) { return x[0] > l && x[1] > l && x[2] > l; }
bool AllBelow(const float* x, float l) { return x[0] < l && x[1] < l && x[2] < l; }

// The triangle's fragments for the projectors that reach its object.
void SpawnFragments(EkObject* owner, EkPolyVertex* v, bool mirrorParity)
{
    // A mirrored camera reverses the triangle's winding in camera space, so the cross product
    // comes out on the wrong side and is turned back.
    EkCoord3d n = EkFaceNormal(Pos(v[0]), Pos(v[1]), Pos(v[2]));
    if (mirrorParity)
        n = n.Negate();
    for (EkAffectingProjector* ap = owner->affectingProjectors; ap; ap = ap->next) {
        EkProjector* P = ap->projector;
        // A normal that points along the projector's depth axis belongs to a face turned away from
        // it, which gets no fragment.
        if (P->camAxes[2].Dot(n) > 0.0f)
            continue;
        EkProjectorFragment f;
        float u[3], vv[3], t[3];
        for (int i = 0; i < 3; ++i) {
            const EkCoord3d d = Pos(v[i]) - P->camPos;
            // Scales the offsets to the projector's box: u and v run from -1 to 1 across it, t
            // from 0 to 1 along its depth. An across offset of 3 with invWidth 0.5 gives u = 1.5,
            // outside.
            u[i] = d.Dot(P->camAxes[0]) * P->invWidth;
            vv[i] = d.Dot(P->camAxes[1]) * P->invHeight;
            t[i] = d.Dot(P->camAxes[2]) * P->invDepth;
        }
        // Rejects only when all three corners lie beyond the same side. Corners at u = -2, 0 and 2
        // are kept, since the triangle may cross the box although two of them are outside.
        if (AllBelow(t, 0.0f) || AllAbove(t, 1.0f) || AllAbove(u, 1.0f) || AllBelow(u, -1.0f) ||
            AllAbove(vv, 1.0f) || AllBelow(vv, -1.0f))
            continue;
        for (int i = 0; i < 3; ++i) {
            f.pos[i] = Pos(v[i]);
            f.uvt[i] = EkLayerUVT{u[i], vv[i], t[i]};
        }
        f.intensity = P->intensity;
        f.AddToProjector(P);
    }
}
} // namespace

void EkObjPolygon::PostSort(void* data)
{
    EkCamera* camera = EkCamera::FromData(data);
    if (!meshPoly || !meshPoly->material || !camera->screen)
        return;
    // Polygons arrive here in depth order, so the one drawn before may have used another material.
    camera->screen->SetMaterial(meshPoly->material);
    ObjPolygonDraw(camera, false);
}

// Draws one triangle in a fixed order: corner checks, projector fragments and layers, the early
// drop, texture coordinates, base or painted colour, lighting, tint, and then the clip chain.
// Later steps build on the colours left by earlier ones. Fragments and layers need only positions
// and are queued before the drop test, so they are made even for a triangle that is then dropped.
void EkObjPolygon::ObjPolygonDraw(EkCamera* camera, bool backdrop)
{
    EkObject* o = owner;
    EkMaterial* m = meshPoly ? meshPoly->material : nullptr;
    if (!o || !m || !o->mesh || !o->vertices)
        return;
    const int nv = o->mesh->vertexCount;
    EkObjVertex* ov[3];
    for (int i = 0; i < 3; ++i) {
        const int index = meshPoly->vertices[i];
        // One bad index drops the whole triangle before anything is queued for it.
        if (index < 0 || index >= nv)
            return;
        EkObjVertex* x = o->vertices[index];
        // UpdateW's work, without a call per corner of every polygon.
        if (!x->wDone) {
            // w is 1 at the near distance and falls with depth: near 1 and z 4 give 0.25. Points
            // at or before the near distance also get 1, which avoids dividing by zero or a
            // negative depth. The result is kept on the shared vertex for the other polygons that
            // use it.
            x->w = x->z > camera->nearDist ? camera->nearDist / x->z : 1.0f;
            x->wDone = 1;
        }
        ov[i] = x;
    }
    EkPolyVertex v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = ov[i];

    if (o->affectingProjectors)
        SpawnFragments(o, v, camera->mirrorParity);

    for (EkTexLayer* l = layers; l; l = l->next) {
        if (!l->material)
            continue;
        EkLayerPolygon* lp = new EkLayerPolygon;
        lp->material = l->material;
        for (int i = 0; i < 3; ++i) {
            lp->pos[i] = Pos(v[i]);
            lp->uvt[i] = EkLayerUVT{l->corners[i].u, l->corners[i].v, l->corners[i].w};
        }
        lp->intensity = 0.0f;
        // The layer's own strength travels as the colour's alpha, while the intensity inherited
        // from the fragment is left at 0.
        lp->color = EkColorFltA(l->color.r, l->color.g, l->color.b, l->intensity);
        lp->AddToList(camera->renderList);
    }

    // A triangle the clip chain would cut away wholly is neither lit nor
    // coloured (most of the pass's lighting is for partly seen objects).
    // Shown normals are lines drawn as vertices are lit, outside the chain:
    // with them on every triangle is lit as before.
    const bool outlined = !backdrop && (o->xRayOn || highlight);
    const EkCoord3d corners[3] = {Pos(v[0]), Pos(v[1]), Pos(v[2])};
    if (!camera->showNormals && camera->distClip->DropsWhole(corners, backdrop ? 1 : 0, outlined)) {
        // Dropped triangles count like drawn ones. A pending highlight is used up here too, except
        // under an X-ray outline, which takes precedence below and leaves the highlight set.
        ++camera->triangleCount;
        if (!backdrop && !o->xRayOn)
            highlight = false; // a highlight outlines one drawing
        return;
    }

    if (m->texture) {
        const EkMappingCoords c = meshPoly->mapping ? *meshPoly->mapping : EkMappingCoords();
        const float uv[3][2] = {{c.u0, c.v0}, {c.u1, c.v1}, {c.u2, c.v2}};
        for (int i = 0; i < 3; ++i) {
            v[i].gt.hasTex1 = 1;
            v[i].gt.tex1.u = uv[i][0];
            v[i].gt.tex1.v = uv[i][1];
        }
    }

    if (m->envMap) {
        for (int i = 0; i < 3; ++i) {
            if (!ov[i]->env)
                ov[i]->env = new EkCoord2d;
            if (!ov[i]->litDone) {
                ov[i]->UpdateLighting(o, camera);
                ov[i]->litDone = 1; // the same for every polygon of the pass
            }
            v[i].gt.hasTex3 = 1;
            v[i].gt.tex3.u = ov[i]->env->x;
            v[i].gt.tex3.v = ov[i]->env->y;
        }
    }

    if (meshPoly->paint && !(o->isStatic && o->room && o->room->IsDark())) {
        // A GtVertex starts with its alpha undefined, so it gets a value before the paint is
        // applied.
        for (EkPolyVertex& p : v)
            p.gt.a = 1.0f;
        if (m->alpha == kAlphaFromPaint)
            meshPoly->paint->PaintPolyA(v[0], v[1], v[2]);
        else
            meshPoly->paint->PaintPoly(v[0], v[1], v[2]);
    } else {
        for (EkPolyVertex& p : v) {
            p.gt.r = m->baseColor.r;
            p.gt.g = m->baseColor.g;
            p.gt.b = m->baseColor.b;
            p.gt.a = m->alphaValue;
        }
    }

    // These flags make ClipFrom blend colour and alpha along a cut edge; without them the new
    // corner copies those of the edge's first end.
    if (m->gouraud)
        for (EkPolyVertex& p : v)
            p.gt.hasColor = p.gt.hasAlpha = 1;

    if (!backdrop && m->lightingMode != 0) {
        const EkColorFlt& k = m->diffuseColor;
        const EkColorFlt& a = camera->ambient;
        // One light value serves the whole face: corner 0 is lit and its colour copied to the
        // others, so the triangle has a single colour even if the paint gave its corners different
        // ones.
        if (!m->gouraud) {
            const EkColorFlt L = light ? *light : EkColorFlt();
            Light(v[0].gt, L, k, a);
            for (int i = 1; i < 3; ++i) {
                v[i].gt.r = v[0].gt.r;
                v[i].gt.g = v[0].gt.g;
                v[i].gt.b = v[0].gt.b;
                v[i].gt.a = v[0].gt.a;
            }
        } else if (m->lightingMode == 1) {
            for (int i = 0; i < 3; ++i) {
                if (!ov[i]->light)
                    ov[i]->light = new EkColorFlt;
                if (!ov[i]->litDone) {
                    ov[i]->UpdateLighting(o, camera);
                    ov[i]->litDone = 1;
                }
                Light(v[i].gt, *ov[i]->light, k, a);
            }
        } else if (m->lightingMode == 2) {
            EkCoord3d n = EkFaceNormal(Pos(v[0]), Pos(v[1]), Pos(v[2]));
            if (camera->mirrorParity)
                n = n.Negate();
            // LitPoint is given a normal of unit length because light strength comes from the
            // cosine between normal and light direction, which a longer normal would scale up.
            n = EkUnitLength(n);
            // acc holds the share of light still missing, so it starts at 1 and L is 1 - acc.
            // Without lights L is 0; if two lights each halve acc, it ends at 0.25 and L at 0.75.
            EkColorFlt acc[3] = {EkColorFlt(1, 1, 1), EkColorFlt(1, 1, 1), EkColorFlt(1, 1, 1)};
            for (EkAffectingLight* al = o->affectingLights; al; al = al->next) {
                EkLight* l = al->light;
                if (l->paintsVertices && l->room && l->room->IsDark())
                    continue;
                // Brings the light into this camera's space first, where the corners and the
                // normal already are.
                l->GetCameraRelation(camera);
                // The normal is shared, but each corner has its own direction and distance to the
                // light, so brightness can still vary across the flat face.
                for (int i = 0; i < 3; ++i)
                    l->LitPoint(Pos(v[i]), n, acc[i]);
            }
            for (int i = 0; i < 3; ++i)
                Light(v[i].gt, EkColorFlt(1.0f - acc[i].r, 1.0f - acc[i].g, 1.0f - acc[i].b), k, a);
        }
    }

    if (o->tintSet) {
        for (EkPolyVertex& p : v) {
            // Added after lighting, so the tint shows at full strength on dark surfaces too. A red
            // of 0.8 with a tint of 0.5 is held at 1.
            p.gt.r = Clamp01(p.gt.r + o->tint.r);
            p.gt.g = Clamp01(p.gt.g + o->tint.g);
            p.gt.b = Clamp01(p.gt.b + o->tint.b);
            p.gt.a += o->tint.a;
        }
    }

    ++camera->triangleCount;

    EkDistClip* head = camera->distClip;
    if (backdrop) {
        head->ProcessPoly(v[0], v[1], v[2], 1);
        return;
    }
    const EkColorFltA* outline = nullptr;
    // The X-ray colour wins over a highlight, and only the branch that uses the highlight clears
    // it.
    if (o->xRayOn) {
        outline = &o->xRayColor;
    } else if (highlight) {
        outline = &highlightColor;
        highlight = false;
    }
    if (!outline) {
        head->ProcessPoly(v[0], v[1], v[2], 0);
        return;
    }
    EkXRay* x = camera->xRay;
    x->SetColor(*outline);
    // Puts the outline stage directly behind the head of the clip chain for this one triangle. Its
    // next is set before the head points to it, so the chain stays whole, and both links are
    // restored afterwards; otherwise the following polygons would be outlined as well.
    x->next = head->next;
    head->next = x;
    head->ProcessPoly(v[0], v[1], v[2], 0);
    head->next = x->next;
    x->next = nullptr;
}
