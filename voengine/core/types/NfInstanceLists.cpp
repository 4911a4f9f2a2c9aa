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

NfActor* NfInstanceLists::GetActorByUID(unsigned uid) const
{
    for (NfActor* a = m_actors; a; a = a->GetNextActor())
        if (a->GetUID() == uid)
            return a;
    return nullptr;
}
