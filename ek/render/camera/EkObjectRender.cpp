// The object's part of the camera's room pass: the lights and projectors
// that reach it, and the gathering of its visible polygons.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkDistClip.h"
#include "ek/render/draw/EkDynamicLight.h"
#include "ek/render/draw/EkFaceNormal.h"
#include "ek/render/draw/EkLayerPolygon.h"
#include "ek/render/camera/EkRenderList.h"
#include "ek/render/camera/EkSortKey.h"
#include "ek/render/device/GtTexture.h"
#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/lights/EkProjector.h"

#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {
constexpr float kPolygonKeyScale = 89478488.0f; // 2^28 / 3

EkCoord3d Pos(const EkObjVertex* v) { return EkCoord3d(v->x, v->y, v->z); }

// Files an opaque polygon under its material, and the material under its
// texture, in the buckets of this pass.
void FileInBucket(EkObjPolygon* poly, EkMaterial* m, EkRenderList& list, int pass)
{
    if (m->passStamp != pass) {
        if (GtTexture* t = m->texture) {
            if (t->frameStamp != pass) {
                t->materialList = nullptr;
                t->nextUsed = list.textures;
                list.textures = t;
                t->frameStamp = pass;
            }
            m->nextInPass = static_cast<EkMaterial*>(t->materialList);
            t->materialList = m;
        } else {
            m->nextInPass = list.materials;
            list.materials = m;
        }
        m->passPolygons = nullptr;
        m->passStamp = pass;
    }
    poly->next = m->passPolygons;
    m->passPolygons = poly;
}

// The per-polygon light of a flat-shaded lit polygon: 1 - the product of
// (1 - what each affecting light gives) at the centroid.
void FlatLight(EkObject* o, EkObjPolygon* poly, const EkCoord3d& n, const EkCoord3d& p1, const EkCoord3d& p2,
               const EkCoord3d& p3)
{
    EkColorFlt c(1.0f, 1.0f, 1.0f);
    if (o->affectingLights) {
        if (!poly->light)
            poly->light = new EkColorFlt;
        const EkCoord3d unit = EkUnitLength(n);
        const EkCoord3d centre = (p1 + p2 + p3) * 0.33333334f;
        for (const EkAffectingLight* a = o->affectingLights; a; a = a->next) {
            const EkCoord3d d = a->cameraPos - centre;
            float f;
            if (!EkDynamicLightFactor(*a->light, d, d.Dot(unit), f))
                continue;
            EkApplyLight(*a->light, f, c);
        }
    }
    if (poly->light)
        *poly->light = EkColorFlt(1.0f - c.r, 1.0f - c.g, 1.0f - c.b);
}

// A light-map patch lies within range x sqrt 2 of its light (its square's
// half side is at most the range, its plane at most the range away): a
// polygon wholly further than 1.5 ranges from the light along one axis
// cannot meet the patch, and would only be cut away by the layer clip.
bool BeyondPatch(const EkCoord3d* p, const EkCoord3d& lp, float range)
{
    const float reach = range * 1.5f;
    auto beyond = [reach](float a, float b, float c) {
        return (a > reach && b > reach && c > reach) || (a < -reach && b < -reach && c < -reach);
    };
    return beyond(p[0].x - lp.x, p[1].x - lp.x, p[2].x - lp.x) || beyond(p[0].y - lp.y, p[1].y - lp.y, p[2].y - lp.y) ||
           beyond(p[0].z - lp.z, p[1].z - lp.z, p[2].z - lp.z);
}

// Light-map patches of the polygon for the object's light-map lights.
void LightMaps(EkObject* o, EkMaterial* m, const EkCoord3d& n, const EkCoord3d* p, EkRenderList& list)
{
    const EkCoord3d unit = EkUnitLength(n);
    for (const EkAffectingLight* a = o->affectingLightMaps; a; a = a->next) {
        EkLight* l = a->light;
        if (!l->on || !l->lightMapMaterial)
            continue;
        const EkCoord3d lp = a->cameraPos;
        if (BeyondPatch(p, lp, l->range))
            continue;
        const float t = std::fabs((p[0] - lp).Dot(unit));
        if (!(t < l->range))
            continue;
        const float R = std::sqrt(l->range * l->range - t * t);
        const EkCoord3d U = EkUnitLength(p[1] - p[0]) * (1.0f / R);
        const EkCoord3d V = U.Cross(unit);
        float u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            const EkCoord3d d = p[i] - lp;
            u[i] = (U.Dot(d) + 1.0f) * 0.5f;
            v[i] = (V.Dot(d) + 1.0f) * 0.5f;
        }
        if ((u[0] < 0.0f && u[1] < 0.0f && u[2] < 0.0f) || (u[0] > 1.0f && u[1] > 1.0f && u[2] > 1.0f) ||
            (v[0] < 0.0f && v[1] < 0.0f && v[2] < 0.0f) || (v[0] > 1.0f && v[1] > 1.0f && v[2] > 1.0f))
            continue;
        EkLayerPolygon* lp2 = new EkLayerPolygon;
        lp2->material = l->lightMapMaterial;
        const float fade = std::sin(t / l->range);
        for (int i = 0; i < 3; ++i) {
            lp2->pos[i] = p[i];
            lp2->uvt[i] = EkLayerUVT{u[i], v[i], fade};
        }
        lp2->intensity = 0.0f;
        lp2->color = EkColorFltA(l->color.r * m->diffuseColor.r * l->intensity,
                                 l->color.g * m->diffuseColor.g * l->intensity,
                                 l->color.b * m->diffuseColor.b * l->intensity, 1.0f);
        lp2->AddToList(&list);
    }
}
} // namespace

void EkObject::FreeAffectingRecords()
{
    // The light records stay in the camera's arena until its next frame.
    affectingLights = nullptr;
    vertexLights = nullptr;
    affectingLightMaps = nullptr;
    delete affectingProjectors;
    affectingProjectors = nullptr;
}

void EkObject::AddAffectingLights(EkLight* first, EkCamera* camera)
{
    for (EkLight* l = first; l; l = l->next) {
        if ((l->paintsVertices && isStatic) || !l->on || !(l->intensity > 0.0f))
            continue;
        l->GetCameraRelation(camera);
        if (l->range != FLT_MAX) {
            const float reach = currentRadius + l->range;
            if (!(reach * reach > (l->relation.pos - relation.pos).LengthSq()))
                continue;
        }
        EkAffectingLight*& chain = l->lightMapMaterial ? affectingLightMaps : affectingLights;
        chain = camera->lightRecords.Make<EkAffectingLight>(l, chain);
        chain->TakePassValues();
        if (!l->lightMapMaterial)
            vertexLights = nullptr;   // packed from the chain as it was
    }
}

void EkObject::AddAffectingProjectors(EkProjector* first, EkCamera* camera)
{
    for (EkProjector* p = first; p; p = p->next) {
        if (!p->enabled)
            continue;
        if (!p->relationDone)
            p->GetCameraRelation(camera);
        const EkCoord3d d = relation.pos - p->camPos;
        const float across = d.Dot(p->camAxes[0]), up = d.Dot(p->camAxes[1]);
        const float reach = currentRadius + p->radius;
        if (reach * reach > across * across + up * up)
            affectingProjectors = new EkAffectingProjector(p, affectingProjectors);
    }
}

void EkObject::AddVisiblePolygonsToRenderList(EkCamera* camera, EkRenderList& list, bool outline)
{
    if (!mesh || !vertices || !polygons)
        return;
    const int nv = mesh->vertexCount;
#if defined(__SSE2__)
    // The three coordinates side by side, each by the same operations in
    // the same order as one at a time; a transform is loaded again only
    // when the vertex belongs to another limb than the one before.
    const EkSRT* loaded = nullptr;
    __m128 row0 = _mm_setzero_ps(), row1 = row0, row2 = row0, pos = row0;
#endif
    for (int i = 0; i < nv; ++i) {
        const EkVertex* mv = mesh->vertexArray[i];
        const EkSRT* M = &relation;
        if (mv->limb != 0 && mv->limb <= limbCount && limbs[mv->limb - 1])
            M = &limbs[mv->limb - 1]->relation;
        EkObjVertex* v = vertices[i];
#if defined(__SSE2__)
        if (M != loaded) {
            row0 = _mm_setr_ps(M->row0.x, M->row0.y, M->row0.z, 0.0f);
            row1 = _mm_setr_ps(M->row1.x, M->row1.y, M->row1.z, 0.0f);
            row2 = _mm_setr_ps(M->row2.x, M->row2.y, M->row2.z, 0.0f);
            pos = _mm_setr_ps(M->pos.x, M->pos.y, M->pos.z, 0.0f);
            loaded = M;
        }
        const __m128 p = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(mv->x), row0),
                                                          _mm_mul_ps(_mm_set1_ps(mv->y), row1)),
                                               _mm_mul_ps(_mm_set1_ps(mv->z), row2)),
                                    pos);
        v->x = _mm_cvtss_f32(p);
        v->y = _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
        v->z = _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)));
#else
        v->x = mv->x * M->row0.x + mv->y * M->row1.x + mv->z * M->row2.x + M->pos.x;
        v->y = mv->x * M->row0.y + mv->y * M->row1.y + mv->z * M->row2.y + M->pos.y;
        v->z = mv->x * M->row0.z + mv->y * M->row1.z + mv->z * M->row2.z + M->pos.z;
#endif
        v->wDone = v->litDone = v->passFlag = 0;
    }
    const EkDistClip* clip = camera->distClip;
    const int pass = int(camera->passCount);
    const bool lightMaps = camera->lightMapsOn && affectingLightMaps && (!mesh->portal || GetPortalType() != 0);
    for (int i = 0; i < mesh->polygonCount; ++i) {
        EkPolygon* mp = mesh->polygonArray[i];
        EkMaterial* m = mp->material;
        const int i1 = mp->vertices[0];
        int i2 = mp->vertices[1], i3 = mp->vertices[2];
        if (!m || i1 < 0 || i1 >= nv || i2 < 0 || i2 >= nv || i3 < 0 || i3 >= nv)
            continue;
        if (camera->mirrorParity) {
            const int swap = i2;
            i2 = i3;
            i3 = swap;
        }
        EkCoord3d p[3] = {Pos(vertices[i1]), Pos(vertices[i2]), Pos(vertices[i3])};
        // The face normal on the side meshes, lights and collision call
        // outward: a polygon is seen when it faces the eye at the origin.
        const EkCoord3d n = EkFaceNormal(p[0], p[1], p[2]);
        if (n.Dot(p[0]) > 0.0f)
            continue;
        EkObjPolygon* poly = polygons[i];
        if (m->lightingMode != 0 && (!m->gouraud || lightMaps)) {
            // Nothing is worked out for what the clip chain will cut away
            // wholly: the polygon's draw drops it by the same test before
            // it reads its flat light, and its light-map patches are asked
            // about where they are drawn, pulled toward the eye. A portal's
            // outline is gathered for another chain and keeps everything.
            if (!m->gouraud && (outline || !clip->DropsWhole(p, 0, xRayOn || poly->highlight)))
                FlatLight(this, poly, n, p[0], p[1], p[2]);
            if (lightMaps) {
                const EkCoord3d pulled[3] = {p[0] * EkLayerPolygon::kPullIn, p[1] * EkLayerPolygon::kPullIn,
                                             p[2] * EkLayerPolygon::kPullIn};
                if (outline || !clip->DropsWhole(pulled, 0, false))
                    LightMaps(this, m, n, p, list);
            }
        }
        if (m->alpha == GT_ALPHA_NONE && !outline) {
            FileInBucket(poly, m, list, pass);
        } else {
            poly->key = EkDepthKey((p[0].z + p[1].z + p[2].z) * camera->invFar * kPolygonKeyScale);
            poly->next = list.sorted;
            list.sorted = poly;
        }
    }
}
