/*
 * Forwards triangles to the target screen and drops them while none is set.
 */
#include "ek/render/GtPolyRender.h"

#include "ek/render/GtScreen.h"

void GtPolyRender::Render(const GtVertex& a, const GtVertex& b, const GtVertex& c)
{
    if (target)
        target->RenderTriangle(&a, &b, &c);
}
