/*
 * Manages a triangle record and the buffers it owns. Mapping and paint are optional and stay null
 * until set, and AddToMesh passes both to the copy the mesh makes.
 */
#include "ek/scene/mesh/EkPolygon.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkPolyPaint.h"

EkPolygon::EkPolygon() : next(nullptr), mapping(nullptr), vertices{0, 0, 0}, material(nullptr), paint(nullptr), index(0)
{
}

EkPolygon::EkPolygon(int v0, int v1, int v2, EkMaterial* m)
    : next(nullptr), mapping(nullptr), vertices{v0, v1, v2}, material(m), paint(nullptr), index(0)
{
}

EkPolygon::~EkPolygon()
{
    delete mapping;
    delete paint;
    // Frees the records after this one, so a record must be unlinked before it is deleted alone.
    EkDeleteChain(next);
}

void EkPolygon::SetMappingCoord(int corner, float u, float v)
{
    if (!mapping)
        mapping = new EkMappingCoords;
    switch (corner) {
    case 0:
        mapping->u0 = u;
        mapping->v0 = v;
        break;
    case 1:
        mapping->u1 = u;
        mapping->v1 = v;
        break;
    case 2:
        mapping->u2 = u;
        mapping->v2 = v;
        break;
    default:
        break;
    }
}

void EkPolygon::SetMappingCoords(float u0, float v0, float u1, float v1, float u2, float v2)
{
    if (!mapping)
        mapping = new EkMappingCoords;
    *mapping = EkMappingCoords{u0, v0, u1, v1, u2, v2};
}

void EkPolygon::SetPaint(EkPolyPaint* p)
{
    // Setting the current paint again must not free it, as it is stored once more below; null
    // removes the paint.
    if (p != paint)
        delete paint;
    paint = p;
}

int EkPolygon::AddToMesh(EkMesh& mesh)
{
    // A built mesh returns -1 and leaves this record untouched, buffers included.
    return mesh.AddPolygon(*this);
}
