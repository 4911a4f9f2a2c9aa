/*
 * Carries one shot from its launch event through its flight, with optional guidance, and keeps its
 * trail and model at the shot's position. ProcessEvent passes each event that is not null to
 * NfProjectile before its own switch, so guidance and drawing work on the state the base class
 * leaves behind. Until m_inFlight is set, refresh events only add to the waiting time. Guidance
 * acts by replacing m_acceleration, and m_target carries the lock from one step to the next.
 */
#include "voengine/objects/weapons/VoAmmo.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/nodes/EkSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventMatrixRotation.h"
#include "voengine/core/event/NfEventProjectile.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/weapons/VoAmmoType.h"
#include "voengine/objects/weapons/VoOwnerCheck.h"

#include <cmath>

namespace {

// Null without a main object or a mission. The constructor asks once, so a shot keeps the world it
// was made in.
EkWorld* MissionWorld(NfMain* main)
{
    NfMissionHost* mission = main ? main->GetMissionHost() : nullptr;
    return mission ? mission->GetWorld() : nullptr;
}

// The rotation whose forward axis (third row) points along d.
EkMatrixRot PointingAlong(const EkCoord3d& d)
{
    EkAxisRot angles;
    angles.FromDirection(d);
    EkMatrixRot r;
    r.FromAxisRot(angles);
    return r;
}

bool Finite(const EkMatrixRot& m)
{
    return voevent::Finite(m.row0) && voevent::Finite(m.row1) && voevent::Finite(m.row2) && std::isfinite(m.scale) &&
           std::isfinite(m.invScaleSq);
}

} // namespace

VoAmmo::VoAmmo(NfUIDHeap* heap, NfMain* main, VoAmmoType* type)
    : NfProjectile(heap, main, type), m_ammoType(type), m_world(MissionWorld(main))
{
    // The lifetime is in seconds and also limits the wait for a launch, unless a derived class
    // sets another value.
    m_lifetime = 1.0f;
    m_acceleration = EkCoord3d(0.0f, kGravity, 0.0f);
    m_inFlight = false;
}

VoAmmo::~VoAmmo()
{
    delete m_trail;
    if (m_model)
        m_model->DeleteHierarchy();
}

int VoAmmo::GetTechLevel() const { return m_ammoType ? m_ammoType->GetTechLevel() : 0; }

bool VoAmmo::IsValidLaunch(const NfEvent* event)
{
    // A NaN or infinite start or velocity would spread into the position, the model and the
    // guidance, so such a record is refused whole.
    const NfEventProjectile* e = voevent::Exact<NfEventProjectile>(event);
    return e && voevent::Finite(e->GetStart()) && voevent::Finite(e->GetVelocity());
}

void VoAmmo::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const uint32_t code = event->GetType();
    const bool refresh = code == EVENT_REFRESH_LOCAL || code == EVENT_REFRESH_REMOTE || code == EVENT_REFRESH_SERVER;
    // A shot that has no room yet flies in the mission world; it gets it
    // before its first step, so that the step is traced.
    if ((refresh || code == EVENT_PRERENDER) && !m_body.room)
        m_body.room = m_world;
    NfProjectile::ProcessEvent(event);

    switch (code) {
    case EVENT_PRERENDER:
        // The model is placed first, so that the PreRender hook finds it where the shot is now.
        UpdateModel();
        PreRender();
        break;
    case EVENT_SETPOS:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            const EkCoord3d p = e->GetValue();
            if (!voevent::Finite(p))
                break;
            // Both ends meet in one point, so a jump draws no streak; the next pre-render pass
            // stretches the trail again.
            if (m_trail)
                m_trail->start = m_trail->end = p;
            if (m_model) {
                m_model->localPos = p;
                m_model->NotifyChange();
            }
        }
        break;
    case EVENT_SETMATRIXROT:
        if (const NfEventMatrixRotation* e = voevent::Exact<NfEventMatrixRotation>(event)) {
            const EkMatrixRot r = e->GetRotation();
            if (!Finite(r) || !m_model)
                break;
            // As in Launch and UpdateModel, the node is switched to matrix rotation before
            // localRot is written and notified afterwards.
            m_model->SetMatrixRotation();
            m_model->localRot = r;
            m_model->NotifyChange();
        }
        break;
    case EVENT_SETROOM:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            // An id that names no room changes nothing.
            if (EkRoom* room = RoomById(e->GetValue())) {
                if (m_trail)
                    m_trail->SetRoom(room);
                if (m_model)
                    m_model->SetRoom(room, true);
            }
        }
        break;
    case EVENT_REFRESH_LOCAL:
    case EVENT_REFRESH_REMOTE:
    case EVENT_REFRESH_SERVER:
        if (const NfEventInt64* e = voevent::Exact<NfEventInt64>(event)) {
            // Negative steps and steps above kMaxStep count neither as waiting time nor as a
            // guidance step.
            if (e->GetValue() < 0 || e->GetValue() > kMaxStep)
                break;
            if (!m_inFlight) {
                // Milliseconds become seconds. With a lifetime of 1, events of 30 ms reach 0.99 at
                // the 33rd and remove the shot at the 34th.
                m_waited += float(e->GetValue()) * 0.001f;
                if (m_waited > m_lifetime)
                    Remove();
                break;
            }
            if (m_homing)
                Home();
        }
        break;
    // A creator event also ends the wait, so a shot that gets one is not removed for lack of a
    // launch record.
    case EVENT_SETCREATOR:
        if (voevent::Exact<NfEventInteger>(event))
            m_inFlight = true;
        break;
    case EVENT_SETTARGET:
        // Uids travel as signed integers; the cast restores one with its top bit set.
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event))
            m_target = unsigned(e->GetValue());
        break;
    case EVENT_PROJECTILE_LAUNCH:
        if (!IsValidLaunch(event) || !VoFromOwnerOrHost(*this, *event))
            break;
        if (const NfEventProjectile* e = voevent::Exact<NfEventProjectile>(event)) {
            // A peer launches only shots of its own vehicles.
            if (e->GetCreator() && !VoSenderOwnsUID(*this, *event, e->GetCreator()))
                break;
            Launch(*e);
        }
        break;
    default:
        break;
    }
}

void VoAmmo::Launch(const NfEventProjectile& record)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // Broadcast is called on a copy, since the record is const here.
    NfEventProjectile copy = record;
    copy.Broadcast(server);
    m_creator = record.GetCreator();
    m_target = record.GetTargetUID();
    m_velocity = record.GetVelocity();
    m_body.start = record.GetStart();
    // An unknown room id keeps the room the shot has; if it has none, ProcessEvent gives it the
    // mission world before the next step.
    if (EkRoom* room = RoomById(record.GetRoomID()))
        m_body.room = room;
    if (m_model) {
        m_model->SetMatrixRotation();
        m_model->localRot = PointingAlong(m_velocity);
        m_model->localPos = m_body.start;
        if (m_body.room)
            m_model->SetRoom(m_body.room, false);
        m_model->NotifyChange();
    }
    m_inFlight = true;
}

void VoAmmo::UpdateModel()
{
    const EkCoord3d pos = m_body.start;
    if (m_trail) {
        // The trail reaches a hundredth of the velocity ahead of the shot: a speed of 300 gives a
        // length of 3.
        m_trail->start = pos + m_velocity * 0.01f;
        m_trail->end = pos;
        if (m_body.room)
            m_trail->SetRoom(m_body.room);
    }
    if (!m_model)
        return;
    if (m_body.room)
        m_model->SetRoom(m_body.room, true);
    m_model->localPos = pos;
    m_model->NotifyChange();
    // Called after the move, so that the world matrix read by the blend below belongs to the new
    // position.
    m_model->GetWorldRelation();
    EkCoord3d direction = m_velocity;
    // A blend of 1 turns the model straight along the velocity; less turns it part of the way each
    // pass. With 0.25, a model facing (0,0,1) and flying along (1,0,0) is pointed along
    // (0.25,0,0.75).
    if (m_turnBlend != 1.0f) {
        EkCoord3d f = m_model->world.row2;
        // The forward row carries the model's scale, which would outweigh the unit velocity in the
        // blend, so it is divided out.
        if (m_model->world.scale > 0.0f && m_model->world.scale != 1.0f)
            f *= 1.0f / m_model->world.scale;
        EkCoord3d v = m_velocity;
        if (v.LengthSq() > 0.0f)
            v.Normalize();
        direction = f + (v - f) * m_turnBlend;
    }
    // A shot without speed has no direction and keeps its last rotation.
    if (direction.LengthSq() > 0.0f && voevent::Finite(direction)) {
        m_model->SetMatrixRotation();
        m_model->localRot = PointingAlong(direction);
    }
    m_model->NotifyChange();
}

namespace {

// The line of sight of a homing shot: clear, or blocked only near the end.
bool ClearSight(EkRoom* room, const EkCoord3d& from, const EkCoord3d& to)
{
    PhLine sight;
    sight.start = from;
    sight.end = to;
    sight.room = room;
    sight.testDynamic = false;
    // A wall at 0.92 of the way still counts as clear; one at 0.8 hides the target.
    return !sight.GetBspCollision() || sight.t >= VoAmmo::kSightFraction;
}

} // namespace

// Chooses a target and bends the flight toward it. Range, cone and sight are measured from the
// creator's position, with the shot's velocity as the cone's axis; only the steering at the end
// starts from the shot itself. When the creator, the speed or a target is lacking, the last
// acceleration stays in force.
void VoAmmo::Home()
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfActor* creator = engine && m_creator ? engine->GetActorByUID(m_creator) : nullptr;
    if (!creator)
        return;
    EkCoord3d forward = m_velocity;
    if (forward.LengthSq() <= 0.0f)
        return;
    forward.Normalize();
    const EkCoord3d from = creator->GetTargetPos();
    EkRoom* room = creator->GetRoom();
    // Held as a square to spare the roots. The lambda takes it by reference, so each candidate
    // accepted in the search narrows the range for the next.
    float best = m_lockRange * m_lockRange;

    // Whether the candidate is near enough, inside the cone and in sight.
    auto qualifies = [&](NfActor* a, float* distanceSq) {
        EkCoord3d d = a->GetTargetPos() - from;
        const float sq = d.LengthSq();
        // Written as a negation so that a NaN distance fails too; a zero distance has no direction
        // to normalise.
        if (!(sq <= best) || sq <= 0.0f)
            return false;
        d.Normalize();
        // The cone is a cosine: 0.95 allows about 18 degrees to either side.
        if (d.Dot(forward) < m_lockCone)
            return false;
        if (!ClearSight(room, from, a->GetTargetPos()))
            return false;
        *distanceSq = sq;
        return true;
    };

    NfActor* target = m_target ? engine->GetActorByUID(m_target) : nullptr;
    if (target && target == creator) {
        m_target = 0;
        target = nullptr;
    }
    float sq = 0.0f;
    // A lock that still qualifies is kept even when another vehicle is nearer; the search runs
    // only after it is lost.
    if (!target || !qualifies(target, &sq)) {
        target = nullptr;
        m_target = 0;
        for (NfActor* a = engine->GetActorByIndex(0); a; a = a->GetNextActor()) {
            if (!a->IsActive() || a == creator || !a->IsVehicle() ||
                a->GetTeamId() == creator->GetTeamId())
                continue;
            if (qualifies(a, &sq)) {
                target = a;
                m_target = a->GetUID();
                // The nearest candidate wins: with a range of 16, squared distances of 100, 64 and
                // 81 lead to 100, then 64, and 81 is refused.
                best = sq;
            }
        }
    }
    if (!target)
        return;

    // Steer sideways toward the target, in the frame of the flight.
    const EkMatrixRot r = PointingAlong(m_velocity);
    // In the flight frame z points forward, so clearing it leaves the sideways part: an offset of
    // (3,4,20) becomes (0.6,0.8,0) once normalised.
    EkCoord3d lateral = (target->GetTargetPos() - m_body.start).InverseRotate(r);
    lateral.z = 0.0f;
    EkCoord3d steer;
    // Dead ahead there is nothing to steer sideways.
    if (lateral.LengthSq() > 0.0f) {
        lateral.Normalize();
        steer = (lateral * m_homingAcceleration).Rotate(r);
    }
    if (VoVehicle* v = target->IsVehicle())
        steer += v->GetSpeed();
    // This replaces the acceleration, so the gravity set at construction no longer acts once a
    // step has steered.
    if (voevent::Finite(steer))
        m_acceleration = steer;
}
