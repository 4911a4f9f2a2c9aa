#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkQuaternion.h"

// One keyframe: a rotation and a position in the node's parent frame.
struct EkAnimFrame {
    EkQuaternion quat;
    EkCoord3d pos;

    // This frame blended towards other by b (0 keeps this frame).
    void Mix(const EkAnimFrame& other, float b);
};
