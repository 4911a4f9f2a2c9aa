/*
 * Moves a ground unit by forces on its box, rights it when it has tipped over, and drives its
 * engine sound and status line. Initialize must come first, since it gives the body its mass,
 * inertia and a usable box. RefreshPhysics then adds weight, probes for the floor and applies
 * either corner forces or, with no corner touching, damping on the touching faces. The probes
 * leave their answer in m_onGround, which Righting reads later from RefreshVehicle. Righting in
 * turn clears m_restTime, without which RefreshPhysics would go on skipping a unit at rest.
 */
#include "types/landforce/LandforceVehicle.h"

#include "types/landforce/LandforceAI.h"
#include "types/landforce/LandforceType.h"

#include "ek/collision/PhLine.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "platform/sys/Random.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/objects/VoObjects.h"

#include <cmath>
#include <cstdio>

namespace {

// A unit whose model gave no box (no mission world when it was made) still
// needs a body with an inertia that can be inverted.
constexpr float kFallbackHalfExtent = 0.5f;

} // namespace

LandforceVehicle::LandforceVehicle(LandforceType* type, NfUIDHeap* heap, NfMain* main)
    : VoVehicle(heap, main, type), m_type(type)
{
}

LandforceVehicle::~LandforceVehicle() { RemoveSound(kLandforceSoundEngine); }

VoAI* LandforceVehicle::CreateAI(VoVehicle* vehicle) { return new LandforceAI(m_main, vehicle); }

void LandforceVehicle::SetSkin(const char* name)
{
    if (m_skin)
        return;
    VoVehicle::SetSkin(name);
}

void LandforceVehicle::Initialize()
{
    VoVehicle::Initialize();
    m_body.orientation = EkQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    EkCoord3d h = m_boxExtents;
    // The negated test catches NaN as well as zero and negative extents. One bad axis replaces all
    // three, so the box becomes a cube.
    if (!(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f)) {
        h = EkCoord3d(kFallbackHalfExtent, kFallbackHalfExtent, kFallbackHalfExtent);
        m_boxExtents = h;
        m_size = h;
    }
    // inverseInertia first serves as the sum for the plain inertia: it is cleared, the block is
    // added, and only then is it inverted. Without the clearing, a second Initialize would build
    // on the old values.
    m_body.mass = 0.0;
    for (float& e : m_body.inverseInertia.e)
        e = 0.0f;
    m_body.AddMassiveBlock(EkCoord3d(2.5f * h.x, 2.5f * h.y, 2.5f * h.z), m_mass);
    m_body.inverseInertia.Invert();
    m_body.momentum = EkCoord3d();
    m_body.angularMomentum = EkCoord3d();
    m_body.ResetForceAndTorque();
    m_body.angularDamping = m_type ? m_type->GetAngularDamping() : LandforceType::kAngularDamping;
    m_body.CalcAuxiliary();
    m_onGround = false;
    m_actorExtent = 5.0f * std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
}

EkCoord3d LandforceVehicle::CornerOffset(Corner corner) const
{
    const EkCoord3d& h = m_boxExtents;
    const float x = corner == kFrontRight || corner == kRearRight ? h.x : -h.x;
    const float z = corner == kFrontRight || corner == kFrontLeft ? h.z : -h.z;
    const EkMatrixRot r = VoMatrixOf(m_body.orientation);
    // The box centre is added before the rotation because it is given in the unit's own axes. With
    // h.y = 0.5 a corner sits 0.49 below the centre, 0.01 above the bottom face, so a probe of
    // 0.02 reaches 0.01 below that face.
    const EkCoord3d q(x + m_boxCentre.x, kCornerHeight * h.y + m_boxCentre.y, z + m_boxCentre.z);
    return r.row0 * q.x + r.row1 * q.y + r.row2 * q.z;
}

LandforceVehicle::CornerForces LandforceVehicle::ForcesAt(Corner corner) const
{
    const EkMatrixRot R = VoMatrixOf(m_body.orientation);
    const EkCoord3d& X = R.row0;
    const EkCoord3d& Y = R.row1;
    const EkCoord3d& Z = R.row2;
    const EkCoord3d v = m_body.velocity;
    const float m = m_mass;
    const float forward = v.Dot(Z);
    // Steering grows with speed, so a standing unit cannot turn. A forward speed of 2 with m_bank
    // 0.5 gives s = 2 * 0.5 * 0.15 = 0.15. The absolute value keeps the push on the same side when
    // the unit reverses.
    const float s = std::fabs(forward) * m_bank * kSteerFactor;
    const EkCoord3d r = CornerOffset(corner);
    const EkCoord3d w = v + m_body.angularVelocity.Cross(r);
    const EkCoord3d p(w.Dot(X), w.Dot(Y), w.Dot(Z));
    CornerForces f;
    if (corner == kFrontRight || corner == kFrontLeft) {
        if (m_bank != 0.0f)
            f.push = X * (s * m);
        // With s = 0.15 the sideways factor is -2.45 and the vertical one -1.8, both before
        // kFriction and the mass; s = -0.15 gives -3.05 sideways.
        f.friction = (X * ((2.0f * s - 2.75f) * p.x) + Y * ((-std::fabs(2.0f * s) - 1.5f) * p.y) + Z * (-0.5f * p.z)) *
                     (kFriction * m);
    } else {
        const float t = m_throttle;
        const float power = m_type ? m_type->GetEnginePower() : LandforceType::kEnginePower;
        if (t != 0.0f)
            f.push = Z * (t * power * m * kDriveFactor);
        // The rear grips sideways far harder than the front, so the tail resists sliding while the
        // front is pushed round. Drag along the length falls with throttle: factor 1.5 at t = 0,
        // 0.5 at t = 1, 2.5 at t = -1.
        f.friction = (X * (-12.75f * p.x) + Y * (-1.5f * p.y) + Z * (-(1.5f - t) * p.z)) * (kFriction * m);
    }
    return f;
}

bool LandforceVehicle::ProbeHits(const EkCoord3d& from, const EkCoord3d& to) const
{
    EkRoom* room = m_node.GetRoom();
    if (!room)
        return false;
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = room;
    line.followPortals = true;
    line.testStatic = true;
    // Other objects are left out: each query stays within the rooms'
    // static trees.
    line.testDynamic = false;
    return line.GetBspCollision();
}

void LandforceVehicle::RefreshPhysics(float)
{
    // A unit that has rested long enough gets no weight and no probes, and m_onGround keeps its
    // last value.
    if (!IsActive() || m_restTime >= kRestMs)
        return;
    m_body.CalcAuxiliary();
    const EkCoord3d v = m_body.velocity;
    bool drive = true;
    // A wreck still gets weight and contact forces until it is slow enough to be deactivated, but
    // m_thrust no longer changes its throttle.
    if (m_destroyed) {
        if (v.LengthSq() < kWreckRestSpeedSq) {
            Deactivate();
            return;
        }
        drive = false;
    }
    if (drive) {
        // m_thrust is a change per call, not scaled by time: 0.25 takes the throttle from 0 to 1
        // in four calls, and 0 holds it where it is.
        m_throttle += m_thrust;
        if (m_throttle > 1.0f)
            m_throttle = 1.0f;
        else if (m_throttle < -1.0f)
            m_throttle = -1.0f;
    }
    EkCoord3d weight(0.0f, -kGravity * m_mass, 0.0f);
    m_body.ApplyForceOnly(weight, 0);
    Probes();
}

void LandforceVehicle::Probes()
{
    const EkMatrixRot R = VoMatrixOf(m_body.orientation);
    const EkCoord3d down = R.row1 * -kProbeLength;
    const EkCoord3d pos = m_body.pos;
    m_onGround = false;
    // One touching corner is enough: the loop stops there, and all four corners then get their
    // forces, even those in the air.
    for (Corner c : {kFrontRight, kFrontLeft, kRearRight, kRearLeft}) {
        const EkCoord3d r = CornerOffset(c);
        if (ProbeHits(pos + r, pos + r + down)) {
            m_onGround = true;
            break;
        }
    }
    if (!m_onGround) {
        FaceProbes();
        return;
    }
    // Every corner's velocity is the one at the start of the step: the
    // forces only accumulate until the framework integrates them.
    for (Corner c : {kFrontRight, kFrontLeft, kRearRight, kRearLeft}) {
        CornerForces f = ForcesAt(c);
        EkCoord3d r = CornerOffset(c);
        if (f.push.LengthSq() > 0.0f) {
            // The push gets its own copy of the offset, so r reaches the friction call below
            // unchanged.
            EkCoord3d at = r;
            m_body.ApplyForce(f.push, at, 0);
        }
        m_body.ApplyForce(f.friction, r, 0);
    }
}

void LandforceVehicle::FaceProbes()
{
    const EkMatrixRot R = VoMatrixOf(m_body.orientation);
    const EkCoord3d& h = m_boxExtents;
    // The bottom face is missing because the corner probes have already covered that side.
    const struct {
        EkCoord3d point;
        EkCoord3d out;
    } faces[kFaceCount] = {
        {EkCoord3d(0.0f, h.y, 0.0f), R.row1},  {EkCoord3d(-h.x, 0.0f, 0.0f), R.row0 * -1.0f},
        {EkCoord3d(h.x, 0.0f, 0.0f), R.row0},  {EkCoord3d(0.0f, 0.0f, h.z), R.row2},
        {EkCoord3d(0.0f, 0.0f, -h.z), R.row2 * -1.0f},
    };
    const EkCoord3d pos = m_body.pos;
    const float m = m_mass;
    for (const auto& face : faces) {
        const EkCoord3d q = face.point + m_boxCentre;
        EkCoord3d r = R.row0 * q.x + R.row1 * q.y + R.row2 * q.z;
        const EkCoord3d start = pos + r;
        const EkCoord3d end = start + face.out * kProbeLength;
        // The push-out leaves a resting face a hair inside the floor: the
        // probe starts as far inside the box as the corners' probes do, or
        // it would begin behind the floor and miss it.
        const EkCoord3d inside = face.out * (kProbeInset * std::sqrt(face.point.LengthSq()));
        if (!ProbeHits(start - inside, end))
            continue;
        // The unit rests on a face that points down.
        if (start.y - end.y > 0.0f)
            m_onGround = true;
        // Each touching face is damped against the velocity at its own centre, walls included,
        // though only a face pointing down sets m_onGround. No drive or steering acts in this
        // state.
        EkCoord3d damping = (m_body.velocity + m_body.angularVelocity.Cross(r)) * -m;
        m_body.ApplyForce(damping, r, 0);
    }
}

void LandforceVehicle::RefreshVehicle(float dt)
{
    EngineSound(dt);
    // The push goes on through the ticks after its step; the torque of a
    // tick acts in the framework's next integration.
    if (m_rightingPushLeft > 0.0f) {
        // This runs before the Righting call below, so a new push is applied just once in its
        // first tick, by Righting itself. The countdown comes before the torque, so the tick that
        // uses up the time no longer pushes.
        m_rightingPushLeft -= dt;
        // Once upright enough it stops, or it would tip over the other way.
        if (VoMatrixOf(m_body.orientation).row1.y >= kUprightEnough)
            m_rightingPushLeft = 0.0f;
        if (m_rightingPushLeft > 0.0f) {
            m_body.ApplyTorqueOnly(m_rightingTorque);
            m_restTime = 0;
        }
    }
    m_rightingTimer += dt;
    if (m_rightingTimer < kRightingInterval)
        return;
    if (!m_static)
        Righting();
    m_rightingTimer = 0.0f;
}

void LandforceVehicle::EngineSound(float dt)
{
    const EkCoord3d v = GetSpeed();
    // Throttle scales the whole sum, so a coasting unit is silent at any speed. Speed 1 at half
    // throttle gives (0.5 + 0.6) * 0.5 = 0.55, hence volume 0.44 and pitch 1.14.
    const float e = (std::sqrt(v.LengthSq()) * 0.5f + 0.6f) * std::fabs(m_throttle);
    if (!m_engineSoundOn && e >= kEngineQuiet) {
        PlaySoundA(kLandforceSoundEngine);
        m_engineSoundOn = true;
    } else if (m_engineSoundOn && e < kEngineQuiet) {
        StopSound(kLandforceSoundEngine);
        m_engineSoundOn = false;
    }
    if (m_engineSoundOn) {
        float volume = 0.8f * e;
        volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
        SetSoundParam(kLandforceSoundEngine, ACTORSAMPLE_PARAM_VOLUME, volume);
        SetSoundParam(kLandforceSoundEngine, ACTORSAMPLE_PARAM_PITCH, volume + 0.7f);
    }
    UpdateSounds(dt);
}

void LandforceVehicle::Righting()
{
    const EkMatrixRot R = VoMatrixOf(m_body.orientation);
    const EkCoord3d& X = R.row0;
    const EkCoord3d& Z = R.row2;
    // This is the cosine of the tilt: 1 upright, 0 on its side, -1 on its roof.
    const float u = R.row1.y;
    const float still = 0.01f * m_mass;
    const EkCoord3d& L = m_body.angularMomentum;
    const bool turning = !(std::fabs(L.x) < still && std::fabs(L.y) < still && std::fabs(L.z) < still);
    // Rolling back onto its tracks its centre hardly moves, yet it is not
    // at rest: resting now would freeze it tipped.
    if (m_onGround && turning && u < kSettled)
        m_restTime = 0;
    // A large change of attitude since the last check means a new situation, so the strength
    // starts over from its lowest value.
    if (std::fabs(m_lastUprightness - u) > 0.5f)
        m_rightingStrength = kRightingStart;
    if (u >= kUprightEnough) {
        if (m_onGround && m_rightingStrength > kRightingStart) {
            m_rightingStrength -= 2.0f;
            if (m_rightingStrength < kRightingStart)
                m_rightingStrength = kRightingStart;
        }
    } else {
        if (m_onGround && !turning) {
            // On its nose or tail it rolls over its side axis, otherwise
            // over its length, toward the side that lies lower.
            EkCoord3d axis = std::fabs(Z.y) > 0.9f ? X : Z;
            if (X.y > 0.0f)
                axis = axis * -1.0f;
            // The first push on a unit of mass 100 has torque 0.2 * 9 * 100 = 180; the strength is
            // raised only afterwards, for the next check.
            m_rightingTorque = axis * (0.2f * m_rightingStrength * m_mass);
            m_rightingPushLeft = kRightingPushSeconds;
            m_body.ApplyTorqueOnly(m_rightingTorque);
            m_restTime = 0;
        }
        // The strength rises at every tipped check, pushed or not: 9, 11, and so on to 49 and 51.
        // At 51 the limit is passed and the next value is drawn at random, which varies the pushes
        // on a unit that stays stuck.
        if (m_rightingStrength < kRightingMost)
            m_rightingStrength += 2.0f;
        else
            // The project's 15-bit source: the strength stays within 9..49.
            m_rightingStrength = kRightingStart + 40.0f * float(pl::Rand()) / float(pl::kRandMax);
    }
    m_lastUprightness = u;
}

void LandforceVehicle::FormatStatus(char* out, int size, float throttle, float health)
{
    // Rounding up shows a health of 0.2 as 1%, so 0% does not appear while some health is left.
    std::snprintf(out, size_t(size), "Throttle: %d%%  Health: %d%%", int(std::ceil(100.0f * throttle)),
                  int(std::ceil(health)));
}

void LandforceVehicle::PostRenderVehicle()
{
    if (!m_main || !m_camera || !IsOwnedHere())
        return;
    GtScreen* screen = m_main->GetScreen();
    GtFont* font = m_main->GetDebugFont();
    if (!screen || !font)
        return;
    char line[96];
    FormatStatus(line, int(sizeof line), m_throttle, m_health);
    font->SetScreen(screen);
    font->Print(0, 460, line);
}
