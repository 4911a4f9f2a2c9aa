/*
 * Owns one owner's objects and freed ids, and finds objects by id through an index kept beside the
 * linked list. NfUID links itself into the list and calls Index and Unindex as its id changes.
 */
#include "voengine/core/ids/NfUIDHeap.h"

#include "voengine/core/ids/NfFreeUID.h"
#include "voengine/core/ids/NfUID.h"

#include <cassert>
#include <iterator>

// The owner byte sits above a 24-bit serial that starts at 1: owner 3 begins with 0x03000001.
NfUIDHeap::NfUIDHeap(NfUIDSpace* space, unsigned owner, bool local)
    : m_local(local), m_space(space), m_owner(owner & 0xFF), m_nextId(((owner & 0xFF) << 24) + 1)
{
}

NfUIDHeap::~NfUIDHeap()
{
    // Objects go first, because their destructors queue their ids as new free entries, which the
    // loop below then deletes.
    FreeUIDs();
    while (m_firstFree)
        delete m_firstFree;
}

void NfUIDHeap::FreeUIDs()
{
    // Each object unlinks itself, so the first one is always the next to go.
    while (m_firstObject)
        delete m_firstObject;
}

NfUID* NfUIDHeap::GetNextUID(NfUID* previous)
{
    return previous ? previous->m_next : m_firstObject;
}

NfUID* NfUIDHeap::GetUID(unsigned id)
{
    if (id != 0) {
        const auto found = m_byId.equal_range(id);
        if (found.first == found.second)
            return nullptr;
        if (std::next(found.first) == found.second)
            return found.first->second;
    }
    // Objects without an id, and an id two objects claim: the newest wins.
    for (NfUID* o = m_firstObject; o; o = o->m_next)
        if (o->m_id == id)
            return o;
    return nullptr;
}

void NfUIDHeap::Index(NfUID* object)
{
    assert(object->m_id != 0);
    m_byId.emplace(object->m_id, object);
}

void NfUIDHeap::Unindex(NfUID* object)
{
    // Looks up by the object's current id, so it must run before m_id changes; another object's
    // entry under the same id stays.
    const auto found = m_byId.equal_range(object->m_id);
    for (auto it = found.first; it != found.second; ++it)
        if (it->second == object) {
            m_byId.erase(it);
            return;
        }
    assert(!"an object with an id on a heap is indexed");
}
