/*
 * Keeps a doubly linked draw list threaded through the objects themselves, so linking allocates
 * nothing. Link and Unlink keep m_prev, m_next and m_heap in step; m_heap tells whether an object
 * is in a list and in which one.
 */
#include "voengine/core/render/NfRenderHeap.h"

#include <cassert>

NfRenderHeap::~NfRenderHeap()
{
    // An object that outlives the list must not reach back into it.
    while (m_first)
        Unlink(m_first);
}

void NfRenderHeap::Link(NfRenderObject* object, RENDERTYPE layer)
{
    assert(object && !object->m_heap && "a render object is linked once");
    if (!object || object->m_heap)
        return;
    NfRenderObject* before = m_first;
    NfRenderObject* last = nullptr;
    // Equal layers are passed over too: linking a layer 1 object into layers 0, 1, 2 puts it after
    // the existing 1.
    while (before && before->m_layer <= layer) {
        last = before;
        before = before->m_next;
    }
    object->m_prev = last;
    object->m_next = before;
    if (last)
        last->m_next = object;
    else
        m_first = object;
    if (before)
        before->m_prev = object;
    object->m_heap = this;
    object->m_layer = layer;
}

void NfRenderHeap::Unlink(NfRenderObject* object)
{
    if (!object || object->m_heap != this)
        return;
    if (object->m_prev)
        object->m_prev->m_next = object->m_next;
    else
        m_first = object->m_next;
    if (object->m_next)
        object->m_next->m_prev = object->m_prev;
    object->m_prev = nullptr;
    object->m_next = nullptr;
    object->m_heap = nullptr;
}

void NfRenderHeap::Render(GtScreen* screen)
{
    if (!screen)
        return;
    // The successor is read before drawing, so an object may unlink itself while it draws.
    for (NfRenderObject *o = m_first, *next; o; o = next) {
        next = o->m_next;
        o->Render(screen);
    }
}

void NfRenderHeap::Render(GtScreen* screen, RENDERTYPE layer)
{
    if (!screen)
        return;
    for (NfRenderObject *o = m_first, *next; o; o = next) {
        next = o->m_next;
        if (o->m_layer == layer)
            o->Render(screen);
    }
}
