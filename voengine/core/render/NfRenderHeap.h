#pragma once
#include "voengine/core/render/NfRenderObject.h"

// The render list: objects in ascending layer order, those of one layer in
// the order they were linked.
class NfRenderHeap {
public:
    NfRenderHeap() = default;
    // Leaves the objects linked to nothing.
    ~NfRenderHeap();
    NfRenderHeap(const NfRenderHeap&) = delete;
    NfRenderHeap& operator=(const NfRenderHeap&) = delete;

    // The object must not be linked already.
    void Link(NfRenderObject* object, RENDERTYPE layer);
    // Nothing when the object is not linked.
    void Unlink(NfRenderObject* object);
    // Draws every object, or those of one layer, in list order; nothing for
    // a null screen.
    void Render(GtScreen* screen);
    void Render(GtScreen* screen, RENDERTYPE layer);

    NfRenderObject* GetFirst() const { return m_first; }
    static NfRenderObject* GetNext(const NfRenderObject* object) { return object ? object->m_next : nullptr; }

private:
    NfRenderObject* m_first = nullptr;
};
