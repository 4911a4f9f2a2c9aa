// Finding what a projector paints: a box query over the projection volume,
// whose triangles then get the projector's texture layers.
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhOBB.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"

#include <cmath>

namespace {
// v / |v|, or v itself when it has no length.
EkCoord3d Unit(const EkCoord3d& v)
{
    const float len = std::sqrt(v.LengthSq());
    return len > 0.0f ? v * (1.0f / len) : v;
}

// The polygon's object is root or lies below it.
bool OwnedBelow(EkObjPolygon* polygon, const EkSrtNode* root)
{
    for (const EkSrtNode* n = polygon ? polygon->GetOwnerObject() : nullptr; n; n = n->parent)
        if (n == root)
            return true;
    return false;
}
} // namespace

void EkProjector::PaintProjection(EkTexLayerReference** chain, bool facingOnly, const EkSrtNode* onlyBelow)
{
    UpdateRotation();
    UpdateSizes();
    if (!room)
        return;
    PhOBB box;
    box.room = room;
    const EkCoord3d z = Unit(rotation.row2);
    const EkCoord3d x = Unit(rotation.row0 - z * rotation.row0.Dot(z));
    box.axes.row0 = x;
    box.axes.row1 = z.Cross(x);
    box.axes.row2 = z;
    box.extents = EkCoord3d(width, height, depth * 0.5f);
    box.centre = position + z * (depth * 0.5f);
    if (!box.GetBspCollision() || !box.GetPolyList())
        return;
    for (PhCollidedPoly* rec = box.GetPolyList()->head; rec; rec = rec->next) {
        bool later = false;
        for (PhCollidedPoly* o = rec->next; o && !later; o = o->next)
            later = o->polygon == rec->polygon;
        if (later)
            continue;
        if (facingOnly && rec->normal.Dot(rotation.row2) > 0.0f)
            continue;
        if (onlyBelow && !OwnedBelow(rec->polygon, onlyBelow))
            continue;
        const EkCoord3d c[3] = {rec->corner, rec->corner + rec->edge1, rec->corner + rec->edge2};
        PaintTriangle(rec->polygon, c, chain);
    }
}
