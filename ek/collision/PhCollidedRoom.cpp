/*
 * Searches a query's chain of rooms from the element it is called on, and deletes the rest of the
 * chain with an element.
 */
#include "ek/collision/PhCollidedRoom.h"

#include "ek/scene/util/EkList.h"

PhCollidedRoom::~PhCollidedRoom()
{
    EkDeleteChain(next);
}

PhCollidedRoom* PhCollidedRoom::GetRoomFromList(EkRoom* r)
{
    for (PhCollidedRoom* e = this; e; e = e->next)
        if (e->room == r)
            return e;
    return nullptr;
}

PhCollidedRoom* PhCollidedRoom::GetUnprocessedRoom()
{
    for (PhCollidedRoom* e = this; e; e = e->next)
        if (!e->processed)
            return e;
    return nullptr;
}
