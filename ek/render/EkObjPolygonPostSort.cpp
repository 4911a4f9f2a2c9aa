#include "ek/render/EkObjPolygon.h"

// Blended polygons are drawn in depth order by the object polygon pass.
// This weak definition only stands in until that pass is linked in; the
// pass's own definition replaces it.
__attribute__((weak)) void EkObjPolygon::PostSort(void*) {}
