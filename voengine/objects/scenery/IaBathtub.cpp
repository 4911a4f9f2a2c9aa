/*
 * Runs a tub whose water level falls or rises with time, while handle, knobs and jet follow along.
 * Naming the object binds it to scene nodes below a level null and records their rest positions;
 * without a handle node nothing is animated. On the host a shot goes through HitPart, which sends
 * the tub an empty or fill event; StartDraining or StartFilling sets the flags, and Animate does
 * the motion on each accepted refresh. Level, handle angle and flags travel in the state record,
 * while ripple and jet frames are counted locally.
 */
#include "voengine/objects/scenery/IaBathtub.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/scenery/IaBathtubStateEvent.h"
#include "voengine/objects/scenery/IaBathtubType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"
#include "voengine/objects/scenery/placed/IaShot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kKnobRate = 4.1887903f;  // 4 pi / 3: half a sine over 0.75
constexpr float kJetGrow = 14.285714f;   // 1 / 0.07
constexpr float kJetShrink = 16.666668f; // 1 / 0.06

// The number on line `line` (0 or 1) of a parameter text, 0 when the line
// is missing or its number is not finite.
float ParameterLine(const std::string& text, int line)
{
    size_t start = 0;
    for (int i = 0; i < line; ++i) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            return 0.0f;
        start = nl + 1;
    }
    // atof stops at the first character that cannot belong to the number, so following lines do no
    // harm, and it gives 0 for plain words. It does accept "inf" and "nan", which the check below
    // turns into 0 before they can reach a level or a jet length.
    const float v = float(std::atof(text.c_str() + start));
    return std::isfinite(v) ? v : 0.0f;
}

void SetLocalY(EkSrtNode* node, float y)
{
    if (!node)
        return;
    node->localPos.y = y;
    node->NotifyChange();
}

} // namespace

IaBathtub::IaBathtub(NfUIDHeap* heap, NfMain* main, IaBathtubType* type) : VoInteractive(heap, main, type)
{
    // Static objects skip the base class's integration and collision step; the tub moves only
    // nodes below its null.
    m_static = true;
}

EkCoord3d IaBathtub::GetPos()
{
    // The tub has no position of its own before Bind finds the null; until then callers get a
    // default coordinate.
    if (!m_baseNull)
        return EkCoord3d();
    m_baseNull->GetWorldRelation();
    return m_baseNull->world.pos;
}

EkRoom* IaBathtub::GetRoom() { return m_baseNull ? m_baseNull->GetRoom() : nullptr; }

// Moves the surface nodes alone. m_level and the flags keep their values, so a drain or fill in
// progress puts the surface back at m_level on its next step.
void IaBathtub::ResetWorldObjects() { SetSurfaceLevel(m_fullLevel); }

bool IaBathtub::HasJet() const { return m_jets[0] && m_jetHeight > 0.0f; }

bool IaBathtub::FromHost(const NfEvent* event) const
{
    if (!IsServer())
        return true;
    // The top byte of a sender id names its owner: sender 0x03000012 belongs to player 3.
    const unsigned owner = event->GetSender() >> 24;
    if (event->GetSender() == 0 || owner == 0xFE)
        return true;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    return local && owner == unsigned(local->GetID());
}

void IaBathtub::Bind()
{
    m_baseNull = nullptr;
    EkNull* null = m_world ? m_world->GetNullByName(m_name.GetString(), nullptr) : nullptr;
    if (!null || !null->userData || null->userDataSize <= 0)
        return;
    // Set before the record is checked, so GetPos and GetRoom work even if the record names
    // another type. The part nodes are looked up only after that check.
    m_baseNull = null;
    VoPlacementRecord record;
    if (!record.Parse(null->userData, null->userDataSize) || !record.Names(IaBathtubType::kName))
        return;
    m_placementText = record.GetText();
    null->SetObjectID(GetUID(), true);

    for (int i = 0; i < kSurfaces; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "surface%02d", i + 1);
        EkNamedSrtNode* s = m_surfaces[i] = null->GetByName(name, true);
        if (!s)
            continue;
        // All frames start hidden. Animate shows one at its first flip, 0.09 s later, and that is
        // frame 1, since the flip advances before it unhides.
        s->Hide(true);
        s->SetObjectID(0, true);
        if (i > 0)
            s->DisableDynamicBsp(true);
    }
    m_handle = null->GetByName("handle", true);
    m_knobLeft = null->GetByName("knob_left", true);
    m_knobRight = null->GetByName("knob_right", true);
    for (int i = 0; i < kJets; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "strale%02d", i + 1);
        m_jets[i] = null->GetByName(name, true);
    }
    if (m_handle) {
        // Its own angles (the node turns in its parent's frame), kept when
        // it changes over to angles.
        EkMatrixRot r;
        m_handle->GetRotation(r);
        EkAxisRot a;
        a.FromMatrixRot(r);
        m_handle->SetAxisRotation();
        m_handle->axisRot = a;
        // Only the z angle is animated. The resting angle is the upper end and the lower end lies
        // one radian below: resting at 0.3, the handle swings down to -0.7.
        m_handleUp = m_handleAngle = a.z;
        m_handleDown = m_handleUp - kHandleSwing;
    }
    // The placed height of the first surface is the full level: at height 2.0 with depth 0.5, the
    // tub is empty at 1.5. A missing depth gives 0, so both levels coincide and a drain ends in
    // its first step.
    const float depth = ParameterLine(m_placementText, 0);
    if (m_surfaces[0]) {
        m_fullLevel = m_surfaces[0]->localPos.y;
        m_emptyLevel = m_fullLevel - depth;
        m_level = m_fullLevel;
    }
    if (m_jets[0]) {
        m_jetY = m_jetTop = m_jets[0]->localPos.y;
        // The jet spans its clearance above the full level plus the whole depth, so it can reach
        // the empty level: 0.4 above a depth of 1.5 gives 1.9. This needs the levels computed just
        // above.
        m_jetHeight = ParameterLine(m_placementText, 1) + (m_fullLevel - m_emptyLevel);
    }
    m_running = false;
}

void IaBathtub::SetSurfaceLevel(float level)
{
    // Hidden frames move too, so whichever frame is shown next is already at the right height.
    for (EkNamedSrtNode* s : m_surfaces)
        SetLocalY(s, level);
}

void IaBathtub::SetHandle()
{
    if (!m_handle)
        return;
    m_handle->axisRot.z = m_handleAngle;
    m_handle->NotifyChange();
}

void IaBathtub::Tell(NFEVENT code)
{
    NfEventUID e(TARGET_MISSION, code);
    e.SetUID(GetUID());
    e.Process(m_main);
}

void IaBathtub::StartDraining(NfEvent* event)
{
    // An empty tub ignores the request and does not pass it on. A fill in progress is broken off,
    // because m_filling is cleared below.
    if (m_empty)
        return;
    event->Broadcast(m_main ? m_main->GetServer() : nullptr, true);
    PlaySoundA(IaBathtubType::kWaterOut);
    m_full = false;
    m_filling = false;
    m_draining = true;
}

void IaBathtub::StartFilling(NfEvent* event)
{
    if (m_full)
        return;
    event->Broadcast(m_main ? m_main->GetServer() : nullptr, true);
    PlaySoundA(IaBathtubType::kKnobTurn);
    PlaySoundA(IaBathtubType::kWaterIn);
    m_jetY = m_jetTop;
    for (EkNamedSrtNode* j : m_jets) {
        if (!j)
            continue;
        // The jet starts at its top with zero length; StepFilling lengthens it downwards once the
        // level has risen a little.
        j->localPos.y = m_jetTop;
        j->localRot.row1.y = 0.0f;
        j->NotifyChange();
    }
    m_running = true;
    m_empty = false;
    m_filling = true;
    m_draining = false;
    // Arms the closing knob sound again, which StepFilling plays once per fill.
    m_closingSound = false;
}

void IaBathtub::HitPart(const char* name)
{
    // A tub in motion ignores shots, so a second hit cannot reverse it. At rest, m_full and
    // m_empty decide which parts respond.
    if (!name || !IsServer() || m_draining || m_filling)
        return;
    if (std::strcmp(name, "handle") == 0) {
        if (!m_full)
            return;
        NfEvent e(GetUID(), EVENT_IA_EMPTY);
        // The event takes the same path as one from the network, so the tub has changed state and
        // told its peers before the mission hears of it.
        ProcessEvent(&e);
        Tell(EVENT_IA_EMPTY);
    } else if (std::strcmp(name, "faucet") == 0 || std::strcmp(name, "knob_left") == 0 ||
               std::strcmp(name, "knob_right") == 0) {
        if (!m_empty)
            return;
        NfEvent e(GetUID(), EVENT_IA_FILL);
        ProcessEvent(&e);
        Tell(EVENT_IA_FILL);
    }
}

void IaBathtub::ProjectileCollision(NfProjectile* projectile)
{
    const IaShot shot = IaShot::Of(projectile);
    if (!shot.hitObject.empty())
        HitPart(shot.hitObject.c_str());
}

// The knobs turn by the same angle in opposite directions, each about its own row1 axis.
void IaBathtub::TurnKnobs(float a)
{
    if (m_knobLeft) {
        m_knobLeft->localRot.RotateByVector(m_knobLeft->localRot.row1, -a);
        m_knobLeft->NotifyChange();
    }
    if (m_knobRight) {
        m_knobRight->localRot.RotateByVector(m_knobRight->localRot.row1, a);
        m_knobRight->NotifyChange();
    }
}

void IaBathtub::StepFilling(float t)
{
    SetStateFlag(true);
    m_level += kLevelSpeed * t;
    // The level is clamped before the knobs, jet and surface are computed, so this last step also
    // leaves them in their final pose; no later step would correct it.
    if (m_level >= m_fullLevel) {
        m_level = m_fullLevel;
        m_running = false;
        m_full = true;
        m_filling = false;
    }
    // Over the first 0.75 units the knobs speed up and slow down along half a sine, because 0.75 *
    // kKnobRate is pi. At 0.2 units per second this adds up to about 7.2 radians; the last 0.75
    // units turn them back by the same amount.
    if (m_level < m_emptyLevel + 0.75f) {
        TurnKnobs(std::sin((m_level - m_emptyLevel) * kKnobRate) * t * 3.0f);
    } else if (m_level > m_fullLevel - 0.75f) {
        TurnKnobs(-std::sin((m_fullLevel - m_level) * kKnobRate) * t * 3.0f);
        // The flag makes the sounds change once, although this branch runs on every step of the
        // last 0.75 units, 3.75 s at kLevelSpeed.
        if (!m_closingSound) {
            PlaySoundA(IaBathtubType::kKnobTurn);
            StopSound(IaBathtubType::kWaterIn);
            m_closingSound = true;
        }
    }
    // The jet's lower end waits at the top until the level has risen 0.1, then falls the full jet
    // height over the next 0.07. At 0.135 above empty it is halfway down.
    if (m_level < m_emptyLevel + 0.17f) {
        m_jetBottom = m_level <= m_emptyLevel + 0.1f
                          ? m_jetTop
                          : m_jetTop - (m_level - 0.1f - m_emptyLevel) * m_jetHeight * kJetGrow;
    } else {
        // From here the lower end rides up with the water. In the last 0.06 the upper end drops
        // towards it and is clamped there, so the length never goes negative. For height 1.9 and
        // depth 1.5, at 0.03 below full the upper end would be 0.95 down, but stops at the water,
        // 0.43 down.
        m_jetBottom = (m_level - m_emptyLevel) + (m_jetTop - m_jetHeight);
        if (m_level > m_fullLevel - 0.06f) {
            m_jetY = m_jetTop - (m_level + 0.06f - m_fullLevel) * m_jetHeight * kJetShrink;
            if (m_jetY < m_jetBottom)
                m_jetY = m_jetBottom;
        }
    }
    // HasJet also guards the division: the row is scaled by the visible part of the jet, 1 being
    // the full height.
    if (HasJet()) {
        for (EkNamedSrtNode* j : m_jets) {
            if (!j)
                continue;
            j->localPos.y = m_jetY;
            j->localRot.row1.y = (m_jetY - m_jetBottom) / m_jetHeight;
            j->NotifyChange();
        }
    }
    SetSurfaceLevel(m_level);
}

void IaBathtub::Animate(float t)
{
    bool allSurfaces = true;
    for (EkNamedSrtNode* s : m_surfaces)
        allSurfaces = allSurfaces && s;
    // The flip indexes the array without a null test, so it needs every frame to exist.
    if (allSurfaces) {
        m_surfaceCountdown -= t;
        if (m_surfaceCountdown < 0.0f) {
            // Adding the period keeps the remainder: a countdown of -0.01 becomes 0.08. One call
            // flips at most once, so a long step is made up over the following calls.
            m_surfaceCountdown += kSurfaceFrame;
            m_surfaces[m_surfaceFrame]->Hide(true);
            m_surfaceFrame = (m_surfaceFrame + 1) % kSurfaces;
            m_surfaces[m_surfaceFrame]->Unhide(true);
        }
    }
    m_wobble += t;
    if (EkNamedSrtNode* s = m_surfaces[m_surfaceFrame]) {
        // The matrix is built afresh each time, so the tilt of up to 0.02 radians circles about
        // level, once in about 6.3 s, without accumulating.
        EkMatrixRot m;
        m.RotateByYAxis(kHalfPi);
        m.RotateByXAxis(0.02f * std::cos(m_wobble));
        m.RotateByZAxis(0.02f * std::sin(m_wobble));
        s->SetMatrixRotation();
        s->localRot = m;
        s->NotifyChange();
    }
    if (m_jets[0] && m_jets[1] && m_jets[2]) {
        m_jetCountdown -= t;
        if (m_jetCountdown < 0.0f) {
            m_jetCountdown += kJetFrame;
            m_jets[m_jetFrame]->Hide(true);
            m_jets[(m_jetFrame + kJets - 1) % kJets]->Hide(true);
            m_jetFrame = (m_jetFrame + 1) % kJets;
            // The jet is shown or hidden only at a flip, so it can lag m_running by up to 0.15 s.
            if (m_running && HasJet())
                m_jets[m_jetFrame]->Unhide(true);
            else
                m_jets[m_jetFrame]->Hide(true);
        }
    }
    if (m_draining) {
        SetStateFlag(true);
        m_handleAngle -= kHandleSpeed * t;
        if (m_handleAngle < m_handleDown)
            m_handleAngle = m_handleDown;
        SetHandle();
        m_level -= kLevelSpeed * t;
        if (m_level <= m_emptyLevel) {
            StopSound(IaBathtubType::kWaterOut);
            m_level = m_emptyLevel;
            m_empty = true;
            m_draining = false;
            m_handleReturning = true;
        }
        SetSurfaceLevel(m_level);
    } else if (m_filling) {
        StepFilling(t);
    }
    // Separate from the branches above, so the handle can still be rising while a new fill has
    // begun. The full swing takes 0.625 s.
    if (m_handleReturning) {
        m_handleAngle += kHandleSpeed * t;
        if (m_handleAngle >= m_handleUp) {
            m_handleAngle = m_handleUp;
            m_handleReturning = false;
        }
        SetHandle();
    }
}

void IaBathtub::SendState(bool join, NfEvent* request)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    IaBathtubStateEvent s(GetUID());
    s.SetLevel(m_level);
    s.SetHandleAngle(m_handleAngle);
    s.SetFlags(m_full, m_empty, m_filling, m_draining, m_handleReturning);
    if (join) {
        // A joining peer is answered alone and with serial 0, so the answer uses up no serial of
        // the regular sequence.
        NfPlayer* player = server ? server->GetPlayerByID(int(request->GetSender() >> 24)) : nullptr;
        if (!player)
            return;
        s.SetSerial(0);
        s.SendToClient(server, player, true);
        return;
    }
    s.SetSerial(ObtainSerial());
    s.SendToServerOnly(server, false);
    s.Broadcast(server, false);
}

void IaBathtub::TakeState(NfEvent* event)
{
    const IaBathtubStateEvent* s = voevent::Exact<IaBathtubStateEvent>(event);
    // Contents are checked before the serial, and both before the record is relayed, so a
    // malformed or refused record goes no further.
    if (!s || !std::isfinite(s->GetLevel()) || !std::isfinite(s->GetHandleAngle()))
        return;
    if (!CheckSerial(s->GetSerial()))
        return;
    event->Broadcast(m_main ? m_main->GetServer() : nullptr, false);
    m_level = s->GetLevel();
    m_handleAngle = s->GetHandleAngle();
    m_full = s->IsFull();
    m_empty = s->IsEmpty();
    m_filling = s->IsFilling();
    m_draining = s->IsDraining();
    m_handleReturning = s->IsHandleReturning();
    SetHandle();
}

void IaBathtub::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_INIT_REQ:
        SendState(true, event);
        break;
    case EVENT_STATE_REQ:
        // Cleared before sending; each later drain or fill step raises the flag again.
        SetStateFlag(false);
        SendState(false, event);
        break;
    case EVENT_SETNAME:
        // The base class must take the name first, because Bind looks up the null by m_name.
        VoInteractive::ProcessEvent(event);
        Bind();
        break;
    case EVENT_REFRESH_LOCAL:
    case EVENT_REFRESH_REMOTE:
    case EVENT_REFRESH_SERVER: {
        if (!m_handle)
            break;
        const NfEventInt64* e = voevent::Exact<NfEventInt64>(event);
        // Milliseconds; a negative step or one above a second is dropped, not clamped. 16 becomes
        // 0.016 s.
        if (!e || e->GetValue() < 0 || e->GetValue() > 1000)
            break;
        Animate(float(e->GetValue()) * 0.001f);
        VoInteractive::ProcessEvent(event);
        break;
    }
    case EVENT_IA_EMPTY:
        if (FromHost(event))
            StartDraining(event);
        break;
    case EVENT_IA_FILL:
        if (FromHost(event))
            StartFilling(event);
        break;
    case EVENT_CUSTOM:
        TakeState(event);
        break;
    // Other events stop here instead of reaching the base class, so a position event, for one,
    // cannot move the tub away from its null.
    default:
        break;
    }
}
