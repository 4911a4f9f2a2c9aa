// The fog's part of the camera's frame: marking the fog visible for the
// camera, with its box in camera space, and unmarking it.
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/lights/EkFog.h"
#include "ek/scene/util/EkList.h"

#include <cmath>

namespace {
EkCoord3d Unit(const EkCoord3d& v)
{
    const float sq = v.LengthSq();
    return sq > 0.0f ? v * (1.0f / std::sqrt(sq)) : v;
}
} // namespace

void EkFog::MakeVisible(EkCamera* camera)
{
    if (visibleFor || !camera)
        return;
    visibleFor = camera;
    EkListPushFront(camera->visibleFogs, this, &EkFog::nextVisible, &EkFog::prevVisible);
    NotifyChange();
    GetNodeRelation(camera);
    const EkCoord3d z = Unit(relation.row2);
    const EkCoord3d x = Unit(relation.row0 - z * relation.row0.Dot(z));
    SetBox(relation.pos, x, z.Cross(x), z, halfSize);
}

void EkFog::UnMakeVisible()
{
    if (!visibleFor)
        return;
    EkListRemove(visibleFor->visibleFogs, this, &EkFog::nextVisible, &EkFog::prevVisible);
    visibleFor = nullptr;
}
