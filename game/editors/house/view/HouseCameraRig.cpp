/*
 * Holds the room camera's turn, tilt and zoom, which RoomOffset applies to a room's camera point,
 * and does stateless frame arithmetic for moving, turning and damping.
 */
#include "editors/house/view/HouseCameraRig.h"

#include <algorithm>
#include <cmath>

void HouseCameraRig::RotateStep(bool left)
{
    // Adding 7 steps back without going negative: left from step 0 gives 7.
    m_step = (m_step + (left ? kRotationSteps - 1 : 1)) % kRotationSteps;
}

void HouseCameraRig::Reset()
{
    m_step = 0;
    m_zoom = m_tilt = false;
}

// The cap at 1 keeps a slow frame from overshooting the goal.
float HouseCameraRig::MoveShare(float seconds) { return std::min(1.0f, 2.0f * seconds); }
float HouseCameraRig::TurnShare(float seconds) { return std::min(1.0f, 10.0f * seconds); }
float HouseCameraRig::Damping(float seconds) { return std::max(0.0f, 1.0f - seconds) * kDamping; }

EkCoord3d HouseCameraRig::RoomOffset(const EkCoord3d& aim, const EkCoord3d& camera) const
{
    EkCoord3d offset = camera - aim;
    if (m_tilt) {
        offset.x *= 0.5f;
        offset.z *= 0.5f;
        offset.y *= 1.5f;
    }
    if (m_step)
        offset.RotateByVector(EkCoord3d(0.0f, 1.0f, 0.0f), float(m_step) * kRotationStep);
    if (m_zoom)
        offset *= 0.5f;
    return offset;
}

void HouseCameraRig::Aim(Angles& a, const EkCoord3d& from, const EkCoord3d& target, float k2)
{
    const EkCoord3d d = target - from;
    float e = std::atan2(d.x, d.z) - a.yaw;
    // Takes the short way round: from yaw 3.0 to -3.0 the raw -6.0 becomes about 0.28.
    if (e > kPi)
        e -= 2.0f * kPi;
    else if (e < -kPi)
        e += 2.0f * kPi;
    a.pitch += (std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) - a.pitch) * k2;
    a.yaw += e * k2;
    if (a.yaw > kPi)
        a.yaw -= 2.0f * kPi;
    else if (a.yaw < -kPi)
        a.yaw += 2.0f * kPi;
    a.roll = kRollShare * e;
}
