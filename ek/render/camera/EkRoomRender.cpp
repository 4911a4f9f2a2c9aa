// The room's part of the camera's room pass: visibility of objects, lights,
// custom objects and sprites, and the per-pass preparation of the room.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkClippingRect.h"
#include "ek/render/draw/EkDynamicLight.h"
#include "ek/render/camera/EkRenderList.h"
#include "ek/render/camera/EkSortKey.h"
#include "ek/scene/nodes/EkCustomObject.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr float kPi = 3.1415927f;
// Three times the polygons' scale, which is applied to the sum of three corner depths, so sprites,
// custom objects and polygons get comparable keys in the one sorted list.
constexpr float kDepthKeyScale = 268435456.0f; // 2^28
} // namespace

void EkRoom::InitializeForRendering()
{
    for (EkObject* list : {objects, backdrops, portals})
        for (EkObject* o = list; o; o = o->nextInRoom)
            o->FreeAffectingRecords();
    for (EkLight* l = lights; l; l = l->next) {
        if (l->intensity > 1.0f)
            l->intensity = 1.0f;
        // Turns the falloff span into a multiplier: range 10 and inner range 6 give 0.25.
        l->rangeFactor = 1.0f / (l->range - l->innerRange);
        if (l->outerCone < kPi)
            l->coneFactor = 1.0f / (l->outerCone - l->innerCone);
    }
    for (EkProjector* p = projectors; p; p = p->next) {
        // Makes AddAffectingProjectors fetch the camera relation again, once per projector, when
        // the first object asks for it.
        p->relationDone = false;
        p->DeleteFragments();
    }
}

// Returns false only when o is a portal in view, which stops the caller's walk; an object that is
// merely skipped returns true.
bool EkRoom::AddVisibleObject(EkCamera* camera, EkRenderList& list, EkObject* o)
{
    o->drawnThisFrame = false;
    if (!o->visible || !o->mesh)
        return true;
    if ((o->vampireMode == EK_VAMPIRE_NOT_IN_PASS && camera->mirrorPass) ||
        (o->vampireMode == EK_VAMPIRE_ONLY_IN_PASS && !camera->mirrorPass))
        return true;
    o->GetNodeRelation(camera);
    const EkSRT& rel = o->relation;
    if (o->rangeEnabled) {
        if (camera->distanceRangesOn) {
            // Depth is divided by the scale before the range test, so an object of scale 2 at
            // depth 100 is judged as if at 50.
            const float L = rel.pos.z / rel.scale;
            if (!(L >= o->rangeMin && L <= o->rangeMax))
                return true;
        } else if (!(o->rangeMin <= 0.01f)) {
            return true;
        }
    }
    const float r = o->mesh->radius * rel.scale;
    // Must be set before the light and projector calls below, which read it as the object's reach.
    o->currentRadius = r;
    const EkCoord3d& p = rel.pos;
    // Drops a bounding sphere wholly behind the eye, wholly past the far plane, or wholly further
    // off than the far corners; the last test compares squares to spare a root.
    if (p.z < -r || p.z - r > camera->farDist ||
        (camera->farCornerDist + r) * (camera->farCornerDist + r) < p.LengthSq())
        return true;
    // Set ahead of the clip test, so it stays true for an object that the clip then rejects.
    o->drawnThisFrame = true;
    if (!list.clip->IsObjectVisible(p, r))
        return true;
    // Limb relations have to be ready before the polygons are gathered, since vertices are
    // transformed by their limb's relation.
    for (int i = 0; i < o->limbCount; ++i)
        if (o->limbs[i])
            o->limbs[i]->GetNodeRelation(camera);
    o->AddAffectingLights(lights, camera);
    if (o->isStatic)
        o->AddAffectingProjectors(projectors, camera);
    // The world's lights and projectors reach objects in other rooms too; the second test keeps
    // them from being added twice when this room is the world.
    if (world && world != this) {
        o->AddAffectingLights(world->lights, camera);
        if (o->isStatic)
            o->AddAffectingProjectors(world->projectors, camera);
    }
    switch (o->mesh->GetType()) {
    case EK_MESH_PORTAL:
        // A portal is handed over by itself, not linked into a draw list, and ends the walk.
        list.portal = o;
        return false;
    case EK_MESH_BACKDROP:
        o->nextToDraw = list.backdrops;
        list.backdrops = o;
        break;
    default:
        o->nextToDraw = list.objects;
        list.objects = o;
        break;
    }
    return true;
}

void EkRoom::AddVisibleObjectsToRenderList(EkCamera* camera, EkRenderList& list, EkObject* first)
{
    for (EkObject* o = first; o; o = o->nextInRoom)
        if (!AddVisibleObject(camera, list, o))
            break;
}

void EkRoom::AddVisibleLights(EkCamera* camera, EkScreenClip* clip)
{
    for (EkLight* l = lights; l; l = l->next) {
        if (!l->lensFlare || !l->on || !(l->flareIntensity > 0.0f || l->starIntensity > 0.0f))
            continue;
        l->GetCameraRelation(camera);
        const EkCoord3d p = l->relation.pos;
        if (!l->distantFlare && !(p.z > camera->nearDist && p.z < camera->farDist))
            continue;
        // A clip other than the camera's own rectangle drops lights outside it. With the camera's
        // rectangle the light is kept and marked as outside instead.
        if (clip != camera->clipRect && !clip->IsPointVisible(p))
            continue;
        const bool onScreen = camera->clipRect->IsPointVisible(p) != 0;
        EkLensEffect* e = new EkLensEffect(l);
        e->x = p.x;
        e->y = p.y;
        e->z = p.z;
        // Perspective factor, 1 at the near distance. Near 1 and depth 4 give 0.25; x 2, projScale
        // 400 and centreX 320 then land at 520. y is subtracted because screen rows grow downward.
        e->w = camera->nearDist / p.z;
        e->sx = p.x * camera->projScale * e->w + camera->centreX;
        e->sy = camera->centreY - p.y * camera->projScale * e->w;
        e->outside = true;
        // A quarter cosine wave: 1 at the near distance, about 0.71 midway, 0 at the far distance.
        e->fade = std::cos((p.z - camera->nearDist) * (kPi * 0.5f) / (camera->farDist - camera->nearDist));
        if (l->innerCone < kPi) {
            const float len = std::sqrt(p.LengthSq());
            // Angle between the spot's direction and the way from the light to the eye; p runs
            // from eye to light, hence the minus. A light at the eye counts as angle 0, avoiding a
            // division by zero.
            const float angle = len > 0.0f ? EkSafeAcos(-l->spotDirCamera.Dot(p) / len) : 0.0f;
            if (angle > l->outerCone) {
                e->fade = 0.0f;
                // The effect already made remains, with fade 0 and still marked outside.
                continue;
            }
            if (angle > l->innerCone)
                e->fade = (l->outerCone - angle) / (l->outerCone - l->innerCone) * e->fade;
        }
        if (onScreen)
            e->outside = false;
    }
}

void EkRoom::AddVisibleCusObjectsToRenderList(EkCamera* camera, EkRenderList& list, EkCustomObject* first)
{
    for (EkCustomObject* o = first; o; o = o->nextCustom) {
        if (!o->visible)
            continue;
        o->GetNodeRelation(camera);
        // Prepare runs after the relation is fetched and may refuse the object, which then gets no
        // key.
        if (!o->Prepare(camera, list.clip))
            continue;
        EkSortObject* s = o;
        s->key = EkDepthKey(o->relation.pos.z * camera->invFar * kDepthKeyScale);
        s->next = list.sorted;
        list.sorted = s;
    }
}

void EkRoom::AddVisibleSpritesToRenderList(EkCamera* camera, EkRenderList& list, EkSprite* first)
{
    for (EkSprite* s = first; s; s = s->nextInRoom) {
        if (!s->visible)
            continue;
        s->position.GetNodeRelation(camera);
        const EkCoord3d& p = s->position.cached;
        // The depth limits apply to the sprite's centre alone; its radius counts only in the clip
        // test.
        if (p.z < 0.25f || p.z > camera->farDist || !list.clip->IsObjectVisible(p, s->radius))
            continue;
        s->key = EkDepthKey(p.z * camera->invFar * kDepthKeyScale);
        s->next = list.sorted;
        list.sorted = s;
    }
}
