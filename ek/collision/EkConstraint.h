#pragma once
#include "ek/collision/EkConstraintPlane.h"
#include "ek/scene/math/EkCoord3d.h"

// Blocking planes that a movement is clipped against: along one plane it
// slides in the plane, between two along their crease, in a corner it stops.
class EkConstraint {
public:
    EkConstraintPlane* planes;

    EkConstraint();
    ~EkConstraint();
    EkConstraint(const EkConstraint&) = delete;
    EkConstraint& operator=(const EkConstraint&) = delete;

    void ClearPlanes();
    // n of unit length; ignored when a held plane is within about 2.6 degrees.
    void AddPlane(const EkCoord3d& n);
    // The part of m that the planes allow.
    EkCoord3d AttemptMove(EkCoord3d m);
};
