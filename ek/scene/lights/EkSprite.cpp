/*
 * Keeps sprites and sprite lines linked into the lists of their room, and unlinks them when they
 * move or are destroyed. A sprite can be set up outside any room and then moved by AddToRoom into
 * a new heap sprite, or be attached directly. Temporary sprites are in two lists at once, their
 * room's and the caller's.
 */
#include "ek/scene/lights/EkSprite.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/lights/EkSpriteTemplate.h"

// --- EkSprite ----------------------------------------------------------------

EkSprite::EkSprite() : nextInRoom(nullptr), prevInRoom(nullptr), room(nullptr)
{
    ResetMembers();
}

EkSprite::~EkSprite()
{
    DestroyMembers();
}

// Clears room and the links without unlinking, so the sprite must not be in a room's list when
// this runs.
void EkSprite::ResetMembers()
{
    position.localPos = EkCoord3d();
    position.NotifyChange();
    nextInRoom = prevInRoom = nullptr;
    room = nullptr;
    spriteTemplate = nullptr;
    // Also sets the radius: halves of 5 and 5 give about 7.07.
    SetSize(10.0f, 10.0f);
    unattached = true;
    spare = EkCoord3d();
    spareFlag = false;
    visible = true;
    spare2 = EkCoord3d(0.0f, 1.0f, 0.0f);
    color = EkColorFltA(1.0f, 1.0f, 1.0f, 1.0f);
    rotation = 0.0f;
}

void EkSprite::DestroyMembers()
{
    DetachFromRoom();
}

void EkSprite::DetachFromRoom()
{
    if (!room)
        return;
    EkListRemove(room->sprites, this, &EkSprite::nextInRoom, &EkSprite::prevInRoom);
    room = nullptr;
}

void EkSprite::AttachToRoom(EkRoom* r)
{
    DetachFromRoom();
    // Cleared even for a null room and not set again by detaching, so a sprite once attached can
    // no longer be moved with AddToRoom.
    unattached = false;
    if (!r)
        return;
    room = r;
    EkListPushFront(r->sprites, this, &EkSprite::nextInRoom, &EkSprite::prevInRoom);
}

EkSprite* EkSprite::AddToRoom(EkRoom* r)
{
    if (!unattached)
        return nullptr;
    EkSprite* s = new EkSprite;
    s->position = position;
    s->position.NotifyChange();
    s->spriteTemplate = spriteTemplate;
    s->radius = radius;
    s->halfWidth = halfWidth;
    s->halfHeight = halfHeight;
    s->spare = spare;
    s->spareFlag = spareFlag;
    s->visible = visible;
    s->spare2 = spare2;
    s->color = color;
    s->rotation = rotation;
    s->key = key;
    // ResetMembers writes only localPos, so the rest of the node is reset by assigning a fresh
    // one.
    position = EkPosNode();
    ResetMembers();
    s->AttachToRoom(r);
    return s;
}

void EkSprite::SetRoom(EkRoom* r)
{
    // Null is ignored; AttachToRoom with null is the way to take a sprite out of its room.
    if (r && r != room)
        AttachToRoom(r);
}

// --- EkTempSprite ------------------------------------------------------------

EkTempSprite::EkTempSprite(EkTempSprite*& list, EkRoom* r) : nextTemp(list)
{
    // nextTemp has already taken the old head, so the new sprite can become the head without
    // losing the rest.
    list = this;
    AttachToRoom(r);
}

EkTempSprite::~EkTempSprite()
{
    // The caller's head pointer is not updated, so the caller must clear it after deleting the
    // list. The base destructor then unlinks the sprite from its room.
    EkDeleteChain(nextTemp, &EkTempSprite::nextTemp);
}

// --- EkSpriteLine ------------------------------------------------------------

EkSpriteLine::EkSpriteLine(EkRoom* r, EkSpriteTemplate* t)
    : next(nullptr), prev(nullptr), room(r), spriteTemplate(t), flags(0), startSize(0.0f), endSize(0.0f)
{
    // Without a room the line is in no list, and the destructor has nothing to unlink.
    if (r)
        EkListPushFront(r->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
}

EkSpriteLine::~EkSpriteLine()
{
    if (room)
        EkListRemove(room->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
    room = nullptr;
}

void EkSpriteLine::SetRoom(EkRoom* r)
{
    // A null room leaves the line where it is.
    if (!r || r == room)
        return;
    if (room)
        EkListRemove(room->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
    room = r;
    EkListPushFront(r->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
}
