#include "voengine/mission/NfNull.h"

#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/math/EkPosition.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kArrival = 1e-5f;
} // namespace

NfNull::NfNull(NfMissionList** list, EkNull* null) : NfMissionList(list), m_null(null)
{
    if (!m_null)
        return;
    m_name = m_null->name.GetName();
    TakePlacement(m_home);
}

NfNull::~NfNull() = default;

void NfNull::TakePlacement(EkOrientation& out) const
{
    m_null->GetWorldRelation();
    out = static_cast<const EkMatrixRot&>(m_null->world);
    out = m_null->world.pos;
    out = m_null->GetRoom();
}

EkCoord3d NfNull::WorldPosition() const
{
    m_null->GetWorldRelation();
    return m_null->world.pos;
}

void NfNull::StopMoving()
{
    m_moveSpeed = 0.0f;
    m_moveVelocity = EkCoord3d();
}

void NfNull::StopSpinning()
{
    m_rotSpeed = 0.0f;
    m_rotAngle = 0.0f;
}

void NfNull::MoveTo(const EkCoord3d& target, float speed)
{
    m_moveTarget = target;
    EkCoord3d way = target - WorldPosition();
    if (way.LengthSq() == 0.0f || !std::isfinite(speed) || speed == 0.0f) {
        // Nothing to cover (or no speed to cover it with): arrived.
        StopMoving();
        return;
    }
    m_moveVelocity = way.Normalize() * speed;
    m_moveSpeed = speed;
}

void NfNull::ApplyMovement(EkCoord3d offset, float speed)
{
    if (!m_null)
        return;
    MoveTo(WorldPosition() + offset, speed);
}

void NfNull::ApplyRotation(EkCoord3d axis, float speed)
{
    if (!m_null)
        return;
    m_rotAxis = axis;
    m_rotAngle = 0.0f;
    // There is no turning about an axis of no length.
    m_rotSpeed = axis.LengthSq() > 0.0f && std::isfinite(speed) ? speed : 0.0f;
}

void NfNull::Restore(float speed)
{
    if (!m_null)
        return;
    if (speed == 0.0f) {
        SetRoom(m_home.room);
        SetWorldPosition(m_home);
        SetWorldRotation(m_home);
        m_null->NotifyChange();
        StopMoving();
        StopSpinning();
        return;
    }
    MoveTo(m_home, speed);
}

void NfNull::Cut()
{
    if (!m_null)
        return;
    TakePlacement(m_home);
    StopMoving();
    StopSpinning();
}

void NfNull::SetWorldPosition(const EkCoord3d& p)
{
    if (m_null->parent) {
        m_null->parent->GetWorldRelation();
        m_null->localPos = p.InverseTransform(m_null->parent->world);
    } else {
        m_null->localPos = p;
    }
}

void NfNull::SetWorldRotation(const EkMatrixRot& m)
{
    EkMatrixRot local = m;
    if (m_null->parent) {
        m_null->parent->GetWorldRelation();
        local.ConvertToBase(m_null->parent->world);
    }
    m_null->rotationMode = EkSrtNode::ROT_MATRIX;
    m_null->localRot = local;
}

void NfNull::SetRoom(EkRoom* room)
{
    // Only a null placed straight in a room is listed by one; a child
    // follows its parent.
    if (room && !m_null->parent && room != m_null->GetRoom())
        m_null->AttachToRoom(room);
}

void NfNull::Refresh(int64_t dt)
{
    if (!m_null || dt <= 0)
        return;
    const float s = float(dt) * 0.001f;
    if (m_moveSpeed != 0.0f) {
        const EkCoord3d step = m_moveVelocity * s;
        EkPosition at;
        at = WorldPosition();
        at.room = m_null->GetRoom();
        // A step that reaches the target (to within the rounding of the
        // distance) arrives on it exactly.
        if (step.LengthSq() * (1.0f + kArrival) >= (m_moveTarget - at).LengthSq()) {
            at.SetPosAndTracePortals(m_moveTarget, 0.0f);
            StopMoving();
        } else {
            at.SetPosAndTracePortals(at + step, 0.0f);
        }
        SetRoom(at.room);
        SetWorldPosition(at);
    }
    // Whole turns are dropped, so a long spin keeps its precision.
    m_rotAngle = std::fmod(m_rotAngle + s * m_rotSpeed, kTwoPi);
    if (m_rotAngle != 0.0f || m_rotSpeed != 0.0f) {
        EkMatrixRot m = m_home;
        // The X and Z turns are the general turn about those axes, done
        // cheaper. The engine's Y turn goes the other way round, so Y takes
        // the general turn: a spin about (0, 1, 0) turns the same way as one
        // about an axis a hair off it.
        const EkCoord3d& a = m_rotAxis;
        if (a.x == 1.0f && a.y == 0.0f && a.z == 0.0f)
            m.RotateByXAxis(m_rotAngle);
        else if (a.x == 0.0f && a.y == 0.0f && a.z == 1.0f)
            m.RotateByZAxis(m_rotAngle);
        else
            m.RotateByVector(a, m_rotAngle);
        SetWorldRotation(m);
    }
    m_null->NotifyChange();
}
