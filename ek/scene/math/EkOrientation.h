/*
 * Joins a point, its room and a rotation in one object. Assigning a frame, a coordinate, a
 * position or a room replaces that part and leaves the rest.
 */
#pragma once
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/math/EkPosition.h"

// A placed, oriented frame: point, room and rotation.
class EkOrientation : public EkPosition, public EkMatrixRot {
public:
    EkOrientation() = default;

    EkOrientation& operator=(const EkOrientation& o) = default;
    EkOrientation& operator=(const EkMatrixRot& m)
    {
        static_cast<EkMatrixRot&>(*this) = m;
        return *this;
    }
    EkOrientation& operator=(const EkCoord3d& p)
    {
        EkPosition::operator=(p);
        return *this;
    }
    EkOrientation& operator=(const EkPosition& p)
    {
        static_cast<EkPosition&>(*this) = p;
        return *this;
    }
    EkOrientation& operator=(EkRoom* r)
    {
        // No portals are traced, so the caller must keep point and room consistent.
        room = r;
        return *this;
    }
};
