/*
 * Tips an ironing board over when shot and sets it up again. OnShot sends a down event to
 * OperatingEvent, which starts the fall; Step then takes the board through falling, lying and
 * rising back to rest, and Pose turns the two nodes to match. Records carry the angle, speed,
 * timer and phase flags, so ApplyRecord can resume any phase. The angles noted in Bind are the
 * limits that Step clamps to.
 */
#include "voengine/objects/scenery/placed/IaIroningboard.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaIroningboardStateEvent.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

namespace {
// One 180th of pi, radians per degree: 90 degrees become about 1.5708.
constexpr float kDegrees = 0.0055555557f * 3.1415927f;
}

IaIroningboardType::IaIroningboardType(NfDatabase* database) : VoInteractiveType(database, nullptr)
{
    iabuiltin::Name(this, "IaIroningboard");
}

bool IaIroningboardType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    if (!m_boardLoaded) {
        iabuiltin::Sound(this, "treethud", kSoundThud, 20.0f, 30.0f);
        m_boardLoaded = true;
    }
    return true;
}

void IaIroningboardType::Free()
{
    VoInteractiveType::Free();
    m_boardLoaded = false;
}

NfTypeInstance* IaIroningboardType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_boardLoaded && !Load())
        return nullptr;
    return new IaIroningboard(heap, main, this);
}

IaIroningboard::IaIroningboard(NfUIDHeap* heap, NfMain* main, IaIroningboardType* type)
    : IaRecordedObject(heap, main, type)
{
}

IaIroningboard::~IaIroningboard()
{
    if (m_bound)
        ResetWorldObjects();
}

EkCoord3d IaIroningboard::GetPos() { return m_bound ? IaPlacement::WorldPos(m_board) : EkCoord3d(); }
EkRoom* IaIroningboard::GetRoom() { return m_bound && m_board ? m_board->GetRoom() : nullptr; }

void IaIroningboard::Bind()
{
    m_board = m_support = nullptr;
    if (!BindPlaced())
        return;
    m_board = IaPlacement::Child(m_null, "board");
    m_support = IaPlacement::Child(m_null, "support");
    IaSwing::ToEuler(m_null, true);
    if (m_board) {
        m_angle = m_rest = IaSwing::ToEuler(m_board, false);
        // The parameter is measured from the rest angle: 90 degrees on a rest of 0.2 gives about
        // 1.77.
        m_fallen = ParamNumber(0) * kDegrees + m_rest;
    }
    if (m_support)
        m_supportRest = IaSwing::ToEuler(m_support, false);
    GiveObjectId();
}

void IaIroningboard::Pose()
{
    if (!m_board || !m_support)
        return;
    IaSwing::SetZ(m_board, m_angle);
    // The support turns opposite to the board, less the current speed: from a rest of 0, angle 0.5
    // and speed 0.02 give -0.48.
    IaSwing::SetZ(m_support, m_supportRest - (m_angle - m_speed));
}

void IaIroningboard::Step(float dt)
{
    if (!m_board || !m_support)
        return;
    if (m_falling) {
        SetStateFlag(true);
        kSwing.Step(dt, &m_angle, &m_speed);
        // The board may not pass the fallen angle. It is put back there and rebounds at half
        // speed, so 0.04 becomes -0.02.
        if (m_angle > m_fallen) {
            m_angle = m_fallen;
            m_speed *= -0.5f;
            // Later bounces stay silent; the flag is cleared only once the board is back at rest.
            if (!m_thud) {
                PlaySoundA(IaIroningboardType::kSoundThud);
                m_thud = true;
            }
        }
        Pose();
        // The timer starts at the hit, so the ten seconds include the fall and its bounces.
        m_timer += dt;
        if (m_timer > kDownSeconds) {
            m_falling = false;
            m_rising = true;
        }
    } else if (m_rising) {
        SetStateFlag(true);
        m_angle -= kRiseSpeed * dt;
        // A step can overshoot, so the angle is set to the exact rest value before the flags are
        // reset for the next shot.
        if (m_angle < m_rest) {
            m_angle = m_rest;
            m_rising = false;
            m_atRest = true;
            m_thud = false;
        }
        Pose();
    }
}

void IaIroningboard::FillRecord(IaIroningboardStateEvent& r) const
{
    r.SetAngle(m_angle);
    r.SetAngularSpeed(m_speed);
    r.SetTimer(m_timer);
    r.SetFlags(m_falling, m_rising, m_thud, m_atRest);
}

void IaIroningboard::Animate(int64_t ms) { Step(float(ms) * 0.001f); }

void IaIroningboard::ApplyRecord(const IaIroningboardStateEvent& r)
{
    m_angle = r.GetAngle();
    m_speed = r.GetAngularSpeed();
    m_timer = r.GetTimer();
    m_falling = r.IsFalling();
    m_rising = r.IsRising();
    m_thud = r.IsThudPlayed();
    m_atRest = r.IsAtRest();
    Pose();
}

void IaIroningboard::OperatingEvent(NfEvent& operating)
{
    NfEvent* event = &operating;
    switch (event->GetType()) {
    case EVENT_IA_DOWN:
        PassOn(*event, true);
        m_falling = true;
        m_rising = false;
        m_atRest = false;
        m_timer = 0.0f;
        // The start speed is slightly negative, while the fall itself runs towards larger angles.
        m_speed = -0.0025f;
        break;
    default:
        break;
    }
}

void IaIroningboard::OnShot(const IaShot&)
{
    // Shots count only while the board stands still, so the mission hears of each tip-over once.
    if (!IsServer() || m_falling || m_rising)
        return;
    ProcessOwn(EVENT_IA_DOWN);
    IaMissionNote::Tell(m_main, EVENT_IA_DOWN, GetUID());
}

void IaIroningboard::ResetWorldObjects()
{
    IaSwing::SetZ(m_board, m_rest);
    IaSwing::SetZ(m_support, m_supportRest);
}
