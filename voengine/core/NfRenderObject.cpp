/*
 * Render objects draw nothing by default and leave their heap when destroyed.
 */
#include "voengine/core/NfRenderObject.h"

#include "voengine/core/NfRenderHeap.h"

void NfRenderObject::Render(GtScreen*) {}

NfRenderObject::~NfRenderObject()
{
    if (m_heap)
        m_heap->Unlink(this);
}
