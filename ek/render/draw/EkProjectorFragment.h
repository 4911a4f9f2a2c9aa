#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cstddef>

class EkFreeList;
class EkProjector;

// Position of a layer corner in the layer's own texture space.
struct EkLayerUVT {
    float u = 0.0f;
    float v = 0.0f;
    float t = 0.0f;
};

// A triangle that a projector touches this frame, in camera space, with its
// corners in the projector's box (u and v across, -1..1; t along, 0..1).
// Pooled: a frame allocates nothing once the pool has grown to its need.
class EkProjectorFragment {
public:
    EkProjectorFragment* next;
    EkCoord3d pos[3];
    EkLayerUVT uvt[3];
    float intensity;

    EkProjectorFragment() : next(nullptr) {}
    EkProjectorFragment(const EkProjectorFragment&) = default;
    EkProjectorFragment& operator=(const EkProjectorFragment&) = default;
    virtual ~EkProjectorFragment() = default;
    // Deletes this node and every node after it.
    virtual void DeleteList();

    // A pooled copy of this fragment pushed onto the projector's fragment
    // list; this one's next link is cleared.
    void AddToProjector(EkProjector* projector);

    static void* operator new(size_t size);
    static void operator delete(void* node);
    static EkFreeList& Pool();
};
