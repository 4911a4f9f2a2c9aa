/*
 * Switches a room's lights when its wall switch is shot. OnShot picks the opposite of the room's
 * present state and sends it as an event; ProcessEvent passes that on and lets SetLights change
 * the room's dark flag and the visible geometry. Open means lights off, closed means lights on.
 * The state is read from the room rather than kept here, so the switch follows the room even if
 * something else darkens it.
 */
#include "voengine/objects/scenery/placed/IaLightSwitch.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

namespace {
// The geometry under a switch: shown while the lights are on, or while off.
struct Part {
    const char* name;
    bool shownWhenOff;
};
constexpr Part kParts[] = {{"on", false}, {"off", true}, {"bright", false},
                           {"dark", true}, {"bright1", false}, {"dark1", true}};
} // namespace

IaLightSwitchType::IaLightSwitchType(NfDatabase* database) : IaPlacedType(database)
{
    iabuiltin::Name(this, "IaLightSwitch");
}

bool IaLightSwitchType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    if (!m_switchLoaded) {
        iabuiltin::Sound(this, "lightswitch", kSoundClick, 15.0f, 25.0f);
        m_switchLoaded = true;
    }
    // Load goes straight to VoInteractiveType, so the inherited flag is set here.
    m_placedLoaded = true;
    return true;
}

NfTypeInstance* IaLightSwitchType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    return Make<IaLightSwitch>(this, heap, main);
}

IaLightSwitch::IaLightSwitch(NfUIDHeap* heap, NfMain* main, IaLightSwitchType* type) : IaPlaced(heap, main, type) {}

IaLightSwitch::~IaLightSwitch()
{
    if (m_bound)
        ResetWorldObjects();
}

bool IaLightSwitch::IsDark()
{
    EkRoom* room = GetRoom();
    return room && room->IsDark();
}

void IaLightSwitch::SetLights(bool off, bool touchRoom)
{
    if (!m_null)
        return;
    if (touchRoom)
        if (EkRoom* room = m_null->GetRoom())
            room->SetDarkness(off);
    for (const Part& p : kParts) {
        EkNamedSrtNode* node = IaPlacement::Child(m_null, p.name);
        if (!node)
            continue;
        // "on" has shownWhenOff false: with off false the two match and it is shown, with off true
        // it is hidden. "off" does the reverse.
        if (p.shownWhenOff == off) {
            node->Unhide(true);
            node->EnableDynamicBsp(true);
        } else {
            node->Hide(true);
            node->DisableDynamicBsp(true);
        }
    }
}

void IaLightSwitch::Bind()
{
    if (!BindPlaced())
        return;
    m_null->SetObjectID(GetUID(), false);
    for (const Part& p : kParts)
        if (EkNamedSrtNode* node = IaPlacement::Child(m_null, p.name))
            node->SetObjectID(GetUID(), true);
    // Poses the geometry as lit but leaves the room's dark flag alone.
    SetLights(false, false);
    m_enabled = true;
}

void IaLightSwitch::ProcessEvent(NfEvent* event)
{
    if (!event || !m_authority.Admit(*this, *event))
        return;
    const uint32_t code = event->GetType();
    if (iabuiltin::IsRefresh(code)) {
        IaPlaced::ProcessEvent(event);
        int64_t ms = 0;
        // May fall below zero, which is why the pause is tested with > 0.
        if (m_pause > 0 && iabuiltin::Elapsed(event, &ms))
            m_pause -= ms;
        return;
    }
    switch (code) {
    case EVENT_INIT_REQ: {
        NfPlayer* player = Asker(*event);
        if (m_enabled && GetRoom() && player) {
            // The asking player gets a set event, which changes the lights without the click.
            NfEvent state(GetUID(), IsDark() ? EVENT_IA_SETOPEN : EVENT_IA_SETCLOSED);
            state.SendToClient(Server(), player, true);
        }
        break;
    }
    case EVENT_SETNAME:
        VoInteractive::ProcessEvent(event);
        Bind();
        break;
    case EVENT_ACTIVATE:
    case EVENT_DEACTIVATE:
        PassOn(*event, false);
        m_enabled = code == EVENT_ACTIVATE;
        break;
    case EVENT_IA_OPEN:
    case EVENT_IA_CLOSE:
        // The click comes before the lock and enabled tests, so it is heard even when the lights
        // don't change.
        PlaySoundA(IaLightSwitchType::kSoundClick);
        [[fallthrough]];
    case EVENT_IA_SETOPEN:
    case EVENT_IA_SETCLOSED:
        PassOn(*event);
        if (m_bound && m_enabled && !m_locked && GetRoom())
            SetLights(code == EVENT_IA_OPEN || code == EVENT_IA_SETOPEN, true);
        break;
    case EVENT_IA_LOCK:
    case EVENT_IA_UNLOCK:
        PassOn(*event, false);
        m_locked = code == EVENT_IA_LOCK;
        break;
    default:
        IaPlaced::ProcessEvent(event);
        break;
    }
}

void IaLightSwitch::OnShot(const IaShot&)
{
    if (!IsServer() || m_pause > 0)
        return;
    // Set before the tests below, so a shot at a disabled switch starts the pause too. Of shots at
    // 0, 400 and 1100 ms, the first and third count.
    m_pause = kShotPauseMs;
    if (!m_enabled || !m_bound || !GetRoom())
        return;
    // Comparing the room before and after the event shows whether the switch really took effect.
    const bool wasDark = IsDark();
    const NFEVENT code = wasDark ? EVENT_IA_CLOSE : EVENT_IA_OPEN;
    ProcessOwn(code);
    // A locked switch clicks, but the lights and the mission stay as they
    // were.
    if (IsDark() != wasDark)
        IaMissionNote::Tell(m_main, code, GetUID());
}

void IaLightSwitch::ResetWorldObjects()
{
    if (GetRoom())
        SetLights(false, true);
}
