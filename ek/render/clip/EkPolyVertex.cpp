/*
 * Loads a polygon vertex from an object vertex and projects it to the screen. Colours and texture
 * coordinates have to be in place before Project runs, because it stores their w-weighted copies.
 */
#include "ek/render/clip/EkPolyVertex.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/mesh/EkObjVertex.h"

EkPolyVertex& EkPolyVertex::operator=(const EkObjVertex* v)
{
    x = v->x;
    y = v->y;
    z = v->z;
    gt.w = v->w;
    gt.depthDone = v->wDone;
    return *this;
}

void EkPolyVertex::Project(EkCamera* camera)
{
    // Depths at or below nearDist get w 1 instead of a larger value. With nearDist 2, a z of 8
    // gives w 0.25.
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
