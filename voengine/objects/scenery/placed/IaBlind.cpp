/*
 * Moves a window blind made of two nodes under a level null: a shade that slides along its local y
 * and a roll that turns with it. Operating events and shots only set the opening and closing
 * flags; Step then does the moving on each local refresh and sets the open or closed flag at the
 * end of the travel. The state record carries height, speed, acceleration and flags to the other
 * peers. Bind has to find the shade first, since without it nothing is animated and no record is
 * taken.
 */
#include "voengine/objects/scenery/placed/IaBlind.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/objects/scenery/placed/IaBlindStateEvent.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <cmath>

// The null name tells the base that there is no model file. An acceleration of 0 keeps shots from
// starting that direction, and a reopenDelay of 0, in seconds, means the blind does not reopen by
// itself.
IaBlindType::IaBlindType(NfDatabase* database, const char* shade, const char* roll, float openAcceleration,
                         float closeAcceleration, float rollFactor, float reopenDelay)
    : VoInteractiveType(database, nullptr), shadeName(shade ? shade : ""), rollName(roll ? roll : ""),
      openAcceleration(openAcceleration), closeAcceleration(closeAcceleration), rollFactor(rollFactor),
      reopenDelay(reopenDelay)
{
    iabuiltin::Name(this, "IaBlind");
}

bool IaBlindType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    // The base Load also succeeds when it has nothing left to do, so this separate flag keeps the
    // sounds from being registered twice.
    if (!m_blindLoaded) {
        iabuiltin::Sound(this, "curtainup", kSoundUp, 15.0f, 25.0f);
        iabuiltin::Sound(this, "curtaindown", kSoundDown, 15.0f, 25.0f);
        m_blindLoaded = true;
    }
    return true;
}

void IaBlindType::Free()
{
    VoInteractiveType::Free();
    m_blindLoaded = false;
}

NfTypeInstance* IaBlindType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_blindLoaded && !Load())
        return nullptr;
    return new IaBlind(heap, main, this);
}

IaBlind::IaBlind(NfUIDHeap* heap, NfMain* main, IaBlindType* type)
    : IaRecordedObject(heap, main, type), m_blindType(type), m_acceleration(type->closeAcceleration)
{
    wantsPreRender = false;
}

IaBlind::~IaBlind()
{
    // The shade is level geometry, so it goes back to its rest height instead of staying where
    // this object moved it.
    if (m_shade)
        ResetWorldObjects();
}

EkCoord3d IaBlind::GetPos() { return IaPlacement::WorldPos(m_null); }
EkRoom* IaBlind::GetRoom() { return m_null ? m_null->GetRoom() : nullptr; }
float IaBlind::GetHeight() const { return m_shade ? m_shade->localPos.y : 0.0f; }

void IaBlind::SetHeight(float h)
{
    if (!m_shade)
        return;
    m_shade->localPos.y = h;
    m_shade->NotifyChange();
}

void IaBlind::Bind()
{
    m_shade = m_roll = nullptr;
    if (!BindPlaced())
        return;
    m_shade = IaPlacement::Child(m_null, m_blindType->shadeName.c_str());
    m_roll = IaPlacement::Child(m_null, m_blindType->rollName.c_str());
    if (m_shade) {
        m_restHeight = m_shade->localPos.y;
        // Parameter 0 is a travel, not a height: 1.2 with a rest height of 0.4 opens at 1.6.
        m_openHeight = ParamNumber(0) + m_restHeight;
    }
    GiveObjectId();
}

void IaBlind::Turn(float a)
{
    if (!m_roll || a == 0.0f)
        return;
    const float c = std::cos(a), s = std::sin(a);
    for (EkCoord3d* row : {&m_roll->localRot.row0, &m_roll->localRot.row1, &m_roll->localRot.row2}) {
        // Both old values are copied because x is overwritten before y is computed. A quarter turn
        // takes (1, 0) to (0, -1); z stays as it is.
        const float x = row->x, y = row->y;
        row->x = x * c + y * s;
        row->y = y * c - x * s;
    }
    m_roll->NotifyChange();
}

// The speed is travel per second, so the shade moves alike on peers that
// refresh at different rates.
void IaBlind::Step(int64_t ms)
{
    const float dt = float(ms) * 0.001f;
    if (m_opening) {
        SetStateFlag(true);
        m_closed = false;
        // Speed grows before the move: from rest, at acceleration 2 and 100 ms steps, it goes 0.2,
        // 0.4 and the shade travels 0.02, then 0.04.
        m_speed += dt * m_acceleration;
        // The test sees the height before this step's move, so the shade stops at the first height
        // at or past the target. The zeroed speed then makes the move and turn below change
        // nothing.
        if (GetHeight() >= m_openHeight) {
            m_speed = 0.0f;
            m_open = true;
            m_opening = false;
        }
        SetHeight(GetHeight() + m_speed * dt);
        Turn(m_blindType->rollFactor * m_speed * dt);
    } else if (m_closing) {
        SetStateFlag(true);
        m_open = false;
        m_speed += dt * m_acceleration;
        if (GetHeight() <= m_restHeight) {
            m_closedTime = 0;
            m_speed = 0.0f;
            m_closed = true;
            m_closing = false;
        }
        SetHeight(GetHeight() - m_speed * dt);
        Turn(-(m_blindType->rollFactor * m_speed * dt));
    }
    // Only the server counts the closed time; a delay of 2.5 opens the blind on the step that
    // brings it to 2500 ms.
    if (m_closed && IsServer() && m_blindType->reopenDelay != 0.0f) {
        m_closedTime += ms;
        if (m_closedTime >= int64_t(m_blindType->reopenDelay * 1000.0f) && !m_opening) {
            ProcessOwn(EVENT_IA_OPEN);
            IaMissionNote::Tell(m_main, EVENT_IA_OPEN, GetUID());
        }
    }
}

void IaBlind::FillRecord(IaBlindStateEvent& r) const
{
    // The lock and the closed time are not in the record, as only the server acts on them.
    r.SetHeight(GetHeight());
    r.SetSpeed(m_speed);
    r.SetAcceleration(m_acceleration);
    r.SetFlags(m_opening, m_closing, m_open, m_closed);
}

// The shade moves on this peer's own refreshes (local or hosting) only.
bool IaBlind::Animates(uint32_t code) const { return code != EVENT_REFRESH_REMOTE && m_shade; }

void IaBlind::Animate(int64_t ms) { Step(ms); }

bool IaBlind::TakesRecords() const { return m_null && m_shade; }

void IaBlind::ApplyRecord(const IaBlindStateEvent& r)
{
    m_speed = r.GetSpeed();
    m_acceleration = r.GetAcceleration();
    m_opening = r.IsOpening();
    m_closing = r.IsClosing();
    m_open = r.IsOpen();
    m_closed = r.IsClosed();
    SetHeight(r.GetHeight());
}

void IaBlind::OperatingEvent(NfEvent& operating)
{
    NfEvent* event = &operating;
    switch (event->GetType()) {
    case EVENT_IA_SETOPEN:
        PassOn(*event);
        m_open = true;
        m_closed = m_opening = m_closing = false;
        SetHeight(m_openHeight);
        break;
    case EVENT_IA_SETCLOSED:
        PassOn(*event);
        m_closed = true;
        m_open = m_opening = m_closing = false;
        SetHeight(m_restHeight);
        break;
    case EVENT_IA_OPEN:
        // Leaving before the sound and PassOn means a repeated open is neither heard nor passed
        // on; close does the same.
        if (m_open)
            break;
        PlaySoundA(IaBlindType::kSoundUp);
        PassOn(*event);
        m_closing = false;
        m_opening = true;
        m_acceleration = m_blindType->openAcceleration;
        break;
    case EVENT_IA_CLOSE:
        if (m_closed)
            break;
        PlaySoundA(IaBlindType::kSoundDown);
        PassOn(*event);
        m_opening = false;
        m_closing = true;
        m_acceleration = m_blindType->closeAcceleration;
        break;
    case EVENT_IA_LOCK:
        // A lock takes hold only at rest. OnShot alone checks it, so open and close events still
        // move a locked blind.
        if ((m_open || m_closed) && !m_opening && !m_closing)
            m_locked = true;
        break;
    case EVENT_IA_UNLOCK:
        m_locked = false;
        break;
    default:
        break;
    }
}

void IaBlind::OnShot(const IaShot&)
{
    if (!IsServer() || m_opening || m_closing || m_locked)
        return;
    const IaBlindType& t = *m_blindType;
    NFEVENT code;
    // A closed blind with a reopen delay can fall to the close code below, which OperatingEvent
    // ignores while closed; the timer in Step is what opens it.
    if (m_closed && t.openAcceleration != 0.0f && t.reopenDelay == 0.0f)
        code = EVENT_IA_OPEN;
    else if (t.openAcceleration != 0.0f && t.closeAcceleration != 0.0f)
        code = EVENT_IA_CLOSE;
    else
        return;
    const bool moving = m_opening || m_closing;
    NfEvent e(GetUID(), code);
    e.SetReliable(true);
    e.Process(m_main);
    // The mission hears only of a blind the shot set moving.
    if (!moving && (m_opening || m_closing))
        IaMissionNote::Tell(m_main, code, GetUID());
}

void IaBlind::ResetWorldObjects()
{
    // Sets the rest state directly, without raising an event or playing a sound.
    m_closedTime = 0;
    m_opening = m_closing = m_open = false;
    m_closed = true;
    SetHeight(m_restHeight);
}
