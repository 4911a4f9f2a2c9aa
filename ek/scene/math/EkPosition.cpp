#include "ek/scene/math/EkPosition.h"

#include "ek/collision/EkBspTree.h"
#include "ek/scene/nodes/EkRoom.h"

bool EkPosition::SetPosAndTracePortals(const EkCoord3d& to, float f)
{
    if (!room) {
        *this = to;
        return false;
    }
    // Nearly every step of a moving point lies clear of the room's portals:
    // the box test is made here, where the coordinates already are, and the
    // room's trace is called only for the steps that may cross.
    if (!EkBspTree::ChainMayMeetSegment(room->portalBsp, *this, to)) {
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
