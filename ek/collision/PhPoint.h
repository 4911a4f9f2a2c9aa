#pragma once
#include "ek/scene/math/EkCoord3d.h"

// A corner shared by the triangles of a physics mesh, in mesh space.
class PhPoint {
public:
    EkCoord3d pos;
    PhPoint* next;

    PhPoint();
    // Deletes the rest of the list.
    virtual ~PhPoint();
    PhPoint(const PhPoint&) = delete;
    PhPoint& operator=(const PhPoint&) = delete;
};
