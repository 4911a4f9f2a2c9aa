/*
 * Keeps one owner's objects in a linked list that GetNextUID walks and GetUID searches one by one.
 * On destruction the objects go before the free records.
 */
#include "voengine/core/session/NfUIDHeap.h"

#include "voengine/core/session/NfFreeUID.h"
#include "voengine/core/session/NfUID.h"

// The owner's low byte becomes the top byte of the ids: owner 3 starts at 0x03000001.
NfUIDHeap::NfUIDHeap(NfServer* server, unsigned owner, bool local)
    : m_local(local), m_server(server), m_owner(owner & 0xFF), m_nextId(((owner & 0xFF) << 24) + 1)
{
}

NfUIDHeap::~NfUIDHeap()
{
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
    for (NfUID* o = m_firstObject; o; o = o->m_next)
        if (o->m_id == id)
            return o;
    return nullptr;
}
