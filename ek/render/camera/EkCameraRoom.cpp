// The room pass: one room of a world (with the world's own room) as the
// camera sees it, recursing through portals and mirrors.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkClippingRect.h"
#include "ek/render/clip/EkClippingShape.h"
#include "ek/render/clip/EkDistClip.h"
#include "ek/render/draw/EkDynamicLight.h"
#include "ek/render/draw/EkFaceNormal.h"
#include "ek/render/camera/EkPolyCounter.h"
#include "ek/render/camera/EkRenderList.h"
#include "ek/render/clip/EkScreenCorner.h"
#include "ek/render/clip/EkShapeBuilder.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/scene/lights/EkFog.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
// Portal outlines are projected with this near distance, so that a portal
// right in front of the eye is not cut away.
constexpr float kOutlineNear = 0.001f;
constexpr float kOutlineInvNear = 999.99994f;
// An eye this close to a portal's plane, inside its opening, looks through
// the portal with all of its view: the outline cannot tell (edge-on, or
// nearer than the outline's near distance over most of the view).
constexpr float kOpeningDistance = 4.0f * kOutlineNear;

// Pass stamps are shared by every camera: materials and textures belong to
// the world, and two cameras counting on their own would reuse each
// other's stamps and lose polygons.
uint32_t NextPassStamp()
{
    static uint32_t serial = 0;
    if (++serial == 0)
        serial = 1;
    return serial;
}

// Everything of the camera's node that a mirror pass changes.
struct NodeState {
    EkSrtNode::Placement placement;
    bool mirrorParity, inPortal, mirrorPass, withWorld;

    void Save(const EkCamera& c)
    {
        placement = c.SavePlacement();
        mirrorParity = c.mirrorParity;
        inPortal = c.inPortal;
        mirrorPass = c.mirrorPass;
        withWorld = c.withWorld;
    }
    void Restore(EkCamera& c) const
    {
        c.RestorePlacement(placement);
        c.mirrorParity = mirrorParity;
        c.inPortal = inPortal;
        c.mirrorPass = mirrorPass;
        c.withWorld = withWorld;
    }
};

EkCoord3d Reflect(const EkCoord3d& v, const EkCoord3d& n)
{
    return v - n * (2.0f * v.Dot(n));
}
} // namespace

void EkCamera::LinkPassChain(EkRoom* r, EkRenderList& list)
{
    EkWorld* w = r->world;
    list.rooms = r;
    if (withWorld && w && w != r) {
        r->passNext = w;
        w->passNext = nullptr;
    } else {
        r->passNext = nullptr;
    }
}

void EkCamera::LinkClipChain(EkScreenClip* clip)
{
    distClip->next = clip;
    if (clip != clipRect)
        clip->next = clipRect;
}

void EkCamera::StartDrawing(EkRenderList& list, GT_RS state)
{
    clipRect->next = &screen->polyRender;
    screen->SetRenderState(state);
    passCount = NextPassStamp();
    list.textures = nullptr;
    list.materials = nullptr;
    list.sorted = nullptr;
}

void EkCamera::DrawBuckets(EkRenderList& list, bool backdrop)
{
    for (GtTexture* t = list.textures; t; t = t->nextUsed) {
        for (EkMaterial* m = static_cast<EkMaterial*>(t->materialList); m; m = m->nextInPass) {
            screen->SetMaterial(m);
            for (EkSortObject* p = m->passPolygons; p; p = p->next)
                static_cast<EkObjPolygon*>(p)->ObjPolygonDraw(this, backdrop);
        }
    }
    for (EkMaterial* m = list.materials; m; m = m->nextInPass) {
        screen->SetMaterial(m);
        for (EkSortObject* p = m->passPolygons; p; p = p->next)
            static_cast<EkObjPolygon*>(p)->ObjPolygonDraw(this, backdrop);
    }
}

void EkCamera::AddSpriteLines(EkRoom* r, EkRenderList& list)
{
    GetWorldRelation();
    const EkCoord3d eye = world.pos;
    for (EkSpriteLine* line = r->spriteLines; line; line = line->next) {
        const EkCoord3d a = line->start - eye, b = line->end - eye;
        if (a.x == b.x && a.y == b.y && a.z == b.z)
            continue;
        const float la = std::sqrt(a.LengthSq()), lb = std::sqrt(b.LengthSq());
        const float lab = std::sqrt((a + b).LengthSq());
        // A line through the eye, or one so close that its sprites cover the
        // view, is at most a quarter turn wide per sprite.
        float s = lab > 0.0f ? EkSafeAsin((line->startSize + line->endSize) / lab) : kPi * 0.5f;
        const float pixel = fov * kPi / (windowWidth * 180.0f);
        if (s < pixel)
            s = pixel;
        const float g = la > 0.0f && lb > 0.0f ? EkSafeAcos(a.Dot(b) / (la * lb)) : 0.0f;
        // n + 1 sprites, n = g / s + 1 toward zero; no line of more than
        // 1001 sprites.
        const float count = g / s + 1.0f;
        if (!(count < 1001.0f))
            continue;
        const int n = int(count);
        const EkCoord3d span = line->end - line->start;
        for (int i = 0; i <= n; ++i) {
            const float f = float(i) / float(n);
            EkTempSprite* t = new EkTempSprite(list.tempSprites, r);
            t->spriteTemplate = line->spriteTemplate;
            t->position.localPos = line->start + span * f;
            t->position.NotifyChange();
            const float size = 2.0f * (line->startSize + (line->endSize - line->startSize) * f);
            t->SetSize(size, size);
            const EkColorFltA& c0 = line->startColor;
            const EkColorFltA& c1 = line->endColor;
            t->color = EkColorFltA(c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f,
                                   c0.a + (c1.a - c0.a) * f);
        }
    }
}

void EkCamera::RenderRoom(EkRoom* r, EkScreenClip* clip, int drawBackdrops, int depth)
{
    const float entryFar = farDist;
    if (depth > 0) {
        farDist *= 0.75f;
        screen->SetZRange(nearDist, farDist);
        invFar = 1.0f / farDist;
    }
    EkWorld* w = r->world;
    EkRenderList list;
    LinkPassChain(r, list);

    if (r->fogs)
        r->fogs->MakeVisible(this);
    if (w && w->fogs)
        w->fogs->MakeVisible(this);

    renderList = &list;
    LinkClipChain(clip);
    list.clip = clip;

    r->InitializeForRendering();
    if (w && w != r)
        w->InitializeForRendering();

    if (drawBackdrops)
        for (EkRoom* p = list.rooms; p; p = p->passNext)
            p->AddVisibleObjectsToRenderList(this, list, p->backdrops);
    for (EkRoom* p = list.rooms; p; p = p->passNext)
        p->AddVisibleLights(this, clip);
    AddSpriteLines(r, list);

    // Backdrops: depth written, never tested, never cut by the far plane.
    StartDrawing(list, GT_RS_ZWRITE);
    for (EkObject* o = list.backdrops; o; o = o->nextToDraw)
        o->AddVisiblePolygonsToRenderList(this, list, false);
    DrawBuckets(list, true);
    list.sorted = nullptr;

    if (portalsOn && depth < maxPortalDepth)
        RenderPortals(r, clip, list, depth);

    // Everything else of the room, opaque polygons grouped by texture and
    // material.
    LinkPassChain(r, list);
    for (EkRoom* p = list.rooms; p; p = p->passNext)
        p->AddVisibleObjectsToRenderList(this, list, p->objects);
    StartDrawing(list, GT_RS_ZTEST_ZWRITE);
    for (EkRoom* p = list.rooms; p; p = p->passNext) {
        p->AddVisibleCusObjectsToRenderList(this, list, p->customObjects);
        p->AddVisibleSpritesToRenderList(this, list, p->sprites);
    }
    for (EkObject* o = list.objects; o; o = o->nextToDraw)
        o->AddVisiblePolygonsToRenderList(this, list, false);
    DrawBuckets(list, false);

    // Layers, then the blended polygons, sprites and custom objects from far
    // to near, then the layers those produced.
    screen->SetRenderState(GT_RS_ZTEST);
    RenderLayerPolys(list);
    sort.Sort(list.sorted);
    list.sorted = nullptr;
    sort.PostSort(static_cast<EkCameraData*>(this));
    RenderLayerPolys(list);

    if (depth > 0) {
        farDist = entryFar;
        screen->SetZRange(nearDist, farDist);
        invFar = 1.0f / farDist;
    }
    // The list dies with this pass; the pass that called this one points
    // at its own again.
    renderList = nullptr;
}

bool EkCamera::EyeInOpening(EkObject* portal) const
{
    EkMesh* m = portal->mesh;
    if (!m)
        return false;
    const EkSRT& rel = portal->relation; // camera space, by the visibility walk
    for (int i = 0; i < m->polygonCount; ++i) {
        EkCoord3d a, b, c;
        if (!m->GetCorners(i, a, b, c))
            continue;
        a = a.Transform(rel);
        b = b.Transform(rel);
        c = c.Transform(rel);
        const EkCoord3d area = (b - a).Cross(c - b);
        const float areaSq = area.LengthSq();
        if (!(areaSq > 0.0f))
            continue;
        const EkCoord3d n = area * (1.0f / std::sqrt(areaSq));
        const float d = n.Dot(a); // the eye is the origin of camera space
        if (!(std::fabs(d) <= kOpeningDistance))
            continue;
        // The eye's foot on the plane, inside the triangle (edges included).
        const EkCoord3d foot = n * d;
        const float ea = (b - a).Cross(foot - a).Dot(n), eb = (c - b).Cross(foot - b).Dot(n),
                    ec = (a - c).Cross(foot - c).Dot(n);
        if ((ea >= 0.0f && eb >= 0.0f && ec >= 0.0f) || (ea <= 0.0f && eb <= 0.0f && ec <= 0.0f))
            return true;
    }
    return false;
}

void EkCamera::RenderPortals(EkRoom* r, EkScreenClip* clip, EkRenderList& list, int depth)
{
    EkWorld* w = r->world;
    for (EkObject* o = r->portals; o; o = o->nextInRoom) {
        const EK_PORTALTYPE type = o->GetPortalType();
        if (type == EK_PORTAL_NORMAL && o->portalRoom == r)
            continue;
        if (o->rangeEnabled) {
            o->GetNodeRelation(this);
            const float L = o->relation.pos.z / o->relation.scale;
            if (L > o->rangeMax || L < 0.001f)
                continue;
        }
        list.portal = nullptr;
        r->AddVisibleObject(this, list, o);
        if (list.portal != o)
            continue;

        if (type == EK_PORTAL_NORMAL && o->portalRoom && o->portalRoom != openingFrom && EyeInOpening(o)) {
            // The room behind fills whatever of the pass's clip looks
            // beyond the plane: it is drawn through that clip itself.
            NodeState saved;
            saved.Save(*this);
            EkRoom* const savedFrom = openingFrom;
            inPortal = true;
            withWorld = false;
            openingFrom = r;
            RenderRoom(o->portalRoom, clip, 0, depth + 1);
            openingFrom = savedFrom;
            renderList = &list;
            r->InitializeForRendering();
            if (w && w != r)
                w->InitializeForRendering();
            LinkClipChain(clip);
            saved.Restore(*this);
            list.sorted = nullptr;
            continue;
        }

        EkShapeBuilder builder(this);
        EkClippingShape* shape = builder.shape;
        list.sorted = nullptr;
        o->AddVisiblePolygonsToRenderList(this, list, true);

        // The outline: the portal's front faces through the distance clip
        // and the pass's clip into the shape builder.
        if (clip != clipRect) {
            distClip->next = clip;
            clip->next = &builder;
        } else {
            distClip->next = &builder;
        }
        const float savedNear = nearDist, savedInvNear = invNear, savedProjScale = projScale,
                    savedFarOverNear = farOverNear;
        projScale = focal * kOutlineInvNear;
        nearDist = kOutlineNear;
        farOverNear = farDist * kOutlineInvNear;
        invNear = kOutlineInvNear;
        builder.depthScale = savedNear / kOutlineNear;
        for (EkSortObject* s = list.sorted; s; s = s->next) {
            EkObjPolygon* poly = static_cast<EkObjPolygon*>(s);
            const EkPolygon* mp = poly->GetMeshPoly();
            const int nv = o->mesh->vertexCount;
            int idx[3] = {mp->vertices[0], mp->vertices[1], mp->vertices[2]};
            if (mirrorParity) {
                const int swap = idx[1];
                idx[1] = idx[2];
                idx[2] = swap;
            }
            EkPolyVertex v[3];
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) {
                ok = idx[i] >= 0 && idx[i] < nv;
                if (!ok)
                    break;
                EkObjVertex* ov = o->vertices[idx[i]];
                ov->UpdateW(this);
                v[i] = ov;
                v[i].gt.r = v[i].gt.g = v[i].gt.b = v[i].gt.a = 0.0f;
            }
            if (ok)
                distClip->ProcessPoly(v[0], v[1], v[2], 0);
        }
        shape->Finish(o->relation.row2, o->relation.pos);

        bool visible = false;
        if (!shape->IsEmpty()) {
            EkPolyCounter counter;
            shape->next = &counter;
            const EkColorFltA none(0.0f, 0.0f, 0.0f, 0.0f);
            EkPolyVertex c[4];
            EkSetScreenCorner(c[0], window.x0, window.y0, 1.0f, 1.0f, 0.0f, 0.0f, none);
            EkSetScreenCorner(c[1], window.x1, window.y0, 1.0f, 1.0f, 0.0f, 0.0f, none);
            EkSetScreenCorner(c[2], window.x1, window.y1, 1.0f, 1.0f, 0.0f, 0.0f, none);
            EkSetScreenCorner(c[3], window.x0, window.y1, 1.0f, 1.0f, 0.0f, 0.0f, none);
            EkPolyVertex d[3] = {c[0], c[2], c[3]};
            shape->ProcessPoly(c[0], c[1], c[2], 1);
            shape->ProcessPoly(d[0], d[1], d[2], 1);
            visible = counter.count > 0;
            shape->next = nullptr;
        }
        nearDist = savedNear;
        invNear = savedInvNear;
        projScale = savedProjScale;
        farOverNear = savedFarOverNear;

        if (o->portalRoom && visible) {
            NodeState saved;
            saved.Save(*this);
            inPortal = true;
            if (type == EK_PORTAL_MIRROR) {
                const EkCoord3d n = EkUnitLength(o->relation.row2);
                const EkCoord3d nw = world.row0 * n.x + world.row1 * n.y + world.row2 * n.z;
                const EkCoord3d& q = o->relation.pos;
                const EkCoord3d p = world.row0 * q.x + world.row1 * q.y + world.row2 * q.z + world.pos;
                world.row0 = Reflect(world.row0, nw);
                world.row1 = Reflect(world.row1, nw);
                world.row2 = Reflect(world.row2, nw);
                world.pos = world.pos - nw * (2.0f * (world.pos - p).Dot(nw));
                CalcHashValue();
                ValidateRelation(this);
                mirrorParity = !mirrorParity;
                mirrorPass = true;
                withWorld = true;
                RenderRoom(o->portalRoom, shape, 1, depth + 1);
            } else {
                clip->CopyPlaneClippingTo(shape);
                withWorld = false;
                RenderRoom(o->portalRoom, shape, 0, depth + 1);
            }
            renderList = &list;
            r->InitializeForRendering();
            if (w && w != r)
                w->InitializeForRendering();
            LinkClipChain(clip);
            saved.Restore(*this);
        }
        list.sorted = nullptr;
    }

    LinkClipChain(clip);
    clipRect->next = &screen->polyRender;
    screen->SetRenderState(GT_RS_ZWRITE);
    DrawMirrorSurfaces(r, list);
}

void EkCamera::DrawMirrorSurfaces(EkRoom* r, EkRenderList& list)
{
    list.sorted = nullptr;
    for (EkObject* o = r->portals; o; o = o->nextInRoom) {
        if (o->GetPortalType() != EK_PORTAL_MIRROR)
            continue;
        list.portal = nullptr;
        r->AddVisibleObject(this, list, o);
        if (list.portal == o)
            o->AddVisiblePolygonsToRenderList(this, list, false);
    }
    // The blended surface goes over the reflected room and writes the
    // mirror's depth, so that nearer geometry is tested against it.
    for (EkSortObject* s = list.sorted; s; s = s->next) {
        EkObjPolygon* poly = static_cast<EkObjPolygon*>(s);
        EkPolygon* mp = poly->GetMeshPoly();
        if (!mp || !mp->material)
            continue;
        screen->SetMaterial(mp->material);
        poly->ObjPolygonDraw(this, false);
    }
    list.sorted = nullptr;
}
