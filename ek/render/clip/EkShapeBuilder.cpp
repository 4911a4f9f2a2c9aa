#include "ek/render/clip/EkShapeBuilder.h"

#include "ek/render/clip/EkClippingShape.h"
#include "ek/render/clip/EkPolyVertex.h"

EkShapeBuilder::EkShapeBuilder(EkCamera* camera) : shape(new EkClippingShape(camera)) {}

EkShapeBuilder::~EkShapeBuilder()
{
    delete shape;
}

void EkShapeBuilder::ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int)
{
    // Added as (a, c, b): the outline walk then runs along the screen
    // winding that the shape's edge lines and area test expect.
    shape->AddTri(EkCoord3d(a.gt.x, a.gt.y, a.gt.w * depthScale), EkCoord3d(c.gt.x, c.gt.y, c.gt.w * depthScale),
                  EkCoord3d(b.gt.x, b.gt.y, b.gt.w * depthScale));
}
