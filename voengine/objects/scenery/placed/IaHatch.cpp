/*
 * Opens a loft hatch at the first shot the server accepts. OnShot sends an open event to
 * OperatingEvent, which only starts the motion; Animate then lets Step move the flap and the two
 * sliding pieces bit by bit. FillRecord and ApplyRecord copy that motion state to and from an
 * event, so the movement can be taken up midway. Bind has to find the null and note the rest pose
 * first, since the pieces are placed as offsets from it.
 */
#include "voengine/objects/scenery/placed/IaHatch.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaHatchStateEvent.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <algorithm>
#include <cstdio>

IaHatchType::IaHatchType(NfDatabase* database) : VoInteractiveType(database, nullptr)
{
    iabuiltin::Name(this, "IaHatch");
}

bool IaHatchType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    // The flag keeps a repeated Load from adding the sound again until Free clears it.
    if (!m_hatchLoaded) {
        iabuiltin::Sound(this, "hatchopen", kSoundOpen, 15.0f, 25.0f);
        m_hatchLoaded = true;
    }
    return true;
}

void IaHatchType::Free()
{
    VoInteractiveType::Free();
    m_hatchLoaded = false;
}

NfTypeInstance* IaHatchType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_hatchLoaded && !Load())
        return nullptr;
    return new IaHatch(heap, main, this);
}

IaHatch::IaHatch(NfUIDHeap* heap, NfMain* main, IaHatchType* type) : IaRecordedObject(heap, main, type)
{
    wantsPreRender = false;
}

IaHatch::~IaHatch()
{
    // A virtual call in a destructor runs this class's own version, so the nodes go back to rest
    // while the members are still alive.
    if (m_bound)
        ResetWorldObjects();
}

EkCoord3d IaHatch::GetPos() { return IaPlacement::WorldPos(m_null); }
EkRoom* IaHatch::GetRoom() { return m_null ? m_null->GetRoom() : nullptr; }
float IaHatch::GetPieceZ(int i) const { return i >= 0 && i < kPieces && m_pieces[i] ? m_pieces[i]->localPos.z : 0.0f; }

void IaHatch::Bind()
{
    // Cleared first, so a failed BindPlaced leaves null pieces, which the other methods test for.
    for (EkNamedSrtNode*& p : m_pieces)
        p = nullptr;
    if (!BindPlaced())
        return;
    for (int i = 0; i < kPieces; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "piece%d", i);
        m_pieces[i] = IaPlacement::Child(m_null, name);
        m_rest[i] = m_pieces[i] ? m_pieces[i]->localPos.z : 0.0f;
    }
    m_restAngle = m_angle = IaSwing::ToEuler(m_null, true);
    m_slideDistance = ParamNumber(0);
    GiveObjectId();
}

// Places both pieces directly from a slide time, for records and resets. With a distance of 0.5,
// time 1.3 puts piece 1 out by 0.3 and leaves piece 2 at rest; time 0 rests both.
void IaHatch::PosePieces(float t)
{
    if (!m_pieces[1] || !m_pieces[2])
        return;
    m_pieces[1]->localPos.z = m_rest[1] - std::min(std::max(t - 1.0f, 0.0f), m_slideDistance);
    m_pieces[2]->localPos.z = m_rest[2] - std::min(std::max(t - 2.0f, 0.0f), m_slideDistance);
    m_pieces[1]->NotifyChange();
    m_pieces[2]->NotifyChange();
}

void IaHatch::Step(float dt)
{
    if (m_swinging) {
        SetStateFlag(true);
        kSwing.Step(dt, &m_angle, &m_speed);
        if (!m_passed && m_angle < -1.5707964f)
            m_passed = true;
        IaSwing::SetZ(m_null, m_angle);
    }
    if (m_sliding && m_pieces[1] && m_pieces[2]) {
        // Slide time runs at twice real time. With a distance of 0.5, piece 1 moves from 1 to 1.5
        // and piece 2 from 2 to 2.5. Testing the time before the step lets the step that crosses
        // the end still run, pinning the piece at its full distance.
        const float before = m_slideTime;
        const float t = m_slideTime + 2.0f * dt;
        const float d = m_slideDistance;
        if (before > 1.0f && before < d + 1.0f) {
            m_pieces[1]->localPos.z = t <= d + 1.0f ? m_rest[1] - (t - 1.0f) : m_rest[1] - d;
            m_pieces[1]->NotifyChange();
        }
        if (before > 2.0f && before < d + 2.0f) {
            if (t <= d + 2.0f) {
                m_pieces[2]->localPos.z = m_rest[2] - (t - 2.0f);
            } else {
                m_pieces[2]->localPos.z = m_rest[2] - d;
                m_sliding = false;
                StopSound(IaHatchType::kSoundOpen);
            }
            m_pieces[2]->NotifyChange();
        }
        m_slideTime = t;
    }
}

void IaHatch::FillRecord(IaHatchStateEvent& r) const
{
    r.SetAngle(m_angle);
    r.SetAngularSpeed(m_speed);
    r.SetSlideTime(m_slideTime);
    r.SetFlags(m_passed, m_atRest, m_swinging, m_sliding);
}

void IaHatch::Animate(int64_t ms) { Step(float(ms) * 0.001f); }

void IaHatch::ApplyRecord(const IaHatchStateEvent& r)
{
    m_angle = r.GetAngle();
    m_speed = r.GetAngularSpeed();
    m_slideTime = r.GetSlideTime();
    m_passed = r.IsPassed();
    m_atRest = r.IsAtRest();
    m_swinging = r.IsSwinging();
    m_sliding = r.IsSliding();
    if (m_bound) {
        IaSwing::SetZ(m_null, m_angle);
        PosePieces(m_slideTime);
    }
}

void IaHatch::OperatingEvent(NfEvent& operating)
{
    NfEvent* event = &operating;
    switch (event->GetType()) {
    case EVENT_APPLYIMPULSE:
        if (const NfEventImpulse* e = voevent::Exact<NfEventImpulse>(event)) {
            const EkCoord3d point = e->GetPoint(), impulse = e->GetImpulse();
            if (m_atRest || !m_null || !voevent::Finite(point) || !voevent::Finite(impulse))
                break;
            // The push grows with the height above the null and the impulse along x; the side of x
            // = 0 picks its sign. Height 100 and impulse 500 at positive x add 100 * 500 * 4e-7 =
            // 0.02.
            const float k = point.x > 0.0f ? 4e-7f : -4e-7f;
            const float push = (point.y - m_null->localPos.y) * impulse.x * k;
            // Finite factors can still overflow when multiplied, and an infinite speed would ruin
            // the angle.
            if (std::isfinite(push))
                m_speed += push;
        }
        break;
    case EVENT_IA_OPEN:
        // Tested before PassOn, so a locked hatch neither forwards the event nor makes a sound.
        if (m_locked)
            break;
        PassOn(*event, true);
        PlaySoundA(IaHatchType::kSoundOpen);
        m_swinging = m_sliding = true;
        m_atRest = false;
        m_speed = 0.0f;
        m_slideTime = 0.0f;
        break;
    case EVENT_IA_LOCK:
        if (m_atRest)
            m_locked = true;
        break;
    case EVENT_IA_UNLOCK:
        m_locked = false;
        break;
    default:
        break;
    }
}

void IaHatch::OnShot(const IaShot&)
{
    if (!IsServer() || m_sliding || !m_atRest)
        return;
    ProcessOwn(EVENT_IA_OPEN);
    // A locked hatch stays shut, and the mission hears nothing of it.
    if (!m_atRest)
        IaMissionNote::Tell(m_main, EVENT_IA_OPEN, GetUID());
}

// Restores only the scene nodes; the angle, slide time and flags keep their values.
void IaHatch::ResetWorldObjects()
{
    if (!m_bound)
        return;
    IaSwing::SetZ(m_null, m_restAngle);
    PosePieces(0.0f);
}
