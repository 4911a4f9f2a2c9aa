/*
 * Fills in a material on the stack and returns what AddToWorld makes of it; a null world gives
 * null.
 */
#include "ek/scene/mesh/EkWorldMaterial.h"

#include "ek/scene/mesh/EkMaterial.h"

EkMaterial* EkCreateWorldMaterial(EkWorld* world, const char* name, GT_ALPHA alpha, bool gouraud, GtTexture* texture)
{
    if (!world)
        return nullptr;
    EkMaterial m;
    m.name.SetName(name);
    m.alpha = alpha;
    m.gouraud = gouraud ? 1 : 0;
    m.texture = texture;
    return m.AddToWorld(world);
}
