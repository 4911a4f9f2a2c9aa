/*
 * Keeps a texture layer in its polygon's list from construction until it detaches or dies. The
 * polygon pointer doubles as the record of membership, so AttemptDelete clears it after unlinking
 * and the destructor does not unlink twice.
 */
#include "ek/scene/mesh/EkTexLayer.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkObjPolygon.h"

EkTexLayer::EkTexLayer(EkObjPolygon* poly)
    : next(nullptr), prev(nullptr), polygon(poly), references(0), material(nullptr), color(0.0f, 0.0f, 0.0f),
      intensity(0.0f)
{
    if (poly)
        EkListPushFront(poly->layers, this, &EkTexLayer::next, &EkTexLayer::prev);
}

EkTexLayer::~EkTexLayer()
{
    if (polygon)
        EkListRemove(polygon->layers, this, &EkTexLayer::next, &EkTexLayer::prev);
    polygon = nullptr;
}

void EkTexLayer::Release()
{
    // For a layer without references the count drops to -1, which still passes the <= 0 test in
    // AttemptDelete.
    int before = references--;
    if (before <= 1)
        AttemptDelete();
}

void EkTexLayer::AttemptDelete()
{
    if (polygon) {
        EkListRemove(polygon->layers, this, &EkTexLayer::next, &EkTexLayer::prev);
        polygon = nullptr;
    }
    if (references <= 0)
        delete this;
}
