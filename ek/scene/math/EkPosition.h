#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkRoom;

// A point and the room it lies in.
class EkPosition : public EkCoord3d {
public:
    EkRoom* room = nullptr;

    EkPosition() = default;

    EkPosition& operator=(const EkCoord3d& p)
    {
        x = p.x;
        y = p.y;
        z = p.z;
        return *this;
    }

    // Moves the point to `to`; with a room, follows the segment through the
    // portals it crosses and takes the room reached. True when the room
    // changed. f is not used.
    bool SetPosAndTracePortals(const EkCoord3d& to, float f);
};
