/*
 * Swings a hatch flap about Z, a quarter turn below its starting angle when open, and carries six
 * extra integers between the level record and its fields. ApplyValues and Values share one layout:
 * open, locked, then the six. Animate keeps no current angle of its own but reads it back from the
 * null at each call.
 */
#include "editors/house/interactive/InteractiveHatch.h"

#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNull.h"

#include <algorithm>

namespace {
constexpr float kQuarterTurn = 1.57079633f;
} // namespace

InteractiveHatch::InteractiveHatch(EkNull* null, uint32_t id) : InteractiveObject(null, kType, id)
{
    if (!m_node)
        return;
    m_node->GetWorldRelation();
    EkAxisRot angles;
    angles.FromMatrixRot(m_node->world);
    m_closed = angles.z;
    m_open = angles.z - kQuarterTurn;
}

void InteractiveHatch::ApplyValues(const std::vector<int32_t>& v)
{
    // All 8 integers or none: a shorter record changes nothing.
    if (v.size() < 2 + size_t(kValues))
        return;
    InteractiveObject::ApplyValues(v);
    for (int i = 0; i < kValues; ++i)
        values[i] = v[2 + size_t(i)];
}

std::vector<int32_t> InteractiveHatch::Values() const
{
    std::vector<int32_t> v = InteractiveObject::Values();
    v.insert(v.end(), values, values + kValues);
    return v;
}

InteractiveObject::Config InteractiveHatch::OpenConfig(bool cheat0)
{
    m_dirty = true;
    if (cheat0)
        return Config::Hatch;
    open = !open;
    return Config::None;
}

void InteractiveHatch::Animate(float seconds)
{
    if (!m_node)
        return;
    const float a = std::min(seconds, 1.0f);
    m_node->GetWorldRelation();
    EkAxisRot angles;
    angles.FromMatrixRot(m_node->world);
    // With a closed angle of 0, opening aims at -1.5708, and a 0.5 s step from closed sets
    // -0.7854.
    angles.z += ((open ? m_open : m_closed) - angles.z) * a;
    EkMatrixRot pose;
    if (angles.z != 0.0f)
        pose.RotateByZAxis(angles.z);
    if (angles.x != 0.0f)
        pose.RotateByXAxis(angles.x);
    if (angles.y != 0.0f)
        pose.RotateByYAxis(angles.y);
    m_node->rotationMode = EkSrtNode::ROT_MATRIX;
    m_node->localRot = pose;
    m_node->NotifyChange();
}
