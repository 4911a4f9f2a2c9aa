/*
 * Maintains each actor's place in the engine's doubly linked list and its tie to a player, and
 * turns refresh calls and team, squad and rank events into actor state. A set m_engine marks an
 * actor as linked; construction links it and Unlink or destruction takes it out. Refresh sends a
 * tick event through the main object instead of doing work itself.
 */
#include "voengine/objects/NfActor.h"

#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"

// Without a main or an engine the actor stays unlinked, and a later Unlink does nothing.
NfActor::NfActor(NfUIDHeap* heap, NfMain* main, NfType* type, unsigned uid)
    : NfTypeInstance(heap, main, type, uid)
{
    SetStateFlag(true);
    if (NfEngine* engine = main ? main->GetEngine() : nullptr) {
        m_engine = engine;
        m_nextActor = engine->m_actors;
        if (m_nextActor)
            m_nextActor->m_prevActor = this;
        engine->m_actors = this;
    }
}

// Unlinking comes first, while the neighbours' pointers can still be mended. The player's pointer
// is cleared only if it still names this actor, so one that has moved on to another actor keeps
// it.
NfActor::~NfActor()
{
    Unlink(false);
    if (m_player) {
        if (m_player->m_primaryActor == this)
            m_player->m_primaryActor = nullptr;
        else if (m_player->m_secondaryActor == this)
            m_player->m_secondaryActor = nullptr;
    }
}

void NfActor::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // Null when the event is not an integer event; the three setters then leave their field
    // unchanged.
    const NfEventInteger* value = event->As<NfEventInteger>();
    switch (event->GetType()) {
    case EVENT_SET_TEAM:
        if (!value)
            break;
        m_team = value->GetValue();
        if (m_player)
            m_player->m_team = m_team;
        break;
    case EVENT_SET_SQUAD:
        if (value)
            m_squad = value->GetValue();
        break;
    case EVENT_SET_RANK:
        if (value)
            m_rank = value->GetValue();
        break;
    default:
        NfTypeInstance::ProcessEvent(event);
        break;
    }
}

bool NfActor::GetEntryPointByIndex(int, EkCoord3d*, EkMatrixRot*, float*) { return false; }

void NfActor::Refresh(int64_t elapsed)
{
    if (!refreshEnabled)
        return;
    // The actor's own heap decides first: a local heap gives LOCAL even on the server's machine.
    // Otherwise a local server gives SERVER, and what remains is REMOTE.
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NFEVENT code = EVENT_REFRESH_REMOTE;
    if (GetHeap() && GetHeap()->IsLocalHeap())
        code = EVENT_REFRESH_LOCAL;
    else if (server && server->IsLocal())
        code = EVENT_REFRESH_SERVER;
    NfEventInt64 tick(GetUID(), code);
    tick.SetValue(elapsed);
    tick.Process(m_main);
}

void NfActor::Unlink(bool all)
{
    if (!m_engine)
        return;
    // With the list A, B, C, D, B.Unlink(true) detaches C and D here, then removes B below,
    // leaving A alone. The successor is read before the links are cleared, or the walk would stop
    // after one actor.
    if (all) {
        for (NfActor* a = m_nextActor; a;) {
            NfActor* next = a->m_nextActor;
            a->m_nextActor = a->m_prevActor = nullptr;
            a->m_engine = nullptr;
            a = next;
        }
        m_nextActor = nullptr;
    }
    if (m_nextActor)
        m_nextActor->m_prevActor = m_prevActor;
    // No predecessor means this actor is the head, so the engine's list pointer must move on.
    if (m_prevActor)
        m_prevActor->m_nextActor = m_nextActor;
    else
        m_engine->m_actors = m_nextActor;
    m_nextActor = m_prevActor = nullptr;
    m_engine = nullptr;
}
