/*
 * Loads position, w and the w-computed flag from an object vertex, which must not be null, and
 * leaves the rest of gt unchanged.
 */
#include "ek/render/EkPolyVertex.h"

#include "ek/scene/EkObjVertex.h"

EkPolyVertex& EkPolyVertex::operator=(const EkObjVertex* v)
{
    x = v->x;
    y = v->y;
    z = v->z;
    gt.w = v->w;
    gt.depthDone = v->wDone;
    return *this;
}
