/*
 * Draws nothing by default and leaves its list on destruction.
 */
#include "voengine/core/render/NfRenderObject.h"

#include "voengine/core/render/NfRenderHeap.h"

void NfRenderObject::Render(GtScreen*) {}

NfRenderObject::~NfRenderObject()
{
    if (m_heap)
        m_heap->Unlink(this);
}
