#pragma once
#include "ek/scene/EkCoord3d.h"
#include "ek/scene/EkQuaternion.h"

#include <cmath>
#include <cstdint>

// What the state records of moving objects carry of a rigid body: position,
// orientation, both momenta and the id of the room it is in.
struct VoBodyState {
    EkCoord3d pos;
    EkQuaternion orientation{1.0f, 0.0f, 0.0f, 0.0f};
    EkCoord3d momentum;
    EkCoord3d angularMomentum;
    int32_t roomId = 0;

    // Records come from peers: a NaN or infinity would spread through the
    // integration and every comparison against it.
    bool IsFinite() const
    {
        const float v[] = {pos.x, pos.y, pos.z, orientation.w, orientation.x, orientation.y, orientation.z,
                           momentum.x, momentum.y, momentum.z, angularMomentum.x, angularMomentum.y,
                           angularMomentum.z};
        for (float f : v)
            if (!std::isfinite(f))
                return false;
        return true;
    }
};
