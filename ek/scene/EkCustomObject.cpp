/*
 * Keeps a custom object in the list of at most one room, leaving it on a move or on destruction.
 */
#include "ek/scene/EkCustomObject.h"

#include "ek/scene/EkList.h"
#include "ek/scene/EkRoom.h"

EkCustomObject::EkCustomObject() : nextCustom(nullptr), prevCustom(nullptr), visible(true) {}

EkCustomObject::~EkCustomObject()
{
    DetachFromRoom();
}

void EkCustomObject::AddToRoom(EkRoom* r)
{
    // Must come before room changes, because the removal needs the old room's list head.
    DetachFromRoom();
    room = r;
    if (r)
        EkListPushFront(r->customObjects, this, &EkCustomObject::nextCustom, &EkCustomObject::prevCustom);
}

void EkCustomObject::DetachFromRoom()
{
    if (!room)
        return;
    EkListRemove(room->customObjects, this, &EkCustomObject::nextCustom, &EkCustomObject::prevCustom);
    room = nullptr;
}
