/*
 * Tests the conditions that mission scripts poll, keeping the answer of each in one state bit.
 * Spheres and rooms are measured again by Refresh, while the other kinds change only when Event
 * hands them a matching game event. Both paths look the watched actor up by name or through the
 * local player, keep its uid and compare uids from then on. When something needed for a test can't
 * be found, the functions mostly return early and the state keeps its last value. Construction
 * enters a trigger in the shared list's count and the destructor takes it out, so the list must
 * outlive its triggers.
 */
#include "voengine/mission/NfTrigger.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

namespace {
// Compared without regard to case, against the type read from a null's placement record.
constexpr const char* kBreakableType = "iabreakable";

NfEngine* Engine(NfMain* main) { return main ? main->GetEngine() : nullptr; }

// The squared distance; callers compare it with a squared radius, which saves the square root.
float Distance2(const EkCoord3d& a, const EkCoord3d& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

// The other constructors all delegate to this one, so counting and handle creation happen in one
// place. The unnamed int only tells it apart from the public constructor with the same first six
// parameters. Null names are stored as empty strings with the flag false, because a std::string
// must not be built from a null pointer.
NfTrigger::NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
                     VoProcess* process, int)
    : NfMissionList(list ? &list->head : nullptr), m_main(main), m_list(list), m_kind(kind),
      m_person(person ? person : ""), m_hasPerson(person != nullptr), m_target(target ? target : ""),
      m_hasTarget(target != nullptr), m_process(process)
{
    // Without a list the trigger is neither counted nor given a handle, and the destructor skips
    // its bookkeeping in the same way.
    if (!m_list)
        return;
    ++m_list->count;
    if (m_list->database)
        m_handle = m_list->database->NewTriggerHandle(this);
}

NfTrigger::NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person,
                     const EkPosition& position, float radius, VoProcess* process)
    : NfTrigger(main, list, kind, person, nullptr, process, 0)
{
    m_position = position;
    m_radius = radius;
    // The count uses IsInside, so it has to come after the position and radius are set.
    if (kind == NFTRIGGER_CLEARED)
        CountBreakables();
}

NfTrigger::NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
                     float radius, VoProcess* process)
    : NfTrigger(main, list, kind, person, target, process, 0)
{
    m_radius = radius;
}

NfTrigger::NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
                     const EkPosition& position, float radius, VoProcess* process)
    : NfTrigger(main, list, kind, person, target, process, 0)
{
    m_position = position;
    m_radius = radius;
}

NfTrigger::NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
                     VoProcess* process)
    : NfTrigger(main, list, kind, person, target, process, 0)
{
}

NfTrigger::NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, VoProcess* process)
    : NfTrigger(main, list, kind, person, nullptr, process, 0)
{
}

NfTrigger::NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, int squad, int team, VoProcess* process)
    : NfTrigger(main, list, kind, nullptr, nullptr, process, 0)
{
    m_squad = squad;
    m_team = team;
}

NfTrigger::~NfTrigger()
{
    // This body runs before the base class is destroyed, so GetNext can still read the link to the
    // following trigger.
    if (!m_list)
        return;
    // The budget goes on with the next trigger, never with this one.
    if (m_list->cursor == this)
        m_list->cursor = GetNext();
    --m_list->count;
    if (m_list->database)
        m_list->database->ForgetTrigger(m_handle);
}

// Runs once, from the constructor of kind 12. Without a world the count stays 0, and then the
// first clearing inside the sphere fires the trigger.
void NfTrigger::CountBreakables()
{
    EkWorld* world = m_list ? m_list->world : nullptr;
    if (!world)
        return;
    // The world's own nulls count as well as the rooms'.
    for (EkNull* null = world->GetNextGlobalNull(nullptr); null; null = world->GetNextGlobalNull(null)) {
        std::string type;
        if (VoPlacementRecord::Identify(null->userData, null->userDataSize, &type) != VoPlacementRecord::kPlacement ||
            !pl::EqualNoCase(type.c_str(), kBreakableType))
            continue;
        null->GetWorldRelation();
        if (IsInside(null->world.pos))
            ++m_breakables;
    }
}

// The comparison is strict: with radius 5 an offset of (3, 4, 0) gives 25 < 25, so a point exactly
// on the surface is outside. Rooms play no part here.
bool NfTrigger::IsInside(const EkCoord3d& point) const { return Distance2(point, m_position) < m_radius * m_radius; }

// Uid 0 stands for "not found yet" and is never looked up.
NfActor* NfTrigger::ActorByUID(unsigned uid) const
{
    NfEngine* engine = Engine(m_main);
    return engine && uid ? engine->GetActorByUID(uid) : nullptr;
}

void NfTrigger::Resolve(bool preferSecondary)
{
    // A found uid is kept even when its actor is gone; only kind 0 searches again in that case.
    // Spheres and rooms search again after Event has set the uid back to 0.
    if (m_personId != 0 && (m_kind != NFTRIGGER_PICKEDUP || ActorByUID(m_personId)))
        return;
    NfActor* actor = nullptr;
    if (m_hasPerson) {
        NfEngine* engine = Engine(m_main);
        actor = engine ? engine->GetActorByName(m_person.c_str()) : nullptr;
    } else {
        NfServer* server = m_main ? m_main->GetServer() : nullptr;
        NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
        if (local) {
            actor = preferSecondary ? local->GetSecondaryActor() : nullptr;
            if (!actor)
                actor = local->GetPrimaryActor();
        }
    }
    // A failed search leaves the old uid in place, and the next call tries again.
    if (actor)
        m_personId = actor->GetUID();
}

void NfTrigger::Refresh(int64_t)
{
    switch (m_kind) {
    case NFTRIGGER_STATICSPHERE:
    case NFTRIGGER_SPHERE:
        RefreshSphere();
        break;
    case NFTRIGGER_ROOM:
        RefreshRoom();
        break;
    default:
        break;
    }
}

// Works in three steps: find the watched actor, bring a carried sphere to its target, then
// measure. An early return leaves the state of the previous refresh standing.
void NfTrigger::RefreshSphere()
{
    // In this mode Resolve is not called, so the uid stays 0 and each refresh takes this path
    // again.
    const bool anyone = m_personId == 0 && WatchesAnyone();
    NfActor* actor = nullptr;
    if (!anyone) {
        Resolve(true);
        actor = ActorByUID(m_personId);
    }
    NfEngine* engine = Engine(m_main);
    if (m_kind == NFTRIGGER_SPHERE) {
        NfActor* target = nullptr;
        if (m_targetId != 0) {
            // A sphere whose target went is not evaluated any more.
            target = ActorByUID(m_targetId);
            if (!m_targetMoves || !target)
                return;
        } else {
            target = engine && m_hasTarget ? engine->GetActorByName(m_target.c_str()) : nullptr;
            if (!target)
                return;
            // From here on the target is followed by uid, so another actor that later gets the
            // same name doesn't take over the sphere.
            m_targetId = target->GetUID();
            m_targetMoves = target->IsActor() != nullptr;
        }
        if (m_targetMoves) {
            m_position = target->GetPos();
            // The room must move along with the point, because the search over all actors below
            // compares rooms.
            m_position.room = target->GetRoom();
        }
    }
    const float r2 = m_radius * m_radius;
    if (anyone) {
        m_state = false;
        for (NfActor* a = engine ? engine->GetFirstActor() : nullptr; a; a = a->GetNextActor())
            if (a->IsActive() && a->GetRoom() == m_position.room && Distance2(a->GetPos(), m_position) < r2)
                m_state = true;
        return;
    }
    if (!actor)
        return;
    // A static sphere needs a room and the actor in that same room, so a wall between them keeps
    // it false. A carried sphere goes by distance alone: with radius 4 an actor 3 units away
    // passes (9 < 16) in whatever room it is.
    const bool inRoom = (m_position.room && actor->GetRoom() == m_position.room) || m_kind == NFTRIGGER_SPHERE;
    m_state = actor->IsActive() && inRoom && Distance2(actor->GetPos(), m_position) < r2;
}

void NfTrigger::RefreshRoom()
{
    EkWorld* world = m_list ? m_list->world : nullptr;
    if (!world)
        return;
    const bool anyone = m_personId == 0 && WatchesAnyone();
    if (!anyone)
        Resolve(true);
    // The name is looked up until the room is found, then its id is reused. A room whose id is 0
    // works too, but is looked up at each refresh.
    if (m_targetId == 0) {
        if (!m_hasTarget)
            return;
        EkName name;
        name.SetName(m_target.c_str());
        EkRoom* room = world->GetRoomByName(name);
        if (!room)
            return;
        m_targetId = unsigned(room->GetRoomId());
    }
    NfEngine* engine = Engine(m_main);
    if (anyone) {
        bool found = false;
        for (NfActor* a = engine ? engine->GetFirstActor() : nullptr; a && !found; a = a->GetNextActor()) {
            EkRoom* room = a->GetRoom();
            found = a->IsActive() && room && unsigned(room->GetRoomId()) == m_targetId;
        }
        m_state = found;
        return;
    }
    NfActor* actor = ActorByUID(m_personId);
    if (!actor)
        return;
    EkRoom* room = actor->GetRoom();
    // An actor that is in no room makes the state false, whereas an actor that can't be found
    // leaves it alone.
    m_state = room && unsigned(room->GetRoomId()) == m_targetId;
}

void NfTrigger::Event(const NfEvent* event)
{
    if (!event)
        return;
    const NFEVENT code = event->GetType();
    // Every value is read within the record: a short one changes nothing.
    const NfEventUID* one = event->As<NfEventUID>();
    const NfEvent2Integers* two = event->As<NfEvent2Integers>();
    const unsigned a = one ? one->GetUID() : 0;
    switch (code) {
    case EVENT_ITEM_PICKEDUP:
    case EVENT_ITEM_DROPPED: {
        // The first integer is the item's uid and the second the uid of the actor concerned. A
        // latched trigger returns before any lookup.
        if (m_kind != NFTRIGGER_PICKEDUP || m_state || !two)
            return;
        Resolve(false);
        NfEngine* engine = Engine(m_main);
        NfTypeInstance* item = engine ? engine->GetPublicInstanceByUID(unsigned(two->GetFirst())) : nullptr;
        NfType* type = item ? item->GetType() : nullptr;
        if (type && m_personId != 0 && unsigned(two->GetSecond()) == m_personId && m_hasTarget &&
            pl::EqualNoCase(type->GetName(), m_target.c_str()))
            m_state = true;
        return;
    }
    case EVENT_TARGETHIT:
    case EVENT_KILLED:
    case EVENT_AI_WIMPY: {
        // These three events share one path; the kind that belongs to the event is worked out
        // first, and triggers of other kinds leave below.
        const NFTRIGGER kind = code == EVENT_TARGETHIT ? NFTRIGGER_HIT
                               : code == EVENT_KILLED  ? NFTRIGGER_KILLED
                                                       : NFTRIGGER_WIMPY;
        if (code == EVENT_KILLED && m_kind == NFTRIGGER_SQUADKILLED) {
            if (m_state || !one)
                return;
            NfEngine* engine = Engine(m_main);
            int alive = 0;
            for (int n = 0; engine; ++n) {
                NfActor* member = engine->GetActorByIndexTeamAndSquad(n, m_team, m_squad);
                if (!member)
                    break;
                // The actor just killed may still be listed as alive, so it is left out by uid. In
                // a squad of three with two already dead, the third death counts 0 others and sets
                // the state. The walk ends at the first index that gives no actor.
                if (member->GetUID() != a && member->IsKeepAlive())
                    ++alive;
            }
            if (alive == 0)
                m_state = true;
            return;
        }
        if (m_kind != kind || !one)
            return;
        Resolve(false);
        if (m_personId != 0 && a == m_personId)
            m_state = true;
        return;
    }
    case EVENT_IA_OPEN:
    case EVENT_IA_CLOSE:
        if ((m_kind != NFTRIGGER_OPEN && m_kind != NFTRIGGER_CLOSED) || !one)
            return;
        Resolve(false);
        // Events of other actors change nothing. For the watched one the opposite event clears the
        // state: a kind 8 trigger turns true on opening and false again on closing.
        if (m_personId != 0 && a == m_personId)
            m_state = (m_kind == NFTRIGGER_OPEN && code == EVENT_IA_OPEN) ||
                      (m_kind == NFTRIGGER_CLOSED && code == EVENT_IA_CLOSE);
        return;
    case EVENT_IA_CLEARED: {
        const NfEventCoord3d* point = event->As<NfEventCoord3d>();
        if (m_kind != NFTRIGGER_CLEARED || !point || !IsInside(point->GetValue()))
            return;
        // With three breakables counted, the third clearing inside the sphere brings this to 0 and
        // fires. Reset doesn't restore the count, so after firing and a reset the next clearing
        // inside fires at once.
        --m_breakables;
        if (m_breakables <= 0)
            m_state = true;
        return;
    }
    case EVENT_AI_IDLE:
        if (m_kind != NFTRIGGER_IDLE || !two)
            return;
        Resolve(false);
        // Here the order is the flag first and the actor's uid second; a flag of 0 clears the
        // state.
        if (m_personId != 0 && unsigned(two->GetSecond()) == m_personId)
            m_state = two->GetFirst() != 0;
        return;
    case EVENT_ENTER:
    case EVENT_EXIT:
    case EVENT_SPAWNED:
        // After a respawn or a change of vehicle the actor is found again.
        if (m_kind == NFTRIGGER_STATICSPHERE || m_kind == NFTRIGGER_SPHERE || m_kind == NFTRIGGER_ROOM)
            m_personId = 0;
        return;
    default:
        return;
    }
}
