/*
 * Adds one per triangle and forwards it with step 0, whatever step came in.
 */
#include "ek/render/camera/EkPolyCounter.h"

void EkPolyCounter::ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int)
{
    ++count;
    if (next)
        next->ProcessPoly(a, b, c, 0);
}
