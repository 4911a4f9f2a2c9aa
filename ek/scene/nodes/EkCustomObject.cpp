/*
 * Moves a custom object in and out of the rooms' custom-object lists. The room pointer marks
 * membership, so detaching twice does nothing and both AddToRoom and the destructor can detach
 * without asking.
 */
#include "ek/scene/nodes/EkCustomObject.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/nodes/EkRoom.h"

EkCustomObject::EkCustomObject() : nextCustom(nullptr), prevCustom(nullptr), visible(true) {}

EkCustomObject::~EkCustomObject()
{
    DetachFromRoom();
}

void EkCustomObject::AddToRoom(EkRoom* r)
{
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
