// The mission's triggers: the budgeted refresh, the game events handed to
// them, and the script's built-ins that make and reset them.
#include "voengine/mission/NfMission.h"

#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoThread.h"

#include <cmath>
#include <new>
#include <string>

namespace {

enum TriggerBuiltin : int {
    kResetTrigger = 51,
    kTriggerSphere = 52,
    kTriggerStaticSphere = 53,
    kTriggerRoom = 54,
    kTriggerKilled = 55,
    kTriggerSquadKilled = 56,
    kTriggerHit = 57,
    kTriggerWimpy = 58,
    kTriggerOpen = 59,
    kTriggerClosed = 60,
    kTriggerPickedup = 61,
    kTriggerCleared = 62,
    kTriggerIdle = 63,
};

// A string argument: its text (or no text for a null handle), released.
struct StringArg {
    StringArg(VoStringTable& strings, const VoCell& cell) : given(cell.Handle() != 0), text(strings.GetText(cell.Handle()))
    {
        strings.Release(cell.Handle());
    }
    const char* Get() const { return given ? text.c_str() : nullptr; }
    bool given;
    std::string text;
};

} // namespace

void NfMission::RefreshTriggers(float seconds)
{
    s_triggerClock += seconds;
    const int count = m_triggers.count;
    if (count <= 0 || !(float(count) * s_triggerClock > 1.0f))
        return;
    // The triggers that fell due since the last pass, continuing from the
    // cursor, each at most once a pass: at a clock of one second every
    // trigger has been re-tested.
    const float due = std::floor(float(count) * s_triggerClock);
    s_triggerClock -= due / float(count);
    const int n = due < float(count) ? int(due) : count;
    NfTrigger* trigger = m_triggers.cursor ? m_triggers.cursor : GetTriggers();
    for (int i = 0; i < n && trigger; ++i) {
        NfTrigger* next = trigger->GetNext();
        trigger->Refresh(m_lastStep);
        trigger = next ? next : GetTriggers();
    }
    m_triggers.cursor = trigger;
}

void NfMission::EventToTriggers(const NfEvent* event, std::initializer_list<NFTRIGGER> kinds)
{
    for (NfTrigger* t = GetTriggers(); t; t = t->GetNext()) {
        bool wanted = kinds.size() == 0;
        for (NFTRIGGER kind : kinds)
            wanted = wanted || t->GetTriggerType() == kind;
        if (wanted)
            t->Event(event);
    }
}

bool NfMission::TakesGameEvent(const NfEvent* event) const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // A client takes what its host says.
    if (!server || !server->IsLocal())
        return true;
    const unsigned sender = event->GetSender() >> 24;
    NfPlayer* local = server->GetLocalPlayer();
    if (sender == 0 || (local && sender == local->GetID()))
        return true;
    // Another peer speaks only for the objects of its own id heap: the
    // actor the event is about is its first value (the second for an idle
    // report, for a pickup, whose first value is the item, and for boarding
    // and leaving, whose first value is the vehicle and the second the
    // pilot).
    unsigned subject = 0;
    switch (event->GetType()) {
    case EVENT_ITEM_PICKEDUP:
    case EVENT_ITEM_DROPPED:
    case EVENT_AI_IDLE:
    case EVENT_ENTER:
    case EVENT_EXIT:
        if (const NfEvent2Integers* two = event->As<NfEvent2Integers>())
            subject = unsigned(two->GetSecond());
        break;
    case EVENT_TARGETHIT:
    case EVENT_KILLED:
    case EVENT_IA_OPEN:
    case EVENT_IA_CLOSE:
    case EVENT_AI_WIMPY:
    case EVENT_SPAWNED:
        if (const NfEventUID* one = event->As<NfEventUID>())
            subject = one->GetUID();
        break;
    default:
        // A cleared breakable is the host's scenery.
        return false;
    }
    return subject != 0 && (subject >> 24) == sender;
}

int NfMission::CallTrigger(int id, VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    if (id == kResetTrigger) {
        // A handle kept past the trigger's deletion resolves to nothing.
        if (auto* trigger = static_cast<NfTrigger*>(m_database.GetTrigger(args[0].Handle())))
            trigger->Reset();
        return 0;
    }
    // The cells after the arguments: the calling thread.
    int argumentCells = 1;
    switch (id) {
    case kTriggerSphere:
    case kTriggerStaticSphere:
        argumentCells = id == kTriggerSphere ? 3 : 6;
        break;
    case kTriggerRoom:
    case kTriggerSquadKilled:
    case kTriggerPickedup:
        argumentCells = 2;
        break;
    case kTriggerCleared:
        argumentCells = 4;
        break;
    default:
        break;
    }
    VoThread* thread = m_database.GetThread(args[argumentCells].Handle());
    VoProcess* process = thread ? thread->GetProcess() : nullptr;
    NfTriggerList* list = &m_triggers;
    NfTrigger* made = nullptr;
    switch (id) {
    case kTriggerSphere: {
        const StringArg target(strings, args[0]), actor(strings, args[1]);
        made = new (std::nothrow)
            NfTrigger(m_main, list, NFTRIGGER_SPHERE, actor.Get(), target.Get(), args[2].Float(), process);
        break;
    }
    case kTriggerStaticSphere: {
        const StringArg room(strings, args[3]), actor(strings, args[4]);
        EkPosition position;
        position = EkCoord3d(args[0].Float(), args[1].Float(), args[2].Float());
        if (room.given && m_world) {
            EkName name;
            name.SetName(room.text.c_str());
            position.room = m_world->GetRoomByName(name);
        }
        made = new (std::nothrow)
            NfTrigger(m_main, list, NFTRIGGER_STATICSPHERE, actor.Get(), position, args[5].Float(), process);
        break;
    }
    case kTriggerRoom: {
        const StringArg room(strings, args[0]), actor(strings, args[1]);
        made = new (std::nothrow) NfTrigger(m_main, list, NFTRIGGER_ROOM, actor.Get(), room.Get(), process);
        break;
    }
    case kTriggerPickedup: {
        const StringArg pickup(strings, args[0]), actor(strings, args[1]);
        made = new (std::nothrow) NfTrigger(m_main, list, NFTRIGGER_PICKEDUP, actor.Get(), pickup.Get(), process);
        break;
    }
    case kTriggerSquadKilled:
        made = new (std::nothrow)
            NfTrigger(m_main, list, NFTRIGGER_SQUADKILLED, args[0].Int(), args[1].Int(), process);
        break;
    case kTriggerCleared: {
        EkPosition position;
        position = EkCoord3d(args[0].Float(), args[1].Float(), args[2].Float());
        made = new (std::nothrow)
            NfTrigger(m_main, list, NFTRIGGER_CLEARED, nullptr, position, args[3].Float(), process);
        break;
    }
    default: {
        const NFTRIGGER kind = id == kTriggerKilled   ? NFTRIGGER_KILLED
                               : id == kTriggerHit    ? NFTRIGGER_HIT
                               : id == kTriggerWimpy  ? NFTRIGGER_WIMPY
                               : id == kTriggerOpen   ? NFTRIGGER_OPEN
                               : id == kTriggerClosed ? NFTRIGGER_CLOSED
                                                      : NFTRIGGER_IDLE;
        const StringArg actor(strings, args[0]);
        made = new (std::nothrow) NfTrigger(m_main, list, kind, actor.Get(), process);
        break;
    }
    }
    args[0].SetHandle(made ? made->GetHandle() : 0);
    return 1;
}
