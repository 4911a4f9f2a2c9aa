/*
 * Derives pitch and yaw from a forward axis, and roll by comparing a frame with one rebuilt
 * without roll.
 */
#include "ek/scene/math/EkAxisRot.h"

#include "ek/scene/math/EkMatrixRot.h"

#include <cmath>

void EkAxisRot::Set(float ax, float ay, float az)
{
    x = ax;
    y = ay;
    z = az;
}

void EkAxisRot::FromDirection(const EkCoord3d& d)
{
    x = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    y = std::atan2(d.x, d.z);
    z = 0.0f;
}

void EkAxisRot::FromMatrixRot(const EkMatrixRot& m)
{
    if (order != 0)
        return;
    FromDirection(m.row2);
    EkAxisRot pitchYaw;
    pitchYaw.Set(x, y, 0.0f);
    EkMatrixRot f;
    f.FromAxisRot(pitchYaw);
    // Here m.row0 = cos z * f.row0 - sin z * f.row1, hence the minus.
    z = -std::atan2(m.row0.Dot(f.row1), m.row0.Dot(f.row0));
}
