/*
 * Carries a room light through its life (reset, attach, move, clone, duplicate, destroy) and works
 * out how it lights a point. A light sits in the list of at most one room, and its light-map
 * material does not outlive that stay: AttachToRoom makes it from lightMap, DetachFromRoom deletes
 * it. LitPoint reads the light's position from relation, so that must be current before points are
 * lit. The falloff also relies on a rangeFactor that matches innerRange and range.
 */
#include "ek/scene/lights/EkLight.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/file/EkLoadedLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "ek/scene/mesh/EkWorldMaterial.h"

#include <cfloat>
#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
}

EkLight::EkLight() : next(nullptr), prev(nullptr), lightMapMaterial(nullptr)
{
    ResetMembers();
}

EkLight::~EkLight()
{
    // The room's list links through this object, so it must be unlinked before the memory goes.
    if (room)
        DetachFromRoom();
    DeleteLightMapMaterial();
    if (blueprint) {
        // The member is cleared before the delete, so code run by the blueprint's destructor finds
        // no blueprint on this light.
        EkBlueprint* b = blueprint;
        blueprint = nullptr;
        delete b;
    }
}

// Overwrites the pointers without freeing or unlinking anything. A light already in use must first
// leave its room and hand over its place, as AddToRoom does.
void EkLight::ResetMembers()
{
    room = nullptr;
    next = prev = nullptr;
    SetMatrixRotation();
    localPos = EkCoord3d();
    nodeScale = 1.0f;
    name.Clear();
    // Reset while the links still say who hangs below.
    ResetTracking();
    parent = firstChild = nextSibling = prevSibling = nullptr;
    blueprint = nullptr;
    rangeFactor = 0.0f;
    coneFactor = 0.0f;
    spotDirCamera = EkCoord3d(0.0f, 0.0f, 1.0f);
    spare[0] = spare[1] = 0;
    lightMap = nullptr;
    lightMapMaterial = nullptr;
    color = EkColorFlt(1.0f, 1.0f, 1.0f);
    intensity = 1.0f;
    innerRange = 0.0f;
    // With the cones of pi set below, a new light is unlimited in range and shines all round.
    range = FLT_MAX;
    paintsVertices = false;
    on = true;
    distantFlare = false;
    lensFlare = nullptr;
    starSize = starIntensity = glowSize = flareIntensity = 0.0f;
    spotDirection = EkCoord3d(0.0f, 0.0f, 1.0f);
    innerCone = outerCone = kPi;
}

// Copies the settings only. List links, blueprint, light map and the derived factors are left to
// the callers.
void EkLight::CopyValuesFrom(const EkLight& o)
{
    color = o.color;
    intensity = o.intensity;
    innerRange = o.innerRange;
    range = o.range;
    paintsVertices = o.paintsVertices;
    on = o.on;
    distantFlare = o.distantFlare;
    lensFlare = o.lensFlare;
    starSize = o.starSize;
    starIntensity = o.starIntensity;
    glowSize = o.glowSize;
    flareIntensity = o.flareIntensity;
    spotDirection = o.spotDirection;
    innerCone = o.innerCone;
    outerCone = o.outerCone;
}

void EkLight::MakeLightMapMaterial(GT_ALPHA alpha)
{
    // The material is made in the room's world, so there is none without a room. An existing one
    // is kept, as overwriting the pointer would lose an owned object.
    if (room && lightMap && !lightMapMaterial)
        lightMapMaterial = EkCreateWorldMaterial(room->GetWorld(), "LightMap", alpha, true, lightMap);
}

void EkLight::DeleteLightMapMaterial()
{
    delete lightMapMaterial;
    lightMapMaterial = nullptr;
}

void EkLight::DetachFromRoom()
{
    if (room)
        EkListRemove(room->lights, this, &EkLight::next, &EkLight::prev);
    room = nullptr;
    // lightMap itself is kept, so the next AttachToRoom can make a new material from it.
    DeleteLightMapMaterial();
}

int EkLight::AttachToRoom(EkRoom* r)
{
    if (blueprint)
        return 0;
    // next and prev serve one list at a time, so the old list is left before the new one is
    // joined. A null r stops after this step and still returns 1.
    DetachFromRoom();
    room = r;
    if (r) {
        EkListPushFront(r->lights, this, &EkLight::next, &EkLight::prev);
        MakeLightMapMaterial(GT_ALPHA_ADD);
    }
    return 1;
}

EkLight* EkLight::AddToRoom(EkRoom* r)
{
    if (blueprint)
        return Clone(r);

    EkLight* l = new EkLight;
    MoveNodeTo(*l);
    l->CopyValuesFrom(*this);
    l->rangeFactor = rangeFactor;
    l->coneFactor = coneFactor;
    l->spotDirCamera = spotDirCamera;
    l->spare[0] = spare[0];
    l->spare[1] = spare[1];
    // Only the texture moves over; AttachToRoom below makes the new light its own material.
    l->lightMap = lightMap;

    // The new light takes this one's place in the hierarchy and the index.
    HandOverPlace(*l);
    PassRecordTo(*l, l->name, l);

    // Must come before ResetMembers, which would clear room and the links while the room's list
    // still pointed here.
    DetachFromRoom();
    l->AttachToRoom(r);
    ResetMembers();
    return l;
}

EkLight* EkLight::Clone(EkRoom* r)
{
    // The temporary has no blueprint, so its AddToRoom takes the moving path and does not come
    // back here. It is in no room either, so SetLightMap just stores the texture.
    EkLight temp;
    temp.SetLightMap(lightMap, GT_ALPHA_ADD);
    temp.CopyValuesFrom(*this);
    CopyPlacementTo(temp);
    return temp.AddToRoom(r);
}

void EkLight::SetLightMap(GtTexture* texture, GT_ALPHA alpha)
{
    lightMap = texture;
    if (!texture) {
        DeleteLightMapMaterial();
        return;
    }
    if (lightMapMaterial) {
        lightMapMaterial->texture = texture;
        return;
    }
    MakeLightMapMaterial(alpha);
}

EkBlueprint* EkLight::MakeBlueprint(EkWorld* w)
{
    if (room || !w)
        return nullptr;
    if (!blueprint)
        blueprint = new EkBlueprint(this, w);
    return blueprint;
}

void EkLight::SetRoom(EkRoom* r, bool recurse)
{
    // A null room does not detach this light, though it is still passed on to the children.
    if (r && r != room)
        AttachToRoom(r);
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetRoom(r, true);
}

void EkLight::Hide(bool recurse)
{
    // The earlier state is not remembered: Unhide switches on even a light that was off before
    // Hide.
    on = false;
    EkSrtNode::Hide(recurse);
}

void EkLight::Unhide(bool recurse)
{
    on = true;
    EkSrtNode::Unhide(recurse);
}

void EkLight::CreateLoadedEntity(EkLoadedScene* scene, int reference)
{
    new EkLoadedLight(scene, this, reference);
}

EkSrtNode* EkLight::Duplicate(EkSrtNode* newParent, bool recurse, const char* suffix)
{
    EkLight* d = new EkLight;
    CopyTransformTo(*d);
    d->CopyValuesFrom(*this);
    d->spare[0] = spare[0];
    d->spare[1] = spare[1];
    d->lightMap = lightMap;
    CopyNameTo(*d, suffix);
    if (room)
        d->AttachToRoom(room);
    PlaceDuplicate(d, newParent, recurse, suffix);
    return d;
}

// With innerRange 10, range 30 and rangeFactor 0.05, a distance of 20 gives (30 - 20) * 0.05 =
// 0.5. Beyond range the result turns negative, so the caller must test the range itself.
float EkLight::GetAttenuationAtDist(float d)
{
    if (range < FLT_MAX && d > innerRange)
        return (range - d) * rangeFactor;
    return 1.0f;
}

void EkLight::UpdateCameraRelation(EkSrtNode* camera)
{
    if (!camera || !GetNodeRelation(camera) || !(innerCone < kPi))
        return;
    EkCoord3d d = spotDirection.Rotate(relation);
    if (d.LengthSq() > 0.0f)
        d.Normalize();
    spotDirCamera = d;
}

// acc holds the share of light still missing, and each light multiplies it down, so their order
// does not matter. Starting from 1, two lights with w * color.r = 0.5 leave 0.5 and then 0.25.
void EkLight::LitPoint(const EkCoord3d& point, const EkCoord3d& normal, EkColorFlt& acc)
{
    if (!on)
        return;
    const EkCoord3d d = relation.pos - point;
    // The normal must have unit length, so that e / dist below is the cosine of the angle. A
    // negative e means that the surface faces away.
    const float e = d.Dot(normal);
    if (e < 0.0f)
        return;
    const float distSq = d.LengthSq();
    // For an unlimited light FLT_MAX squared overflows to infinity, which no finite distance
    // reaches, so nothing is cut off. Comparing squares also saves the root for rejected points.
    if (distSq >= range * range)
        return;
    // A point at the light itself has no direction to the light.
    if (!(distSq > 0.0f))
        return;
    const float dist = std::sqrt(distSq);
    float u = e / dist;
    if (range < FLT_MAX && dist > innerRange)
        u = u * (range - dist) * rangeFactor;
    const float w = u * intensity;
    acc.r = acc.r * (1.0f - w * color.r);
    acc.g = acc.g * (1.0f - w * color.g);
    acc.b = acc.b * (1.0f - w * color.b);
}
