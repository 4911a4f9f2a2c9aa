/*
 * Raises a float value by one for each killed event that fits the counter's kind. Event filters by
 * type and reads the victim's id; for team losses it also asks OnLocalTeam, which compares the
 * victim's team with that of the local player's primary actor.
 */
#include "voengine/mission/NfCounter.h"

#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/types/NfActor.h"

NfCounter::NfCounter(NfMain* main, NfMissionList** list, const char* name, float value, NFCOUNTER kind)
    : NfMissionList(list), m_main(main), m_kind(kind), m_value(value), m_name(name ? name : "")
{
}

NfCounter::~NfCounter() = default;

// A missing server, local player or own actor gives false, as does an id that is no actor, so such
// a kill is not counted as a team loss.
bool NfCounter::OnLocalTeam(unsigned killed) const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    NfActor* own = local ? local->GetPrimaryActor() : nullptr;
    if (!own)
        return false;
    // The server cannot be null here, because own was reached through it.
    auto* instance = dynamic_cast<NfTypeInstance*>(server->GetUID(killed));
    NfActor* actor = instance ? instance->IsActor() : nullptr;
    return actor && actor->GetTeamId() == own->GetTeamId();
}

void NfCounter::Event(NfEvent* event)
{
    if (!event || event->GetType() != EVENT_KILLED)
        return;
    // The killed actor's id lies within the record only when it is long
    // enough to hold one.
    const NfEventUID* kill = event->As<NfEventUID>();
    if (!kill)
        return;
    if (m_kind == NFCOUNTER_KILLS || (m_kind == NFCOUNTER_TEAM_LOSSES && OnLocalTeam(kill->GetUID())))
        m_value += 1.0f;
}
