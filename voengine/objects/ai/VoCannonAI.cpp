/*
 * Turns a target point into pitch, turn and trigger demands for one cannon. SetTargetPos stores
 * the offset, distance and directions, and Refresh compares them with the barrel. Refresh reads
 * only these stored values, so SetTargetPos must run again whenever the target or the cannon
 * moves.
 */
#include "voengine/objects/ai/VoCannonAI.h"

#include "platform/sys/Random.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <cmath>

namespace {

EkCoord3d Unit(const EkCoord3d& v)
{
    // A zero vector stays zero instead of dividing by zero, so a target straight above or below
    // gives no turn demand.
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.0f ? EkCoord3d(v.x / len, v.y / len, v.z / len) : EkCoord3d(0.0f, 0.0f, 0.0f);
}

float Dot(const EkCoord3d& a, const EkCoord3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

VoCannonAI::VoCannonAI(NfMain* main, VoCannon* cannon) : m_cannon(cannon), m_main(main)
{
    m_controls.SetRange(AICONTROL_PITCH, -3.0f, 3.0f);
    m_controls.SetRange(AICONTROL_BANK, -3.0f, 3.0f);
    m_controls.SetRange(AICONTROL_PRIMARY, 0.0f, 1.0f);
    m_controls.SetValue(AICONTROL_PITCH, 0.0f);
    m_controls.SetValue(AICONTROL_BANK, 0.0f);
    m_controls.SetValue(AICONTROL_PRIMARY, -100.0f);
}

void VoCannonAI::SetTargetPos(const EkCoord3d& p)
{
    m_targetPos = p;
    m_outOfRange = false;
    if (!m_cannon)
        return;
    m_targetOffset = p - m_cannon->GetPos();
    m_distanceSq = Dot(m_targetOffset, m_targetOffset);
    m_targetDir = Unit(m_targetOffset);
    m_targetDirH = Unit(EkCoord3d(m_targetOffset.x, 0.0f, m_targetOffset.z));
}

void VoCannonAI::SetFireInterval(float seconds)
{
    m_fireInterval = seconds;
    // With an interval of 2 and a draw at half of kRandMax, the first shot waits 1 second; later
    // ones wait the full 2.
    m_fireTimer = float(pl::Rand()) / float(pl::kRandMax) * seconds;
}

void VoCannonAI::Refresh(float dt)
{
    if (!m_cannon)
        return;
    // Must come before the resets below, which would otherwise wipe the last step's decision
    // before the cannon got it.
    UpdateControls();
    m_controls.SetValue(AICONTROL_PRIMARY, -100.0f);
    m_controls.SetValue(AICONTROL_PITCH, 0.0f);
    m_controls.SetValue(AICONTROL_BANK, 0.0f);
    if (m_targetPos.x == 0.0f && m_targetPos.y == 0.0f && m_targetPos.z == 0.0f)
        return;
    if (m_fireTimer > 0.0f)
        m_fireTimer -= dt;
    m_rotation = m_cannon->GetMatrix();
    const EkCoord3d barrel(-m_rotation.row2.x, -m_rotation.row2.y, -m_rotation.row2.z);
    m_sideH = Unit(EkCoord3d(-m_rotation.row0.x, 0.0f, -m_rotation.row0.z));
    // A target direction 0.02 higher than the barrel gives -0.02 * 0.5 * 140 = -1.4.
    m_controls.SetValue(AICONTROL_PITCH, (barrel.y - m_targetDir.y) * 0.5f * kSteerGain);
    m_controls.SetValue(AICONTROL_BANK, Dot(m_targetDirH, m_sideH) * kSteerGain);
    m_outOfRange = m_distanceSq > m_fireRange * m_fireRange;
    // Both vectors have unit length, so the dot product is the cosine of the aiming error; 0.98
    // allows about 11 degrees.
    if (m_fireTimer <= 0.0f && !m_outOfRange && Dot(m_targetDir, barrel) > m_fireThreshold) {
        m_fireTimer = m_fireInterval;
        m_controls.SetValue(AICONTROL_PRIMARY, 100.0f);
    }
}

void VoCannonAI::UpdateControls()
{
    if (!m_cannon)
        return;
    if (m_controls.HasChanged(AICONTROL_PITCH))
        m_cannon->SetPitch(m_controls.GetRelative(AICONTROL_PITCH));
    if (m_controls.HasChanged(AICONTROL_BANK))
        m_cannon->SetTurn(m_controls.GetRelative(AICONTROL_BANK));
    if (m_controls.HasChanged(AICONTROL_PRIMARY))
        m_cannon->Fire(m_controls.GetRelative(AICONTROL_PRIMARY) != 0.0f);
}
