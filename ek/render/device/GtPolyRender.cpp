/*
 * Forwards the vertices embedded in each polygon corner to the target's RenderTriangle; without a
 * target the triangle is dropped.
 */
#include "ek/render/device/GtPolyRender.h"

#include "ek/render/clip/EkPolyVertex.h"
#include "ek/render/device/GtScreen.h"

void GtPolyRender::ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int)
{
    Render(a.gt, b.gt, c.gt);
}

void GtPolyRender::Render(const GtVertex& a, const GtVertex& b, const GtVertex& c)
{
    if (target)
        target->RenderTriangle(&a, &b, &c);
}
