/*
 * Handles a fog's stay in a room, its copies and the material that draws its sprite. That material
 * needs both a room and a sprite, so attaching and setting a sprite each try to create it, while
 * leaving the room or clearing the sprite deletes it. A fog with a blueprint serves as a template:
 * it cannot be attached itself, and adding it to a room yields a copy.
 */
#include "ek/scene/lights/EkFog.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/file/EkLoadedEntity.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "ek/scene/mesh/EkWorldMaterial.h"

EkFog::EkFog()
{
    ResetMembers();
}

EkFog::~EkFog()
{
    UnMakeVisible();
    if (room)
        DetachFromRoom();
    if (blueprint) {
        // The member is cleared before the delete, so code run by it finds no blueprint here.
        EkBlueprint* b = blueprint;
        blueprint = nullptr;
        delete b;
    }
    DeleteBox();
}

void EkFog::ResetMembers()
{
    room = nullptr;
    visibleFor = nullptr;
    nextVisible = prevVisible = nullptr;
    blueprint = nullptr;
    next = prev = nullptr;
    fogSprite = nullptr;
    material = nullptr;
    fogValues[0] = fogValues[1] = fogValues[2] = 1.0f;
    halfSize = EkCoord3d(1.0f, 1.0f, 1.0f);
    fogSwitch = false;
    visible = true;
    box = nullptr;
}

void EkFog::CreateMaterial()
{
    if (room && fogSprite && !material)
        material = EkCreateWorldMaterial(room->world, "Fog", GT_ALPHA_BLEND, true, fogSprite);
}

int EkFog::AttachToRoom(EkRoom* r)
{
    if (blueprint)
        return 0;
    if (room)
        DetachFromRoom();
    // Attaching to null is a plain detach and counts as success.
    if (!r)
        return 1;
    room = r;
    EkListPushFront(r->fogs, this, &EkFog::next, &EkFog::prev);
    CreateMaterial();
    return 1;
}

void EkFog::DetachFromRoom()
{
    if (!room)
        return;
    EkListRemove(room->fogs, this, &EkFog::next, &EkFog::prev);
    delete material;
    material = nullptr;
    room = nullptr;
}

EkFog* EkFog::AddToRoom(EkRoom* r)
{
    if (blueprint)
        return Clone(r);
    UnMakeVisible();
    if (room)
        DetachFromRoom();
    // The contents move into a new fog, and this one is left reset and in no room. Callers must go
    // on with the returned pointer.
    EkFog* f = new EkFog;
    MoveNodeTo(*f);
    f->CopyValuesFrom(*this);
    f->box = box;
    // Only one of the two may own the box, or both destructors would delete it.
    box = nullptr;
    HandOverPlace(*f);
    PassRecordTo(*f, f->name, f);
    ResetMembers();
    f->NotifyChange();
    // Comes after the sprite was copied, so that CreateMaterial finds it.
    f->AttachToRoom(r);
    return f;
}

EkFog* EkFog::Clone(EkRoom* r)
{
    // The temporary has no blueprint, so AddToRoom moves it instead of calling Clone again.
    EkFog temp;
    CopyPlacementTo(temp);
    temp.CopyValuesFrom(*this);
    return temp.AddToRoom(r);
}

void EkFog::CopyValuesFrom(const EkFog& o)
{
    fogSprite = o.fogSprite;
    for (int i = 0; i < 3; ++i)
        fogValues[i] = o.fogValues[i];
    halfSize = o.halfSize;
    fogSwitch = o.fogSwitch;
    visible = o.visible;
}

void EkFog::SetFogSprite(GtTexture* t)
{
    fogSprite = t;
    if (!t) {
        delete material;
        material = nullptr;
    } else if (material) {
        material->texture = t;
    } else {
        CreateMaterial();
    }
}

EkBlueprint* EkFog::MakeBlueprint(EkWorld* w)
{
    if (room || !w)
        return nullptr;
    if (!blueprint)
        blueprint = new EkBlueprint(this, w);
    return blueprint;
}

void EkFog::SetRoom(EkRoom* r, bool recurse)
{
    // Staying in the same room is skipped, which keeps the list place and the material.
    if (r && r != room)
        AttachToRoom(r);
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetRoom(r, true);
}

void EkFog::Hide(bool recurse)
{
    visible = false;
    EkSrtNode::Hide(recurse);
}

void EkFog::Unhide(bool recurse)
{
    visible = true;
    EkSrtNode::Unhide(recurse);
}

