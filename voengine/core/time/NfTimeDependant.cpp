/*
 * Links and unlinks an object in its scheduler's doubly linked list, keeping the scheduler's due
 * heap and pass cursor valid when this happens during a refresh.
 */
#include "voengine/core/time/NfTimeDependant.h"

#include "voengine/core/time/NfTimeHeap.h"

NfTimeDependant::NfTimeDependant(NfTimeHeap* heap)
{
    SetTimeHeap(heap);
    lastRefresh = heap ? heap->GetTime() : 0;
}

NfTimeDependant::~NfTimeDependant() { Unlink(false); }

void NfTimeDependant::SetTimeHeap(NfTimeHeap* heap)
{
    Unlink(false);
    if (!heap)
        return;
    m_heap = heap;
    // Stamps grow towards the head, which lets CollectLinked stop at the first object it already
    // knows.
    m_linkStamp = ++heap->m_linkStamp;
    m_prev = nullptr;
    m_next = heap->m_first;
    if (m_next)
        m_next->m_prev = this;
    heap->m_first = this;
}

void NfTimeDependant::SetLastRefresh(int64_t time)
{
    lastRefresh = time;
    if (m_heap && m_heap->m_passDepth > 0)
        m_heap->Rekey(this);
}

void NfTimeDependant::Unlink(bool all)
{
    if (!m_heap)
        return;
    if (all) {
        // Iteratively from the tail end, so a long list needs no deep stack.
        while (m_next)
            m_next->Unlink(false);
    }
    if (m_dueSlot != kNotDue)
        m_heap->DropDue(this);
    // The variable-step loop continues from m_cursor, so it must step past an object that leaves
    // the list.
    if (m_heap->m_cursor == this)
        m_heap->m_cursor = m_next;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_heap->m_first = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    m_next = nullptr;
    m_prev = nullptr;
    m_heap = nullptr;
}
