#include "voengine/core/ids/NfUID.h"

#include "voengine/core/ids/NfFreeUID.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/ids/NfUIDSpace.h"

#include <cassert>

NfUID::NfUID(NfUIDHeap* heap, unsigned id) : m_id(heap ? id : 0)
{
    // An id names an object on its owner's heap: without one the object
    // starts detached, as it ends when its new owner has no heap.
    if (heap)
        LinkInto(heap);
}

NfUID::~NfUID()
{
    if (m_heap) {
        NfUIDSpace* space = m_heap->m_space;
        if (space && (space->IsLocal() || m_heap->m_local))
            space->AnnounceGone(m_id, m_heap->m_local);
    }
    ReleaseUID();
    Unlink(false);
}

void NfUID::SetFirstPerson(EkCamera*) {}
void NfUID::SetThirdPerson(EkCamera*) {}
void NfUID::SetThirdPerson() {}
void NfUID::SetCamera(EkCamera*) {}
void NfUID::SetHidden() {}

bool NfUID::IsLocal() const { return m_heap && m_heap->m_local; }

void NfUID::LinkInto(NfUIDHeap* heap)
{
    assert(!m_heap);
    m_heap = heap;
    m_prev = nullptr;
    m_next = heap->m_firstObject;
    if (m_next)
        m_next->m_prev = this;
    heap->m_firstObject = this;
    if (m_id)
        heap->Index(this);
}

void NfUID::ObtainUID()
{
    if (!m_heap || m_id)
        return;
    NfUIDHeap* heap = m_heap;
    if (heap->m_lastFree && heap->m_freeCount > NfUIDHeap::kReuseAfter) {
        m_id = heap->m_lastFree->m_id;
        delete heap->m_lastFree;
        heap->Index(this);
        IdChanged();
        return;
    }
    // After 2^24 - 1 serials the counter would run into the next owner's
    // ids; such an object stays without an id instead.
    if ((heap->m_nextId >> 24) != heap->m_owner) {
        NfPrintError("Object ids of owner %u are used up", heap->m_owner);
        return;
    }
    m_id = heap->m_nextId++;
    heap->Index(this);
    IdChanged();
}

void NfUID::ForceUID(unsigned id)
{
    if (!m_heap)
        return;
    if (id == 0) {
        ObtainUID();
        return;
    }
    if (m_id)
        return;
    if (id >= m_heap->m_nextId)
        m_heap->m_nextId = id + 1;
    m_id = id;
    m_heap->Index(this);
    IdChanged();
}

void NfUID::ReleaseUID()
{
    if (!m_id)
        return;
    if (m_heap) {
        m_heap->Unindex(this);
        new NfFreeUID(m_heap, m_id);
    }
    m_id = 0;
    IdChanged();
}

void NfUID::Unlink(bool next)
{
    if (!m_heap)
        return;
    if (next && m_next)
        m_next->Unlink(false);
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_heap->m_firstObject = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_id)
        m_heap->Unindex(this);
    m_heap = nullptr;
    m_prev = nullptr;
    m_next = nullptr;
}

void NfUID::SetOwner(unsigned id)
{
    const unsigned owner = id >> 24;
    if (owner == (m_id >> 24))
        return;
    NfUIDSpace* space = m_heap ? m_heap->m_space : nullptr;
    ReleaseUID();
    // An object on a heap but without an id leaves the old list too, so it
    // never ends up in two lists.
    Unlink(false);
    NfUIDHeap* heap = space ? space->GetUIDHeapByID(int(owner)) : nullptr;
    if (!heap)
        return;
    LinkInto(heap);
    ObtainUID();
}

void NfUID::SetUID(unsigned id)
{
    if ((id >> 24) != (m_id >> 24)) {
        NfUIDSpace* space = m_heap ? m_heap->m_space : nullptr;
        ReleaseUID();
        Unlink(false);
        if (NfUIDHeap* heap = space ? space->GetUIDHeapByID(int(id >> 24)) : nullptr)
            LinkInto(heap);
    }
    if (m_heap && m_id)
        m_heap->Unindex(this);
    const bool changed = m_id != id;
    m_id = id;
    if (m_heap && m_id)
        m_heap->Index(this);
    if (changed)
        IdChanged();
}
