#include "voengine/core/types/NfInstanceLists.h"

#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/NfProjectile.h"
#include "voengine/core/types/NfTypeInstance.h"

NfInstanceLists::~NfInstanceLists() { UnlinkAll(); }

void NfInstanceLists::UnlinkAll()
{
    if (m_projectiles)
        m_projectiles->Unlink(true);
    if (m_actors)
        m_actors->Unlink(true);
    if (m_publicInstances)
        m_publicInstances->UnlinkPublic(true);
}

NfActor* NfInstanceLists::WalkForActor(unsigned uid) const
{
    for (NfActor* a = m_actors; a; a = a->GetNextActor())
        if (a->GetUID() == uid)
            return a;
    return nullptr;
}

NfActor* NfInstanceLists::GetActorByUID(unsigned uid) const
{
    // Actors without an id (0) are not kept: any number may share it.
    if (uid == 0)
        return WalkForActor(uid);
    // The serial is in the low bits, the owner on top: both mixed in.
    ActorIdEntry& e = m_actorIds[((uid * 0x9E3779B1u) >> 24) % kActorIdEntries];
    if (e.generation != m_actorIdGeneration || e.uid != uid) {
        e.uid = uid;
        e.actor = WalkForActor(uid);
        e.generation = m_actorIdGeneration;
    }
    return e.actor;
}

void NfInstanceLists::ForgetActorIds()
{
    // A generation that came round again would revive entries of its
    // first time: they are emptied instead.
    if (++m_actorIdGeneration == 0) {
        m_actorIds.fill(ActorIdEntry{});
        m_actorIdGeneration = 1;
    }
}
