/*
 * Links each file in at the tail of its heap's doubly linked list and takes it out on destruction.
 */
#include "voengine/core/types/NfDependency.h"

#include "voengine/core/types/NfDependencyHeap.h"

#include <cassert>
#include <cstring>

NfDependency::NfDependency(NfDependencyHeap* heap, const char* path, int size) : m_size(size), m_heap(heap)
{
    assert(heap && "a dependency belongs to a heap");
    // Stops at kMaxPath, which leaves the last byte of m_path for the terminator.
    const size_t n = path ? strnlen(path, kMaxPath) : 0;
    if (n)
        std::memcpy(m_path, path, n);
    m_path[n] = 0;
    m_prev = heap->m_last;
    if (m_prev)
        m_prev->m_next = this;
    else
        heap->m_first = this;
    heap->m_last = this;
    heap->m_verified = false;
}

NfDependency::~NfDependency()
{
    // A missing neighbour means this entry was an end, so the heap's own pointer moves.
    if (m_next)
        m_next->m_prev = m_prev;
    else
        m_heap->m_last = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_heap->m_first = m_next;
}
