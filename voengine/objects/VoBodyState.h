#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkQuaternion.h"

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

    // The largest coordinate or momentum a record may carry: far beyond
    // any house, small enough that integrating it stays finite.
    static constexpr float kLimit = 1.0e6f;

    // Records come from peers: a NaN, an infinity or a value that overflows
    // in the next step would spread through the integration and every
    // comparison against it.
    bool IsSane() const
    {
        const float v[] = {pos.x, pos.y, pos.z, orientation.w, orientation.x, orientation.y, orientation.z,
                           momentum.x, momentum.y, momentum.z, angularMomentum.x, angularMomentum.y,
                           angularMomentum.z};
        for (float f : v)
            if (!std::isfinite(f) || std::fabs(f) > kLimit)
                return false;
        return true;
    }
};
