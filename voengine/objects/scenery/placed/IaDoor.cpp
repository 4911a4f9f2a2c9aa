/*
 * Swings a house door between a closed and an open angle and keeps the peers in step. Binding, on
 * EVENT_SETNAME, saves the null's pose and works out both angles. Open and close events set
 * m_opening or m_closing, and each refresh then moves m_current by one step and poses the null
 * from it. Shots are judged on the server, which turns them into the door's own unlock, open and
 * close events. State records carry the angle, step and flags, and an arriving record overwrites
 * those same fields. Step and pose need a successful Bind first, since they work from the saved
 * pose.
 */
#include "voengine/objects/scenery/placed/IaDoor.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaDoorStateEvent.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <cmath>

namespace {
// Pi / 180, so a parameter of 90 becomes about 1.5708 radians.
constexpr float kDegrees = 0.0055555557f * 3.1415927f;
}

IaDoorType::IaDoorType(NfDatabase* database) : VoInteractiveType(database, nullptr)
{
    iabuiltin::Name(this, "IaDoor");
}

bool IaDoorType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    // The flag keeps the sounds from being registered again on a repeated Load; Free clears it so
    // that the next Load registers them anew.
    if (!m_doorLoaded) {
        iabuiltin::Sound(this, "door", kSoundMoving, 15.0f, 25.0f);
        iabuiltin::Sound(this, "dooropen", kSoundOpen, 15.0f, 25.0f);
        iabuiltin::Sound(this, "doorclose", kSoundClosed, 15.0f, 25.0f);
        m_doorLoaded = true;
    }
    return true;
}

void IaDoorType::Free()
{
    VoInteractiveType::Free();
    m_doorLoaded = false;
}

NfTypeInstance* IaDoorType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_doorLoaded && !Load())
        return nullptr;
    return new IaDoor(heap, main, this);
}

IaDoor::IaDoor(NfUIDHeap* heap, NfMain* main, IaDoorType* type) : IaSceneryObject(heap, main, type)
{
    fixedStep = true;
    step = kStepMs;
}

IaDoor::~IaDoor()
{
    // Puts the null back in its closed pose, so the house is not left with a half-open door once
    // this object is gone.
    if (m_bound)
        ResetWorldObjects();
}

EkCoord3d IaDoor::GetPos() { return IaPlacement::WorldPos(m_null); }
EkRoom* IaDoor::GetRoom() { return m_null ? m_null->GetRoom() : nullptr; }

void IaDoor::Bind()
{
    if (!BindPlaced())
        return;
    m_null->GetWorldRelation();
    m_saved = static_cast<const EkMatrixRot&>(m_null->world);
    // The heading is read from the null's forward row, so both angles are absolute headings. With
    // a closed heading of 0.5 and a parameter of 90, the open angle is about 2.07; a negative
    // parameter swings the door the other way.
    m_closedAngle = std::atan2(m_saved.row2.x, m_saved.row2.z);
    m_current = m_closedAngle;
    // The open angle counts from the closed pose, whatever way the null
    // faces in the house.
    m_openAngle = m_closedAngle + ParamNumber(0) * kDegrees;
    m_null->NotifyChange();
    GiveObjectId();
}

// Rebuilds the rotation from the saved pose each time instead of turning the current one further,
// so rounding errors do not add up over many steps. Only the difference from the closed angle is
// applied, about the saved vertical axis.
void IaDoor::Pose()
{
    if (!m_null || !m_bound)
        return;
    m_null->SetMatrixRotation();
    m_null->localRot = m_saved;
    const float turn = m_current - m_closedAngle;
    if (turn != 0.0f)
        m_null->localRot.RotateByVector(m_saved.row1, turn);
    m_null->NotifyChange();
}

// Advances a moving door by one fixed step and does nothing for a resting one. Setting the state
// flag makes the next EVENT_STATE_REQ send a record, and the step that reaches the end sets it
// too, so the final pose is also sent.
void IaDoor::Step()
{
    if (m_opening) {
        m_closed = false;
        SetStateFlag(true);
        // Multiplying both sides by the direction lets one comparison serve both ways of turning.
        // From 0 to -1.57, d is -1 and the door has arrived once 1.57 <= -m_current. At 0.005 a
        // step that takes about 315 steps, or 3.15 seconds, and the angle is then clamped to the
        // exact end.
        const float d = m_openAngle - m_closedAngle < 0.0f ? -1.0f : 1.0f;
        m_current += d * m_step;
        if (m_openAngle * d <= m_current * d) {
            m_current = m_openAngle;
            m_open = true;
            m_opening = false;
            StopSound(IaDoorType::kSoundMoving);
        }
        Pose();
    } else if (m_closing) {
        m_open = false;
        SetStateFlag(true);
        const float d = m_closedAngle - m_openAngle < 0.0f ? -1.0f : 1.0f;
        m_current += d * m_step;
        if (m_closedAngle * d <= m_current * d) {
            m_current = m_closedAngle;
            m_closed = true;
            m_closing = false;
            StopSound(IaDoorType::kSoundMoving);
            PlaySoundA(IaDoorType::kSoundClosed);
        }
        Pose();
    }
}

// The serial is left to the caller: a joiner's record gets 0, a regular state record a newly
// obtained one.
void IaDoor::FillRecord(IaDoorStateEvent& r) const
{
    r.SetTarget(GetUID());
    r.SetAngle(m_current);
    r.SetStep(m_step);
    r.SetFlags(m_opening, m_closing, m_open, m_closed);
}

void IaDoor::ProcessEvent(NfEvent* event)
{
    if (!event || !m_authority.Admit(*this, *event))
        return;
    const uint32_t code = event->GetType();
    if (iabuiltin::IsRefresh(code)) {
        if (!m_bound)
            return;
        Step();
        VoInteractive::ProcessEvent(event);
        return;
    }
    switch (code) {
    case EVENT_INIT_REQ:
        if (NfPlayer* player = Asker(*event)) {
            IaDoorStateEvent r;
            FillRecord(r);
            r.SetSerial(0);
            r.SendToClient(Server(), player, true);
            // The state record has no room for the lock: a joiner learns
            // it, and the keys that open it, as the players already there
            // did when the script locked the door.
            if (m_locked) {
                // The lock has to go out before the keys, because handling EVENT_IA_LOCK clears
                // all key requirements.
                NfEvent lock(GetUID(), EVENT_IA_LOCK);
                lock.SendToClient(Server(), player, true);
                for (int colour = 0; colour < kKeyColours; ++colour)
                    if (m_keys[colour]) {
                        NfEventInteger key(GetUID(), EVENT_IA_KEY);
                        key.SetValue(colour);
                        key.SendToClient(Server(), player, true);
                    }
            }
        }
        break;
    case EVENT_STATE_REQ:
        // The flag is cleared as the record goes out, so a door at rest sends nothing more until
        // it moves again.
        if (GetStateFlag()) {
            SetStateFlag(false);
            IaDoorStateEvent r;
            FillRecord(r);
            r.SetSerial(ObtainSerial());
            SendRecord(r);
        }
        break;
    case EVENT_PRERENDER:
        if ((m_opening || m_closing) && m_null)
            m_null->NotifyChange();
        break;
    case EVENT_SETNAME:
        VoInteractive::ProcessEvent(event);
        Bind();
        break;
    // Jumps straight to the end pose, with no movement, sounds or note to the mission.
    case EVENT_IA_SETOPEN:
    case EVENT_IA_SETCLOSED: {
        PassOn(*event, true);
        const bool open = code == EVENT_IA_SETOPEN;
        m_current = open ? m_openAngle : m_closedAngle;
        m_open = open;
        m_closed = !open;
        m_opening = m_closing = false;
        Pose();
        break;
    }
    // An open door ignores this, but a closing one turns round from its current angle, because
    // m_current is left alone.
    case EVENT_IA_OPEN:
        if (m_open)
            break;
        PassOn(*event, true);
        IaMissionNote::Tell(m_main, EVENT_IA_OPEN, GetUID());
        m_closing = false;
        m_opening = true;
        PlaySoundA(IaDoorType::kSoundOpen);
        PlaySoundA(IaDoorType::kSoundMoving);
        break;
    case EVENT_IA_CLOSE:
        if (m_closed)
            break;
        PassOn(*event, true);
        IaMissionNote::Tell(m_main, EVENT_IA_CLOSE, GetUID());
        m_closing = true;
        m_opening = false;
        PlaySoundA(IaDoorType::kSoundMoving);
        break;
    case EVENT_IA_LOCK:
        m_locked = true;
        for (bool& k : m_keys)
            k = false;
        break;
    case EVENT_IA_KEY:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which
            // is not below kKeyColours.
            const uint32_t colour = uint32_t(e->GetValue());
            if (colour < uint32_t(kKeyColours))
                m_keys[colour] = true;
        }
        break;
    case EVENT_IA_UNLOCK:
        m_locked = false;
        break;
    case EVENT_CUSTOM:
        if (const IaDoorStateEvent* r = IaDoorStateEvent::Take(event)) {
            // A record whose serial is refused is dropped before it is passed on or touches any
            // field.
            if (!CheckSerial(r->GetSerial()))
                break;
            PassOn(*event, false);
            m_current = r->GetAngle();
            m_step = r->GetStep();
            m_opening = r->IsOpening();
            m_closing = r->IsClosing();
            m_open = r->IsOpen();
            m_closed = r->IsClosed();
            Pose();
        }
        break;
    default:
        break;
    }
}

void IaDoor::TellMissingKey(NfPlayer* player, int colour)
{
    // The colour indexes a table of language entries, so colour 1 (blue) shows entry 127. Callers
    // must pass a colour below kKeyColours.
    const char* text = m_main ? m_main->GetZone().GetText(kKeyMessage[colour]) : "---------";
    // A player on this machine gets the text directly through the mission host; a remote one is
    // sent it as a message event.
    if (player->IsLocalHeap()) {
        if (NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr)
            mission->AddMessage(text, NFMESSAGE_HUD, 5.0f);
        return;
    }
    NfEventString message(TARGET_MISSION, EVENT_MESSAGE);
    message.SetString(text);
    message.SendToClient(Server(), player, false);
}

// Follows the shot from its creator to a vehicle and on to that vehicle's player; if any link is
// missing, the door stays locked. The search ends at the first key not held, so a shot yields at
// most one message even when several keys are missing.
bool IaDoor::KeysLetThrough(const IaShot& shot)
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfActor* creator = engine && shot.creator ? engine->GetActorByUID(shot.creator) : nullptr;
    VoVehicle* vehicle = creator ? creator->IsVehicle() : nullptr;
    NfPlayer* player = vehicle ? vehicle->GetPlayer() : nullptr;
    if (!player)
        return false;
    bool anyRequired = false;
    for (int colour = 0; colour < kKeyColours; ++colour) {
        if (!m_keys[colour])
            continue;
        anyRequired = true;
        if (!vehicle->HasKey(colour)) {
            TellMissingKey(player, colour);
            return false;
        }
    }
    // A lock without any key asked for cannot be shot open.
    return anyRequired;
}

void IaDoor::OnShot(const IaShot& shot)
{
    // Shots are ignored while the door swings, so it can be reversed by a shot only after it has
    // come to rest.
    if (!IsServer() || m_opening || m_closing)
        return;
    if (m_locked) {
        if (!KeysLetThrough(shot))
            return;
        // The lock is taken off for good, not just for this shot: later shots need no keys until
        // another EVENT_IA_LOCK arrives.
        ProcessOwn(EVENT_IA_UNLOCK);
    }
    ProcessOwn(m_closed ? EVENT_IA_OPEN : EVENT_IA_CLOSE);
}

// The fields are reset even when the door is unbound; the null is touched only when a saved pose
// exists to restore.
void IaDoor::ResetWorldObjects()
{
    m_current = m_closedAngle;
    m_open = m_opening = m_closing = false;
    m_closed = true;
    if (!m_null || !m_bound)
        return;
    m_null->SetMatrixRotation();
    m_null->localRot = m_saved;
    m_null->NotifyChange();
}
