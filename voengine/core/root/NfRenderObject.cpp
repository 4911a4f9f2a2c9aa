/*
 * Gives render objects an empty default drawing and takes them off their heap on destruction.
 */
#include "voengine/core/root/NfRenderObject.h"

#include "voengine/core/root/NfRenderHeap.h"

void NfRenderObject::Render(GtScreen*) {}

NfRenderObject::~NfRenderObject()
{
    if (m_heap)
        m_heap->Unlink(this);
}
