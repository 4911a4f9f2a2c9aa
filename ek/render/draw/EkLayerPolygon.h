#pragma once
#include "ek/render/draw/EkProjectorFragment.h"
#include "ek/scene/math/EkColorFltA.h"

class EkMaterial;
class EkRenderList;

// A texture layer or light-map patch to draw over a polygon in this pass:
// u, v are texture coordinates and t the fade (0 full, 1 gone). Pooled
// apart from the projector fragments.
class EkLayerPolygon : public EkProjectorFragment {
public:
    // A corner is drawn pulled this far toward the eye, so that the layer
    // wins the depth test against the surface below.
    static constexpr float kPullIn = 0.998f;

    EkMaterial* material;
    EkColorFltA color;

    EkLayerPolygon() : material(nullptr) {}
    EkLayerPolygon(const EkLayerPolygon&) = default;
    EkLayerPolygon& operator=(const EkLayerPolygon&) = default;
    ~EkLayerPolygon() override = default;

    // Pushes this (pooled) polygon onto the list's layer polygons.
    void AddToList(EkRenderList* list);

    static void* operator new(size_t size);
    static void operator delete(void* node);
    static EkFreeList& Pool();
};
