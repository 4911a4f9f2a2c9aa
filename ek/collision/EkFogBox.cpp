// The fog volume's box query, kept in camera space by the camera's frame.
#include "ek/collision/PhOBB.h"
#include "ek/scene/lights/EkFog.h"

void EkFog::SetBox(const EkCoord3d& centre, const EkCoord3d& x, const EkCoord3d& y, const EkCoord3d& z,
                   const EkCoord3d& halfSizes)
{
    if (!box)
        box = new PhOBB;
    box->centre = centre;
    box->axes.Reset();
    box->axes.row0 = x;
    box->axes.row1 = y;
    box->axes.row2 = z;
    box->extents = halfSizes;
}

void EkFog::DeleteBox()
{
    delete box;
    box = nullptr;
}
