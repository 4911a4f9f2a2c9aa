#include "ek/collision/PhCollidedRoom.h"

PhCollidedRoom::~PhCollidedRoom()
{
    PhCollidedRoom* n = next;
    next = nullptr;
    while (n) {
        PhCollidedRoom* after = n->next;
        n->next = nullptr;
        delete n;
        n = after;
    }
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
