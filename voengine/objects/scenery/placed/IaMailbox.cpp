/*
 * Flaps a mailbox lid open when shot and moves its flag along with it. OnShot sends a down event
 * to OperatingEvent, which starts the lid's swing and lowers the flag; Step then advances lid and
 * flag as two separate motions joined by one timer. The mission is told twice: of the hit, and
 * when the lid first passes half a turn. Records hold both motions, so ApplyRecord can resume them
 * at any point.
 */
#include "voengine/objects/scenery/placed/IaMailbox.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaMailboxStateEvent.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

namespace {
constexpr float kDegrees = 0.0055555557f * 3.1415927f;
}

IaMailboxType::IaMailboxType(NfDatabase* database) : VoInteractiveType(database, nullptr)
{
    iabuiltin::Name(this, "IaMailbox");
}

bool IaMailboxType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    if (!m_mailboxLoaded) {
        iabuiltin::Sound(this, "metalsqueek", kSoundSqueak, 15.0f, 30.0f);
        m_mailboxLoaded = true;
    }
    return true;
}

NfTypeInstance* IaMailboxType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_mailboxLoaded && !Load())
        return nullptr;
    return new IaMailbox(heap, main, this);
}

IaMailbox::IaMailbox(NfUIDHeap* heap, NfMain* main, IaMailboxType* type) : IaRecordedObject(heap, main, type)
{
    wantsPreRender = false;
}

IaMailbox::~IaMailbox()
{
    if (m_bound)
        ResetWorldObjects();
}

EkCoord3d IaMailbox::GetPos() { return IaPlacement::WorldPos(m_null); }
EkRoom* IaMailbox::GetRoom() { return m_null ? m_null->GetRoom() : nullptr; }

void IaMailbox::Bind()
{
    m_lid = m_flag = nullptr;
    if (!BindPlaced())
        return;
    m_lid = IaPlacement::Child(m_null, "hatch");
    m_flag = IaPlacement::Child(m_null, "flag");
    // The null's angle serves as the rest angle of both lid and flag; the values returned for the
    // children are not used.
    const float z = IaSwing::ToEuler(m_null, true);
    if (m_lid) {
        IaSwing::ToEuler(m_lid, false);
        m_lidAngle = m_lidRest = z;
    }
    if (m_flag) {
        IaSwing::ToEuler(m_flag, false);
        m_flagAngle = m_flagRest = z;
        // Lowering runs towards smaller angles: a rest of 0 and a parameter of 90 give about
        // -1.5708.
        m_flagLowered = m_flagRest - ParamNumber(0) * kDegrees;
    }
    GiveObjectId();
}

void IaMailbox::Step(float dt)
{
    if (m_lid && m_swinging) {
        SetStateFlag(true);
        kSwing.Step(dt, &m_lidAngle, &m_speed);
        // The lid may swing past half a turn several times; the flag limits the note to once per
        // opening.
        if (!m_missionTold && m_lidAngle > 3.1415927f) {
            IaMissionNote::Tell(m_main, EVENT_IA_OPEN, GetUID());
            m_missionTold = true;
        }
        IaSwing::SetZ(m_lid, m_lidAngle);
        m_timer += dt;
        if (m_timer > kOpenSeconds) {
            m_missionTold = false;
            m_swinging = false;
            m_closing = true;
        }
    } else if (m_lid && m_closing) {
        SetStateFlag(true);
        // Closes at one radian per second, in place of the free swing.
        m_lidAngle -= dt;
        if (m_lidAngle < m_lidRest) {
            m_closing = false;
            m_closed = true;
            m_lidAngle = m_lidRest;
            // A lid that closed early still raises the flag.
            m_flagRaising = true;
        }
        IaSwing::SetZ(m_lid, m_lidAngle);
        m_timer += dt;
        // The timer runs on from the opening, so the flag starts up about 1.5 seconds into the
        // closing. Later steps set this again while the lid still closes, and the clamp below
        // keeps the flag at rest.
        if (m_timer > kFlagUpAt)
            m_flagRaising = true;
    }
    if (!m_flag)
        return;
    // Lowering takes precedence over raising. At 1.5 radians per second, 90 degrees take about
    // 1.05 seconds.
    if (m_flagLowering) {
        m_flagAngle -= kFlagSpeed * dt;
        if (m_flagAngle < m_flagLowered) {
            m_flagLowering = false;
            m_flagAngle = m_flagLowered;
        }
    } else if (m_flagRaising) {
        m_flagAngle += kFlagSpeed * dt;
        if (m_flagAngle > m_flagRest) {
            m_flagRaising = false;
            m_flagAngle = m_flagRest;
        }
    } else {
        // A still flag needs no new pose.
        return;
    }
    IaSwing::SetZ(m_flag, m_flagAngle);
}

void IaMailbox::Pose()
{
    if (!m_bound)
        return;
    IaSwing::SetZ(m_lid, m_lidAngle);
    IaSwing::SetZ(m_flag, m_flagAngle);
}

void IaMailbox::FillRecord(IaMailboxStateEvent& r) const
{
    r.SetLidAngle(m_lidAngle);
    r.SetAngularSpeed(m_speed);
    r.SetFlagAngle(m_flagAngle);
    r.SetTimer(m_timer);
    r.SetFlags(m_flagLowering, m_flagRaising, m_swinging, m_closing, m_missionTold, m_closed);
}

void IaMailbox::Animate(int64_t ms) { Step(float(ms) * 0.001f); }

void IaMailbox::ApplyRecord(const IaMailboxStateEvent& r)
{
    m_lidAngle = r.GetLidAngle();
    m_speed = r.GetAngularSpeed();
    m_flagAngle = r.GetFlagAngle();
    m_timer = r.GetTimer();
    m_flagLowering = r.IsFlagLowering();
    m_flagRaising = r.IsFlagRaising();
    m_swinging = r.IsSwinging();
    m_closing = r.IsClosing();
    m_missionTold = r.IsMissionTold();
    m_closed = r.IsClosed();
    Pose();
}

void IaMailbox::OperatingEvent(NfEvent& operating)
{
    NfEvent* event = &operating;
    switch (event->GetType()) {
    case EVENT_IA_DOWN:
        PassOn(*event, true);
        PlaySoundA(IaMailboxType::kSoundSqueak);
        m_swinging = true;
        m_flagLowering = true;
        // A hit can come while the flag is still rising after the lid has closed; it then drops
        // from where it is.
        m_flagRaising = false;
        m_closing = false;
        m_closed = false;
        m_timer = 0.0f;
        m_speed = -0.0025f;
        break;
    default:
        break;
    }
}

void IaMailbox::OnShot(const IaShot& shot)
{
    if (!IsServer() || m_swinging || m_closing)
        return;
    // Only the two lid parts react; a hit elsewhere on the mailbox does nothing.
    if (shot.hitObject != "hatch_1" && shot.hitObject != "hatch_2")
        return;
    ProcessOwn(EVENT_IA_DOWN);
    IaMissionNote::Tell(m_main, EVENT_IA_DOWN, GetUID());
}

// Turns the nodes back without touching the angles, timer or flags.
void IaMailbox::ResetWorldObjects()
{
    IaSwing::SetZ(m_lid, m_lidRest);
    IaSwing::SetZ(m_flag, m_flagRest);
}
