#pragma once
#include "ek/render/device/GtVertex.h"

class EkCamera;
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

    // Screen position, depth and the w-weighted colour and coordinates from
    // the camera-space position; w is computed first when it is not yet.
    void Project(EkCamera* camera);
};

// A vertex of the layer pass: D is the clip value of the layer's fade.
class EkPolyVertexClipD : public EkPolyVertex {
public:
    float D;

    EkPolyVertexClipD() = default;
    EkPolyVertexClipD(const EkPolyVertexClipD&) = default;
    EkPolyVertexClipD& operator=(const EkPolyVertexClipD&) = default;
};
