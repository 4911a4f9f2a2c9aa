/*
 * Runs a falling cabin and its lever as a small state machine. A shot accepted by the server
 * becomes a down event, which starts the alarm and pulls the lever; the cabin then falls, bounces,
 * rests and is hauled up while the lever goes back. Step drives both parts from the refresh time,
 * the cabin first. The timer is shared by the alarm and the rest at the bottom, and runs on from
 * one to the other. State records copy the angles, heights, timer and flags to other peers, and
 * nodes are moved only where Bind found them.
 */
#include "voengine/objects/scenery/placed/IaElevator.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaElevatorStateEvent.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"
#include "voengine/objects/scenery/placed/IaSwing.h"

namespace {
// Pi / 180, turning the lever's pull from degrees into radians.
constexpr float kDegrees = 0.0055555557f * 3.1415927f;
}

IaElevatorType::IaElevatorType(NfDatabase* database) : VoInteractiveType(database, nullptr)
{
    iabuiltin::Name(this, "IaElevator");
}

bool IaElevatorType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    if (!m_elevatorLoaded) {
        iabuiltin::Sound(this, "elevatoralarm", kSoundAlarm, 25.0f, 35.0f, true);
        iabuiltin::Sound(this, "elevatorfall", kSoundFall, 25.0f, 35.0f);
        iabuiltin::Sound(this, "elevatorsmash", kSoundSmash, 25.0f, 35.0f);
        iabuiltin::Sound(this, "elevatoron", kSoundHaul, 25.0f, 35.0f);
        m_elevatorLoaded = true;
    }
    return true;
}

void IaElevatorType::Free()
{
    VoInteractiveType::Free();
    m_elevatorLoaded = false;
}

NfTypeInstance* IaElevatorType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_elevatorLoaded && !Load())
        return nullptr;
    return new IaElevator(heap, main, this);
}

IaElevator::IaElevator(NfUIDHeap* heap, NfMain* main, IaElevatorType* type) : IaRecordedObject(heap, main, type)
{
    wantsPreRender = false;
}

IaElevator::~IaElevator()
{
    if (m_bound)
        ResetWorldObjects();
}

// Position and room are those of the moving cabin, not of the null it hangs under; Crush relies on
// this room to pick its vehicles.
EkCoord3d IaElevator::GetPos() { return m_bound ? IaPlacement::WorldPos(m_cabin) : EkCoord3d(); }
EkRoom* IaElevator::GetRoom() { return m_bound && m_cabin ? m_cabin->GetRoom() : nullptr; }

int IaElevator::SubSteps(int64_t ms)
{
    if (ms <= 0)
        return 0;
    // A started sub-step counts as one: 5 ms gives 1 and 16 ms gives 2. From 1000 ms on the result
    // stays at 101, which bounds the work after a long pause.
    const int64_t n = ms / kSubStepMs + 1;
    return n > kMaxSubSteps ? kMaxSubSteps : int(n);
}

void IaElevator::Bind()
{
    // Cleared first, so a failed bind leaves no nodes from an earlier one behind.
    m_lever = m_cabin = nullptr;
    if (!BindPlaced())
        return;
    m_cabin = IaPlacement::Child(m_null, "elevator");
    m_lever = IaPlacement::Child(m_null, "lever");
    if (m_lever) {
        m_lever->GetWorldRelation();
        // The lever's rotation is turned into axis angles so that StepLever can move it by
        // changing x alone, with y and z kept as they were.
        EkAxisRot angles;
        angles.FromMatrixRot(m_lever->world);
        m_lever->SetAxisRotation();
        m_lever->axisRot = angles;
        m_lever->NotifyChange();
        m_leverAngle = m_leverRest = angles.x;
        m_leverPulled = ParamNumber(0) * kDegrees + m_leverRest;
    }
    if (m_cabin) {
        m_height = m_restHeight = m_cabin->localPos.y;
        // The parameter is added, so a bottom below the rest height needs a negative number: rest
        // 10 and -8 give a bottom at 2.
        m_bottom = m_restHeight + ParamNumber(1);
    }
    GiveObjectId();
}

void IaElevator::Crush(float h0)
{
    const float d = h0 - m_height;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (!IsServer() || d <= 0.0f || !engine)
        return;
    EkRoom* room = GetRoom();
    for (NfActor* a = engine->GetFirstActor(); a; a = a->GetNextActor()) {
        if (!a->IsActive() || !a->IsVehicle() || a->GetRoom() != room)
            continue;
        // The vehicle's own geometry is switched off so that the line cannot hit it first, and
        // switched on again only if it was on before.
        const bool was = a->DisableBsp();
        PhLine line;
        line.start = a->GetPos();
        line.end = line.start + EkCoord3d(0.0f, d, 0.0f);
        line.room = room;
        line.followPortals = false;
        line.testBackfaces = false;
        line.testStatic = true;
        line.testDynamic = true;
        if (line.GetBspCollision() && line.polygon && line.polygon->GetOwnerObject() &&
            line.polygon->GetOwnerObject()->objectId == GetUID()) {
            NfEventDamage crush(a->GetUID(), EVENT_APPLYDAMAGE);
            crush.SetDamage(kCrushDamage);
            crush.SetSourceUID(GetUID());
            crush.Process(m_main);
        }
        if (was)
            a->EnableBsp();
    }
}

void IaElevator::StepCabin(int64_t ms, float dt)
{
    if (m_alarm) {
        m_timer += dt;
        // The timer is not reset here: it passes 8.5 with the alarm and goes on to 10.5 at the
        // bottom, which leaves about 2 seconds of rest there.
        if (m_timer > kAlarmSeconds) {
            PlaySoundA(IaElevatorType::kSoundFall);
            m_alarm = false;
            m_falling = true;
            m_ready = false;
        }
    } else if (m_falling) {
        SetStateFlag(true);
        const float h0 = m_height;
        // Counted in whole sub-steps of 10 ms: a float sum of 0.01 would
        // stop growing on a long step.
        for (int i = SubSteps(ms); i > 0; --i) {
            // Speed is distance per sub-step, positive downwards. After 100 sub-steps it is 0.2,
            // and the cabin has fallen about 10.1.
            m_speed += kGravityPerSubStep;
            m_height -= m_speed;
            if (m_height < m_bottom) {
                // Must come before the bounce, which lifts the height again and would shorten the
                // distance tested.
                Crush(h0);
                // The overshoot is mirrored above the bottom and half the speed is kept, upwards:
                // with a bottom of 2, a height of 1.9 becomes 2.1 and a speed of 0.2 becomes -0.1.
                m_height = 2.0f * m_bottom - m_height;
                m_speed *= -0.5f;
            }
        }
        // Runs before the node is moved below, so the line still meets the cabin where it hung at
        // the start of this refresh.
        Crush(h0);
        // A low speed alone would also match the start of the fall, so the cabin must be in the
        // lower half of the shaft as well. Upward speeds are negative and pass the test too.
        if (m_speed < 0.04f && m_height < (m_restHeight + m_bottom) * 0.5f) {
            // m_landed lets the smash sound play once per drop, although this branch is entered on
            // many refreshes.
            if (!m_landed) {
                StopSound(IaElevatorType::kSoundFall);
                PlaySoundA(IaElevatorType::kSoundSmash);
            }
            m_landed = true;
            m_timer += dt;
            if (m_timer > kHaulUpAt) {
                StopSound(IaElevatorType::kSoundAlarm);
                PlaySoundA(IaElevatorType::kSoundHaul);
                m_falling = false;
                m_rising = true;
                m_returning = true;
                m_landed = false;
            }
        }
        m_cabin->localPos.y = m_height;
        m_cabin->NotifyChange();
    } else if (m_rising) {
        SetStateFlag(true);
        // The haul runs at 0.8 units a second, so a drop of 8 takes 10 seconds to undo.
        m_height += dt * 0.8f;
        if (m_height > m_restHeight) {
            StopSound(IaElevatorType::kSoundHaul);
            m_rising = false;
            m_ready = true;
            m_height = m_restHeight;
        }
        m_cabin->localPos.y = m_height;
        m_cabin->NotifyChange();
    }
}

// Turns the lever at 2.5 radians a second, up to the pulled angle or back to rest, clamping at
// either end. A pull of 0.785 takes about a third of a second.
void IaElevator::StepLever(float dt)
{
    if (m_pulling) {
        m_leverAngle += dt * 2.5f;
        if (m_leverAngle > m_leverPulled) {
            m_pulling = false;
            m_leverAngle = m_leverPulled;
        }
    } else if (m_returning) {
        m_leverAngle -= dt * 2.5f;
        if (m_leverAngle < m_leverRest) {
            IaMissionNote::Tell(m_main, EVENT_IA_CLOSE, GetUID());
            m_returning = false;
            m_leverAngle = m_leverRest;
        }
    } else {
        return;
    }
    m_lever->axisRot.x = m_leverAngle;
    m_lever->NotifyChange();
}

void IaElevator::Step(int64_t ms)
{
    const float dt = float(ms) * 0.001f;
    m_sinceShot += dt;
    // The cabin goes first, because the start of the haul sets m_returning and the lever can then
    // begin its way back in the same step.
    if (m_cabin)
        StepCabin(ms, dt);
    if (m_lever)
        StepLever(dt);
}

void IaElevator::FillRecord(IaElevatorStateEvent& r) const
{
    r.SetLeverAngle(m_leverAngle);
    r.SetHeight(m_height);
    r.SetSpeed(m_speed);
    r.SetTimer(m_timer);
    r.SetFlags(m_pulling, m_returning, m_falling, m_rising, m_landed, m_ready);
}

// The lever returns from whatever angle it has reached. The timer can keep its value, since the
// next EVENT_IA_DOWN sets it to zero.
void IaElevator::Cancel()
{
    StopSound(IaElevatorType::kSoundAlarm);
    m_alarm = false;
    m_pulling = false;
    m_returning = true;
}

void IaElevator::Animate(int64_t ms) { Step(ms); }

void IaElevator::ApplyRecord(const IaElevatorStateEvent& r)
{
    m_leverAngle = r.GetLeverAngle();
    m_height = r.GetHeight();
    m_speed = r.GetSpeed();
    m_timer = r.GetTimer();
    m_pulling = r.IsPulling();
    m_returning = r.IsReturning();
    m_falling = r.IsFalling();
    m_rising = r.IsRising();
    m_landed = r.IsLanded();
    m_ready = r.IsReady();
    // The fields above are taken over even when nothing is bound; the nodes follow only if they
    // were found.
    if (m_bound && m_cabin) {
        m_cabin->localPos.y = m_height;
        m_cabin->NotifyChange();
    }
    if (m_bound && m_lever) {
        m_lever->axisRot.x = m_leverAngle;
        m_lever->NotifyChange();
    }
}

void IaElevator::OperatingEvent(NfEvent& operating)
{
    NfEvent* event = &operating;
    switch (event->GetType()) {
    case EVENT_IA_DOWN:
        PassOn(*event, true);
        PlaySoundA(IaElevatorType::kSoundAlarm);
        IaMissionNote::Tell(m_main, EVENT_IA_OPEN, GetUID());
        m_alarm = true;
        m_pulling = true;
        m_timer = 0.0f;
        break;
    case EVENT_IA_CLOSE:
        // The host cancelled the drop during the alarm; every peer stops
        // its cabin alike.
        if (!m_alarm)
            break;
        PassOn(*event, true);
        Cancel();
        break;
    default:
        break;
    }
}

void IaElevator::OnShot(const IaShot& shot)
{
    // m_sinceShot starts at 1.0, so a new elevator accepts its first shot after one more second.
    if (!IsServer() || m_falling || m_rising || m_sinceShot < kShotPause)
        return;
    if (shot.hitObject != "trigger" && shot.hitObject != "lever")
        return;
    // Restarted only after the name check, so hits on other parts do not prolong the pause.
    m_sinceShot = 0.0f;
    if (m_alarm) {
        IaMissionNote::Tell(m_main, EVENT_IA_CLOSE, GetUID());
        ProcessOwn(EVENT_IA_CLOSE);
        return;
    }
    ProcessOwn(EVENT_IA_DOWN);
    IaMissionNote::Tell(m_main, EVENT_IA_DOWN, GetUID());
}

void IaElevator::ResetWorldObjects()
{
    if (m_cabin) {
        m_cabin->localPos.y = m_restHeight;
        m_cabin->NotifyChange();
    }
    if (m_lever) {
        m_lever->axisRot.x = m_leverRest;
        m_lever->NotifyChange();
    }
}
