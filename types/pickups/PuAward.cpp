#include "types/pickups/PuAward.h"

#include "types/pickups/PuType.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <cassert>

PuAward::List* PuAward::ListOf(PuAwardLimit limit)
{
    static List stars;
    static List crosses;
    switch (limit) {
    case PuAwardLimit::kStars:
        return &stars;
    case PuAwardLimit::kCrosses:
        return &crosses;
    case PuAwardLimit::kNone:
        break;
    }
    return nullptr;
}

PuAward::PuAward(NfUIDHeap* heap, NfMain* main, PuType* type)
    : PuPickup(heap, main, type), m_list(ListOf(type->GetRow().limit))
{
    if (!m_list)
        return;
    m_older = m_list->newest;
    assert(!m_older || !m_older->m_newer);
    if (m_older)
        m_older->m_newer = this;
    else
        m_list->oldest = this;
    m_list->newest = this;
    ++m_list->count;
    Retire(*m_list);
}

PuAward::~PuAward()
{
    if (!m_list)
        return;
    // Oldest to newest, each linked both ways; the count is theirs.
    assert(m_older ? m_older->m_newer == this : m_list->oldest == this);
    assert(m_newer ? m_newer->m_older == this : m_list->newest == this);
    assert(m_list->count > 0);
    (m_older ? m_older->m_newer : m_list->oldest) = m_newer;
    (m_newer ? m_newer->m_older : m_list->newest) = m_older;
    --m_list->count;
}

void PuAward::Retire(List& list)
{
    // The new instance is not whole yet and has no id: only older ones are
    // touched, and none is deleted here. The scheduler deletes a retired
    // one after its next step, which tells every peer.
    int kept = 0;
    for (PuAward* a = list.oldest; a; a = a->m_newer)
        kept += a->IsKeepAlive();
    for (PuAward* a = list.oldest; a && kept > kMaxLive; a = a->m_newer) {
        if (a == list.newest || !a->IsKeepAlive() || !a->IsServer())
            continue;
        a->Remove();
        --kept;
    }
}

int PuAward::CountListed(PuAwardLimit limit)
{
    const List* list = ListOf(limit);
    return list ? list->count : 0;
}

PuAward* PuAward::GetOldest(PuAwardLimit limit)
{
    const List* list = ListOf(limit);
    return list ? list->oldest : nullptr;
}

bool PuAward::OnPickedUp(NfActor* actor)
{
    VoVehicle* vehicle = actor->IsVehicle();
    if (!vehicle)
        return false;
    const PuRow& row = GetRow();
    NfEventFloat add(vehicle->GetUID(), EVENT_WEAPON_ADDTECHLEVEL);
    add.SetValue(row.award);
    SendToServer(add);
    TellPlayer(vehicle, row.tally, row.award);
    return true;
}
