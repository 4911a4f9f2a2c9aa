#pragma once
#include "ek/scene/math/EkColorFlt.h"

class EkMaterial;
class EkObjPolygon;

// Texture coordinates of one polygon corner in a layer: w is the depth
// along the projection, 0 at the projector and 1 at its far end.
struct EkTexLayerCorner {
    float u = 0.0f;
    float v = 0.0f;
    float w = 0.0f;
};

// An additional texture pass laid over one object polygon (decals, marks,
// shadows). Reference counted: it lives on its polygon until the polygon
// dies, and beyond that while references are held.
class EkTexLayer {
public:
    EkTexLayer* next;
    EkTexLayer* prev;
    EkObjPolygon* polygon; // NULL once detached
    int references;
    EkMaterial* material;  // not owned
    EkTexLayerCorner corners[3];
    EkColorFlt color;
    float intensity;

    // Joins the front of the polygon's layer list, no references.
    explicit EkTexLayer(EkObjPolygon* poly);
    EkTexLayer(const EkTexLayer&) = delete;
    EkTexLayer& operator=(const EkTexLayer&) = delete;

    void AddReference() { ++references; }
    // Drops one reference; at the last one the layer leaves its polygon and
    // is deleted. A layer nobody referenced dies at its first Release.
    void Release();
    // Leaves the polygon; deleted when nobody holds it. Called by the
    // polygon's destructor.
    void AttemptDelete();

protected:
    virtual ~EkTexLayer();
};
