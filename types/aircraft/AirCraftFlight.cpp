// The flight model: per refresh it adds forces and torques to the rigid
// body (they act at the next step), scales the momenta directly and keeps a
// few state values. Most terms are per call, not per second, so the
// handling belongs to the vehicles' fixed 12 ms refresh.
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/collision/PhLine.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cmath>

namespace {

// A probe that runs every call while anything is touched, else once in
// kProbeSpacing + 1 calls.
constexpr int kProbeSpacing = 50;

struct Frame {
    EkCoord3d X, Y, Z;
    EkCoord3d W(float a, float b, float c) const { return X * a + Y * b + Z * c; }
};

Frame FrameOf(const EkQuaternion& q)
{
    Frame f;
    f.X = EkCoord3d(1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.z * q.w), 2 * (q.x * q.z - q.y * q.w));
    f.Y = EkCoord3d(2 * (q.x * q.y - q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.x * q.w));
    f.Z = EkCoord3d(2 * (q.x * q.z + q.y * q.w), 2 * (q.y * q.z - q.x * q.w), 1 - 2 * (q.x * q.x + q.y * q.y));
    return f;
}

void Force(EkRigidBody& body, EkCoord3d f, EkCoord3d r) { body.ApplyForce(f, r, 0); }

// The first hit of the segment that is not water: its fraction along the
// segment and the reported normal.
bool Probe(EkRoom* room, const EkCoord3d& from, const EkCoord3d& to, float* fraction, EkCoord3d* normal)
{
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = room;
    line.testDynamic = true;
    if (!room || !line.GetBspCollision() || !line.polygon)
        return false;
    const int kind = VoSurfaceOf(line.polygon);
    if (kind == kSurfaceNone || kind == kSurfaceWater)
        return false;
    *fraction = line.t;
    if (normal)
        *normal = line.normal;
    return true;
}

} // namespace

void AirCraftVehicle::RefreshPhysics(float dt)
{
    if (m_restTime >= kRestMs)
        return;
    EkRigidBody& body = m_body;
    const Frame fr = FrameOf(body.orientation);
    const EkCoord3d v = body.velocity;
    const float s0 = v.Dot(fr.Z);
    const float m = m_mass;
    const float turn = m_type->GetTurnFactor();
    const bool alive = m_health > 0.0f;
    float weight = -0.54555553f * m;

    // Engine.
    if (alive) {
        m_throttle += m_thrust;
        if (m_throttle < 0.0f)
            m_throttle = 0.0f;
        if (m_throttle > 1.0f)
            m_throttle = 1.0f;
    } else {
        weight = 8.0f * weight;
        if (m_pitch == 0.0f) {
            // A falling spin.
            Force(body, fr.Y * (-0.01f * m), fr.W(2, 0, 0));
            Force(body, fr.Y * (0.01f * m), fr.W(-4, 0, 0));
        }
    }
    if (m_starting)
        m_engine += (m_throttle - m_engine) * 0.0004f;
    else
        m_engine += (m_throttle - m_engine) * (m_engine + 0.3f) * 0.02f;

    const float s = s0 >= 0.0f ? s0 : 0.0f;
    const float k = (0.5f * s + 1.0f) * turn;
    float r = (2.0f - s) * 0.01f;
    if (r < 0.0f)
        r = 0.0f;

    // Gravity acts a little ahead of and above the centre at low speed: the
    // nose drops.
    Force(body, EkCoord3d(0.0f, weight, 0.0f), fr.W(0, 0.1f * r, r));

    // Lift.
    float lift = 0.7f * m * s;
    if (lift > 0.2f * m)
        lift = 0.2f * m;
    if (lift > 0.05f * m)
        Force(body, fr.Y * lift, fr.W(0, 0, r));

    // Thrust.
    const float thrust = alive ? 2.0f * m * m_type->GetThrustFactor() * m_thrustMultiplier * m_engine
                               : 0.5f * m * m_type->GetThrustFactor();
    Force(body, fr.Z * thrust, EkCoord3d());

    if (alive)
        Propellers(dt);

    if (m_pitch != 0.0f) {
        const float R = m_pitch * m * k * (alive ? 0.008f : 0.0008f);
        body.ApplyTorqueOnly(fr.W(0, 0, -1).Cross(fr.Y * R));
    }

    const float bankSine = fr.X.y;
    if (!m_onGround) {
        if (m_bank != 0.0f)
            body.ApplyTorqueOnly(fr.W(-1, 0, 0).Cross(fr.Y * (k * m * m_bank * 0.014f)));
        m_bankSine += (bankSine - m_bankSine) * 0.05f;
        // Roll stability.
        body.ApplyTorqueOnly(fr.W(-1, 0, 0).Cross(fr.Y * (bankSine * m * k * 0.024f)));
        // A banked aircraft pulls its nose round...
        body.ApplyTorqueOnly(fr.W(0, 0, 1).Cross(fr.Y * std::fabs(bankSine * m * k * 0.014f)));
        // ...and the side force at the tail turns it.
        Force(body, fr.X * (bankSine * m * k * 0.03f), fr.W(0, 0, -0.75f));
    } else if (m_bank != 0.0f) {
        // Steering on the ground.
        Force(body, fr.X * (-0.02f * m * m_bank), fr.W(0, 0, -0.75f));
    }

    float contact = 0.0f;
    ContactProbes(fr.X, fr.Y, fr.Z, contact);

    // Too high and water.
    if (m_tooHigh)
        m_tooHighTime += dt;
    else if (m_tooHighTime > 0.0f)
        m_tooHighTime -= 2.0f * dt;
    if (m_inWater)
        m_waterTime += dt;
    else
        m_waterTime = 0.0f;
    if (m_tooHighTime > 0.0f) {
        m_follow[1] = 0.0f;
        Force(body, EkCoord3d(0.0f, -m * m_tooHighTime, 0.0f), fr.W(0, 0.1f, 0.1f));
        body.momentum.x = 0.0f;
        body.momentum.z = 0.0f;
    } else {
        m_tooHighTime = 0.0f;
    }
    if (m_waterTime > 0.0f) {
        m_follow[1] = 0.0f;
        contact = 0.1f;
        Force(body, EkCoord3d(0.0f, m * m_waterTime, 0.0f), fr.W(0, 0.1f, 0.1f));
    } else {
        m_waterTime = 0.0f;
    }

    EnableBsp();

    // Drag, in body axes.
    const EkCoord3d P = body.momentum;
    float px = P.Dot(fr.X), py = P.Dot(fr.Y), pz = P.Dot(fr.Z);
    float side, forward;
    if (contact != 0.0f) {
        side = 0.93f - 0.2f * contact + 0.01f * turn;
        forward = 0.994f - 0.007f * contact;
    } else {
        side = 0.93f + 0.01f * turn;
        forward = 0.994f;
    }
    px *= side;
    py *= side;
    pz *= forward;
    body.momentum = fr.X * px + fr.Y * py + fr.Z * pz;
    body.angularMomentum = body.angularMomentum * 0.91f;
}

void AirCraftVehicle::ContactProbes(const EkCoord3d& X, const EkCoord3d& Y, const EkCoord3d& Z, float& c)
{
    if (m_probeCounter < kProbeSpacing) {
        ++m_probeCounter;
        return;
    }
    m_probeCounter -= kProbeSpacing;
    DisableBsp();
    m_onGround = false;
    const Frame fr{X, Y, Z};
    EkRigidBody& body = m_body;
    const EkCoord3d p = body.pos;
    EkRoom* room = m_node.GetRoom();
    const float m = m_mass;
    float f = 0.0f;
    EkCoord3d n;

    // Centre: a push straight up, no torque.
    if (Probe(room, p, p + fr.W(0, -0.12f, 0), &f, nullptr)) {
        const float push = (1.0f - f) * m;
        if (push > 0.0f) {
            EkCoord3d up = Y * push;
            body.ApplyForceOnly(up, 0);
            m_probeCounter = kProbeSpacing;
        }
        m_onGround = true;
        c = (1.0f - f) * 0.5f;
    }
    // The wheels.
    for (float side : {0.2f, -0.2f}) {
        const EkCoord3d at = fr.W(side, 0, 0.2f);
        if (Probe(room, p + at, p + at + fr.W(0, -0.12f, 0), &f, nullptr)) {
            const float push = (1.0f - f) * m;
            if (push > 0.0f) {
                Force(body, Y * push, at);
                m_probeCounter = kProbeSpacing;
            }
            m_onGround = true;
            c = (1.0f - f + c) * 0.5f;
        }
    }
    // The tail: force and lever change places here, as the handling was
    // tuned with; the torque is that of an upward push at the tail, the
    // linear force only the offset itself.
    {
        const EkCoord3d at = fr.W(0, 0, -0.2f);
        if (Probe(room, p + at, p + at + fr.W(0, -0.12f, 0), &f, nullptr)) {
            const float push = (1.0f - f) * m;
            if (push > 0.0f) {
                Force(body, at, Y * -push);
                m_probeCounter = kProbeSpacing;
            }
            m_onGround = true;
            c = (1.0f - f + c) * 0.5f;
        }
    }
    bool noWall = true;
    auto lowerCamera = [this, &Y](float fraction) {
        const float k = (1.0f - std::fabs(Y.y)) * fraction;
        for (float& axis : m_follow)
            axis *= k;
    };
    // Right wing tip (force and lever swapped as at the tail).
    if (Probe(room, p, p + fr.W(0.6f, 0, 0.6f), &f, nullptr)) {
        const float push = (1.0f - f) * m;
        if (push > 0.0f) {
            Force(body, fr.W(0.2f, 0, 0.2f), Y * -push);
            m_probeCounter = kProbeSpacing;
            noWall = false;
        }
        lowerCamera(f);
    }
    // Left wing tip.
    if (Probe(room, p, p + fr.W(-0.6f, 0, 0.6f), &f, nullptr)) {
        const float push = (1.0f - f) * m;
        if (push > 0.0f) {
            Force(body, Y * push, fr.W(-0.2f, 0, 0.2f));
            m_probeCounter = kProbeSpacing;
            noWall = false;
        }
        lowerCamera(f);
    }
    // Canopy, upside down only.
    if (noWall && Y.y < 0.0f && Probe(room, p, p + fr.W(0, 0.75f, 0), &f, &n)) {
        const float push = n.Dot(body.velocity) * (1.0f - f) * m * 12.0f;
        if (push > 0.0f) {
            Force(body, Y * -push, Z * 0.2f);
            body.ApplyTorqueOnly(Z * (0.5f * push));
            m_probeCounter = kProbeSpacing;
            lowerCamera(f);
        }
    }
}

void AirCraftVehicle::Propellers(float dt)
{
    const float a = dt * m_engine * 120.0f;
    for (int i = 0; i < kMaxPropellers; ++i) {
        EkNamedSrtNode* root = m_propellers[i].root;
        if (!root)
            break;
        root->GetWorldRelation();
        const float angle = a / (1.0f + 0.2f * float(i));
        const float cs = std::cos(angle), sn = std::sin(angle);
        for (EkCoord3d* row : {&root->localRot.row0, &root->localRot.row1, &root->localRot.row2}) {
            const float x = row->x, y = row->y;
            row->x = x * cs + y * sn;
            row->y = y * cs - x * sn;
        }
        root->NotifyChange();
    }
}
