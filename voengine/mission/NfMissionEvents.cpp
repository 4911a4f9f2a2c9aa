// Events addressed to the mission (TARGET_MISSION) and the state request of a
// joining player.
#include "voengine/mission/NfMission.h"

#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventTarget.h"
#include "voengine/core/event/NfEventTypeInstance.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/core/types/NfActor.h"

#include <vector>

namespace {

// True only for a type instance that is an actor and a vehicle; other heap objects fail the cast
// and count as no vehicle. AnswerStateRequest uses it to sort its two passes.
bool IsVehicle(NfUID* object)
{
    NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(object);
    NfActor* actor = instance ? instance->IsActor() : nullptr;
    return actor && actor->IsVehicle();
}
} // namespace

// Sorts events by type. Those about the course of the game must first pass TakesGameEvent, and
// then go to the triggers of the kinds listed with them; drawing, clock and state requests skip
// that test.
void NfMission::ProcessEvent(NfEvent* event)
{
    switch (event->GetType()) {
    case EVENT_INIT_REQ:
        AnswerStateRequest(event);
        break;
    case EVENT_POSTRENDER:
        if (!m_paused && m_main) {
            RenderMessages(m_main->GetScreen());
            // A dialog covers the corner the scope would be drawn in.
            if (HasLocalPrimaryActor() && !m_main->GetActiveWindow())
                RenderRadar();
        }
        break;
    case EVENT_PRERENDER:
        // PauseTick moves the camera by clock ticks; this step, just before drawing, pushes it out
        // of the walls and turns it to the actor, so the frame shows the corrected place.
        if (m_paused)
            PauseCamera();
        break;
    case EVENT_ITEM_PICKEDUP:
    case EVENT_ITEM_DROPPED:
        if (TakesGameEvent(event))
            EventToTriggers(event, {NFTRIGGER_PICKEDUP});
        break;
    case EVENT_TARGETHIT:
        if (TakesGameEvent(event))
            EventToTriggers(event, {NFTRIGGER_HIT});
        break;
    case EVENT_KILLED:
        if (!TakesGameEvent(event))
            break;
        // The counters take the kill before the triggers do, so a trigger handling it finds them
        // already told.
        for (NfCounter* counter = GetCounters(); counter; counter = counter->GetNext())
            counter->Event(event);
        EventToTriggers(event, {NFTRIGGER_KILLED, NFTRIGGER_SQUADKILLED});
        break;
    case EVENT_IA_OPEN:
    case EVENT_IA_CLOSE:
        if (TakesGameEvent(event))
            EventToTriggers(event, {NFTRIGGER_OPEN, NFTRIGGER_CLOSED});
        break;
    case EVENT_IA_CLEARED:
        if (TakesGameEvent(event))
            EventToTriggers(event, {NFTRIGGER_CLEARED});
        break;
    case EVENT_AI_WIMPY:
        if (TakesGameEvent(event))
            EventToTriggers(event, {NFTRIGGER_WIMPY});
        break;
    case EVENT_AI_IDLE:
        if (TakesGameEvent(event))
            EventToTriggers(event, {NFTRIGGER_IDLE});
        break;
    case EVENT_TIME_SET_REAL:
        if (const NfEventInt64* e = event->As<NfEventInt64>()) {
            // The camera effects of a paused game run on this clock; the
            // first tick only sets it.
            const int64_t now = e->GetValue();
            // Any two clock values give a difference without overflow.
            if (m_lastRealTime != 0)
                RefreshCameraFx(int64_t(uint64_t(now) - uint64_t(m_lastRealTime)));
            // Zero means that no clock value has come yet. With 1000 stored and 1018 arriving,
            // RefreshCameraFx gets 18 ms, which is two ticks of 9 ms.
            m_lastRealTime = now;
        }
        break;
    case EVENT_ENTER:
    case EVENT_EXIT:
    case EVENT_SPAWNED:
        if (!TakesGameEvent(event))
            break;
        EventToTriggers(event, {});
        // The script's "Spawned" event is started for entering and leaving as well as for
        // spawning, provided a process named "mission" exists.
        if (VoProcess* process = m_database.GetProcessByName("mission"))
            process->StartEvent("Spawned", nullptr, true);
        break;
    default:
        break;
    }
}

// Answers in two steps: each type instance is first sent as a create event and a name event, then
// the request itself is forwarded to the mission's objects. The order matters, because anything an
// object answers refers to an id the player must already know.
void NfMission::AnswerStateRequest(NfEvent* event)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (!server)
        return;
    // The top eight bits of the sender's id are the player's number: 0x03000012 gives 3.
    const int asker = int(event->GetSender() >> 24);
    // Only the host notes this, and not for its own local player.
    if (NfPlayer* player = server->GetPlayerByID(asker))
        if (server->IsLocal() && player != server->GetLocalPlayer())
            player->NoteStateSent(NfTargetOwner(TARGET_MISSION));
    // Vehicles first, then everything else; the ids are taken first, since
    // sending may let the network change the heap.
    std::vector<unsigned> ids;
    // The heap is walked twice, vehicles being taken in pass 0 and the rest in pass 1, so each
    // object is listed once.
    for (int pass = 0; pass < 2; ++pass)
        for (NfUID* o = GetNextUID(nullptr); o; o = GetNextUID(o))
            if (IsVehicle(o) == (pass == 0))
                ids.push_back(o->GetUID());
    for (unsigned id : ids) {
        // Looked up again by id, since the object may have gone while earlier ones were sent.
        // Objects that are not type instances are passed over here and only get the forwarded
        // request.
        NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(GetUID(id));
        if (!instance)
            continue;
        NfEventTypeInstance create(TARGET_SERVER, EVENT_CREATETYPEINSTANCE);
        // An instance without a type is sent with type id 0.
        create.SetTypeID(instance->GetType() ? instance->GetType()->GetTypeID() : 0);
        create.SetUID(id);
        NfEventString name(id, EVENT_SETNAME);
        name.SetString(instance->Name().GetString());
        // Creation goes first, because the name event is addressed to the id which that creation
        // introduces. With no player under the asker's number, the events go to Save instead.
        for (NfEvent* e : {static_cast<NfEvent*>(&create), static_cast<NfEvent*>(&name)}) {
            // The player may have left while the previous one was sent.
            if (NfPlayer* player = server->GetPlayerByID(asker))
                e->SendToClient(server, player, true);
            else
                e->Save(m_main);
        }
    }
    // A fresh list, because the heap may have changed during sending and the first one may be out
    // of date.
    std::vector<unsigned> all;
    for (NfUID* o = GetNextUID(nullptr); o; o = GetNextUID(o))
        all.push_back(o->GetUID());
    // Forwarding to one object may remove another, so each id is tested just before its turn.
    for (unsigned id : all)
        if (GetUID(id))
            event->Forward(m_main, id);
}
