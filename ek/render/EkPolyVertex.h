#pragma once
#include "ek/render/GtVertex.h"

class EkObjVertex;

// A vertex of the 3D polygon pipeline: the camera-space position and the
// screen vertex that the clip chain projects and hands to the screen.
class EkPolyVertex {
public:
    float x, y, z; // camera space
    GtVertex gt;

    // Presence flags, w-computed and projected cleared by GtVertex.
    EkPolyVertex() = default;
    EkPolyVertex(const EkPolyVertex&) = default;
    EkPolyVertex& operator=(const EkPolyVertex&) = default;

    // Position, w and the w-computed flag of an object vertex.
    EkPolyVertex& operator=(const EkObjVertex* v);
};
