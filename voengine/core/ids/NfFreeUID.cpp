/*
 * Keeps a heap's queue of freed ids by object lifetime: construction links an entry at the front,
 * destruction unlinks it from any position, and both update the heap's ends and count.
 */
#include "voengine/core/ids/NfFreeUID.h"

#include "voengine/core/ids/NfUIDHeap.h"

#include <cassert>

NfFreeUID::NfFreeUID(NfUIDHeap* heap, unsigned id) : m_heap(heap), m_id(id)
{
    assert(heap);
    m_next = heap->m_firstFree;
    if (m_next)
        m_next->m_prev = this;
    heap->m_firstFree = this;
    if (!heap->m_lastFree)
        heap->m_lastFree = this;
    ++heap->m_freeCount;
}

NfFreeUID::~NfFreeUID()
{
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_heap->m_firstFree = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    else
        m_heap->m_lastFree = m_prev;
    --m_heap->m_freeCount;
}
