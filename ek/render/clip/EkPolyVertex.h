#pragma once
#include "ek/render/camera/EkCameraData.h"
#include "ek/render/device/GtVertex.h"
#include "ek/scene/mesh/EkObjVertex.h"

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

    // Position, w and the w-computed flag of an object vertex. Inline, as
    // is Project: both run for every corner the clip chain is handed.
    EkPolyVertex& operator=(const EkObjVertex* v)
    {
        x = v->x;
        y = v->y;
        z = v->z;
        gt.w = v->w;
        gt.depthDone = v->wDone;
        return *this;
    }

    // Screen position, depth and the w-weighted colour and coordinates from
    // the camera-space position; w is computed first when it is not yet.
    void Project(const EkCameraData* camera)
    {
        if (!gt.depthDone)
            gt.w = z > camera->nearDist ? camera->nearDist / z : 1.0f;
        const float w = gt.w;
        if (gt.hasTex1) {
            gt.tex1.uw = gt.tex1.u * w;
            gt.tex1.vw = gt.tex1.v * w;
        }
        if (gt.hasTex3) {
            gt.tex3.uw = gt.tex3.u * w;
            gt.tex3.vw = gt.tex3.v * w;
        }
        gt.rw = gt.r * w;
        gt.gw = gt.g * w;
        gt.bw = gt.b * w;
        gt.aw = gt.a * w;
        gt.x = w * camera->projScale * x + camera->centreX;
        gt.y = camera->centreY - camera->projScale * y * w;
        gt.z = z;
        gt.depthDone = 1;
        gt.projected = 1;
    }
};

// A vertex of the layer pass: D is the clip value of the layer's fade.
class EkPolyVertexClipD : public EkPolyVertex {
public:
    float D;

    EkPolyVertexClipD() = default;
    EkPolyVertexClipD(const EkPolyVertexClipD&) = default;
    EkPolyVertexClipD& operator=(const EkPolyVertexClipD&) = default;
};
