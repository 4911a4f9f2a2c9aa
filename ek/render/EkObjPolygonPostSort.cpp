#include "ek/render/EkObjPolygon.h"

// Blended polygons are drawn in depth order by the object polygon pass,
// which the renderer provides; until a camera draws, nothing is sorted.
void EkObjPolygon::PostSort(void*) {}
