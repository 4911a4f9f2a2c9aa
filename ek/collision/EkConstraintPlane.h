#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkConstraint;

// One blocking plane of an EkConstraint, by its unit normal pointing away
// from the obstacle.
class EkConstraintPlane {
public:
    EkCoord3d normal;
    EkConstraint* constraint;
    EkConstraintPlane* next;
    EkConstraintPlane* prev;
    EkConstraintPlane* nextActive;

    // Linked at the head of c's list.
    explicit EkConstraintPlane(EkConstraint* c);
    ~EkConstraintPlane();
    EkConstraintPlane(const EkConstraintPlane&) = delete;
    EkConstraintPlane& operator=(const EkConstraintPlane&) = delete;

    // True when m, slid along other's plane, still runs into this one.
    bool Overrides(const EkConstraintPlane* other, const EkCoord3d& m) const;
};
