/*
 * Swings a door between a closed angle, taken from its null, and an open angle read from the
 * null's placement text. Loaded values only change fields; Animate eases the current angle towards
 * the one that open selects and writes the pose to the null.
 */
#include "editors/house/interactive/InteractiveDoor.h"

#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNull.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr float kRadians = 3.14159265358979f / 180.0f;
} // namespace

float InteractiveDoor::OpeningDegrees(const char* data, int size)
{
    const int at = VoPlacementRecord::kTextOffset;
    // strtod reads on until the text ends, so a zero byte must lie inside the data; without one
    // the angle is 0.
    if (!data || size <= at || !std::memchr(data + at, 0, size_t(size - at)))
        return 0.0f;
    const double d = std::strtod(data + at, nullptr);
    return std::isfinite(d) && std::fabs(d) <= kMaxDegrees ? float(d) : 0.0f;
}

InteractiveDoor::InteractiveDoor(EkNull* null, uint32_t id) : InteractiveObject(null, kType, id)
{
    if (!m_node)
        return;
    m_node->GetWorldRelation();
    m_rest = m_node->world;
    EkAxisRot angles;
    angles.FromMatrixRot(m_rest);
    m_closed = m_current = angles.y;
    // The opening counts from the closed pose, whatever way the null faces.
    m_open = m_closed - OpeningDegrees(m_node->userData, m_node->userDataSize) * kRadians;
}

void InteractiveDoor::ApplyValues(const std::vector<int32_t>& values)
{
    // A record with fewer than 8 integers is ignored whole, leaving flags and locks as they were.
    if (values.size() < 2 + size_t(kLocks))
        return;
    InteractiveObject::ApplyValues(values);
    for (int i = 0; i < kLocks; ++i)
        locks[i] = values[2 + size_t(i)];
}

std::vector<int32_t> InteractiveDoor::Values() const
{
    std::vector<int32_t> v = InteractiveObject::Values();
    v.insert(v.end(), locks, locks + kLocks);
    return v;
}

InteractiveObject::Config InteractiveDoor::OpenConfig(bool)
{
    m_dirty = true;
    return Config::Door;
}

void InteractiveDoor::Animate(float seconds)
{
    const float a = std::min(seconds, 1.0f);
    m_current += ((open ? m_open : m_closed) - m_current) * a;
    if (!m_node)
        return;
    EkCoord3d up = m_rest.row1;
    up.Normalize();
    // Starting from the rest pose each time keeps rounding errors from piling up over the frames.
    EkMatrixRot pose = m_rest;
    // A text of 90 puts m_open 1.5708 below m_closed; the negated difference turns the fully open
    // door by +1.5708.
    pose.RotateByVector(up, -(m_current - m_closed));
    m_node->rotationMode = EkSrtNode::ROT_MATRIX;
    m_node->localRot = pose;
    m_node->NotifyChange();
}
