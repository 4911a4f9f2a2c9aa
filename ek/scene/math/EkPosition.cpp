#include "ek/scene/math/EkPosition.h"

#include "ek/scene/nodes/EkRoom.h"

bool EkPosition::SetPosAndTracePortals(const EkCoord3d& to, float f)
{
    if (!room) {
        *this = to;
        return false;
    }
    EkRoom* reached = room->TracePortals(*this, to, f);
    *this = to;
    if (!reached)
        return false;
    room = reached;
    return true;
}
