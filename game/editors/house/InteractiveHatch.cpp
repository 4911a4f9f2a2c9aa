/*
 * Turns a hatch's flap by easing its Z angle between two angles taken at construction, and keeps
 * the flags and further integers its chunk carries. A click either flips open or asks for the
 * settings window; Animate then follows open. ReadChunk and WriteValues use the same order, so
 * they must change together.
 */
#include "editors/house/InteractiveHatch.h"

#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/files/VoChunk.h"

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

void InteractiveHatch::ReadChunk(VoChunk& chunk)
{
    open = chunk.ReadInt();
    locked = chunk.ReadInt();
    for (int32_t& v : values)
        v = chunk.ReadInt();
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
    // The step covers this share of the remaining angle: 0.1 s closes a tenth of the gap, and the
    // cap keeps a long frame from overshooting.
    const float a = std::min(seconds, 1.0f);
    m_node->GetWorldRelation();
    EkAxisRot angles;
    angles.FromMatrixRot(m_node->world);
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

void InteractiveHatch::WriteValues(VoChunk& chunk) const
{
    InteractiveObject::WriteValues(chunk);
    for (int32_t v : values)
        chunk.AddInt(v);
}

int32_t InteractiveHatch::Checksum() const
{
    static constexpr uint32_t kWeights[kValues] = {13, 17, 19, 23, 29, 31};
    // Adding 1 lets a zero still count: with flags and values all 0, the sum is the name sum plus
    // 37 + 41 + 132 = 210.
    uint32_t s = uint32_t(NameSum()) + 37u * uint32_t(open + 1) + 41u * uint32_t(locked + 1);
    for (int i = 0; i < kValues; ++i)
        s += kWeights[i] * uint32_t(values[i] + 1);
    return int32_t(s * 1000u);
}
