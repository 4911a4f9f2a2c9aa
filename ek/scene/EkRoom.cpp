/*
 * Enters a room in its world's list with a fresh id, and on destruction takes it out again and
 * deletes its nodes. A room made without a world stays unlisted with id 0.
 */
#include "ek/scene/EkRoom.h"

#include "ek/scene/EkList.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkWorld.h"

EkRoom::EkRoom() : passNext(nullptr), roomId(0)
{
    ResetMembers();
}

EkRoom::EkRoom(EkWorld* w) : EkRoom()
{
    world = w;
    if (!w)
        return;
    // Goes to the front, so the world's list runs from the newest room to the oldest.
    EkListPushFront(w->rooms, this, &EkRoom::nextRoom, &EkRoom::prevRoom);
    roomId = w->nextRoomId++;
}

EkRoom::~EkRoom()
{
    // The world clears `world` of its own room before it gets here.
    if (world) {
        EkListRemove(world->rooms, this, &EkRoom::nextRoom, &EkRoom::prevRoom);
        world = nullptr;
    }
    name.Free();
    // Needed here because the container's own destructor deletes nothing.
    DeleteNodes();
}

void EkRoom::ResetMembers()
{
    // Pointers are only overwritten, so whatever they held must be released beforehand.
    world = nullptr;
    lights = nullptr;
    fogs = nullptr;
    projectors = nullptr;
    nextRoom = nullptr;
    prevRoom = nullptr;
    staticBsp = nullptr;
    portalBsp = nullptr;
    dark = false;
    fogOn = false;
    fogColor = EkColorFlt(0.0f, 0.0f, 0.0f);
    fogStart = 1.0f;
    fogEnd = 200.0f;
}

void EkRoom::GetFog(bool& on, float& start, float& end, EkColorFlt& colour) const
{
    on = fogOn;
    start = fogStart;
    end = fogEnd;
    colour = fogColor;
}

void EkRoom::SetFog(bool on, float start, float end, const EkColorFlt& colour)
{
    fogOn = on;
    fogStart = start;
    fogEnd = end;
    fogColor = colour;
}

EkNull* EkRoom::GetNextNull(EkNull* prev)
{
    // Null starts the walk at the first null of the room.
    return prev ? prev->nextInRoom : nulls;
}
