/*
 * Blends positions linearly and rotations through the quaternion's Mix, then renormalizes.
 */
#include "ek/scene/anim/EkAnimFrame.h"

void EkAnimFrame::Mix(const EkAnimFrame& other, float b)
{
    pos = pos * (1.0f - b) + other.pos * b;
    quat = quat.Mix(other.quat, b);
    quat.Normalize();
}
